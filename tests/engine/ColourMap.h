// What a coloured output shows, whatever its form: the rows of text and the colour of every
// visible character, read back from terminal colours (24-bit SGR) or from an HTML page (font or
// span elements, the pre element's own colour). Written as a short text that compares and diffs
// well: per row the text, then one letter per character naming its colour in the case's palette
// ('.' a blank, '-' a visible character without a colour).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ProcessRun.h"
#include "Text.h"

namespace fixtures {

struct ColouredCell {
    char32_t Char = U' ';
    std::string Color;  // #RRGGBB, empty for none
};
using ColourRows = std::vector<std::vector<ColouredCell>>;

inline std::string HexColor(int r, int g, int b) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s = "#";
    for (int v : {r, g, b}) {
        s += kDigits[(v >> 4) & 15];
        s += kDigits[v & 15];
    }
    return s;
}

// Terminal output: "\x1b[38;2;R;G;Bm" sets the colour, "\x1b[0m" (or 39m) clears it; LF ends a
// row.
inline ColourRows ColoursOfAnsi(const std::string& out) {
    ColourRows rows(1);
    std::string color;
    const lettering::Text text = lettering::DecodeUtf8(out);
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\x1b' && i + 1 < text.size() && text[i + 1] == U'[') {
            size_t end = i + 2;
            std::string params;
            while (end < text.size() && text[end] != U'm') params += static_cast<char>(text[end++]);
            i = end;
            if (params == "0" || params == "39" || params.empty()) {
                color.clear();
            } else if (params.rfind("38;2;", 0) == 0) {
                int v[3] = {0, 0, 0};
                size_t k = 0;
                for (char d : params.substr(5)) {
                    if (d == ';')
                        ++k;
                    else if (k < 3)
                        v[k] = v[k] * 10 + (d - '0');
                }
                color = HexColor(v[0], v[1], v[2]);
            } else {
                color = "?" + params;
            }
            continue;
        }
        if (c == U'\n') {
            rows.emplace_back();
            continue;
        }
        rows.back().push_back({c, color});
    }
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

inline std::string ColorAttribute(const std::string& tag, const std::string& name) {
    const size_t at = tag.find(name);
    if (at == std::string::npos) return "";
    size_t begin = at + name.size();
    while (begin < tag.size() && (tag[begin] == ' ' || tag[begin] == '"')) ++begin;
    return tag.substr(begin, 7);
}

