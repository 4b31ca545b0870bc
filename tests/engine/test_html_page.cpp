// The HTML page of a lettered text: its lines, its colouring and escaping, and that it is
// well-formed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BldEngine.h"
#include "Fixtures.h"
#include "HtmlCheck.h"
#include "ColourLines.h"
#include "HtmlPage.h"
#include "LayoutFixtures.h"

using fixtures::HtmlProblem;
using fixtures::ResultRows;
using fixtures::T;
using fixtures::U8;
using lettering::TBldEngine;
using lettering::TGradientDirection;
using lettering::TGradientStyle;

namespace {

// One run of one colour.
std::string Span(const std::string& color, const std::string& text) {
    // The text goes in as it is, so an expected special character has to be passed already
    // escaped, as &lt; for example.
    return "<span style=\"color:" + color + "\">" + text + "</span>";
}

// Attributes and units stay in place when the page's values are empty. The page's Width goes into
// the inner div; this outer one remains at 100%.
const std::string kOuter = "<div border=\"0\" align=\"\" width=\"100%\">";
const std::string kInner = "<div style=\"width: %;\">";
const std::string kPre =
    "<pre style=\"padding-top: px; padding-bottom: px; font-family: monospace; font-size: pt;\">";
const std::string kClose = "</div></div>";

// The text lines of a page with no frame and no marquee: between the pre line and the closing.
std::vector<std::string> TextLines(const lettering::Text& page) {
    std::vector<std::string> rows = ResultRows(page);
    // A fatal assertion cannot be used in a function that returns a value, so a short page is
    // reported here and then answered with an empty list. Without that return the two iterators
    // below could cross.
    EXPECT_GE(rows.size(), 5u);
    if (rows.size() < 5) return {};
    // Skips the outer div, the inner div and the pre line in front, and the closing divs at the
    // end. The last line returned still carries the closing pre tag, which is why the expected
    // rows include it.
    return std::vector<std::string>(rows.begin() + 3, rows.end() - 1);
}

}  // namespace

TEST(HtmlPage, WorkedExample) {
    TBldEngine e;  // lettering on, HTML colouring on, regular from #00FFFF to #0000FF
    // Two columns take just the two ends of the gradient.
    const lettering::Text page = e.MakeHtmlPage(T("AB"));
    EXPECT_EQ(U8(page), kOuter + "\r\n" + kInner + "\r\n" + kPre + "\r\n" + Span("#00FFFF", "A") +
                            Span("#0000FF", "B") + "</pre>\r\n" + kClose + "\r\n");
    EXPECT_EQ(HtmlProblem(U8(page)), "");
    // An empty text gives an empty page, without even the surrounding divs.
    EXPECT_EQ(U8(e.MakeHtmlPage(lettering::Text())), "");
}

TEST(HtmlPage, TextIsEscapedInEveryCase) {
    TBldEngine e;
    // An escaped character is still one column: the first line has three, coloured #00FFFF,
    // #0080FF and #0000FF. In the second line the blank is column 3 and goes outside the runs, and
    // c in column 4 takes the last colour again.
    EXPECT_EQ(TextLines(e.MakeHtmlPage(T("a<b\r\n&> c"))),
              (std::vector<std::string>{
                  Span("#00FFFF", "a") + Span("#0080FF", "&lt;") + Span("#0000FF", "b"),
                  Span("#00FFFF", "&amp;") + Span("#0080FF", "&gt;") + " " + Span("#0000FF", "c") +
                      "</pre>"}));
    // Escaping does not depend on the colouring, and leading blanks are kept.
    e.SetColorizeHtml(false);
    const lettering::Text plain = e.MakeHtmlPage(T("<a & b>\r\n  x"));
    EXPECT_EQ(TextLines(plain), (std::vector<std::string>{"&lt;a &amp; b&gt;", "  x</pre>"}));
    EXPECT_EQ(HtmlProblem(U8(plain)), "");
}

TEST(HtmlPage, FlatColourWithoutAGradient) {
    TBldEngine e;
    // With no gradient the single colour is written once, in the style of the pre tag, and the
    // text gets no runs although colouring is on.
    e.SetGradientStyle(TGradientStyle::gsNone);
    const std::vector<std::string> rows = ResultRows(e.MakeHtmlPage(T("ab")));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(
        rows[2],
        "<pre style=\"padding-top: px; padding-bottom: px; font-family: monospace; font-size: pt; "
        "color: #00FFFF;\">");
    EXPECT_EQ(rows[3], "ab</pre>");
}

