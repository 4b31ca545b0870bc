// Joining big characters into one big line: fitting, springs, smushing rules.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BldEngine.h"
#include "Fixtures.h"
#include "LayoutFixtures.h"
#include "TextUtil.h"

using fixtures::T;
using fixtures::U8;
using lettering::Text;

namespace {

// One bit for each layout switch of the engine, so that a table row can name a whole combination
// as one mask. The last two are not smushing rules: kerning stops after fitting, and full width
// skips even the fitting. The nine bits span 0 to 511, which is why the random test draws its mask
// as rng() % 512.
enum Rule : unsigned {
    kUniversal = 1u << 0,
    kHardblank = 1u << 1,
    kEqual = 1u << 2,
    kLowline = 1u << 3,
    kHierarchy = 1u << 4,
    kPair = 1u << 5,
    kBigX = 1u << 6,
    kKerning = 1u << 7,
    kFullWidth = 1u << 8,
};

// Each flag is written, set or cleared, because the tests use one engine for a whole table and a
// rule left on would change the next row. The spring, the direction and the hardblank are not in
// the mask; tests that depend on them set them separately.
void SetRules(lettering::TBldEngine& e, unsigned rules) {
    e.UniversalSmushH = rules & kUniversal;
    e.HardblankH = rules & kHardblank;
    e.EqualH = rules & kEqual;
    e.LowlineH = rules & kLowline;
    e.HierarchyH = rules & kHierarchy;
    e.PairH = rules & kPair;
    e.BigXH = rules & kBigX;
    e.Kerning = rules & kKerning;
    e.FullWidth = rules & kFullWidth;
}

// Rows are compared as UTF-8 so that they can stand against plain string literals and be read in a
// failure message.
std::vector<std::string> Rows(const std::vector<Text>& rows) {
    std::vector<std::string> out;
    for (const Text& r : rows) out.push_back(U8(r));
    return out;
}

// Places the codes as one big line, as line assembly does, and gives the rows.
std::vector<std::string> PlaceAll(lettering::TBldEngine& e, const std::u32string& codes) {
    e.ClearLineRows();
    // Positions count from 1. Entry 0 is the width before the first character, and its zero keeps
    // that character from being joined to anything, since JoinPairH leaves a pair alone after a
    // width below 2.
    e.CharWidths.assign(1, 0);
    int position = 0;
    for (char32_t c : codes) {
        // The entry has to exist before the call, as PlaceChar stores the glyph's width at the
        // position it is given.
        e.CharWidths.push_back(0);
        e.PlaceChar(static_cast<int32_t>(c), ++position);
    }
    return Rows(e.LineRows);
}

// Left and right glyphs two blank columns apart in their closest row, four in the others.
const std::vector<fixtures::TestGlyph> kGlyphs = {
    {'L', {"#  ", "## ", "#  "}}, {'R', {"  #", " ##", "  #"}},    {'i', {"i", "i", "i"}},
    {'z', {"", "", ""}},          {'F', {"a  b", "a  b", "a   "}}, {'G', {"a  b", "a b ", "a   "}},
    {'h', {"ab", "a$", "ab"}},    {'k', {"$c", "$c", "cc"}},       {'s', {"x", "y", "z"}},
    {0, {"?", "?", "?"}},
};

class HorizontalLayout : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so rules, springs and changed or removed
    // glyphs never carry over between tests. Within one test they do.
    void SetUp() override { fixtures::LoadTestFont(e, 3, kGlyphs); }
    lettering::TBldEngine e;
};

}  // namespace

TEST(HorizontalLayoutRows, LastAndFirstNonBlank) {
    // Columns count from 1 and the starting column itself is searched. In "ab  c" from 4, the
    // search to the left stops at 2 and the one to the right at 5. With nothing visible on the
    // left the answer is 1, with nothing on the right it is the row's length, so an empty row
    // gives 1 and 0. A start outside the row is accepted, and a hardblank counts as visible.
    struct Case {
        const char* row;
        int from;
        int last;
        int first;
    };
    const std::vector<Case> cases = {
        {"ab  c", 4, 2, 5}, {"ab  c", 5, 5, 5}, {"  ab", 1, 1, 3}, {"    ", 2, 1, 4},
        {"", 3, 1, 0},      {"abc", 0, 1, 1},   {"abc", -2, 1, 1}, {"abc", 10, 3, 3},
        {"a$ ", 3, 2, 3},   {"  $", 1, 1, 3},   {"a b", 2, 1, 3},  {"ab", 3, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("row '") + c.row + "' from " + std::to_string(c.from));
        EXPECT_EQ(lettering::LastNonBlank(T(c.row), c.from), c.last);
        EXPECT_EQ(lettering::FirstNonBlank(T(c.row), c.from), c.first);
    }
}

