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

// The page fragment of a text, its lines ended with CR LF; empty for an empty text. With
// colorizeHtml and a gradient style, every visible character is a font element of its gradient
// colour (refilling the table); with colorizeHtml and gsNone, the whole text takes the begin
// colour.
Text MakeHtmlPage(TGradient& gradient, const TColourSettings& settings, bool colorizeHtml,
                  const THtmlPage& page, const Text& text);

// A complete UTF-8 HTML document around a page fragment, lines ended with CR LF.
Text HtmlDocument(const Text& fragment, const Text& title);

}  // namespace lettering
