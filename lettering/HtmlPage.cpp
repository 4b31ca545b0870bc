// The HTML page of a lettered text.
#include "HtmlPage.h"

#include "ColourLines.h"

#include <vector>

#include "TextUtil.h"

namespace lettering {

namespace {

// Turns a lettered text into an HTML fragment: nested div elements, an optional marquee, and a pre
// element holding the lines, their colours given as spans. A page writer emits the opening with
// the first line, puts a line end between lines and emits the closing at the end, so its calls
// have to follow the order of the text. Lines pass through the stateful colourer, whose runs
// AppendHtmlRuns turns into markup. There are two output paths, one to Text with CR LF line ends
// and one straight to UTF-8 with the caller's line end. Further functions wrap a finished fragment
// in a complete document.
const Text kLineEnd = U"\r\n";

// Escapes in one pass, so the ampersand of an entity just written is not escaped again. A double
// quote needs an entity only inside a quoted attribute: a<"b" becomes a&lt;"b" as text and
// a&lt;&quot;b&quot; as an attribute value.
void AppendEscaped(Text& out, char32_t c, bool attribute) {
    switch (c) {
        case U'&':
            out += U"&amp;";
            break;
        case U'<':
            out += U"&lt;";
            break;
        case U'>':
            out += U"&gt;";
            break;
        case U'"':
            out += attribute ? U"&quot;" : U"\"";
            break;
        default:
            out += ShownCharacter(c);
    }
}

// AppendEscaped in UTF-8, outside attributes.
void AppendEscapedUtf8(std::string& out, std::u32string_view text) {
    char bytes[4];
    for (char32_t c : text) {
        switch (c) {
            case U'&':
                out += "&amp;";
                break;
            case U'<':
                out += "&lt;";
                break;
            case U'>':
                out += "&gt;";
                break;
            default:
                c = ShownCharacter(c);
                // An ASCII character is its own single UTF-8 byte, so it skips the encoder.
                if (c < 0x80)
                    out += static_cast<char>(c);
                else
                    out.append(bytes, PutUtf8(c, bytes));
        }
    }
}

// A page text in UTF-8, its CR LF line ends as lineEnd.
void AppendPageText(std::string& out, const Text& text, std::string_view lineEnd) {
    char bytes[4];
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the full pair is replaced; a CR or LF standing alone is copied as it is. The length
        // test comes first so that a CR at the very end reads nothing past the text.
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') {
            out += lineEnd;
            ++i;
        } else {
            out.append(bytes, PutUtf8(text[i], bytes));
        }
    }
}

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Strips spaces and tabs at both ends. For a text of blanks only, begin reaches end and the result
// is empty.
Text Trimmed(const Text& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Lowers A to Z only, which is enough for comparing with the ASCII keywords of CSS.
Text Lowered(const Text& text) {
    Text lowered = text;
    for (char32_t& c : lowered) {
        if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
    }
    return lowered;
}

bool IsGenericFamily(const Text& name) {
    static const Text generic[] = {U"serif",        U"sans-serif", U"monospace", U"cursive",
                                   U"fantasy",      U"system-ui",  U"ui-serif",  U"ui-sans-serif",
                                   U"ui-monospace", U"ui-rounded", U"math",      U"emoji",
                                   U"fangsong"};
    const Text lowered = Lowered(name);
    for (const Text& family : generic) {
        if (lowered == family) return true;
    }
    return false;
}

// A family name as a CSS string: backslashes and double quotes escaped, control characters
// dropped (a CSS string cannot hold a line break).
Text QuotedFamily(const Text& name) {
    Text quoted = U"\"";
    for (char32_t c : name) {
        if (c < U' ') continue;
        if (c == U'\\' || c == U'"') quoted += U'\\';
        quoted += c;
    }
    return quoted + U'"';
}

}  // namespace

// Builds the CSS value from a comma-separated list and makes sure it ends in monospace, since the
// columns of the lettering line up only in a fixed-width font. Thus Arial gives "Arial",
// monospace, while an empty list gives monospace alone.
Text CssFontFamily(const Text& families) {
    const Text monospace = U"monospace";
    Text value;
    bool lastIsMonospace = false;
    for (const Text& part : SplitText(families, U',')) {
        Text name = Trimmed(part);
        // The minimum of two characters keeps a lone quote from counting as both the opening and
        // the closing one.
        const bool quoted = name.size() >= 2 && (name.front() == U'"' || name.front() == U'\'') &&
                            name.back() == name.front();
        if (quoted) name = Trimmed(name.substr(1, name.size() - 2));
        // Skipped before the separator is written, so empty parts leave no stray comma, and
        // lastIsMonospace still describes the last name kept.
        if (name.empty()) continue;
        if (!value.empty()) value += U", ";
        // A generic family is a keyword, which quotes would make a family name.
        const bool generic = !quoted && IsGenericFamily(name);
        value += generic ? Lowered(name) : QuotedFamily(name);
        lastIsMonospace = generic && Lowered(name) == monospace;
    }
    if (!lastIsMonospace) value += value.empty() ? monospace : U", " + monospace;
    return value;
}