TEST(HorizontalLayoutRows, MinGapOverAllRows) {
    // A row's gap is the first visible column after the junction, less the last one up to it, less
    // 1, and the smallest wins. For column 3, "ab   cd" gives 6 - 2 - 1 = 3, "a     d" gives 5 and
    // "x  y" gives 2, so the answer is 2. A negative gap is dropped, and if no row is left the
    // result is 0.
    struct Case {
        std::vector<std::string> rows;
        int column;
        int gap;
    };
    const std::vector<Case> cases = {
        {{"ab   cd", "a     d", "x  y"}, 3, 2},
        {{"ab   cd", "a     d"}, 2, 3},
        // A row that ends before the junction with a visible character does not count.
        {{"abc", "a    b"}, 5, 4},
        {{"abc", "ab"}, 3, 0},
        // A row with nothing left of the junction counts from its first column.
        {{"   x", "ab    c"}, 3, 2},
        {{"ab      x", "ab   c"}, 2, 3},
    };
    lettering::TBldEngine e;
    for (const Case& c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.column) + " first row " + c.rows[0]);
        // MinGap reads the line from LineRows, so the table's rows are put there directly, with no
        // font or PlaceChar involved.
        e.LineRows.clear();
        for (const auto& r : c.rows) e.LineRows.push_back(T(r));
        EXPECT_EQ(e.MinGap(c.column), c.gap);
    }
}

TEST(HorizontalLayoutRows, DeleteGapStepsOverHardblanks) {
    // The count is a number of columns walked from the position, not of characters removed: a
    // hardblank uses up a step but stays. "a$  b" with count 3 from column 2 keeps the hardblank
    // and loses two blanks. Other visible characters are not spared, so "abc" with count 5 from
    // column 2 is cut to "a". An empty row becomes one blank even when the count is 0.
    struct Case {
        const char* row;
        int count;
        int position;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"ab   cd", 2, 3, "ab cd"},
        {"ab   cd", 0, 3, "ab   cd"},
        {"a$  b", 3, 2, "a$b"},
        {"a$$b", 2, 2, "a$$b"},
        {"a $ b", 3, 2, "a$b"},
        {"abc", 2, 5, "abc"},
        {"abc", 5, 2, "a"},
        {"", 2, 1, " "},
        {"", 0, 1, " "},
    };
    lettering::TBldEngine e;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("row '") + c.row + "'");
        Text row = T(c.row);
        e.DeleteGap(row, c.count, c.position);
        EXPECT_EQ(U8(row), c.expected);
    }
}

