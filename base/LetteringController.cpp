#include "LetteringController.h"

#include "OutputDocument.h"

#include "AppContext.h"
#include "BackgroundLettering.h"

TLetteringController::TLetteringController(TBaseContext& context, TLetteringSource source,
                                           QObject* parent)
    : QObject(parent),
      FContext(context),
      FSource(std::move(source)),
      // The context's starter is looked up at each run: whoever made the context may change it.
      FRun(new TLetteringRun(
          [this](std::function<void()> job) { FContext.JobStarter(std::move(job)); }, this)) {
    FLetterAsYouType.Letter = [this] { emit LetteringWanted(); };
}

TLetteringController::TSource TLetteringController::Source() const {
    if (FTableOpen) return TSource::Codes;
    if (FEditorOpen) return TSource::Picture;
    return TSource::Text;
}

void TLetteringController::SetInputText(const QString& text) {
    FInputText = text;
    FLetterAsYouType.Request();
}

void TLetteringController::SetTableCodes(const lettering::TTextUnicode& codes) {
    FTableOpen = true;
    FTableCodes = codes;
}

void TLetteringController::TableClosed() {
    FTableOpen = false;
    FTableCodes.clear();
}

void TLetteringController::SetEditorPicture(const lettering::Text& picture) {
    FEditorOpen = true;
    FEditorPicture = picture;
}

void TLetteringController::EditorClosed() {
    FEditorOpen = false;
    FEditorPicture.clear();
}

void TLetteringController::SetLetterAsYouType(bool enabled) {
    FLetterAsYouType.SetEnabled(enabled);
    FLetterAsYouType.Request();
}

void TLetteringController::Start(size_t backgroundCells) {
    // What this letters is newer than what letter-as-you-type is waiting for.
    FLetterAsYouType.Cancel();

    // The run letters with a snapshot of the font and the settings, so that they may change
    // meanwhile; its result replaces the output in one go when it is complete.
    auto job = std::make_shared<TLetteringJob>();
    job->Engine = FSource.Snapshot();
    job->Gradient = FSource.Gradient();
    job->Margin = FMargin;
    job->FitWidth = FFit.FigletWidth(FAreaColumns);
    job->Justify = static_cast<int>(FFit.Justify);
    job->Source = Source();
    // A margin gives plain output, as it always has, and the font editor's picture stays plain.
    job->Colour = job->Engine->ColorizeText() && FMargin <= 0 && job->Source != TSource::Picture;
    const TMessageTexts& texts = FContext.Texts;
    job->FailureTexts = {
        {lettering::TRunStatus::NoFallbackCharacter, texts.FRunNoFallbackCharacter},
        {lettering::TRunStatus::OverlapAboveFirstRow, texts.FRunOverlapAboveFirstRow},
        {lettering::TRunStatus::OutOfMemory, texts.FRunOutOfMemory}};
    switch (job->Source) {
        case TSource::Codes:
            job->Codes = FTableCodes;
            break;
        case TSource::Picture:
            job->Text = FEditorPicture;
            break;
        case TSource::Text:
            job->Text = FInputText.toStdU32String();
            break;
    }
    const bool onThread = job->EstimatedCells() >= backgroundCells;
    FRun->Start([job](TRunControl& control) { return job->Run(control); }, onThread,
                [this, job](std::unique_ptr<TOutputDocument> document) {
                    // The random colours run on from where this run left them.
                    FSource.ContinueGradient(job->Gradient);
                    if (Show) Show(std::move(document));
                });
}