TEST(HtmlPage, UnletteredLinesArePaddedWithoutBreaks) {
    TBldEngine e;
    // Without lettering each line is filled with blanks to the longest one, and the gradient spans
    // that width: three columns here, so b has the middle colour in both lines that contain it.
    // The added blanks stay outside the runs.
    e.SetLetterize(false);
    const lettering::Text page = e.MakeHtmlPage(T("ab\r\na\r\nabc"));
    EXPECT_EQ(TextLines(page),
              (std::vector<std::string>{Span("#00FFFF", "a") + Span("#0080FF", "b") + " ",
                                        Span("#00FFFF", "a") + "  ",
                                        Span("#00FFFF", "a") + Span("#0080FF", "b") +
                                            Span("#0000FF", "c") + "</pre>"}));
    EXPECT_EQ(HtmlProblem(U8(page)), "");
    // The line end alone ends a line, with character colouring or without.
    e.SetColorizeHtml(false);
    EXPECT_EQ(TextLines(e.MakeHtmlPage(T("ab\r\na"))),
              (std::vector<std::string>{"ab", "a </pre>"}));
}

TEST(HtmlPage, ColumnsAndLinesTakeTheirEntries) {
    TBldEngine e;
    // A row longer than the first line: its extra column takes the gradient's last entry, in
    // the run of the column before it.
    EXPECT_EQ(TextLines(e.MakeHtmlPage(T("ab\r\nabc"))),
              (std::vector<std::string>{Span("#00FFFF", "a") + Span("#0000FF", "b"),
                                        Span("#00FFFF", "a") + Span("#0000FF", "bc") + "</pre>"}));
    // Each line now takes one entry, so two lines get the two ends of the gradient. The blank
    // between c and d stays inside the run because the colour is the same on both sides.
    e.SetGradientDirection(TGradientDirection::gdVertical);
    // One run a line; the blanks around a run stay outside it.
    EXPECT_EQ(TextLines(e.MakeHtmlPage(T("ab\r\n c d "))),
              (std::vector<std::string>{Span("#00FFFF", "ab"),
                                        " " + Span("#0000FF", "c d") + " </pre>"}));
}

// Control characters are shown by their pictures (C1 ones as U+FFFD) and never reach the page;
// a tab stays a tab.
TEST(HtmlPage, ControlCharactersAreShownNotWritten) {
    TBldEngine e;
    // Both settings are tried because the replacement must not depend on the text being split into
    // coloured runs.
    for (const bool colours : {true, false}) {
        e.SetColorizeHtml(colours);
        const std::string page = U8(e.MakeHtmlPage(T("a\x1b[2J\tb\x7f\u0085")));
        EXPECT_EQ(page.find('\x1b'), std::string::npos) << page;
        EXPECT_EQ(page.find('\x7f'), std::string::npos) << page;
        // Searched as the whole UTF-8 sequence of the character; its last byte alone can also be
        // part of another character.
        EXPECT_EQ(page.find("\u0085"), std::string::npos) << page;
        for (const char* shown : {"\u241B", "\t", "\u2421", "\uFFFD"})
            EXPECT_NE(page.find(shown), std::string::npos) << shown << page;
        EXPECT_EQ(HtmlProblem(page), "");
    }
}

