#include "LetteringJob.h"

#include <QTextDocument>

#include "OutputDocument.h"
#include "OutputFit.h"

namespace {

// The colours of a coloured text as the output control keeps them, told how many lines are done
// of how many.
std::vector<TLineColours> OutputColours(const lettering::TColouredText& coloured,
                                        const std::function<void(size_t, size_t)>& progress) {
    std::vector<TLineColours> lines;
    lines.reserve(coloured.size());
    for (const lettering::TColouredLine& line : coloured) {
        if (lines.size() % 1024 == 0) progress(lines.size(), coloured.size());
        TLineColours spans;
        spans.reserve(line.Runs.size());
        for (const lettering::TColourRun& run : line.Runs) {
            spans.push_back({static_cast<int>(run.Start), static_cast<int>(run.Length),
                             qRgb(run.Color.Red, run.Color.Green, run.Color.Blue)});
        }
        lines.push_back(std::move(spans));
    }
    return lines;
}

// The lettering as the document's text, told how many characters are done of how many. Qt's own
// conversion takes longer than putting the text into the document; this one a part of it. Code
// points that are none (surrogates, past U+10FFFF) become the replacement character, as with Qt's.
QString DocumentText(const lettering::Text& text,
                     const std::function<void(size_t, size_t)>& progress) {
    constexpr size_t reportEvery = 1 << 20;
    qsizetype units = 0;
    for (char32_t c : text) units += c >= 0x10000 && c <= 0x10FFFF ? 2 : 1;
    QString converted(units, Qt::Uninitialized);
    QChar* out = converted.data();
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c >= 0x10000 && c <= 0x10FFFF) {
            *out++ = QChar(QChar::highSurrogate(c));
            *out++ = QChar(QChar::lowSurrogate(c));
        } else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            *out++ = QChar(QChar::ReplacementCharacter);
        } else {
            *out++ = QChar(static_cast<char16_t>(c));
        }
        if ((i + 1) % reportEvery == 0) progress(i + 1, text.size());
    }
    return converted;
}

// The progress bar follows the stages of a run by what each costs, as measured on runs of 1 MB:
// putting the text into the document takes about twice as long as lettering it, colouring it
// (the engine's colours, then the lines as the output keeps them) three and a half times.
constexpr int LetteringCost = 2;
constexpr int ColouringCost = 7;
constexpr int DocumentCost = 4;
// The engine reports as it places the characters; joining and padding the rows, which take about
// half as long again, follow its last report.
constexpr size_t PlacingShare = 2;
constexpr size_t LetteringShares = 5;

class TStagedProgress {
public:
    TStagedProgress(TRunControl& control, int totalCost) : FControl(control), FTotal(totalCost) {}
    // The next stage begins; it costs cost of the total.
    void Begin(int cost) {
        FDone += FCost;
        FCost = cost;
        Set(0, 1);
    }
    // done of total of the current stage are done.
    void Set(size_t done, size_t total) {
        const double share = total > 0 ? static_cast<double>(std::min(done, total)) / total : 1.0;
        FControl.SetProgress(static_cast<int>((FDone + FCost * share) * 100 / FTotal));
    }

private:
    TRunControl& FControl;
    int FTotal;
    int FDone = 0;
    int FCost = 0;
};

}  // namespace

size_t TLetteringJob::EstimatedCells() const {
    const size_t input = Source == TSource::Codes ? Codes.size() : Text.size();
    if (Source == TSource::Picture || !Engine->Letterize()) return input;
    const size_t height = std::max<size_t>(Engine->FFontValues.Height, 1);
    const size_t width = std::max<size_t>(Engine->MaxRowLength(), 1);
    return input * height * width;
}

TRunOutcome TLetteringJob::Run(TRunControl& control) const {
    const bool lettered = Source != TSource::Picture;
    TStagedProgress stages(
        control, (lettered ? LetteringCost : 0) + (Colour ? ColouringCost : 0) + DocumentCost);
    const lettering::TRunProgress progress = [&control, &stages](size_t done, size_t total) {
        stages.Set(std::min(done, total) * PlacingShare, total * LetteringShares);
        return !control.Cancelled();
    };
    if (lettered) stages.Begin(LetteringCost);
    lettering::Text result;
    lettering::TRunStatus status = lettering::TRunStatus::Done;
    // Fitting needs lettered text; the margin then goes within the width.
    const bool fitted = FitWidth > 0 && lettered && Engine->Letterize();
    switch (Source) {
        case TSource::Text:
            status = fitted ? LetterFitted(*Engine, Text, FitWidth, Justify, Margin, result, progress)
                            : Engine->LetterTextTo(Text, result, progress);
            break;
        case TSource::Codes:
            if (fitted) {
                lettering::Text text;
                text.reserve(Codes.size());
                for (int32_t code : Codes) text += code == 13 ? U'\n' : static_cast<char32_t>(code);
                status = LetterFitted(*Engine, text, FitWidth, Justify, Margin, result, progress);
            } else {
                status = Engine->LetterCodesTo(Codes, result, progress);
            }
            break;
        case TSource::Picture:
            result = Text;
            break;
    }
    TRunOutcome outcome;
    if (status == lettering::TRunStatus::Cancelled || control.Cancelled()) return outcome;
    if (status != lettering::TRunStatus::Done) {
        const auto text = FailureTexts.find(status);
        outcome.Failure = text != FailureTexts.end()
                              ? text->second
                              : QString::fromUtf8(lettering::RunStatusMessage(status));
        return outcome;
    }
    if (Margin > 0 && !fitted) result = lettering::TBldEngine::AddMargin(result, Margin);
    std::vector<TLineColours> colours;
    if (Colour) {
        stages.Begin(ColouringCost);
        // The engine's colouring takes about two thirds of the stage, the colours as the output
        // keeps them the rest.
        constexpr size_t engineShare = 2;
        constexpr size_t colouringShares = 3;
        lettering::TColouredText coloured =
            lettering::ColourText(Gradient, Engine->ColourSettings(), result,
                                  [&stages](size_t done, size_t total) {
                                      stages.Set(done * engineShare, total * colouringShares);
                                  });
        if (control.Cancelled()) return outcome;
        // The coloured lines are the text to show: unlettered text comes padded to one width.
        result.clear();
        for (size_t i = 0; i < coloured.size(); ++i) {
            if (i > 0) result += U'\n';
            result += coloured[i].Line;
        }
        colours = OutputColours(coloured, [&stages](size_t done, size_t total) {
            stages.Set(total * engineShare + done * (colouringShares - engineShare),
                       total * colouringShares);
        });
    }
    if (control.Cancelled()) return outcome;
    stages.Begin(DocumentCost);
    // Converting the text takes about a quarter of the stage, putting it into the document the
    // rest.
    constexpr size_t convertingShare = 1;
    constexpr size_t documentShares = 4;
    const QString text = DocumentText(result, [&stages](size_t done, size_t total) {
        stages.Set(done * convertingShare, total * documentShares);
    });
    const auto building = [&stages](qsizetype done, qsizetype total) {
        const auto shares = static_cast<size_t>(total) * documentShares;
        stages.Set(static_cast<size_t>(total) * convertingShare +
                       static_cast<size_t>(done) * (documentShares - convertingShare),
                   shares);
    };
    outcome.Document = BuildOutputDocument(text, std::move(colours), &control.Cancel, building);
    control.SetProgress(100);
    return outcome;
}