Text EscapeHtml(const Text& text, bool attribute) {
    Text out;
    out.reserve(text.size());
    for (char32_t c : text) AppendEscaped(out, c, attribute);
    return out;
}

// The runs must be in ascending order, must not overlap and must lie within the line; done is the
// first character not yet written. Blanks at the edges of a run go outside its span and inner ones
// stay inside: a run over two blanks, "ab cd" and one blank gives two blanks, a span around "ab
// cd", then one blank.
void AppendHtmlRuns(Text& out, std::u32string_view line, const std::vector<TColourRun>& runs) {
    size_t done = 0;
    for (const TColourRun& run : runs) {
        // Characters between runs are written without colour. The colourer's runs leave no such
        // gaps, so this matters only for runs from elsewhere.
        for (; done < run.Start; ++done) AppendEscaped(out, line[done], false);
        size_t begin = run.Start, end = run.Start + run.Length;
        done = end;
        while (begin < end && line[begin] == U' ') ++begin;
        out.append(begin - run.Start, U' ');
        // A run of blanks shows no colour and gets no span. Past this point line[begin] is
        // visible, which is what stops the backward search for last.
        if (begin == end) continue;
        size_t last = end;
        while (line[last - 1] == U' ') --last;
        out += U"<span style=\"color:";
        out += RGBToHtml(run.Color);
        out += U"\">";
        for (size_t c = begin; c < last; ++c) AppendEscaped(out, line[c], false);
        out += U"</span>";
        out.append(end - last, U' ');
    }
    for (; done < line.size(); ++done) AppendEscaped(out, line[done], false);
}

// Gives the same markup as the Text overload, but encodes directly and so avoids building an
// intermediate Text.
void AppendHtmlRuns(std::string& out, std::u32string_view line,
                    const std::vector<TColourRun>& runs) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    size_t done = 0;
    for (const TColourRun& run : runs) {
        if (done < run.Start) AppendEscapedUtf8(out, line.substr(done, run.Start - done));
        size_t begin = run.Start, end = run.Start + run.Length;
        done = end;
        while (begin < end && line[begin] == U' ') ++begin;
        out.append(begin - run.Start, ' ');
        if (begin == end) continue;
        size_t last = end;
        while (line[last - 1] == U' ') --last;
        char open[] = "<span style=\"color:#RRGGBB\">";
        const uint8_t channels[] = {run.Color.Red, run.Color.Green, run.Color.Blue};
        for (size_t i = 0; i < 3; ++i) {
            // The first R of the template is at index 20, so red fills 20 and 21, green 22 and 23,
            // blue 24 and 25. A green of 0xBF puts B at 22 and F at 23.
            open[20 + 2 * i] = kDigits[channels[i] >> 4];
            open[21 + 2 * i] = kDigits[channels[i] & 0xF];
        }
        // The size of the array includes the terminating null, which must not reach the output.
        out.append(open, sizeof open - 1);
        AppendEscapedUtf8(out, line.substr(begin, last - begin));
        out += "</span>";
        out.append(end - last, ' ');
    }
    if (done < line.size()) AppendEscapedUtf8(out, line.substr(done));
}

// Spans are written only for a real gradient; with gsNone the single colour goes into the style of
// the pre element instead. lineCount has to match the number of lines passed later, because a
// vertical gradient is spread over it.
THtmlPageWriter::THtmlPageWriter(TGradient& gradient, const TColourSettings& settings,
                                 bool colorizeHtml, const THtmlPage& page, size_t lineCount)
    : FSettings(settings),
      FColorizeHtml(colorizeHtml),
      FPage(page),
      FCharColouring(colorizeHtml && settings.GradientStyle != TGradientStyle::gsNone),
      FColourer(gradient, settings, lineCount) {}