TEST(HtmlPage, FrameMarqueeAndBold) {
    TBldEngine e;
    e.SetColorizeHtml(false);
    // A reference to the engine's own page settings, so each change below shows in the next page
    // made.
    lettering::THtmlPage& p = e.FHtmlPage;
    p.Width = U"80";
    p.Align = U"center";
    p.MarqueeBehavior = U"alternate";
    p.MarqueeDirection = U"left";
    p.MarqueeScrollAmount = U"5";
    p.MarqueeScrollDelay = U"85";
    p.Marquee = true;

    // An empty height leaves a blank before the end of the marquee tag.
    std::vector<std::string> rows = ResultRows(e.MakeHtmlPage(T("x")));
    EXPECT_EQ(rows, (std::vector<std::string>{"<div border=\"0\" align=\"center\" width=\"100%\">",
                                              "<div style=\"width: 80%;\">",
                                              "<marquee behavior=\"alternate\" direction=\"left\" "
                                              "scrollamount=\"5\" scrolldelay=\"85\" >",
                                              kPre, "x</pre>", "</marquee>", kClose}));

    // The height attribute now takes the place of the blank that an empty value left.
    p.MarqueeHeight = U"40";
    // The frame switches on the background and border declarations of the inner div, none of which
    // appeared before.
    p.Framed = true;
    p.BackgroundColor = U"#FFFFE0";
    p.BorderStyle = U"solid";
    p.BorderWidth = U"2";
    p.BorderColor = U"#000080";
    // An empty alignment leaves its declaration out altogether, unlike the paddings and the font
    // size, which keep their names and units.
    p.TextAlign = U"left";
    p.PaddingTop = U"4";
    p.PaddingBottom = U"6";
    p.FontFamily = U"\"Courier New\", monospace";  // quotes in a value stay inside it
    p.FontSize = U"9";
    p.Bold = true;
    const lettering::Text page = e.MakeHtmlPage(T("x"));
    rows = ResultRows(page);
    // Fatal because the rows are indexed below. The seven are the two divs, the marquee, the pre
    // line, the text, the end of the marquee and the closing divs.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[1],
              "<div style=\"width: 80%; background-color: #FFFFE0; border-style: solid; "
              "border-width: 2px; border-color: #000080;\">");
    EXPECT_EQ(rows[2],
              "<marquee behavior=\"alternate\" direction=\"left\" scrollamount=\"5\" "
              "scrolldelay=\"85\" height=\"40px\">");
    EXPECT_EQ(rows[3],
              "<pre style=\"text-align: left; padding-top: 4px; padding-bottom: 6px; font-family: "
              "&quot;Courier New&quot;, monospace; font-size: 9pt; font-weight: bold;\">");
    EXPECT_EQ(HtmlProblem(U8(page)), "");

    // Without the marquee neither of its lines.
    p.Marquee = false;
    for (const std::string& row : ResultRows(e.MakeHtmlPage(T("x"))))
        EXPECT_EQ(row.find("marquee"), std::string::npos) << row;
}

// Every family name quoted once, the generic families bare, and monospace last.
TEST(HtmlPage, FontFamilyIsQuotedAndEndsWithMonospace) {
    // Names are split at commas, trimmed, freed of either kind of quotes and then quoted anew,
    // with inner quotes and backslashes escaped and line breaks dropped. Quoting keeps a semicolon
    // inside the name, so it cannot begin another declaration. A generic name is lowered and left
    // bare, but one given in quotes is an ordinary family and stays quoted. The final monospace is
    // added unless the list already ends with it, so "monospace, Courier" has it twice.
    const std::pair<const char*, const char*> cases[] = {
        {"", "monospace"},
        {"  ,  ", "monospace"},
        {"Courier New", "\"Courier New\", monospace"},
        {"Courier New, monospace", "\"Courier New\", monospace"},
        {"'Courier New' ,  \"Nimbus Mono PS\",,", "\"Courier New\", \"Nimbus Mono PS\", monospace"},
        {"MONOSPACE", "monospace"},
        {"monospace, Courier", "monospace, \"Courier\", monospace"},
        {"Sans-Serif", "sans-serif, monospace"},
        {"\"monospace\"", "\"monospace\", monospace"},
        {"Mono \\ \"Pro\"", "\"Mono \\\\ \\\"Pro\\\"\", monospace"},
        {"Courier New; color: red", "\"Courier New; color: red\", monospace"},
        {"Bad\nName", "\"BadName\", monospace"},
        {"\"\"", "monospace"},
    };
    for (const auto& [families, css] : cases)
        EXPECT_EQ(U8(lettering::CssFontFamily(T(families))), css) << families;
}