TEST(HorizontalLayoutRules, JoinPairH) {
    // A negative spring asks for an overlap, 0 to 20 for that many blanks between the two
    // characters, and direction 1 means right to left. The hardblank has a default so that only
    // the row needing another one has to name it.
    struct Case {
        const char* name;
        unsigned rules;
        int spring;
        int direction;
        char32_t left, right;
        int previousWidth;
        std::optional<std::string> expected;
        char32_t hardblank = U'$';
    };
    // An empty result means that both characters stay as they are, which differs from a spring of
    // 0 only in that nothing is replaced.
    const std::optional<std::string> leave;
    // The rows pin down the order of the decisions. A previous width below 2 or kerning leaves the
    // pair alone before springs and rules are looked at; then a spring of 0 to 20 is applied; any
    // other spring overlaps. When overlapping, each matching rule overwrites the result of the
    // ones before it, even a decision to leave the pair: with '<' as hardblank, the hardblank rule
    // leaves '>' and '<' alone, then the big X rule still turns them into X.
    const std::vector<Case> cases = {
        // Overlap with no rule: the visible character shows, the left one of two.
        {"visible pair keeps left", 0, -1, 0, '/', '\\', 3, "/"},
        {"blank left", 0, -1, 0, ' ', 'x', 3, "x"},
        {"blank right", 0, -1, 0, 'x', ' ', 3, "x"},
        {"two blanks", 0, -1, 0, ' ', ' ', 3, " "},
        {"hardblank is visible", 0, -1, 0, '$', 'x', 3, "$"},
        {"previous width 1", kBigX, -1, 0, '/', '\\', 1, leave},
        {"previous width 0", 0, -1, 0, 'a', 'b', 0, leave},
        {"previous width 1 with spring", 0, 3, 0, 'a', 'b', 1, leave},
        {"previous width 2", 0, -1, 0, 'a', 'b', 2, "a"},
        {"kerning", 0 | kKerning, -1, 0, 'a', 'b', 3, leave},
        {"kerning before spring", kKerning, 2, 0, 'a', 'b', 3, leave},
        {"kerning before rules", kKerning | kBigX, -1, 0, '/', '\\', 3, leave},
        // Springs.
        {"spring 0", 0, 0, 0, 'a', 'b', 3, "ab"},
        {"spring 1", 0, 1, 0, 'a', 'b', 3, "a b"},
        {"spring 5", 0, 5, 0, ' ', 'b', 3, "      b"},
        {"spring 20", 0, 20, 0, 'a', 'b', 3, "a" + std::string(20, ' ') + "b"},
        {"spring 21 overlaps", 0, 21, 0, 'a', 'b', 3, "a"},
        {"spring -2 overlaps", kBigX, -2, 0, '/', '\\', 3, "/"},
        {"rules only when smushing", kBigX, 2, 0, '/', '\\', 3, "/  \\"},
        // Universal smushing keeps the character that came first in the text.
        {"universal left to right", kUniversal, -1, 0, 'a', 'b', 3, "a"},
        {"universal right to left", kUniversal, -1, 1, 'a', 'b', 3, "b"},
        {"universal hardblank left", kUniversal, -1, 0, '$', 'a', 3, "a"},
        {"universal hardblank right", kUniversal, -1, 0, 'a', '$', 3, "a"},
        {"universal rtl hardblank right", kUniversal, -1, 1, 'a', '$', 3, "a"},
        {"universal rtl hardblank left", kUniversal, -1, 1, '$', 'a', 3, "a"},
        {"universal rtl blank right", kUniversal, -1, 1, 'a', ' ', 3, "a"},
        {"universal blank and hardblank", kUniversal, -1, 0, ' ', '$', 3, " "},
        // Hardblank rule.
        {"two hardblanks", kHardblank, -1, 0, '$', '$', 3, "$"},
        {"hardblank on the right", kHardblank, -1, 0, 'a', '$', 3, leave},
        {"hardblank on the left", kHardblank, -1, 0, '$', 'a', 3, "$"},
        {"hardblank after universal", kUniversal | kHardblank, -1, 0, 'a', '$', 3, leave},
        {"later rule replaces leave", kHardblank | kBigX, -1, 0, '>', '<', 3, "X", U'<'},
        {"equal", kEqual, -1, 0, 'x', 'x', 3, "x"},
        // Underscore rule.
        {"lowline left", kLowline, -1, 0, '_', '|', 3, "|"},
        {"lowline slash", kLowline, -1, 0, '_', '/', 3, "/"},
        {"lowline right", kLowline, -1, 0, ']', '_', 3, "]"},
        {"lowline letter", kLowline, -1, 0, '_', 'a', 3, "_"},
        {"lowline off", 0, -1, 0, '_', '|', 3, "_"},
        // Hierarchy rule.
        {"bar has no class", kHierarchy, -1, 0, '|', '/', 3, "|"},
        {"slash under paren", kHierarchy, -1, 0, '/', '(', 3, "("},
        {"paren over slash", kHierarchy, -1, 0, '(', '/', 3, "("},
        {"backslash under square", kHierarchy, -1, 0, '\\', '[', 3, "["},
        {"square under curly", kHierarchy, -1, 0, '[', '{', 3, "{"},
        {"curly over square", kHierarchy, -1, 0, '}', ']', 3, "}"},
        {"curly under round", kHierarchy, -1, 0, '{', '(', 3, "("},
        {"angle over curly", kHierarchy, -1, 0, '<', '}', 3, "<"},
        {"round under angle", kHierarchy, -1, 0, ')', '>', 3, ">"},
        {"angle over round", kHierarchy, -1, 0, '<', '(', 3, "<"},
        {"hierarchy underscore", kHierarchy, -1, 0, '_', '[', 3, "["},
        {"hierarchy underscore right", kHierarchy, -1, 0, '[', '_', 3, "["},
        {"same class", kHierarchy, -1, 0, '[', ']', 3, "["},
        {"hierarchy after universal", kUniversal | kHierarchy, -1, 1, '(', '/', 3, "("},
        // Opposite pairs.
        {"pair []", kPair, -1, 0, '[', ']', 3, "|"},
        {"pair ][", kPair, -1, 0, ']', '[', 3, "|"},
        {"pair {}", kPair, -1, 0, '{', '}', 3, "|"},
        {"pair }{", kPair, -1, 0, '}', '{', 3, "|"},
        {"pair ()", kPair, -1, 0, '(', ')', 3, "|"},
        {"pair )(", kPair, -1, 0, ')', '(', 3, "|"},
        {"not a pair", kPair, -1, 0, '[', '}', 3, "["},
        {"pair after hierarchy", kHierarchy | kPair, -1, 0, '(', ')', 3, "|"},
        // Big X.
        {"big x bar", kBigX, -1, 0, '/', '\\', 3, "|"},
        {"big x Y", kBigX, -1, 0, '\\', '/', 3, "Y"},
        {"big x X", kBigX, -1, 0, '>', '<', 3, "X"},
        {"big x other order", kBigX, -1, 0, '<', '>', 3, "<"},
        {"big x after universal", kUniversal | kBigX, -1, 1, '/', '\\', 3, "|"},
    };
    lettering::TBldEngine e;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRules(e, c.rules);
        // The spring, direction and hardblank are set anew for each row, as the engine still holds
        // those of the row before.
        e.HorizontalSpring = static_cast<int8_t>(c.spring);
        e.RightToLeft = c.direction == 1;
        e.FFontValues.Hardblank = c.hardblank;
        const auto joined = e.JoinPairH(c.left, c.right, c.previousWidth);
        // This has to be the fatal form: it ends the test when only one side has a value, so the
        // expected text below is never read from an empty optional.
        ASSERT_EQ(joined.has_value(), c.expected.has_value());
        if (joined) {
            EXPECT_EQ(U8(*joined), *c.expected);
        }
    }
}

