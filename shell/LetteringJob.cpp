/*
 * Turns one captured input into a finished output document. The engine letters the text or the
 * codes, while a picture is taken as it is; the margin, the colours and the document are then
 * added in that order. Run reports progress and looks for cancellation through the control it is
 * given, so it can work away from the window.
 */
#include "LetteringJob.h"

#include <QTextDocument>

#include "OutputDocument.h"

namespace {

// The colours of a coloured text as the output control keeps them.
std::vector<TLineColours> OutputColours(const lettering::TColouredText& coloured) {
    std::vector<TLineColours> lines;
    lines.reserve(coloured.size());
    for (const lettering::TColouredLine& line : coloured) {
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

}  // namespace

// Input length times font height times widest row: 1000 characters with a height of 6 and a width
// of 10 give 60000. Pictures and unlettered text count as their own length.
size_t TLetteringJob::EstimatedCells() const {
    const size_t input = Source == TSource::Codes ? Codes.size() : Text.size();
    if (Source == TSource::Picture || !Engine->Letterize()) return input;
    const size_t height = std::max<size_t>(Engine->FFontValues.Height, 1);
    const size_t width = std::max<size_t>(Engine->MaxRowLength(), 1);
    return input * height * width;
}

TRunOutcome TLetteringJob::Run(TRunControl& control) const {
    // Lettering takes the first half of the progress, colouring and the document the rest.
    const lettering::TRunProgress progress = [&control](size_t done, size_t total) {
        // Scaled to 0 to 50 by the larger of the two counts: 30 of 120 gives 12, and a count past
        // its total stays at 50.
        if (total > 0) control.SetProgress(static_cast<int>(done * 50 / std::max(done, total)));
        return !control.Cancelled();
    };
    lettering::Text result;
    lettering::TRunStatus status = lettering::TRunStatus::Done;
    switch (Source) {
        case TSource::Text:
            status = Engine->LetterTextTo(Text, result, progress);
            break;
        case TSource::Codes:
            status = Engine->LetterCodesTo(Codes, result, progress);
            break;
        case TSource::Picture:
            result = Text;
            break;
    }
    TRunOutcome outcome;
    // Cancellation is looked at before failure, so a cancelled run ends with no failure text to
    // show.
    if (status == lettering::TRunStatus::Cancelled || control.Cancelled()) return outcome;
    if (status != lettering::TRunStatus::Done) {
        const auto text = FailureTexts.find(status);
        outcome.Failure = text != FailureTexts.end()
                              ? text->second
                              : QString::fromUtf8(lettering::RunStatusMessage(status));
        return outcome;
    }
    control.SetProgress(50);
    // Added before the colouring, so that the positions of the colour runs count the margin too.
    if (Margin > 0) result = lettering::TBldEngine::AddMargin(result, Margin);
    std::vector<TLineColours> colours;
    if (Colour) {
        lettering::TColouredText coloured =
            lettering::ColourText(Gradient, Engine->ColourSettings(), result);
        // The coloured lines are the text to show: unlettered text comes padded to one width.
        result.clear();
        // Line breaks go between lines, not after the last: three lines give two.
        for (size_t i = 0; i < coloured.size(); ++i) {
            if (i > 0) result += U'\n';
            result += coloured[i].Line;
        }
        colours = OutputColours(coloured);
    }
    if (control.Cancelled()) return outcome;
    control.SetProgress(75);
    outcome.Document =
        BuildOutputDocument(QString::fromStdU32String(result), std::move(colours), &control.Cancel);
    control.SetProgress(100);
    return outcome;
}
