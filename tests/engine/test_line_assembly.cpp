// Lettering whole texts: big lines stacked with the vertical spring, empty lines, clean-up.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BldEngine.h"
#include "Fixtures.h"
#include "LayoutFixtures.h"
#include "TextUtil.h"

using fixtures::RecordingOutput;
using fixtures::ResultRows;
using fixtures::T;
using fixtures::U8;
using lettering::Text;
using lettering::TTextUnicode;

namespace {

// One bit for each switch, so a table case can combine several with a bitwise or. The random test
// takes its other settings from bit 7 upwards of the same number, so a new flag placed there would
// always move together with one of those settings.
enum VRule : unsigned {
    kUniversalV = 1u << 0,
    kEqualV = 1u << 1,
    kLowlineV = 1u << 2,
    kHierarchyV = 1u << 3,
    kMiddleLowV = 1u << 4,
    kSupersmushV = 1u << 5,
    kFitting = 1u << 6,
};

// Assigns every switch from the mask, so a rule that is absent is turned off. The table tests
// reuse one engine and depend on this: no case inherits a rule from the case before it.
void SetVerticalRules(lettering::TBldEngine& e, unsigned rules) {
    e.UniversalSmushV = rules & kUniversalV;
    e.EqualV = rules & kEqualV;
    e.LowlineV = rules & kLowlineV;
    e.HierarchyV = rules & kHierarchyV;
    e.MiddleLowV = rules & kMiddleLowV;
    e.SupersmushV = rules & kSupersmushV;
    e.Fitting = rules & kFitting;
}

// The blank rows in these shapes decide the expected results: 'a' ends in one, 'u' begins with
// one, 'b' has none and '-' shows only its top row. The second row of 't' is one cell short, which
// makes padding visible. All glyphs have the three rows that SetUp asks for.
const std::vector<fixtures::TestGlyph> kGlyphs = {
    {'a', {"aa", "aa", "  "}},    {'b', {"bb", "bb", "bb"}},
    {'u', {"  ", "uu", "uu"}},    {'-', {"--", "  ", "  "}},
    {'k', {"[[", "||", "  "}},    {'m', {"__", "__", "mm"}},
    {'n', {"xx", "[[", "  "}},    {'p', {"%p", "pp", "  "}},
    {'h', {"$h", "h$", "  "}},    {'t', {"\t\t", "\t", "  "}},
    {'(', {"(/", "[<", "{_"}},    {'w', {"wwwwwwww", "wwwwwwww", "wwwwwwww"}},
    {0x4E2D, {"zz", "zz", "zz"}},
};

class LineAssembly : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::LoadTestFont(e, 3, kGlyphs);
        // Glyphs side by side, so that only the stacking is under test.
        e.FullWidth = true;
        // Turns the '%' in glyph 'p' into the opacity character. Without it the case about hiding
        // what is above would join a plain percent sign.
        e.FFontValues.CharOpacity = U'%';
        e.SetOutput(&output);
    }
    lettering::TBldEngine e;
    RecordingOutput output;
};

}  // namespace

