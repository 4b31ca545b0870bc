#include "OutputFit.h"

#include <algorithm>

#include "FigletLayout.h"

using lettering::Text;
using lettering::TFigletCode;
using lettering::TRunStatus;

int TOutputFit::FigletWidth(int areaColumns) const {
    switch (Width) {
        case TWidth::None:
            return 0;
        case TWidth::Area:
            // figlet's lines stay one short of its width, which leaves the cursor a cell.
            return std::max(areaColumns, 2);
        case TWidth::Columns:
            return std::max(Columns, 2);
    }
    return 0;
}

namespace {

// The line of big characters as figlet's wrapping drives it, lettered by the window's engine with
// its own rules: every character added letters the line again, which is cheap for lines a width
// holds and keeps the joins exactly the engine's.
class TFittedLines {
public:
    TFittedLines(const lettering::TBldEngine& engine, int width, int justify, int margin,
                 std::vector<Text>& rows)
        : FEngine(engine),
          FWidth(width),
          FLimit(width - 1),
          FJustify(justify),
          FMargin(margin),
          FRows(rows) {}

    TRunStatus Status() const { return FStatus; }

    bool AddChar(TFigletCode code) {
        if (FStatus != TRunStatus::Done) return true;  // the run has failed: take everything
        FInput.push_back(code);
        std::vector<Text> rows;
        int length = 0;
        if (!Letter(FInput, rows, length)) return true;
        if (length > FLimit) {
            FInput.pop_back();
            FRefused = std::move(rows);
            return false;
        }
        FLine = std::move(rows);
        FLength = length;
        return true;
    }
    int LineLength() const { return FLength; }
    const std::vector<TFigletCode>& Input() const { return FInput; }
    void ClearLine() {
        FInput.clear();
        FLine.clear();
        FLength = 0;
    }
    void PrintLine() {
        if (FInput.empty()) {
            // An empty line is the font's height of empty rows, as figlet prints it.
            for (int r = 0; r < std::max<int>(FEngine.FFontValues.Height, 1); ++r) Put(Text());
        } else {
            for (const Text& row : FLine) Put(row);
        }
        ClearLine();
    }
    void PrintAlone() {
        for (const Text& row : FRefused) Put(row);
    }

private:
    bool Letter(const std::vector<TFigletCode>& input, std::vector<Text>& rows, int& length) {
        lettering::TTextUnicode codes(input.begin(), input.end());
        codes.push_back(13);
        Text lettered;
        const TRunStatus status = FEngine.LetterCodesTo(codes, lettered);
        if (status != TRunStatus::Done) {
            FStatus = status;
            return false;
        }
        rows = lettering::SplitLines(lettered);
        length = 0;
        for (const Text& row : rows) length = std::max(length, static_cast<int>(row.size()));
        return true;
    }

    void Put(Text row) {
        if (static_cast<int>(row.size()) > FLimit) row.resize(static_cast<size_t>(FLimit));
        const int indent =
            lettering::FigletJustifyIndent(static_cast<int>(row.size()), FWidth, FJustify);
        row.insert(0, static_cast<size_t>(FMargin + indent), U' ');
        FRows.push_back(std::move(row));
    }

    const lettering::TBldEngine& FEngine;
    const int FWidth;
    const int FLimit;
    const int FJustify;
    const int FMargin;
    std::vector<Text>& FRows;
    std::vector<TFigletCode> FInput;
    std::vector<Text> FLine;
    std::vector<Text> FRefused;
    int FLength = 0;
    TRunStatus FStatus = TRunStatus::Done;
};

}  // namespace

TRunStatus LetterFitted(const lettering::TBldEngine& engine, const Text& text, int width,
                        int justify, int margin, Text& result,
                        const lettering::TRunProgress& progress) {
    result.clear();
    if (!engine.FontLoaded()) return TRunStatus::NoFont;
    if (text.empty() || !engine.HasVisibleChar(text)) return TRunStatus::Done;
    margin = std::max(margin, 0);
    // The margin is taken from the width; a line keeps room for one cell at least.
    const int fitted = std::max(width - margin, 2);
    std::vector<Text> rows;
    TFittedLines lines(engine, fitted, justify, margin, rows);
    lettering::TFigletWordWrap<TFittedLines> wrap(lines);
    const std::vector<Text> inputLines = lettering::SplitLines(text);
    size_t done = 0;
    for (size_t l = 0; l < inputLines.size(); ++l) {
        if (l > 0) wrap.Put('\n');
        for (char32_t c : inputLines[l]) {
            if (progress && ++done % 16 == 0 && !progress(done, text.size()))
                return TRunStatus::Cancelled;
            if (c == U'\t') c = U' ';
            if (c < U' ' || c == 127) continue;
            wrap.Put(static_cast<TFigletCode>(c));
            if (lines.Status() != TRunStatus::Done) return lines.Status();
        }
    }
    wrap.Finish();
    if (lines.Status() != TRunStatus::Done) return lines.Status();
    result = lettering::JoinLines(rows);
    return TRunStatus::Done;
}