// The text of an HTML page's pre element: entities decoded, "<br>" dropped (rows end at line
// ends), font and span elements giving their colour to what they hold.
inline ColourRows ColoursOfHtml(const std::string& page) {
    ColourRows rows;
    const size_t pre = page.find("<pre");
    if (pre == std::string::npos) return rows;
    const size_t preEnd = page.find('>', pre);
    const std::string preTag = page.substr(pre, preEnd - pre);
    std::vector<std::string> colors{ColorAttribute(preTag, "; color:")};
    const size_t close = page.find("</pre>", preEnd);
    lettering::Text text = lettering::DecodeUtf8(page.substr(preEnd + 1, close - preEnd - 1));
    size_t i = 0;
    if (!text.empty() && text[0] == U'\n') i = 1;  // the line end after the pre element's tag
    rows.emplace_back();
    for (; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'<') {
            const size_t end = text.find(U'>', i);
            const std::string tag = lettering::EncodeUtf8(text.substr(i, end - i + 1));
            i = end;
            if (tag.rfind("<font", 0) == 0)
                colors.push_back(ColorAttribute(tag, "color="));
            else if (tag.rfind("<span", 0) == 0)
                colors.push_back(ColorAttribute(tag, "color:"));
            else if ((tag == "</font>" || tag == "</span>") && colors.size() > 1)
                colors.pop_back();
            continue;
        }
        char32_t shown = c;
        if (c == U'&') {
            const size_t semi = text.find(U';', i);
            const std::string name = lettering::EncodeUtf8(text.substr(i, semi - i + 1));
            shown = name == "&lt;" ? U'<' : name == "&gt;" ? U'>' : name == "&amp;" ? U'&' : U'"';
            i = semi;
        }
        if (shown == U'\r') continue;
        if (shown == U'\n') {
            rows.emplace_back();
            continue;
        }
        rows.back().push_back({shown, colors.back()});
    }
    if (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

// The short text of the rows; blanks count as colourless whatever colour they carry, unless
// blanksToo (where a blank's colour is kept, as in a document that colours every cell).
inline std::string DescribeColours(const ColourRows& rows, bool blanksToo = false) {
    static const std::string kLetters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::map<std::string, char> letters;
    std::string palette = "P";
    std::string body;
    for (const auto& row : rows) {
        lettering::Text line;
        std::string colors;
        for (const ColouredCell& cell : row) {
            line += cell.Char;
            if (cell.Char == U' ' && !blanksToo) {
                colors += '.';
            } else if (cell.Color.empty()) {
                colors += '-';
            } else {
                auto [it, added] = letters.emplace(cell.Color, '?');
                if (added) {
                    it->second = letters.size() <= kLetters.size() ? kLetters[letters.size() - 1]
                                                                   : '*';
                    palette += " " + cell.Color;
                }
                colors += it->second;
            }
        }
        body += "T " + lettering::EncodeUtf8(line) + "\n" + "C " + colors + "\n";
    }
    return palette + "\n" + body;
}

// Glyphs of two columns over three rows, offset by one column a row ('@' and '$', the end mark and
// the hardblank, drawn as '#'); old layout 16 selects BigXH, full layout 8192 Fitting. With wide,
// 'x' is drawn with U+2588 and 'y' with U+1F600 (two UTF-16 units), so that a column is more than
// one byte or one unit.
inline std::string ColourReferenceFont(bool wide = false) {
    std::vector<std::vector<std::string>> glyphs;
    for (char c = ' '; c <= '~'; ++c) {
        std::string d(1, (c == '@' || c == '$') ? '#' : c);
        if (wide && c == 'x') d = "\u2588";
        if (wide && c == 'y') d = "\U0001F600";
        glyphs.push_back(c == ' ' ? Glyph({"$", "$", "$"})
                                  : Glyph({d + d + " ", " " + d + d, d + " " + d}));
    }
    return Figfont("flf2a$ 3 2 4 16 1 0 8192 0", {"colour reference font"}, glyphs);
}

// One run of the tool whose colours are compared with the reference: how the text is lettered,
// in which output form, with which colours.
struct ColourCase {
    std::string Key;  // names the case in the reference file
    std::vector<std::string> Args;
    std::string Input;
    bool Html = false;
};

// Every style, both gradient directions, with and without the reversed palette, in both output
// forms, for lettered text (also moved to a margin, and printed right to left and mirrored), for
// text passed through unlettered and for figlet's own layout. font is a FIGfont whose glyphs
// differ per character.
inline std::vector<ColourCase> ColourCases(const std::string& font) {
    static const char* const kStyles[] = {"none",   "regular", "mirror",   "rainbow1", "rainbow2",
                                          "rasta1", "rasta2",  "metal1",   "metal2",   "elected1",
                                          "elected2", "kaki1", "kaki2"};
    struct Mode {
        const char* name;
        std::vector<std::string> args;
        std::string input;
    };
    const Mode modes[] = {
        {"lettered", {"--classic-layout", "--full-width"}, "abcdefg\nhi\n"},
        {"margin", {"--classic-layout", "--full-width", "--margin", "2"}, "abc\nde\n"},
        {"mirrored", {"--classic-layout", "--full-width", "--rtl", "--reverse"}, "abcd\nef\n"},
        {"unlettered", {"--classic-layout", "--no-lettering"}, "ab <c\n\nx&y  z\nlonger line\n"},
        {"figlet", {}, "abc de\nf\n"},
    };
    std::vector<ColourCase> cases;
    for (bool html : {false, true})
        for (const Mode& mode : modes)
            for (const char* style : kStyles)
                for (bool vertical : {false, true})
                    for (bool reverse : {false, true}) {
                        ColourCase c;
                        c.Key = std::string(html ? "html " : "ansi ") + mode.name + " " + style +
                                (vertical ? " vertical" : " across") +
                                (reverse ? " reversed" : "");
                        c.Args = mode.args;
                        c.Args.insert(c.Args.end(), {"-f", font, "--color", style, "--color-begin",
                                                     "#FF2000", "--color-end", "#0030C0"});
                        if (vertical) c.Args.push_back("--vertical-gradient");
                        if (reverse) c.Args.push_back("--color-reverse");
                        if (html)
                            c.Args.push_back("--html");
                        else
                            c.Args.insert(c.Args.end(),
                                          {"--color-mode", "always", "--color-depth", "24bit"});
                        c.Input = mode.input;
                        c.Html = html;
                        cases.push_back(std::move(c));
                    }
    return cases;
}

// The tool's output for the case, described; the error output when it failed.
inline std::string DescribeRun(const std::string& tool, const ColourCase& c, const TempDir& dir) {
    const RunResult r = RunProcess(tool, c.Args, c.Input, dir);
    if (r.exitCode != 0) return "exit " + std::to_string(r.exitCode) + ": " + r.err;
    return DescribeColours(c.Html ? ColoursOfHtml(r.out) : ColoursOfAnsi(r.out));
}

// A reference's cases by key: "== KEY" lines, each followed by its description.
inline std::map<std::string, std::string> ReadReference(const std::string& path) {
    std::map<std::string, std::string> cases;
    const std::string bytes = ReadBytes(path);
    std::string* current = nullptr;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        if (line.rfind("== ", 0) == 0)
            current = &cases[line.substr(3)];
        else if (current != nullptr)
            *current += line + "\n";
        start = end + 1;
    }
    return cases;
}

}  // namespace fixtures