// Each case checks which rows of two big lines survive. The upper line counts down to its last
// visible row, the lower one from its first row, blank or not. Thus "a" over "u" at spring 0 drops
// the third row of 'a' but keeps the blank first row of 'u', giving five rows.
TEST_F(LineAssembly, StacksBigLines) {
    struct Case {
        const char* name;
        const char* text;
        int spring;
        bool marks;
        unsigned rules;
        std::vector<std::string> rows;
    };
    const std::string w8(8, 'w');
    // Marks are not counted in the common width, so " _[2]" sticks out beside rows of two cells,
    // while under an eight-cell line it is padded like the rest. Inserted rows are numbered
    // upwards from the lower line, 2 then 1, but overlapped rows are numbered downwards, 1 then 2.
    const std::vector<Case> cases = {
        {"single line", "a", 0, false, 0, {"aa", "aa"}},
        {"padded to one width", "ab", 0, false, 0, {"aabb", "aabb", "  bb"}},
        {"spring 0", "a\nb", 0, false, 0, {"aa", "aa", "bb", "bb", "bb"}},
        {"spring 2", "a\nb", 2, false, 0, {"aa", "aa", "  ", "  ", "bb", "bb", "bb"}},
        {"spring 2 marked", "a\nb", 2, true, 0, {"aa", "aa", " _[2]", " _[1]", "bb", "bb", "bb"}},
        {"marks padded",
         "w\na",
         2,
         true,
         0,
         {w8, w8, w8, " _[2]   ", " _[1]   ", "aa      ", "aa      "}},
        {"fitting overrides spring", "a\nb", 2, true, kFitting, {"aa", "aa", "bb", "bb", "bb"}},
        {"spring below -20 touches", "a\nb", -21, false, 0, {"aa", "aa", "bb", "bb", "bb"}},
        {"lower blank rows stay", "a\nu", 0, false, 0, {"aa", "aa", "  ", "uu", "uu"}},
        {"overlap 1", "a\nu", -1, false, 0, {"aa", "aa", "uu", "uu"}},
        {"overlap 1 marked", "a\nu", -1, true, 0, {"aa", "aa _[1]", "uu", "uu"}},
        {"overlap 2 lower shows", "a\nb", -2, false, 0, {"bb", "bb", "bb"}},
        {"overlap 2 equal", "a\na", -2, false, kEqualV, {"aa", "aa"}},
        {"overlap 2 marked", "a\nb", -2, true, 0, {"bb _[1]", "bb _[2]", "bb"}},
        {"overlap 3 of a full line", "b\nb", -3, false, 0, {"bb", "bb", "bb"}},
        {"opacity hides what is above", "a\np", -1, false, kUniversalV, {"aa", " p", "pp"}},
        {"underscore under a bracket stays", "k\nm", -2, false, kLowlineV, {"[[", "__", "mm"}},
        {"underscore rule", "k\nm", -2, false, 0, {"__", "__", "mm"}},
        // What lies above the first merged lower row is the upper line's last row, blank here.
        {"above is the row before the lower line",
         "n\nm",
         -1,
         false,
         kLowlineV,
         {"xx", "[[", "__", "mm"}},
        {"supersmush", "k\nm", -2, false, kSupersmushV, {"||", "__", "mm"}},
        {"empty line", "a\n\nb", 0, false, 0, {"aa", "aa", "  ", "bb", "bb", "bb"}},
        {"empty line, no spring", "a\n\nb", 2, true, 0, {"aa", "aa", "  ", "bb", "bb", "bb"}},
        {"empty line, no overlap", "a\n\nb", -2, false, 0, {"aa", "aa", "  ", "bb", "bb", "bb"}},
        {"blank line", "a\n  \nb", 0, false, 0, {"aa", "aa", "  ", "bb", "bb", "bb"}},
        {"two empty lines", "a\n\n\nb", 1, false, 0, {"aa", "aa", "  ", "  ", "bb", "bb", "bb"}},
        {"leading empty line", "\na", 0, false, 0, {"  ", "  ", "  ", "aa", "aa"}},
        {"two leading empty lines",
         "\n\na",
         0,
         false,
         0,
         {"  ", "  ", "  ", "  ", "  ", "aa", "aa"}},
        {"trailing empty lines", "a\n\n\n", 0, false, 0, {"aa", "aa"}},
        {"hardblanks become blanks", "h", 0, false, 0, {" h", "h "}},
        {"code point of the character", "\xE4\xB8\xAD", 0, false, 0, {"zz", "zz", "zz"}},
        // Glyph rows of tabs are text like any other.
        {"tabs in glyphs", "t\nt", 0, false, 0, {"\t\t", "\t ", "\t\t", "\t "}},
        {"tab in the input", "a\t", 0, false, 0, {"aa  ", "aa  "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.VerticalSpring = static_cast<int8_t>(c.spring);
        e.MarkInsertedLines = c.marks;
        SetVerticalRules(e, c.rules);
        // The result is read from the return value with show off, so the output plays no part in
        // these cases.
        EXPECT_EQ(ResultRows(e.LetterText(T(c.text), false)), c.rows);
    }
}

// RightToLeft reverses the order of the characters within each line and leaves glyphs and line
// order alone, so "ab" puts 'b' first and "(/" keeps its shape. TextReverse mirrors finished rows
// instead: "bb(/" is read backwards and its slash and bracket are swapped, which gives "\)bb".
TEST_F(LineAssembly, RightToLeftAndMirrored) {
    e.RightToLeft = true;
    EXPECT_EQ(ResultRows(e.LetterText(T("ab\nb("), false)),
              (std::vector<std::string>{"bbaa", "bbaa", "bb  ", "(/bb", "[<bb", "{_bb"}));
    e.RightToLeft = false;
    e.SetTextReverse(true);
    EXPECT_EQ(ResultRows(e.LetterText(T("b("), false)),
              (std::vector<std::string>{"\\)bb", ">]bb", "_}bb"}));
}

// The only visible row of '-' is row 0. An overlap of 1 merges that row with the first row of 'b',
// but an overlap of 2 would begin at row 0 - 2 + 1 = -1, above the text. The whole lettering is
// then given up, with an empty result and no call to the output even though show is on.
TEST_F(LineAssembly, OverlapAboveTheTextFailsQuietly) {
    e.VerticalSpring = -1;
    EXPECT_EQ(ResultRows(e.LetterText(T("-\nb"), true)),
              (std::vector<std::string>{"bb", "bb", "bb"}));
    // The first run was shown and left its call behind; it must go so that the last check sees
    // only the run that fails.
    output.calls.clear();
    e.VerticalSpring = -2;
    EXPECT_EQ(e.LetterText(T("-\nb"), true), Text());
    EXPECT_TRUE(output.calls.empty());
}

// The returned text does not depend on show, which decides only whether the output is called. A
// text with nothing visible stops before the output, but a line end counts as visible, so "  \n "
// goes all the way and replaces the shown text with an empty one.
TEST_F(LineAssembly, ShowHandsTheResultToTheOutput) {
    struct Case {
        const char* name;
        const char* text;
        bool show;
        bool letterize;
        std::vector<std::string> calls;
        const char* result;
    };
    const std::vector<Case> cases = {
        {"shown", "a", true, true, {"replace"}, "aa\r\naa\r\n"},
        {"not shown", "a", false, true, {}, "aa\r\naa\r\n"},
        {"only blanks: nothing happens", "  $ ", true, true, {}, ""},
        {"empty text: nothing happens", "", true, true, {}, ""},
        {"blank lines: empty result shown", "  \n ", true, true, {"replace"}, ""},
        {"letterize off", "a\n", true, false, {"replace"}, "a\n"},
        {"letterize off, not shown", "a\n", false, false, {}, "a\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        output.calls.clear();
        // A known text in the output tells an untouched output from one that was replaced with an
        // empty result.
        output.shown = T("before");
        e.SetLetterize(c.letterize);
        const Text result = e.LetterText(T(c.text), c.show);
        EXPECT_EQ(U8(result), c.result);
        EXPECT_EQ(output.calls, c.calls);
        EXPECT_EQ(U8(output.shown), c.calls.empty() ? "before" : c.result);
    }
}

// An empty code array clears the output whether show is on or off, unlike an empty text given to
// LetterText, which leaves the output alone.
TEST_F(LineAssembly, EmptyCodeArrayClearsTheOutput) {
    for (bool show : {false, true}) {
        output.calls.clear();
        EXPECT_EQ(e.LetterCodes({}, show), Text());
        EXPECT_EQ(output.calls, (std::vector<std::string>{"clear"}));
    }
    // A code array without a final line end gets one.
    EXPECT_EQ(e.LetterCodes({'b', 13, 'a'}, false), e.LetterCodes({'b', 13, 'a', 13}, false));
}

// Two ways to have no glyph for a character: an engine that never loaded a font, and one whose
// characters were all removed, so that nothing is left to fall back on. Both must return empty
// text and stay silent although show is on.
TEST_F(LineAssembly, NoFontOrNoFallbackGivesNothing) {
    lettering::TBldEngine fresh;
    fresh.SetOutput(&output);
    EXPECT_EQ(fresh.LetterText(T("a"), true), Text());
    EXPECT_EQ(fresh.LetterCodes({'a', 13}, true), Text());

    // The count is taken before the loop, because the number of characters changes while they are
    // being removed from the front.
    const int count = e.CharCount();
    for (int i = 0; i < count; ++i) e.RemoveCharacterAt(0);
    EXPECT_EQ(e.LetterText(T("a"), true), Text());
    EXPECT_TRUE(output.calls.empty());
}

// MirrorRow reverses the row and swaps each bracket or slash for its partner, while letters and
// '|' stay as they are. PadRight never shortens a row and adds at most 255 blanks, so "x" padded
// to 300 ends at 256 cells.
TEST(LineAssemblyRows, MirrorPadAndVisible) {
    EXPECT_EQ(U8(lettering::MirrorRow(T("a/[{(<"))), ">)}]\\a");
    EXPECT_EQ(U8(lettering::MirrorRow(T("\\]})>b|"))), "|b<({[/");
    EXPECT_EQ(U8(lettering::MirrorRow(T(""))), "");

    struct PadCase {
        const char* row;
        int width;
        size_t length;
    };
    for (const PadCase& c : std::vector<PadCase>{
             {"ab", 5, 5}, {"abcdef", 3, 6}, {"", 0, 0}, {"x", 300, 256}, {"x", 256, 256}}) {
        SCOPED_TRACE(c.row + std::string(" to ") + std::to_string(c.width));
        const Text padded = lettering::PadRight(T(c.row), c.width);
        EXPECT_EQ(padded.size(), c.length);
        EXPECT_EQ(padded.substr(0, std::string(c.row).size()), T(c.row));
        // Starting the search right behind the original text shows that everything added is blank.
        EXPECT_EQ(padded.find_first_not_of(U' ', std::string(c.row).size()), Text::npos);
    }

    struct VisibleCase {
        const char* text;
        bool visible;
    };
    // No font is loaded, so these cases use the engine's initial hardblank. One or two hardblanks
    // count as nothing visible, but three do, even with blanks between them; tabs and line ends
    // are visible too.
    lettering::TBldEngine e;
    for (const VisibleCase& c : std::vector<VisibleCase>{{"", false},
                                                         {"   ", false},
                                                         {"$", false},
                                                         {" $ $ ", false},
                                                         {"$$$", true},
                                                         {"$ $ $", true},
                                                         {" a ", true},
                                                         {"\t", true},
                                                         {"\n", true},
                                                         {"$x", true}}) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        EXPECT_EQ(e.HasVisibleChar(T(c.text)), c.visible);
    }
}

// Fixes the result for a single cell, including which rule wins when several apply. With hierarchy
// alone '(' over '[' gives '(', and with supersmush added it gives '|'. The '=' from the
// middle-low rule is left as it is by supersmush. Opacity goes before the other rules: a '%' below
// stays even with universal smushing and supersmush on.
TEST(LineAssemblyRules, JoinCellV) {
    struct Case {
        const char* name;
        unsigned rules;
        char32_t upper, lower;
        // The cell above the lower character, empty when there is none. A lower '_' beneath a
        // bracket or another '_' is kept, whatever lowline or supersmush would make of it; beneath
        // a letter or nothing the rules apply as usual.
        std::optional<char32_t> above;
        char32_t expected;
    };
    const std::vector<Case> cases = {
        {"lower shows", 0, 'a', 'b', std::nullopt, 'b'},
        {"blank lower", 0, 'a', ' ', std::nullopt, 'a'},
        {"blank upper", 0, ' ', 'b', std::nullopt, 'b'},
        {"hardblank lower is visible", 0, 'a', '$', std::nullopt, '$'},
        {"universal hardblank lower", kUniversalV, 'a', '$', std::nullopt, 'a'},
        {"universal hardblank upper", kUniversalV, '$', 'b', std::nullopt, 'b'},
        {"universal blank and hardblank", kUniversalV, ' ', '$', std::nullopt, ' '},
        {"equal", kEqualV, 'x', 'x', std::nullopt, 'x'},
        {"lowline upper", kLowlineV, '_', '|', std::nullopt, '|'},
        {"lowline lower", kLowlineV, '/', '_', std::nullopt, '/'},
        {"lowline off", 0, '/', '_', std::nullopt, '_'},
        {"hierarchy round over square", kHierarchyV, '(', '[', std::nullopt, '('},
        {"hierarchy angle under curly", kHierarchyV, '{', '<', std::nullopt, '<'},
        {"hierarchy bar", kHierarchyV, '|', '/', std::nullopt, '/'},
        {"hierarchy underscore", kHierarchyV, '_', '(', std::nullopt, '('},
        {"middle low", kMiddleLowV, '-', '_', std::nullopt, '='},
        {"low middle", kMiddleLowV, '_', '-', std::nullopt, '='},
        {"middle low off", 0, '-', '_', std::nullopt, '_'},
        {"supersmush slash", kSupersmushV, '/', 'a', std::nullopt, '|'},
        {"supersmush bracket over blank", kSupersmushV, '<', ' ', std::nullopt, '|'},
        {"supersmush bar", kSupersmushV, '|', 'a', std::nullopt, 'a'},
        {"supersmush dash over blank", kSupersmushV, '-', ' ', std::nullopt, ' '},
        {"supersmush underscore over blank", kSupersmushV, '_', ' ', std::nullopt, ' '},
        {"supersmush after hierarchy", kHierarchyV | kSupersmushV, '(', '[', std::nullopt, '|'},
        {"supersmush after middle low", kMiddleLowV | kSupersmushV, '-', '_', std::nullopt, '='},
        {"underscore under bracket", kLowlineV, '|', '_', U'[', '_'},
        {"underscore under underscore", kSupersmushV, '/', '_', U'_', '_'},
        {"underscore under letter", kSupersmushV, '/', '_', U'a', '|'},
        {"underscore with nothing above", kLowlineV, '|', '_', std::nullopt, '|'},
        {"opacity lower", kUniversalV | kSupersmushV, '/', '%', std::nullopt, '%'},
        {"opacity upper", 0, '%', 'b', std::nullopt, 'b'},
    };
    lettering::TBldEngine e;
    e.FFontValues.CharOpacity = U'%';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetVerticalRules(e, c.rules);
        EXPECT_EQ(e.JoinCellV(c.upper, c.lower, c.above), c.expected);
    }
}

// Rows are joined column by column, and the shorter one counts as blank beyond its end, so "ab"
// over "c" gives "cb". The same holds for the row above: with "[" over "__" the first underscore
// is kept, while the second has nothing above it and loses to '|' by the lowline rule, giving
// "_|".
TEST(LineAssemblyRules, MergeRowsV) {
    struct Case {
        const char* upper;
        const char* lower;
        const char* above;
        const char* merged;
    };
    lettering::TBldEngine e;
    e.LowlineV = true;
    for (const Case& c : std::vector<Case>{{"ab", "c", "", "cb"},
                                           {"a", "cde", "", "cde"},
                                           {"a b", " x ", "", "axb"},
                                           {"||", "__", "[", "_|"},
                                           {"", "", "", ""}}) {
        SCOPED_TRACE(std::string(c.upper) + " over " + c.lower);
        EXPECT_EQ(U8(e.MergeRowsV(T(c.upper), T(c.lower), T(c.above))), c.merged);
    }
}

// The stacking read straight: one list of rows with marker rows, edited in place from the top.
namespace {

// Gives the expected text, or nothing when an overlap would reach above the first row. The codes
// must not be empty, since the last one is read at once. It borrows PlaceChar, MergeRowsV and
// HasVisibleChar from the engine, so a comparison tests only how lines are stacked. It also
// overwrites the engine's LineRows and CharWidths, so callers give it an engine of its own.
std::optional<Text> ReferenceLettering(lettering::TBldEngine& e, TTextUnicode codes) {
    // A separator stands after the rows of each big line and marks where a join is due. An empty
    // line is a single item without a separator, which is why no spring is applied between it and
    // the line below.
    enum Kind { kRow, kSeparator, kEmptyLine };
    struct Item {
        Kind kind;
        Text row;
    };
    // The loops below look for the next 13 without checking for the end of the codes, so the last
    // code has to be one.
    if (codes.back() != 13) codes.push_back(13);
    if (e.RightToLeft) {
        for (auto start = codes.begin(); start != codes.end();) {
            // Only the codes before the 13 are reversed. Reversing the line end as well would
            // change where the lines begin.
            const auto stop = std::find(start, codes.end(), 13);
            std::reverse(start, stop);
            start = stop + 1;
        }
    }
    std::vector<Item> w;
    size_t widest = 0;
    // Positions start at 1, so entry 0 is only a placeholder. A width entry is added before each
    // PlaceChar, which guarantees that the entry for the position exists.
    e.CharWidths.assign(1, 0);
    int32_t previous = 0;
    for (size_t i = 0; i < codes.size();) {
        // Only a 13 directly after another 13 makes an empty line. As previous starts at 0, a 13
        // at the very beginning is treated as a big line without characters and contributes its
        // rows and a separator.
        if (codes[i] == 13 && previous == 13) {
            w.push_back({kEmptyLine, Text()});
            ++i;
            continue;
        }
        e.ClearLineRows();
        for (int position = 1; codes[i] != 13; ++i, ++position) {
            e.CharWidths.push_back(0);
            e.PlaceChar(codes[i], position);
        }
        previous = codes[i++];
        for (Text row : e.LineRows) {
            // Mirroring comes before stacking, so the marks added later keep their reading
            // direction.
            if (e.TextReverse()) row = lettering::MirrorRow(row);
            // Measured on the glyph rows before any mark is added, and over all lines, including
            // those whose rows are dropped at the end.
            widest = std::max(widest, row.size());
            w.push_back({kRow, row});
        }
        w.push_back({kSeparator, Text()});
    }
    const auto mark = [](int n) { return T(" _[" + std::to_string(n) + "]"); };
    // The last item is left alone: a separator there has no lower line to join, and the clean-up
    // at the end removes it. The size is read anew each time because joins shorten and lengthen
    // the list.
    for (size_t i = 0; i + 1 < w.size();) {
        // Reached by the second and later empty lines of a run, and by each of them adds exactly
        // one blank row. The first empty line after a big line is used up by the join below.
        if (w[i].kind == kEmptyLine) {
            w[i] = {kRow, Text()};
            ++i;
            continue;
        }
        if (w[i].kind != kSeparator) {
            ++i;
            continue;
        }
        // With the separator gone, index i is the first row of the lower line.
        w.erase(w.begin() + i);
        const size_t lowerStart = i;
        // If nothing visible lies above, rows 0 and 1 are kept. The fonts used here have at least
        // two rows, so both exist.
        size_t upperEnd = 1;
        // The search goes up through the whole text, not only the line just above, so blank rows
        // left by earlier lines are dropped as well.
        for (size_t r = lowerStart; r-- > 0;) {
            if (w[r].kind == kRow && e.HasVisibleChar(w[r].row)) {
                upperEnd = r;
                break;
            }
        }
        // All blank rows of the upper line, together with the empty line, shrink to one blank row
        // whatever the spring is. With 'a' above, upperEnd is 1, the blank row becomes row 2, and
        // i continues at 3 with the next line.
        if (w[lowerStart].kind == kEmptyLine) {
            w.erase(w.begin() + upperEnd + 1, w.begin() + lowerStart + 1);
            w.insert(w.begin() + upperEnd + 1, {kRow, Text()});
            i = upperEnd + 2;
            continue;
        }
        const int spring = e.Fitting ? 0 : e.VerticalSpring;
        // Only -1 to -20 overlap. Anything lower falls into the other branch, where it counts as 0
        // and the lines just touch.
        if (spring <= -1 && spring >= -20) {
            const int m = -spring;
            // The cast to int matters: with size_t a start above row 0 would wrap round to a huge
            // index instead of turning negative.
            if (static_cast<int>(upperEnd) - m + 1 < 0) return std::nullopt;
            // The last m rows of the upper text take in the first m rows of the lower line, top to
            // bottom. For 'a' over 'b' with m = 2, upperEnd is 1, so rows 0 and 1 are merged with
            // the first two rows of 'b'.
            for (int k = 1; k <= m; ++k) {
                const size_t up = upperEnd - m + k;
                const size_t lo = lowerStart + k - 1;
                // The row above is the one before the lower row in the list: for k = 1 the last
                // row of the upper part, even if blank, and after that the lower line's own
                // previous row. With 'k' over 'm' and an overlap of 2, the second "__" has the
                // first "__" above it and therefore stays.
                Text merged = e.MergeRowsV(w[up].row, w[lo].row, w[lo - 1].row);
                if (e.MarkInsertedLines) merged += mark(k);
                w[up].row = merged;
            }
            // Removes the blank rows under the upper text and also the m lower rows, whose content
            // now lives in the merged ones. The rest of the lower line follows directly.
            w.erase(w.begin() + upperEnd + 1, w.begin() + lowerStart + m);
            i = upperEnd + 1;
        } else {
            w.erase(w.begin() + upperEnd + 1, w.begin() + lowerStart);
            const int k = std::max(spring, 0);
            // Each row goes in at the same place and pushes the earlier ones down, so a spring of
            // 2 reads 2, then 1 from top to bottom.
            for (int n = 1; n <= k; ++n)
                w.insert(w.begin() + upperEnd + 1, {kRow, e.MarkInsertedLines ? mark(n) : Text()});
            i = upperEnd + 1 + k;
        }
    }
    // Hardblanks and opacity characters turn into blanks before the trailing rows are examined.
    // Otherwise a last row with three or more hardblanks would count as visible and stay.
    for (Item& item : w) {
        for (char32_t& c : item.row)
            if (c == e.FFontValues.Hardblank || c == e.FFontValues.CharOpacity) c = U' ';
        item.row = lettering::PadRight(item.row, static_cast<int>(widest));
    }
    while (!w.empty() && (w.back().kind != kRow || !e.HasVisibleChar(w.back().row))) w.pop_back();
    Text result;
    for (const Item& item : w) result += item.row + U"\r\n";
    return result;
}

}  // namespace

// Compares the engine with the list model on 40 random fonts with 25 texts each. Both engines live
// through all runs of a seed, so anything left over from one text would show up in the next. The
// trace names seed and run, and the generator depends on the seed alone, so a failure can be
// repeated.
TEST(LineAssemblyModel, MatchesListEditedInPlace) {
    // Holds the hardblank, the opacity character and the characters the joining rules treat
    // specially, so that random cells trigger the rules often.
    const std::string alphabet = "#$%_-[](){}<>/\\|";
    for (unsigned seed = 0; seed < 40; ++seed) {
        std::mt19937 rng(seed);
        const int height = 2 + static_cast<int>(rng() % 3);
        std::vector<fixtures::TestGlyph> font;
        for (int g = 0; g < 6; ++g) {
            std::vector<std::string> rows;
            const size_t width = 1 + rng() % 4;
            for (int r = 0; r < height; ++r) {
                std::string row(width, ' ');
                // Glyph 0 is blank; the others have blank rows now and then, most often at the
                // bottom.
                const bool blank = rng() % 3 == 0 || (r == height - 1 && rng() % 2 == 0);
                if (g > 0 && !blank)
                    for (char& ch : row)
                        ch = rng() % 3 == 0 ? ' ' : alphabet[rng() % alphabet.size()];
                rows.push_back(row);
            }
            font.push_back({'A' + g, rows});
        }
        lettering::TBldEngine e;
        lettering::TBldEngine reference;
        fixtures::LoadTestFont(e, height, font);
        fixtures::LoadTestFont(reference, height, font);
        for (int run = 0; run < 25; ++run) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " run " + std::to_string(run));
            // One random number supplies all settings of a run: the low seven bits are the
            // vertical rules, and the shifts below pick the others from higher bits.
            const unsigned rules = rng();
            for (lettering::TBldEngine* x : {&e, &reference}) {
                SetVerticalRules(*x, rules);
                x->UniversalSmushH = rules & (1u << 7);
                x->BigXH = rules & (1u << 8);
                x->HorizontalSpring = static_cast<int8_t>(static_cast<int>(rules >> 9) % 4 - 1);
                // Ranges from -height to 3, so an overlap never asks for more rows than the lower
                // line has.
                x->VerticalSpring =
                    static_cast<int8_t>(static_cast<int>(rules >> 11) % (height + 4) - height);
                x->MarkInsertedLines = rules & (1u << 16);
                x->SetTextReverse(rules & (1u << 17));
                x->RightToLeft = (rules >> 18) & 1u;
                x->FFontValues.CharOpacity = U'%';
            }
            TTextUnicode codes;
            for (size_t n = 1 + rng() % 30; n > 0; --n) {
                const unsigned pick = rng() % 10;
                // Three picks in ten end the line, which makes empty lines frequent. One gives
                // 'z', which the font lacks, and 3 to 8 give each of the six glyphs once.
                codes.push_back(pick < 3 ? 13 : pick == 9 ? 'z' : 'A' + static_cast<int>(pick % 6));
            }
            const auto expected = ReferenceLettering(reference, codes);
            // An overlap that fails in the model has to come out of the engine as empty text.
            ASSERT_EQ(U8(e.LetterCodes(codes, false)), U8(expected.value_or(Text())));
        }
    }
}

