// The HTML page of a lettered text.
#include "HtmlPage.h"

#include <vector>

#include "TextUtil.h"

namespace lettering {

namespace {

const Text kLineEnd = U"\r\n";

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
            out += c;
    }
}

// Appends the text lines. With character colouring every visible character is a font element
// of its gradient colour and blanks stay as they are; when lettering is off, every line after the
// first then starts with a line break element. The pre element's closing tag ends the last line,
// so that no empty line follows the text.
void AppendTextLines(Text& html, TGradient& gradient, const TColourSettings& settings,
                     bool charColouring, const std::vector<Text>& lines) {
    const TColourIndex rule(settings.GradientDirection, lines);
    const bool rebuild = TGradient::RebuildsEveryLine(settings.GradientStyle);
    if (charColouring) gradient.BuildGradient(settings, rule.Count());
    for (size_t r = 0; r < lines.size(); ++r) {
        const Text& line = lines[r];
        if (!charColouring) {
            for (char32_t c : line) AppendEscaped(html, c, false);
        } else {
            if (rebuild) gradient.BuildGradient(settings, rule.Count());
            if (r > 0 && !settings.Letterize) html += U"<br>";
            for (size_t c = 0; c < line.size(); ++c) {
                if (line[c] == U' ') {
                    html += U' ';
                    continue;
                }
                html += U"<font color=\"";
                html += gradient.GradientColors()[static_cast<size_t>(rule.At(r, c))];
                html += U"\">";
                AppendEscaped(html, line[c], false);
                html += U"</font>";
            }
        }
        if (r + 1 == lines.size()) html += U"</pre>";
        html += kLineEnd;
    }
}

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t';
}

Text Trimmed(const Text& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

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

Text CssFontFamily(const Text& families) {
    const Text monospace = U"monospace";
    Text value;
    bool lastIsMonospace = false;
    for (const Text& part : SplitText(families, U',')) {
        Text name = Trimmed(part);
        const bool quoted = name.size() >= 2 && (name.front() == U'"' || name.front() == U'\'') &&
                            name.back() == name.front();
        if (quoted) name = Trimmed(name.substr(1, name.size() - 2));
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

Text MakeHtmlPage(TGradient& gradient, const TColourSettings& settings, bool colorizeHtml,
                  const THtmlPage& page, const Text& text) {
    if (text.empty()) return Text();
    const std::vector<Text> lines = ColouringLines(text, settings.Letterize);
    const bool charColouring = colorizeHtml && settings.GradientStyle != TGradientStyle::gsNone;
    const auto a = [](const Text& value) { return EscapeHtml(value, true); };
    const Text colourPart = colorizeHtml && settings.GradientStyle == TGradientStyle::gsNone
                                ? U" color: " + a(settings.ColorHtmlBegin) + U";"
                                : Text();

    Text html = U"<div border=\"0\" align=\"" + a(page.Align) + U"\" width=\"100%\">" + kLineEnd;
    Text textAlign;
    if (page.Framed) {
        html += U"<div style=\"width: " + a(page.Width) + U"%; background-color: " +
                a(page.BackgroundColor) + U"; border-style: " + a(page.BorderStyle) +
                U"; border-width: " + a(page.BorderWidth) + U"px; border-color: " +
                a(page.BorderColor) + U";\">" + kLineEnd;
        textAlign = U"text-align: " + a(page.TextAlign) + U"; ";
    } else {
        html += U"<div style=\"width: " + a(page.Width) + U"%;\">" + kLineEnd;
    }
    if (page.Marquee) {
        const Text height =
            page.MarqueeHeight.empty() ? Text() : U"height=\"" + a(page.MarqueeHeight) + U"px\"";
        html += U"<marquee behavior=\"" + a(page.MarqueeBehavior) + U"\" direction=\"" +
                a(page.MarqueeDirection) + U"\" scrollamount=\"" + a(page.MarqueeScrollAmount) +
                U"\" scrolldelay=\"" + a(page.MarqueeScrollDelay) + U"\" " + height + U">" +
                kLineEnd;
    }
    html += U"<pre style=\"" + textAlign + U"padding-top: " + a(page.PaddingTop) +
            U"px; padding-bottom: " + a(page.PaddingBottom) + U"px; font-family: " +
            a(CssFontFamily(page.FontFamily)) + U"; font-size: " + a(page.FontSize) + U"pt;" +
            colourPart + (page.Bold ? U" font-weight: bold;" : U"") + U"\">" + kLineEnd;
    AppendTextLines(html, gradient, settings, charColouring, lines);
    if (page.Marquee) html += U"</marquee>" + kLineEnd;
    html += U"</div></div>" + kLineEnd;
    return html;
}

Text HtmlDocument(const Text& fragment, const Text& title) {
    return U"<!DOCTYPE html>" + kLineEnd + U"<html>" + kLineEnd + U"<head>" + kLineEnd +
           U"<meta charset=\"utf-8\">" + kLineEnd + U"<title>" + EscapeHtml(title) + U"</title>" +
           kLineEnd + U"</head>" + kLineEnd + U"<body>" + kLineEnd + fragment + U"</body>" +
           kLineEnd + U"</html>" + kLineEnd;
}

}  // namespace lettering