TEST(HtmlPage, CompleteDocument) {
    TBldEngine e;
    const std::string document =
        U8(lettering::HtmlDocument(e.MakeHtmlPage(T("a<b")), T("Fish & <chips>")));
    // A search back from position 0 can only match at the very start, so this compares the
    // beginning of the document without searching the rest. The title is escaped like the text.
    EXPECT_EQ(document.rfind("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
                             "<title>Fish &amp; &lt;chips&gt;</title>\r\n</head>\r\n<body>\r\n" +
                                 kOuter + "\r\n",
                             0),
              0u);
    EXPECT_TRUE(document.ends_with("</pre>\r\n</div></div>\r\n</body>\r\n</html>\r\n")) << document;
    EXPECT_EQ(HtmlProblem(document), "");
}

// The other tests take an empty answer from HtmlProblem as proof of a good page, which means
// something only if the checker does report faults. Each string here has one: a self-closed pre,
// bare special characters, crossed, unclosed or unopened tags, or an unquoted attribute value.
TEST(HtmlPage, CheckerRefusesWhatIsNotWellFormed) {
    for (const char* bad : {"<pre style=\"x\" />text", "<div>a & b</div>", "<div>a > b</div>",
                            "<div><pre>x</div></pre>", "<div>", "</div>", "<div style=x>y</div>",
                            "<div>a < b</div>", "<p title=\"a<b\">x</p>"}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(HtmlProblem(bad), "");
    }
    // The checker must also not be too strict: a br without an end tag, an escaped quote in an
    // attribute and numeric references are all accepted.
    EXPECT_EQ(HtmlProblem("<div a=\"&quot;\">x<br>&#39;&lt;</div>"), "");
}

// The page written straight to UTF-8 (as the tool writes it) is the page written as text, its
// line ends as asked, in every colouring and form of the page.
TEST(HtmlPage, Utf8PageIsTheTextPage) {
    // Mixes characters to escape, a two-byte and a four-byte character, control characters and a
    // tab with an empty line, a line of blanks and lines of different lengths.
    const lettering::Text text =
        T("ab <c> & \"d\"\r\n  \u00e9\U0001F600 \x1b\x7f\u0085\t x\r\n\r\n   \r\nwxyz wxyz");
    // Turns on the optional parts, so the loop covers both the barest page and the fullest one.
    lettering::THtmlPage framed;
    framed.Framed = true;
    framed.Marquee = true;
    framed.Bold = true;
    framed.FontFamily = T("Courier New, \"x\"");
    framed.MarqueeHeight = T("40");
    for (const lettering::THtmlPage& page : {lettering::THtmlPage(), framed}) {
        for (const auto style : {TGradientStyle::gsNone, TGradientStyle::gsGradientRegular,
                                 TGradientStyle::gsRainbow2}) {
            for (const bool colorize : {true, false}) {
                for (const std::string lineEnd : {"\r\n", "\n"}) {
                    SCOPED_TRACE(::testing::Message() << "framed " << page.Framed << " style "
                                                      << static_cast<int>(style) << " colorize "
                                                      << colorize << " LF " << lineEnd.size());
                    lettering::TColourSettings settings;
                    settings.GradientStyle = style;
                    const std::vector<lettering::Text> lines = lettering::ColouringLines(text, true);
                    // Each writer has its own gradient, so neither can depend on work done by the
                    // other.
                    lettering::TGradient asText, asUtf8;
                    lettering::THtmlPageWriter textWriter(asText, settings, colorize, page,
                                                          lines.size());
                    lettering::THtmlPageWriter utf8Writer(asUtf8, settings, colorize, page,
                                                          lines.size());
                    lettering::Text expected;
                    std::string written;
                    // The lines go in order and each call appends to the same output. Finish has
                    // to come last, as it closes the tags still open.
                    for (const lettering::Text& line : lines) {
                        textWriter.Line(line, expected);
                        utf8Writer.Line(line, written, lineEnd);
                    }
                    textWriter.Finish(expected);
                    utf8Writer.Finish(written, lineEnd);
                    std::string bytes = U8(expected);
                    // The text page has CRLF line ends, so they are changed to the requested ones
                    // before comparing. The search moves on past each replacement; otherwise, when
                    // the requested end is CRLF too, it would find the same one forever.
                    for (size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos;
                         at += lineEnd.size())
                        bytes.replace(at, 2, lineEnd);
                    EXPECT_EQ(written, bytes);
                    EXPECT_TRUE(written.ends_with("</div></div>" + lineEnd)) << written;
                }
            }
        }
    }
}
