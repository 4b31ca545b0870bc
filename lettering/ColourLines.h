// Colours and the HTML page written line by line as the lines are made, so that a text of any
// length is coloured and paged in the room of one line; and how a character is shown there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Gradient.h"
#include "HtmlPage.h"
#include "Text.h"

namespace lettering {

// How a character is shown in a page, on a terminal or in an export: a control character other
// than tab as its control picture (U+2400 to U+2421), one of the C1 range as U+FFFD, so that text
// can neither drive a terminal nor break a page; any other character as itself.
constexpr char32_t ShownCharacter(char32_t c) {
    if (c < 0x20) return c == U'\t' ? c : 0x2400 + c;
    if (c == 0x7F) return 0x2421;
    if (c >= 0x80 && c < 0xA0) return 0xFFFD;
    return c;
}

// Colours the lines of a text one by one, as they are made: the one rule for which colour each
// character takes. A visible character takes the gradient entry of its column spread over the
// first line's length (across the columns) or of its line spread over the number of lines, which
// the caller gives beforehand (down the lines); a column past the first line's length takes the
// last entry. Lines must come padded as ColouringLines pads them. The table is built at the first
// line, and again for every line for the styles drawn at random.
class TLineColourer {
public:
    // lineCount: the number of lines the text has (read only down the lines).
    TLineColourer(TGradient& gradient, const TColourSettings& settings, size_t lineCount);
    // The runs of the next line, replacing those in runs: they cover every character in order,
    // blanks taking the colour of the visible character before them (also from a line above).
    void Colour(std::u32string_view line, std::vector<TColourRun>& runs);
    // The same of a line in UTF-16: a surrogate pair is one character (one column of the
    // gradient), and the runs count units.
    void Colour(std::u16string_view line, std::vector<TColourRun>& runs);
    // Every colour a line may take, once the first line is coloured.
    std::vector<TRGB> Colours() const;

private:
    // A line whose every character is one unit.
    template <class TUnit>
    void ColourColumns(std::basic_string_view<TUnit> line, std::vector<TColourRun>& runs);

    TGradient& FGradient;
    TColourSettings FSettings;
    size_t FLineCount;
    size_t FLine = 0;
    uint64_t FSpan = 0;  // the first line's length, or the number of lines
    int FCount = 0;      // the entries the gradient is built with
    int FIndex = 0;
    // Across the columns: the column where each entry after the first begins, and the columns
    // where the table's colour changes, so that a line is coloured a stretch of one colour at a
    // time instead of a character at a time.
    std::vector<uint64_t> FStarts;
    std::vector<uint64_t> FColourStarts;
    void FindColourStarts();
    int EntryAt(uint64_t position) const;
};

// One line and its colours: the runs cover every character of Line in order, blanks taking the
// colour of the visible character before them; an empty line has no runs.
struct TColouredLine {
    Text Line;
    std::vector<TColourRun> Runs;
};

using TColouredText = std::vector<TColouredLine>;

// The colours of a whole text at once, line by line through TLineColourer. Refills the gradient
// table and touches nothing else, so a copy of a control's table can colour a text on another
// thread and be copied back for the random generator to run on.
TColouredText ColourText(TGradient& gradient, const TColourSettings& settings, const Text& text);

// Appends a line with one span element per run of one colour (the blanks around a run outside
// it, and the characters outside every run without colour), its text escaped and its control
// characters shown as ShownCharacter shows them.
void AppendHtmlRuns(Text& out, std::u32string_view line, const std::vector<TColourRun>& runs);
// The same in UTF-8.
void AppendHtmlRuns(std::string& out, std::u32string_view line,
                    const std::vector<TColourRun>& runs);

// Writes the page fragment of a text line by line, as MakeHtmlPage writes it whole: lines ended
// with CR LF, nothing at all for a text without lines. With colorizeHtml and a gradient style,
// every run of one colour is a span element of its gradient colour (refilling the table as
// TLineColourer does); with colorizeHtml and gsNone, the whole text takes the begin colour.
class THtmlPageWriter {
public:
    // lineCount: the number of lines the text has, which a gradient down the lines needs.
    THtmlPageWriter(TGradient& gradient, const TColourSettings& settings, bool colorizeHtml,
                    const THtmlPage& page, size_t lineCount);
    // Appends the next line (padded as ColouringLines pads it), after the page's opening when it
    // is the first.
    void Line(std::u32string_view line, Text& out);
    // Appends the end of the page, when it has begun.
    void Finish(Text& out);
    // The same in UTF-8, the lines ended with lineEnd instead of CR LF.
    void Line(std::u32string_view line, std::string& out, std::string_view lineEnd);
    void Finish(std::string& out, std::string_view lineEnd);

private:
    TColourSettings FSettings;
    bool FColorizeHtml;
    const THtmlPage& FPage;
    bool FCharColouring;
    TLineColourer FColourer;
    std::vector<TColourRun> FRuns;
    bool FBegun = false;
};

// The page fragment around the lines of a text, as THtmlPageWriter writes them: from the page's
// opening to the pre element's tag and its line end, and from the pre element's closing tag on.
Text HtmlPageOpening(const THtmlPage& page, const TColourSettings& settings, bool colorizeHtml);
Text HtmlPageClosing(const THtmlPage& page);

// HtmlDocument in two parts, for a fragment written in between as it is made.
Text HtmlDocumentHead(const Text& title);
Text HtmlDocumentTail();

}  // namespace lettering
