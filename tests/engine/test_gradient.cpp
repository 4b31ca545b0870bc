// Colour gradients, the colour index rule and the colours of a lettered text as runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "BldEngine.h"
#include "ColourLines.h"
#include "Fixtures.h"
#include "Gradient.h"

using fixtures::T;
using fixtures::U8;
using lettering::TBldEngine;
using lettering::TColouredText;
using lettering::TColourSettings;
using lettering::Text;
using lettering::TGradient;
using lettering::TGradientDirection;
using lettering::TGradientStyle;
using lettering::TRGB;

namespace {

std::vector<std::string> Entries(const TGradient& g, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(U8(g.GradientColors()[static_cast<size_t>(i)]));
    return out;
}

std::vector<std::string> Repeat(const std::string& color, int times) {
    return std::vector<std::string>(static_cast<size_t>(times), color);
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TColourSettings Settings(TGradientStyle style, bool reverse = false, bool letterize = true) {
    TColourSettings s;
    s.GradientStyle = style;
    s.ColorReverse = reverse;
    s.Letterize = letterize;
    return s;
}

// The colour text of every character of every line, blanks included.
std::vector<std::vector<std::string>> CharColors(const TColouredText& coloured) {
    std::vector<std::vector<std::string>> out;
    for (const auto& line : coloured) {
        std::vector<std::string> colors;
        size_t next = 0;
        for (const auto& run : line.Runs) {
            EXPECT_EQ(run.Start, next) << "runs must cover the line in order";
            EXPECT_GT(run.Length, 0u);
            for (size_t i = 0; i < run.Length; ++i)
                colors.push_back(U8(lettering::RGBToHtml(run.Color)));
            next = run.Start + run.Length;
        }
        EXPECT_EQ(next, line.Line.size()) << "runs must cover the whole line";
        out.push_back(colors);
    }
    return out;
}

// The colours of lines worked out a character at a time, the plain way, as a reference apart
// from the colourer: a visible character takes entry trunc(position * count / span) (at most the
// last), where the position is its column over the first line's length or its line over the
// number of lines, and count is the span up to 255; a blank keeps the entry before it, also from
// the line above. The table is built before the lines and again for every line, except for the two
// gradients between the begin and end colours. Neighbours of one colour share a run.
TColouredText ColoursOneAtATime(TGradient& gradient, const TColourSettings& s,
                                const std::vector<Text>& lines) {
    const bool across = s.GradientDirection == TGradientDirection::gdHorizontal;
    const uint64_t span = across ? (lines.empty() ? 0 : lines[0].size()) : lines.size();
    const int count = static_cast<int>(std::min<uint64_t>(span, TGradient::MaxCount));
    const bool rebuild = s.GradientStyle != TGradientStyle::gsGradientRegular &&
                         s.GradientStyle != TGradientStyle::gsGradientMirror;
    gradient.BuildGradient(s, count);
    TColouredText coloured;
    int entry = 0;
    for (size_t r = 0; r < lines.size(); ++r) {
        if (rebuild) gradient.BuildGradient(s, count);
        lettering::TColouredLine out{lines[r], {}};
        for (size_t c = 0; c < out.Line.size(); ++c) {
            if (out.Line[c] != U' ' && span > 0)
                entry = static_cast<int>(std::min<uint64_t>((across ? c : r) * count / span,
                                                            std::max(count, 1) - 1));
            const TRGB color = gradient.Color(entry);
            if (!out.Runs.empty() && out.Runs.back().Color == color)
                ++out.Runs.back().Length;
            else
                out.Runs.push_back({c, 1, color});
        }
        coloured.push_back(std::move(out));
    }
    return coloured;
}

}  // namespace

TEST(Gradient, ColourTextConversions) {
    EXPECT_EQ(lettering::HtmlToRGB(T("#FF8000")), (TRGB{255, 128, 0}));
    EXPECT_EQ(lettering::HtmlToRGB(T("#0a0B0c")), (TRGB{10, 11, 12}));
    EXPECT_EQ(U8(lettering::RGBToHtml(0xFF8000u)), "#FF8000");
    EXPECT_EQ(U8(lettering::RGBToHtml(0x0A0B0Cu)), "#0A0B0C");
    EXPECT_EQ(U8(lettering::RGBToHtml(TRGB{0, 192, 255})), "#00C0FF");
    for (const char* bad : {"", "00FFFF", "#00FFF", "#00FFFF0", "#00FFGG", "#00 FFF", "@00FFFF"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(lettering::IsHtmlColor(T(bad)));
        EXPECT_THROW(lettering::HtmlToRGB(T(bad)), lettering::TEngineError);
    }
}

TEST(Gradient, TablesOfTheStyles) {
    struct Case {
        const char* name;
        TGradientStyle style;
        bool reverse;
        int count;
        std::vector<std::string> expected;  // entries from 0
    };
    const std::vector<Case> cases = {
        {"regular over 5",
         TGradientStyle::gsGradientRegular,
         false,
         5,
         {"#00FFFF", "#00C0FF", "#0080FF", "#0040FF", "#0000FF"}},
        {"mirror over 7",
         TGradientStyle::gsGradientMirror,
         false,
         7,
         {"#00FFFF", "#00AAFF", "#0055FF", "#0000FF", "#0055FF", "#00AAFF", "#00FFFF"}},
        {"mirror over 6",
         TGradientStyle::gsGradientMirror,
         false,
         6,
         {"#00FFFF", "#0080FF", "#0000FF", "#0000FF", "#0080FF", "#00FFFF"}},
        {"none over 4", TGradientStyle::gsNone, false, 4, Repeat("#00FFFF", 4)},
        // A palette fills entries 0 to count; each colour covers run length + 1 entries
        // (14 / 7 = 2 for the rainbow), the last two rainbow colours never come.
        {"rainbow1 over 14", TGradientStyle::gsRainbow1, false, 14,
         Concat({Repeat("#F0000A", 3), Repeat("#FF8C00", 3), Repeat("#FFD700", 3),
                 Repeat("#00FF00", 3), Repeat("#00BFFF", 3)})},
        {"rainbow1 reversed", TGradientStyle::gsRainbow1, true, 14,
         Concat({Repeat("#9400D3", 3), Repeat("#4169E1", 3), Repeat("#00BFFF", 3),
                 Repeat("#00FF00", 3), Repeat("#FFD700", 3)})},
        // Fewer entries than colours: one entry each.
        {"rasta1 over 2", TGradientStyle::gsRasta1, false, 2, {"#FF0000", "#FFD700", "#00FF00"}},
        {"metal1 over 4",
         TGradientStyle::gsMetal1,
         false,
         4,
         {"#0000FF", "#0000FF", "#00BFFF", "#00BFFF", "#959595"}},
        {"elected1 reversed", TGradientStyle::gsElected1, true, 6,
         Concat({Repeat("#FF0000", 3), Repeat("#D3D3D3", 3), {"#0000FF"}})},
        {"kaki1 over 8", TGradientStyle::gsKaki1, false, 8,
         Concat({Repeat("#006400", 3), Repeat("#556B2F", 3), Repeat("#228B22", 3)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGradient g;
        g.BuildGradient(Settings(c.style, c.reverse), c.count);
        EXPECT_EQ(Entries(g, static_cast<int>(c.expected.size())), c.expected);
    }
}

TEST(Gradient, EndsAndMiddleAreExactAtEveryWidth) {
    // Colour pairs whose steps do not divide evenly: the default pair, a rising and a mixed one.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"#00FFFF", "#0000FF"}, {"#000000", "#FFFFFF"}, {"#0A80F0", "#F3011C"}};
    for (const auto& [begin, end] : pairs) {
        for (int count = 2; count <= TGradient::MaxCount; ++count) {
            SCOPED_TRACE(begin + " to " + end + " over " + std::to_string(count));
            TGradient regular;
            regular.GradientRegular(T(begin), T(end), count);
            EXPECT_EQ(U8(regular.GradientColors()[0]), begin);
            EXPECT_EQ(U8(regular.GradientColors()[static_cast<size_t>(count - 1)]), end);

            // A mirror row starts and ends with the begin colour and reaches the end colour in
            // the middle (two columns have no middle).
            TGradient mirror;
            mirror.GradientMirror(T(begin), T(end), count);
            EXPECT_EQ(U8(mirror.GradientColors()[0]), begin);
            EXPECT_EQ(U8(mirror.GradientColors()[static_cast<size_t>(count - 1)]), begin);
            if (count > 2) {
                EXPECT_EQ(U8(mirror.GradientColors()[static_cast<size_t>((count - 1) / 2)]), end);
            }
        }
    }
}

TEST(Gradient, EntriesStayInsideTheTable) {
    // One column of mirror: entry 0 is the begin colour and nothing is written below it; the end
    // colour lands in entry 1, which the one column never reaches.
    TGradient g;
    g.GradientMirror(T("#00FFFF"), T("#0000FF"), 1);
    EXPECT_EQ(Entries(g, 3), (std::vector<std::string>{"#00FFFF", "#0000FF", ""}));
    EXPECT_EQ(U8(g.GradientColors()[255]), "");

    // A palette stops at entry 255 however many entries are asked for: 255 / 7 = 36, so each
    // rainbow colour covers 37 entries and the last one what remains.
    g.BuildGradient(Settings(TGradientStyle::gsRainbow1), 1000);
    EXPECT_EQ(U8(g.GradientColors()[36]), "#F0000A");
    EXPECT_EQ(U8(g.GradientColors()[37]), "#FF8C00");
    EXPECT_EQ(U8(g.GradientColors()[221]), "#4169E1");
    EXPECT_EQ(U8(g.GradientColors()[222]), "#9400D3");
    EXPECT_EQ(U8(g.GradientColors()[255]), "#9400D3");

    // A later, shorter gradient leaves the entries past it as they were.
    g.GradientRegular(T("#000000"), T("#FFFFFF"), 2);
    EXPECT_EQ(Entries(g, 3), (std::vector<std::string>{"#000000", "#FFFFFF", "#F0000A"}));
}

TEST(Gradient, RandomPalettesRepeatAfterEveryStart) {
    // x = x * 134775813 + 1 from 0, choice = high half of x * 7: 0, 0, 6, then 1, 1, 4.
    const auto build = [](TGradient& g) {
        g.BuildGradient(Settings(TGradientStyle::gsRainbow2), 14);
        return Entries(g, 15);
    };
    const std::vector<std::string> first = Concat({Repeat("#F0000A", 10), Repeat("#9400D3", 5)});
    const std::vector<std::string> second = Concat({Repeat("#FF8C00", 10), Repeat("#00BFFF", 5)});
    TGradient g;
    EXPECT_EQ(build(g), first);
    EXPECT_EQ(build(g), second);  // the generator runs on
    TGradient restarted;
    EXPECT_EQ(build(restarted), first);

    // Without lettering every entry draws its own colour.
    TGradient unlettered;
    unlettered.BuildGradient(Settings(TGradientStyle::gsRainbow2, false, false), 5);
    EXPECT_EQ(Entries(unlettered, 6), (std::vector<std::string>{"#F0000A", "#F0000A", "#9400D3",
                                                                "#FF8C00", "#FF8C00", "#00BFFF"}));
}

TEST(Gradient, ColumnsTakeTheirEntries) {
    TBldEngine e;  // regular from #00FFFF to #0000FF across the columns
    // Column c of every line takes entry c; a blank keeps the entry of the visible character
    // before it, also from the line above.
    const TColouredText coloured = e.ColouredLines(T("ab de\r\n bc  \r\nabcde"));
    const std::string c0 = "#00FFFF", c1 = "#00C0FF", c2 = "#0080FF", c3 = "#0040FF",
                      c4 = "#0000FF";
    EXPECT_EQ(CharColors(coloured),
              (std::vector<std::vector<std::string>>{
                  {c0, c1, c1, c3, c4}, {c4, c1, c2, c2, c2}, {c0, c1, c2, c3, c4}}));
    ASSERT_EQ(coloured.size(), 3u);
    EXPECT_EQ(U8(coloured[1].Line), " bc  ");
    // Neighbours of one colour share a run.
    EXPECT_EQ(coloured[0].Runs.size(), 4u);
    EXPECT_EQ(coloured[1].Runs.size(), 3u);
}

TEST(Gradient, LinesTakeTheirEntriesDownwards) {
    TBldEngine e;
    e.SetGradientDirection(TGradientDirection::gdVertical);
    const std::string c0 = "#00FFFF", c1 = "#0080FF", c2 = "#0000FF";
    EXPECT_EQ(CharColors(e.ColouredLines(T("abc\r\nabc\r\nabc"))),
              (std::vector<std::vector<std::string>>{{c0, c0, c0}, {c1, c1, c1}, {c2, c2, c2}}));

    // More than 255 lines spread over 255 entries: line r takes entry trunc(r * 255 / 510).
    Text tall;
    for (int i = 0; i < 510; ++i) tall += U"x\r\n";
    const TColouredText coloured = e.ColouredLines(tall);
    ASSERT_EQ(coloured.size(), 510u);
    for (size_t r : {0u, 1u, 2u, 3u, 255u, 509u})
        EXPECT_EQ(coloured[r].Runs[0].Color,
                  lettering::HtmlToRGB(e.Gradient.GradientColors()[r / 2]))
            << "line " << r;
    EXPECT_EQ(U8(lettering::RGBToHtml(coloured[509].Runs[0].Color)), "#0000FF");
}

TEST(Gradient, ColumnsPastTheFirstLineTakeTheLastEntry) {
    TBldEngine e;
    // A wide gradient first, so that entries 5 to 9 hold other colours.
    e.SetColorHtmlBegin(T("#FF0000"));
    e.SetColorHtmlEnd(T("#00FF00"));
    e.ColouredLines(T("abcdefghij"));
    ASSERT_EQ(U8(e.Gradient.GradientColors()[7]), "#39C600");

    e.SetColorHtmlBegin(T("#00FFFF"));
    e.SetColorHtmlEnd(T("#0000FF"));
    // A row lengthened past the first line's five columns.
    const auto colors = CharColors(e.ColouredLines(T("abcde\r\nabcdefgh")));
    EXPECT_EQ(colors[1], (std::vector<std::string>{"#00FFFF", "#00C0FF", "#0080FF", "#0040FF",
                                                   "#0000FF", "#0000FF", "#0000FF", "#0000FF"}));

    // Over more than 255 columns the last entry is 254.
    e.SetColorHtmlBegin(T("#000000"));
    e.SetColorHtmlEnd(T("#FEFEFE"));
    const Text wide(300, U'x');
    const auto wideColors = CharColors(e.ColouredLines(wide + U"\r\n" + wide + U"xxxx"));
    EXPECT_EQ(wideColors[0][299], "#FEFEFE");  // trunc(299 * 255 / 300) = 254, the last entry
    EXPECT_EQ(wideColors[1][303], "#FEFEFE");
    EXPECT_EQ(wideColors[0][1], "#000000");  // trunc(255 / 300) = 0
    EXPECT_EQ(wideColors[0][2], "#010101");
}

TEST(Gradient, UnletteredLinesArePaddedToTheLongest) {
    TBldEngine e;
    e.SetLetterize(false);
    const TColouredText coloured = e.ColouredLines(T("ab\r\nabcde"));
    ASSERT_EQ(coloured.size(), 2u);
    EXPECT_EQ(U8(coloured[0].Line), "ab   ");
    // The gradient spans the padded five columns.
    EXPECT_EQ(CharColors(coloured)[1],
              (std::vector<std::string>{"#00FFFF", "#00C0FF", "#0080FF", "#0040FF", "#0000FF"}));
}

TEST(Gradient, StylesOverALine) {
    struct Case {
        TGradientStyle style;
        bool reverse;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {TGradientStyle::gsNone, false, Repeat("#00FFFF", 7)},
        {TGradientStyle::gsGradientMirror,
         false,
         {"#00FFFF", "#00AAFF", "#0055FF", "#0000FF", "#0055FF", "#00AAFF", "#00FFFF"}},
        // The exchange of the colours reverses the regular gradient.
        {TGradientStyle::gsGradientRegular,
         true,
         {"#0000FF", "#002AFF", "#0055FF", "#007FFF", "#00AAFF", "#00D4FF", "#00FFFF"}},
        {TGradientStyle::gsRainbow1,
         true,
         {"#9400D3", "#9400D3", "#4169E1", "#4169E1", "#00BFFF", "#00BFFF", "#00FF00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        TBldEngine e;
        e.SetGradientStyle(c.style);
        e.SetColorReverse(c.reverse);
        EXPECT_EQ(CharColors(e.ColouredLines(T("abcdefg")))[0], c.expected);
    }
}

TEST(Gradient, RandomColoursAreTheSameAfterEveryStart) {
    // Built once before the lines and again for each line: the first line has the second draw
    // (1, 1, 4 of the rainbow with runs of 5), the second line the third (2, 1, 2).
    const auto colour = [] {
        TBldEngine e;
        e.SetGradientStyle(TGradientStyle::gsRainbow2);
        return CharColors(e.ColouredLines(T("abcdefghijkl\r\nabcdefghijkl")));
    };
    const auto first = colour();
    EXPECT_EQ(first[0], Concat({Repeat("#FF8C00", 10), Repeat("#00BFFF", 2)}));
    EXPECT_EQ(first[1], Concat({Repeat("#FFD700", 5), Repeat("#FF8C00", 5), Repeat("#FFD700", 2)}));
    EXPECT_EQ(colour(), first);
}

TEST(Gradient, EmptyTextHasNoLines) {
    TBldEngine e;
    EXPECT_TRUE(e.ColouredLines(Text()).empty());
    const TColouredText blankLine = e.ColouredLines(T("\r\nab"));
    ASSERT_EQ(blankLine.size(), 2u);
    EXPECT_TRUE(blankLine[0].Runs.empty());
    // No first-line length to spread over: everything takes entry 0.
    EXPECT_EQ(CharColors(blankLine)[1], (std::vector<std::string>{"#00FFFF", "#00FFFF"}));
}

// A line read in UTF-16 takes the colours it takes read as characters: a surrogate pair is one
// column, and the runs count units without splitting a pair.
TEST(Gradient, LinesInUtf16TakeTheColoursOfTheirCharacters) {
    const std::vector<std::vector<Text>> texts = {
        {U"a\U0001F600b c\U0001F600\U0001F600d", U" \U0001F600 e", U"f"},
        {U"\U0001F600\U0001F600", U"xyz\U0001F600 \U0001F600w"},
        {U"plain ascii", U"   ", U"only \u2588 wide"},
    };
    for (const TGradientStyle style :
         {TGradientStyle::gsGradientRegular, TGradientStyle::gsRainbow1, TGradientStyle::gsRasta2})
        for (const TGradientDirection direction :
             {TGradientDirection::gdHorizontal, TGradientDirection::gdVertical})
            for (const std::vector<Text>& lines : texts) {
                TColourSettings settings;
                settings.GradientStyle = style;
                settings.GradientDirection = direction;
                TGradient wide, narrow;
                lettering::TLineColourer byCharacter(wide, settings, lines.size());
                lettering::TLineColourer byUnit(narrow, settings, lines.size());
                std::vector<lettering::TColourRun> characterRuns, unitRuns;
                for (const Text& line : lines) {
                    std::u16string units;
                    std::vector<TRGB> expected, got;
                    byCharacter.Colour(line, characterRuns);
                    for (const auto& run : characterRuns)
                        expected.insert(expected.end(), run.Length, run.Color);
                    for (const char32_t c : line) {
                        if (c > 0xFFFF) {
                            units += char16_t(0xD800 + ((c - 0x10000) >> 10));
                            units += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
                        } else {
                            units += char16_t(c);
                        }
                    }
                    byUnit.Colour(units, unitRuns);
                    size_t at = 0;
                    for (const auto& run : unitRuns) {
                        ASSERT_EQ(run.Start, at);
                        at += run.Length;
                        // No run ends between the two halves of a pair.
                        ASSERT_FALSE(at < units.size() && (units[at] & 0xFC00) == 0xDC00);
                        for (size_t u = run.Start; u < at; ++u)
                            if ((units[u] & 0xFC00) != 0xDC00) got.push_back(run.Color);
                    }
                    EXPECT_EQ(at, units.size());
                    EXPECT_EQ(got, expected) << U8(line) << " style " << int(style);
                }
            }
}

// Lines coloured one by one as they are made (as the tool streams them), and the whole text
// coloured at once, take the runs of the colours worked out a character at a time, in every
// style, direction and form.
TEST(Gradient, LinesColouredOneByOneAsTheWholeText) {
    Text wide, wider;  // more columns than the gradient has entries
    for (int i = 0; i < 50; ++i) wide += U"ab cd ";
    for (int i = 0; i < 60; ++i) wider += i % 7 == 0 ? U"      " : U"x  yz ";
    const std::vector<Text> texts = {
        T("ab de\r\n bc  \r\nabcde fgh ijk"),  // a row longer than the first line
        T("\r\n  x y\r\n\r\n   \r\nzz"),       // no first-line length; empty and blank lines
        T("x\r\n x\r\nxyz"),                   // a first line of one column
        wide + U"\r\n" + wider + U"\r\n  " + wide,
    };
    for (int style = 0; style <= static_cast<int>(TGradientStyle::gsKaki2); ++style) {
        for (const auto direction :
             {TGradientDirection::gdHorizontal, TGradientDirection::gdVertical}) {
            for (const bool reverse : {false, true}) {
                for (const bool letterize : {true, false}) {
                    TColourSettings s = Settings(static_cast<TGradientStyle>(style), reverse,
                                                 letterize);
                    s.GradientDirection = direction;
                    for (size_t t = 0; t < texts.size(); ++t) {
                        SCOPED_TRACE(::testing::Message()
                                     << "style " << style << " direction "
                                     << static_cast<int>(direction) << " reverse " << reverse
                                     << " letterize " << letterize << " text " << t);
                        TGradient reference, whole, streamed;
                        const std::vector<Text> lines = lettering::ColouringLines(texts[t], letterize);
                        const TColouredText expected = ColoursOneAtATime(reference, s, lines);
                        const TColouredText coloured = lettering::ColourText(whole, s, texts[t]);
                        ASSERT_EQ(coloured.size(), expected.size());
                        lettering::TLineColourer colourer(streamed, s, lines.size());
                        std::vector<lettering::TColourRun> runs;
                        for (size_t r = 0; r < lines.size(); ++r) {
                            colourer.Colour(lines[r], runs);
                            EXPECT_EQ(runs, expected[r].Runs) << "line " << r;
                            EXPECT_EQ(coloured[r].Line, expected[r].Line) << "line " << r;
                            EXPECT_EQ(coloured[r].Runs, expected[r].Runs) << "line " << r;
                        }
                    }
                }
            }
        }
    }
}
