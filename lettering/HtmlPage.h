// The lettered text as an HTML fragment: a fixed-width block, optionally framed, scrolling as a
// marquee and coloured character by character with the gradient.
#pragma once

#include "Gradient.h"
#include "Text.h"

namespace lettering {

// The page settings. Every value goes into the page as typed (units are added by the page), with
// only the characters that would end an attribute escaped; the font families go in as
// CssFontFamily writes them.
struct THtmlPage {
    Text Width;        // of the inner block, in percent
    Text BorderWidth;  // in pixels
    Text BorderStyle;
    Text FontFamily;  // comma-separated, as CSS lists them
    Text FontSize;    // in points
    Text BorderColor;
    Text BackgroundColor;
    Text PaddingTop;     // in pixels
    Text PaddingBottom;  // in pixels
    Text Align;          // of the outer block
    Text TextAlign;      // inside the frame
    Text MarqueeBehavior;
    Text MarqueeDirection;
    Text MarqueeScrollAmount;
    Text MarqueeScrollDelay;
    Text MarqueeHeight;  // in pixels; empty leaves the height out
    bool Bold = false;
    bool Framed = false;
    bool Marquee = false;
};

// "&", "<" and ">" as entities, and '"' too when the text goes into an attribute.
Text EscapeHtml(const Text& text, bool attribute = false);

// A font-family value that every browser reads: each family name of the comma-separated list
// quoted (a name already quoted is quoted once; the generic families stay bare), empty names
// dropped, and the generic "monospace" last, so that the text keeps its columns wherever the
// families named are missing.
Text CssFontFamily(const Text& families);

// Appends a line with one span element per run of one colour (the blanks around a run outside
// it), its text escaped and its control characters shown as ShownCharacter shows them.
void AppendHtmlRuns(Text& out, std::u32string_view line, const std::vector<TColourRun>& runs);

// Writes the page fragment of a text line by line as the lines are made, so that a page of any
// length costs the room of one line. Lines ended with CR LF; nothing at all for a text without
// lines. With colorizeHtml and a gradient style, every run of one colour is a span element of its
// gradient colour (refilling the table as TLineColourer does); with colorizeHtml and gsNone, the
// whole text takes the begin colour. Control characters are shown as ShownCharacter shows them.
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

private:
    TColourSettings FSettings;
    bool FColorizeHtml;
    const THtmlPage& FPage;
    bool FCharColouring;
    TLineColourer FColourer;
    std::vector<TColourRun> FRuns;
    bool FBegun = false;
};

// The page fragment of a whole text, as THtmlPageWriter writes it; empty for an empty text.
Text MakeHtmlPage(TGradient& gradient, const TColourSettings& settings, bool colorizeHtml,
                  const THtmlPage& page, const Text& text);

// A complete UTF-8 HTML document around a page fragment, lines ended with CR LF: the head, the
// fragment, the tail.
Text HtmlDocument(const Text& fragment, const Text& title);
Text HtmlDocumentHead(const Text& title);
Text HtmlDocumentTail();

}  // namespace lettering