TEST_F(HorizontalLayout, FittingAndSprings) {
    struct Case {
        const char* name;
        unsigned rules;
        int spring;
        std::vector<std::string> rows;
    };
    // The rows of L and R after fitting, with s blanks put in. Side by side they are 4, 2 and 4
    // blanks apart; the smallest gap, 2, is taken out of each row, so the middle row touches and
    // the others keep 2 blanks.
    const auto sprung = [](int s) {
        const std::string b(s, ' ');
        return std::vector<std::string>{"#  " + b + "#", "##" + b + "##", "#  " + b + "#"};
    };
    // Kerning ignores its spring of 4 and full width its spring of 3. The overlap takes one more
    // column from each row than fitting does: "#  #" becomes "# #" because the blank before the
    // right character gives way, and "####" becomes "###".
    const std::vector<Case> cases = {
        {"spring 0 fits", 0, 0, sprung(0)},
        {"spring 1", 0, 1, sprung(1)},
        {"spring 2", 0, 2, sprung(2)},
        {"spring 3", 0, 3, sprung(3)},
        {"spring 4", 0, 4, sprung(4)},
        {"spring 5", 0, 5, sprung(5)},
        {"kerning fits", kKerning, 4, sprung(0)},
        {"smushing overlaps one column", 0, -1, {"# #", "###", "# #"}},
        {"full width", kFullWidth, 3, {"#    #", "##  ##", "#    #"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRules(e, c.rules);
        e.HorizontalSpring = static_cast<int8_t>(c.spring);
        EXPECT_EQ(PlaceAll(e, U"LR"), c.rows);
    }
}

TEST_F(HorizontalLayout, NarrowPreviousCharacterIsFittedOnly) {
    struct Case {
        const char* name;
        int spring;
        std::u32string codes;
        std::vector<std::string> rows;
    };
    // After the one-column i, the common gap of 1 is still removed, but neither the overlap nor
    // the two blanks of the spring are applied. After z, which has no columns, R comes out as
    // drawn. The last row shows that the same spring of -1 does overlap after a width of 3.
    const std::vector<Case> cases = {
        {"after width 1, smushing", -1, U"iR", {"i #", "i##", "i #"}},
        {"after width 1, spring", 2, U"iR", {"i #", "i##", "i #"}},
        {"after width 0, smushing", -1, U"zR", {"  #", " ##", "  #"}},
        {"after width 0, spring", 2, U"zR", {"  #", " ##", "  #"}},
        {"after width 3, smushing", -1, U"LR", {"# #", "###", "# #"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.HorizontalSpring = static_cast<int8_t>(c.spring);
        EXPECT_EQ(PlaceAll(e, c.codes), c.rows);
    }
}

TEST_F(HorizontalLayout, FirstCharacterLosesOnlyCommonBlankColumns) {
    // For the first character the junction is one column before the end of its second row, here
    // column 3. F has a gap of 2 in each row and loses both columns. In the second row of G the
    // visible character sits at column 3 itself, so that row's gap is 0 and nothing is removed.
    EXPECT_EQ(PlaceAll(e, U"F"), (std::vector<std::string>{"ab", "ab", "a "}));
    EXPECT_EQ(PlaceAll(e, U"G"), (std::vector<std::string>{"a  b", "a b ", "a   "}));
    // Even with smushing on, a first character has no previous width and so keeps its own left
    // blanks.
    e.HorizontalSpring = -1;
    e.UniversalSmushH = true;
    EXPECT_EQ(PlaceAll(e, U"R"), (std::vector<std::string>{"  #", " ##", "  #"}));
}

TEST_F(HorizontalLayout, HardblanksJoinRowByRow) {
    // The joined pairs are b with a hardblank, two hardblanks, and b with c. This rule leaves the
    // first, merges the second into one hardblank and does not touch the third, where the plain
    // overlap keeps the left character.
    e.HorizontalSpring = -1;
    e.HardblankH = true;
    // The row whose right character is a hardblank keeps both and ends one column longer.
    EXPECT_EQ(PlaceAll(e, U"hk"), (std::vector<std::string>{"ab$c", "a$c", "abc"}));
    // Universal smushing lets the b replace the hardblank in the first row, so the rows end
    // equally long.
    e.HardblankH = false;
    e.UniversalSmushH = true;
    EXPECT_EQ(PlaceAll(e, U"hk"), (std::vector<std::string>{"abc", "a$c", "abc"}));
}

TEST_F(HorizontalLayout, MissingCodeAndShortGlyph) {
    e.HorizontalSpring = 0;
    // A code the font lacks is drawn with slot 0, here the code-0 character.
    EXPECT_EQ(PlaceAll(e, U"\x4E00"), (std::vector<std::string>{"?", "?", "?"}));
    // The width stored is that of the fallback glyph drawn, so the next character is joined by
    // what is really on the line.
    EXPECT_EQ(e.CharWidths[1], 1);
    // A glyph with fewer rows than the font is padded with blank rows of its width.
    e.SetCharacterText('s', T("x\r\ny"));
    EXPECT_EQ(PlaceAll(e, U"Rs"), (std::vector<std::string>{"  #x", " ##y", "  # "}));
}

TEST_F(HorizontalLayout, EmptyFallbackSlotFails) {
    const int count = e.CharCount();
    // Removing slot 0 as many times as there were characters empties the font, fallback included.
    for (int i = 0; i < count; ++i) e.RemoveCharacterAt(0);
    e.ClearLineRows();
    // Two entries give position 1 its place, as in PlaceAll, so the exception comes from the
    // absent glyph alone.
    e.CharWidths.assign(2, 0);
    EXPECT_THROW(e.PlaceChar('L', 1), std::runtime_error);
}

// The straightforward reading of the layout: delete the gap right after the last visible
// character left of the junction, then find the pair from there.
namespace {

// The model decides where to cut and join by itself but calls the engine's own row searches,
// DeleteGap and JoinPairH, which the tables above check separately. A mismatch therefore points to
// the way PlaceChar puts these steps together.
std::vector<Text> ReferenceLine(const lettering::TBldEngine& e,
                                const std::vector<std::vector<Text>>& glyphs,
                                const std::vector<int>& line) {
    const size_t height = e.FFontValues.Height;
    std::vector<Text> rows(height);
    std::vector<int> widths{0};
    for (size_t n = 0; n < line.size(); ++n) {
        // A copy, because it is filled up to the font height below. The width comes from the first
        // row; later rows that are shorter stay short, and only absent rows are added as blanks.
        std::vector<Text> glyph = glyphs[line[n]];
        const size_t width = glyph[0].size();
        glyph.resize(height, Text(width, U' '));
        widths.push_back(static_cast<int>(width));
        if (e.FullWidth) {
            for (size_t r = 0; r < height; ++r) rows[r] += glyph[r];
            continue;
        }
        // The junction has to be measured before the glyph is appended. The first row decides for
        // all of them, although joins can leave the rows with different lengths.
        int column = static_cast<int>(rows[0].size());
        if (n == 0 && height > 1) column = static_cast<int>(glyph[1].size()) - 1;
        for (size_t r = 0; r < height; ++r) rows[r] += glyph[r];
        // -1 means that no row has counted yet. It must differ from 0, which is a real gap that no
        // later row may replace.
        int gap = -1;
        for (const Text& row : rows) {
            const int d = lettering::FirstNonBlank(row, column + 1) -
                          lettering::LastNonBlank(row, column) - 1;
            if (d >= 0 && (gap < 0 || d < gap)) gap = d;
        }
        gap = std::max(gap, 0);
        for (Text& row : rows) {
            // Taken before the deletion, as both the cut and the search for the pair start just
            // after this column.
            const int last = lettering::LastNonBlank(row, column);
            e.DeleteGap(row, gap, last + 1);
            // Columns count from 1, so the pair at columns p - 1 and p has the indexes p - 2 and p
            // - 1. In "#  #" p is 4, and the blank and '#' at indexes 2 and 3 become one '#'.
            // Below 2 there is no character before p to pair with.
            const int p = lettering::FirstNonBlank(row, last + 1);
            if (p < 2) continue;
            if (auto j = e.JoinPairH(row[p - 2], row[p - 1], widths[n])) row.replace(p - 2, 2, *j);
        }
    }
    return rows;
}

}  // namespace

TEST(HorizontalLayoutModel, MatchesStraightforwardLayoutOnRandomFonts) {
    // The two blanks and the one-in-three draw below make about three characters in seven blank,
    // so gaps are common. The rest include the hardblank and characters the smushing rules react
    // to.
    const std::string alphabet = "  #$/\\_|[]()<>";
    for (unsigned seed = 0; seed < 60; ++seed) {
        // The seed alone fixes the font and its runs. Plain remainders are used instead of the
        // library's distributions, whose results differ between implementations.
        std::mt19937 rng(seed);
        const int height = 1 + static_cast<int>(rng() % 4);
        std::vector<fixtures::TestGlyph> font;
        for (int g = 0; g < 8; ++g) {
            std::vector<std::string> rows;
            // Widths run from 0 to 4, so characters too narrow to be joined to are frequent.
            const size_t width = rng() % 5;
            for (int r = 0; r < height; ++r) {
                // Some rows are shorter than the glyph's first row.
                std::string row(r > 0 && rng() % 6 == 0 ? width / 2 : width, ' ');
                for (char& ch : row) ch = rng() % 3 == 0 ? ' ' : alphabet[rng() % alphabet.size()];
                rows.push_back(row);
            }
            font.push_back({'A' + g, rows});
        }
        lettering::TBldEngine e;
        fixtures::LoadTestFont(e, height, font);
        std::vector<std::vector<Text>> glyphs;
        for (const auto& g : font) {
            std::vector<Text> rows;
            for (const auto& r : g.rows) rows.push_back(T(r));
            glyphs.push_back(rows);
        }
        // One glyph of a single row.
        glyphs.back().resize(1);
        // The engine gets this single row too, so its padding up to the font height is compared
        // with that of the model.
        e.SetCharacterText(font.back().code, glyphs.back()[0]);
        for (int run = 0; run < 20; ++run) {
            SetRules(e, rng() % 512);
            // Overwrites the bit SetRules has just set, which would be on in half the runs and
            // skip all joining there.
            e.FullWidth = rng() % 10 == 0;
            // Gives -1 to 3, so about one run in five overlaps and the others use a spring.
            e.HorizontalSpring = static_cast<int8_t>(static_cast<int>(rng() % 5) - 1);
            e.RightToLeft = rng() % 2 == 1;
            std::vector<int> line;
            std::u32string codes;
            for (size_t n = 1 + rng() % 12; n > 0; --n) {
                line.push_back(static_cast<int>(rng() % glyphs.size()));
                // The model takes indexes and the engine codes, so both are built from the same
                // draw.
                codes.push_back(U'A' + line.back());
            }
            SCOPED_TRACE("seed " + std::to_string(seed) + " run " + std::to_string(run));
            ASSERT_EQ(PlaceAll(e, codes), Rows(ReferenceLine(e, glyphs, line)));
        }
    }
}
