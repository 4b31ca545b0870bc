#include "LetteringJob.h"

#include <string>

#include "ColourLines.h"
#include "OutputDocument.h"
#include "OutputFit.h"

namespace {

QRgb OutputColour(lettering::TRGB colour) {
    return qRgb(colour.Red, colour.Green, colour.Blue);
}

// The rows of a streamed run straight into the output's document, as they are made.
class TDocumentSink : public lettering::TRowSink {
public:
    TDocumentSink(TOutputDocument& document, const TRunControl& control)
        : FDocument(document), FControl(control) {}
    bool PutRow(const lettering::TFinishedRow& row) override {
        if (FControl.Cancelled()) return false;
        const bool ascii = std::all_of(row.Cells.begin(), row.Cells.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        FRow.assign(row.Indent, ' ');
        if (ascii) {
            FRow += row.Cells;
            FRow.append(row.Padding, ' ');
            FDocument.AppendLatin1Row(FRow);
        } else {
            QString text = QString::fromLatin1(FRow);
            text += QString::fromUtf8(row.Cells.data(), static_cast<qsizetype>(row.Cells.size()));
            text += QString(static_cast<qsizetype>(row.Padding), u' ');
            FDocument.AppendRow(text);
        }
        ++FRows;
        return true;
    }
    size_t Rows() const { return FRows; }

private:
    TOutputDocument& FDocument;
    const TRunControl& FControl;
    std::string FRow;
    size_t FRows = 0;
};

// The progress bar follows the stages of a run by what each costs, as measured on runs of 1 MB:
// colouring the rows takes about as long as lettering them.
constexpr int LetteringCost = 1;
constexpr int ColouringCost = 1;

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
        FControl.SetProgress(static_cast<int>((FDone + FCost * share) * 100 / std::max(FTotal, 1)));
    }

private:
    TRunControl& FControl;
    int FTotal;
    int FDone = 0;
    int FCost = 0;
};

// Gives the document's rows the colours of the gradient, row by row as the engine colours the
// lines it streams (every visible character its entry, blanks the colour of the visible character
// before them), without a second copy of the text. False when cancelled.
bool ColourRows(TOutputDocument& document, lettering::TGradient& gradient,
                const lettering::TColourSettings& settings, TRunControl& control,
                TStagedProgress& stages) {
    const qsizetype rows = document.RowCount();
    lettering::TLineColourer colourer(gradient, settings, static_cast<size_t>(rows));
    std::vector<lettering::TColourRun> runs;
    TLineColours spans;
    for (qsizetype r = 0; r < rows; ++r) {
        const QString line = document.RowText(r);
        colourer.Colour(std::u16string_view(reinterpret_cast<const char16_t*>(line.utf16()),
                                            static_cast<size_t>(line.size())),
                        runs);
        spans.clear();
        for (const lettering::TColourRun& run : runs)
            spans.push_back({static_cast<int>(run.Start), static_cast<int>(run.Length),
                             OutputColour(run.Color)});
        document.SetRowColours(r, spans);
        if ((r & 1023) == 0) {
            if (control.Cancelled()) return false;
            stages.Set(static_cast<size_t>(r), static_cast<size_t>(rows));
        }
    }
    return true;
}

}  // namespace

size_t TLetteringJob::EstimatedCells() const {
    const size_t input = Source == TSource::Codes ? Codes.size() : Text.size();
    if (Source == TSource::Picture || !Engine->Letterize()) return input;
    const size_t height = std::max<size_t>(Engine->FFontValues.Height, 1);
    const size_t width = std::max<size_t>(Engine->MaxRowLength(), 1);
    return input * height * width;
}

TRunOutcome TLetteringJob::Run(TRunControl& control) const {
    // Lettering streams its rows into the document; the font editor's picture, text shown
    // unlettered and lettering fitted to a width are taken whole.
    // Fitting needs lettered text; the margin then goes within the width.
    const bool fitted = FitWidth > 0 && Source != TSource::Picture && Engine->Letterize();
    const bool streamed = Source != TSource::Picture && Engine->Letterize() && !fitted;
    TStagedProgress stages(control, LetteringCost + (Colour ? ColouringCost : 0));
    stages.Begin(LetteringCost);
    const lettering::TRunProgress progress = [&control, &stages, streamed](size_t done,
                                                                           size_t total) {
        if (streamed && total > 0) {
            // A stream reads its text twice: the first reading only measures, and takes about
            // a seventh of the time of the second, which makes the rows.
            constexpr size_t measuringShares = 1;
            constexpr size_t makingShares = 6;
            const size_t half = total / 2;
            const size_t shares = measuringShares + makingShares;
            if (done <= half)
                stages.Set(done * measuringShares, half * shares);
            else
                stages.Set(half * measuringShares + (done - half) * makingShares, half * shares);
        } else {
            stages.Set(done, total);
        }
        return !control.Cancelled();
    };
    auto document = std::make_unique<TOutputDocument>();
    lettering::TRunStatus status = lettering::TRunStatus::Done;
    if (streamed) {
        TDocumentSink sink(*document, control);
        if (Source == TSource::Codes) {
            lettering::TCodeArraySource source(Codes);
            status = Engine->StreamCodes(source, sink, Margin, progress);
        } else {
            const std::string bytes = lettering::EncodeUtf8(Text);
            lettering::TUtf8TextSource source(bytes, Engine->FFontValues.Hardblank);
            status = Engine->StreamCodes(source, sink, Margin, progress);
        }
        // Every row ends with a line break, and the last one leaves an empty row after it; the
        // coloured lines are the rows alone.
        if (status == lettering::TRunStatus::Done && sink.Rows() > 0 && !Colour)
            document->AppendRow(QString());
    } else {
        lettering::Text result;
        if (Source == TSource::Picture) {
            result = Text;
        } else if (fitted) {
            lettering::Text text;
            if (Source == TSource::Codes) {
                text.reserve(Codes.size());
                for (int32_t code : Codes) text += code == 13 ? U'\n' : static_cast<char32_t>(code);
            } else {
                text = Text;
            }
            status = LetterFitted(*Engine, text, FitWidth, Justify, Margin, result, progress);
        } else {
            status = Source == TSource::Codes ? Engine->LetterCodesTo(Codes, result, progress)
                                              : Engine->LetterTextTo(Text, result, progress);
        }
        if (status == lettering::TRunStatus::Done) {
            if (Margin > 0 && !fitted) result = lettering::TBldEngine::AddMargin(result, Margin);
            if (Colour) {
                // Unlettered text is coloured padded to one width, and shown so.
                for (const lettering::Text& line :
                     lettering::ColouringLines(result, Engine->Letterize()))
                    document->AppendRow(QString::fromStdU32String(line));
            } else {
                *document = TOutputDocument::FromText(QString::fromStdU32String(result));
            }
        }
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
    if (Colour && !document->IsEmpty()) {
        stages.Begin(ColouringCost);
        if (!ColourRows(*document, Gradient, Engine->ColourSettings(), control, stages))
            return outcome;
    }
    control.SetProgress(100);
    outcome.Document = std::move(document);
    return outcome;
}