// Finishing pads the rows where they lie, moving each to the right, whatever the rows were: narrow
// ones that a later wide line outgrows, rows longer than all the padding that are dropped at the
// end, rows that gather marks join after join.
TEST(LineAssemblyModel, RowsPaddedWhereTheyLie) {
    const std::vector<fixtures::TestGlyph> glyphs = {
        {'a', {"aa", "aa", "  "}},
        {'w', {"wwwwwwww", "wwwwwwww", "wwwwwwww"}},
        {'e', {"$$", "%%", "  "}},  // shows nothing
    };
    const auto repeat = [](int times, const TTextUnicode& part) {
        TTextUnicode codes;
        for (int n = 0; n < times; ++n) codes.insert(codes.end(), part.begin(), part.end());
        return codes;
    };
    const auto join = [](std::vector<TTextUnicode> parts) {
        TTextUnicode codes;
        for (const auto& part : parts) codes.insert(codes.end(), part.begin(), part.end());
        return codes;
    };
    struct Case {
        const char* name;
        TTextUnicode codes;
    };
    // Forty 'w' make a row of 320 cells, while a row "aa" reaches only 257 because padding stops
    // at 255 blanks. So the padded rows still differ in length when the wide line comes last.
    const std::vector<Case> cases = {
        // The narrow lines take the room the first of them foresaw; the wide line last of all
        // makes every row far longer, by 255 padding blanks at most.
        {"narrow lines, then a wide one", join({repeat(300, {'a', 13}), repeat(40, {'w'})})},
        {"a wide line, then narrow ones and rows that show nothing",
         join({repeat(40, {'w'}), {13}, repeat(50, {'a', 13}), {'e', 13, 'e'}})},
        {"empty lines around and between", {13, 13, 'a', 13, 13, 13, 'w', 'w', 13, 13}},
        // The rows dropped at the end are longer than the padding the others get.
        {"a wide line that shows nothing under a narrow one", join({{'a', 13}, repeat(40, {'e'})})},
        {"the same rows joined again and again", join({repeat(60, {'a', 13}), repeat(20, {13})})},
    };
    struct Setting {
        int spring;
        bool marks;
        bool reverse;
    };
    // At spring -2 a run of 'a' lines keeps merging into the same two rows, and each join appends
    // a mark. Sixty lines leave 59 marks of five characters on each row, far beyond the glyph
    // width. Overlaps deeper than 2 would reach above the first row and leave nothing to compare.
    const std::vector<Setting> settings = {
        {0, false, false}, {-1, true, false}, {-2, true, true}, {2, true, false}};
    for (const Case& c : cases) {
        for (const Setting& s : settings) {
            SCOPED_TRACE(std::string(c.name) + ", spring " + std::to_string(s.spring));
            lettering::TBldEngine e;
            lettering::TBldEngine reference;
            for (lettering::TBldEngine* x : {&e, &reference}) {
                fixtures::LoadTestFont(*x, 3, glyphs);
                x->FullWidth = true;
                x->FFontValues.CharOpacity = U'%';
                x->VerticalSpring = static_cast<int8_t>(s.spring);
                x->MarkInsertedLines = s.marks;
                x->SetTextReverse(s.reverse);
            }
            const auto expected = ReferenceLettering(reference, c.codes);
            // Stops here if the model gave up, as the value is read below without another check.
            ASSERT_TRUE(expected.has_value());
            const Text result = e.LetterCodes(c.codes, false);
            EXPECT_EQ(U8(result), U8(*expected));
        }
    }
}