// Each page value is escaped as an attribute, including the font list, whose double quotes would
// otherwise end the style attribute. Units are appended here, so sizes and widths are expected as
// bare numbers. What is opened here must match HtmlPageClosing.
Text HtmlPageOpening(const THtmlPage& page, const TColourSettings& settings, bool colorizeHtml) {
    const auto a = [](const Text& value) { return EscapeHtml(value, true); };
    const Text colourPart = colorizeHtml && settings.GradientStyle == TGradientStyle::gsNone
                                ? U" color: " + a(settings.ColorHtmlBegin) + U";"
                                : Text();
    Text out = U"<div border=\"0\" align=\"" + a(page.Align) + U"\" width=\"100%\">" + kLineEnd;
    Text textAlign;
    if (page.Framed) {
        out += U"<div style=\"width: " + a(page.Width) + U"%; background-color: " +
               a(page.BackgroundColor) + U"; border-style: " + a(page.BorderStyle) +
               U"; border-width: " + a(page.BorderWidth) + U"px; border-color: " +
               a(page.BorderColor) + U";\">" + kLineEnd;
        textAlign = U"text-align: " + a(page.TextAlign) + U"; ";
    } else {
        out += U"<div style=\"width: " + a(page.Width) + U"%;\">" + kLineEnd;
    }
    if (page.Marquee) {
        const Text height =
            page.MarqueeHeight.empty() ? Text() : U"height=\"" + a(page.MarqueeHeight) + U"px\"";
        out += U"<marquee behavior=\"" + a(page.MarqueeBehavior) + U"\" direction=\"" +
               a(page.MarqueeDirection) + U"\" scrollamount=\"" + a(page.MarqueeScrollAmount) +
               U"\" scrolldelay=\"" + a(page.MarqueeScrollDelay) + U"\" " + height + U">" +
               kLineEnd;
    }
    // HTML parsers drop a line break directly after the pre start tag, so the one written here
    // adds no empty line above the text.
    out += U"<pre style=\"" + textAlign + U"padding-top: " + a(page.PaddingTop) +
           U"px; padding-bottom: " + a(page.PaddingBottom) + U"px; font-family: " +
           a(CssFontFamily(page.FontFamily)) + U"; font-size: " + a(page.FontSize) + U"pt;" +
           colourPart + (page.Bold ? U" font-weight: bold;" : U"") + U"\">" + kLineEnd;
    return out;
}

// Closes in reverse order of opening. Both div elements are closed whether or not the page is
// framed, because the opening writes two in either case.
Text HtmlPageClosing(const THtmlPage& page) {
    Text out = U"</pre>" + kLineEnd;
    if (page.Marquee) out += U"</marquee>" + kLineEnd;
    return out + U"</div></div>" + kLineEnd;
}

void THtmlPageWriter::Line(std::u32string_view line, Text& out) {
    if (!FBegun) {
        FBegun = true;
        out += HtmlPageOpening(FPage, FSettings, FColorizeHtml);
    } else {
        // Each line ends where the next begins: the pre element's closing tag ends the last one,
        // so that no empty line follows the text.
        out += kLineEnd;
    }
    if (!FCharColouring) {
        for (char32_t c : line) AppendEscaped(out, c, false);
        return;
    }
    // The colourer advances its line count and carries colours over from line to line, so each
    // line must be passed once, from top to bottom.
    FColourer.Colour(line, FRuns);
    AppendHtmlRuns(out, line, FRuns);
}

// Writes nothing when no line was written, so there is never a closing without an opening. FBegun
// stays set, so a writer serves one page and this is called once, after the last line.
void THtmlPageWriter::Finish(Text& out) {
    if (FBegun) out += HtmlPageClosing(FPage);
}

// Shares FBegun and the colourer with the Text overload, so one page has to keep to one overload,
// with the same lineEnd up to Finish.
void THtmlPageWriter::Line(std::u32string_view line, std::string& out, std::string_view lineEnd) {
    if (FBegun)
        out += lineEnd;
    else
        AppendPageText(out, HtmlPageOpening(FPage, FSettings, FColorizeHtml), lineEnd);
    FBegun = true;
    if (!FCharColouring) {
        AppendEscapedUtf8(out, line);
        return;
    }
    FColourer.Colour(line, FRuns);
    AppendHtmlRuns(out, line, FRuns);
}

void THtmlPageWriter::Finish(std::string& out, std::string_view lineEnd) {
    if (FBegun) AppendPageText(out, HtmlPageClosing(FPage), lineEnd);
}

// An empty text gives an empty result rather than a page without lines.
Text MakeHtmlPage(TGradient& gradient, const TColourSettings& settings, bool colorizeHtml,
                  const THtmlPage& page, const Text& text) {
    Text html;
    if (text.empty()) return html;
    const std::vector<Text> lines = ColouringLines(text, settings.Letterize);
    THtmlPageWriter writer(gradient, settings, colorizeHtml, page, lines.size());
    for (const Text& line : lines) writer.Line(line, html);
    writer.Finish(html);
    return html;
}

// The head declares UTF-8, so the document has to be stored in that encoding.
Text HtmlDocumentHead(const Text& title) {
    return U"<!DOCTYPE html>" + kLineEnd + U"<html>" + kLineEnd + U"<head>" + kLineEnd +
           U"<meta charset=\"utf-8\">" + kLineEnd + U"<title>" + EscapeHtml(title) + U"</title>" +
           kLineEnd + U"</head>" + kLineEnd + U"<body>" + kLineEnd;
}

Text HtmlDocumentTail() {
    return U"</body>" + kLineEnd + U"</html>" + kLineEnd;
}

// The fragment is inserted as finished markup, without escaping; only the title is escaped.
Text HtmlDocument(const Text& fragment, const Text& title) {
    return HtmlDocumentHead(title) + fragment + HtmlDocumentTail();
}

}  // namespace lettering
