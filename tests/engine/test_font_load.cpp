// Loading font files: FIGfont header and characters, code tags, zip-packed files, the rule flags a
// font selects, and files that must fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>

#include "BldEngine.h"
#include "Fixtures.h"
#include "TextUtil.h"
#include "ZipFixture.h"

using fixtures::Figfont;
using fixtures::Glyph;
using fixtures::T;
using fixtures::TempDir;
using lettering::TBldEngine;
using lettering::Text;

namespace {

// One glyph per required character, untagged, in the FIGfont order; glyph n has the rows
// "g<n>r0" ... so that every character is told apart.
std::vector<std::vector<std::string>> RequiredGlyphs(int height) {
    std::vector<std::vector<std::string>> glyphs;
    // The count is the 95 characters with codes 32 to 126 plus the seven in kRequiredFileOrder. In
    // a font without code tags glyph n therefore lands in slot n, which the tests below rely on.
    for (int n = 0; n < 102; ++n) {
        std::vector<std::string> rows;
        for (int r = 0; r < height; ++r) {
            // Appended piece by piece: a literal in front of a string trips a false -Wrestrict
            // warning of GCC 12 in optimised builds.
            std::string row = "g";
            row += std::to_string(n);
            row += "r";
            row += std::to_string(r);
            row += "@";
            rows.push_back(row);
        }
        // The second end mark closes the glyph, so with height 2 glyph 0 reads "g0r0@", "g0r1@@".
        // The height must be at least 1, as rows.back() needs a row.
        rows.back() += "@";
        glyphs.push_back(rows);
    }
    return glyphs;
}

// The header fields after the hardblank are height, baseline 1, longest row 10, old layout 0 and
// no comment lines. The same height goes to the header and to the glyphs, so the two agree.
std::string RequiredFont(int height = 2) {
    return Figfont("flf2a$ " + std::to_string(height) + " 1 10 0 0", {}, RequiredGlyphs(height));
}

// The name matters as much as the bytes: its extension takes part in choosing the reader, and
// FontName and FileExt come from it. Loading twice under one name in the same folder replaces the
// first file.
bool LoadBytes(TBldEngine& engine, const TempDir& dir, const std::string& name,
               const std::string& bytes) {
    const std::string path = dir.File(name);
    fixtures::WriteBytes(path, bytes);
    return engine.LoadFontFile(path);
}

// Codes come out in slot order and stop at CharCount, so a position in the result is a slot number
// and comparing two results also compares the counts.
std::vector<int32_t> Codes(const TBldEngine& engine) {
    std::vector<int32_t> codes;
    for (int slot = 0; slot < engine.CharCount(); ++slot) codes.push_back(engine.CharCodeAt(slot));
    return codes;
}

// The order is that of the file, not of the numbers: 223 comes last. The character at index i here
// takes slot 95 + i, so 220 at index 2 is in slot 97.
constexpr int32_t kRequiredFileOrder[] = {196, 214, 220, 228, 246, 252, 223};

}  // namespace

TEST(FontLoad, RequiredCharactersWithoutTagsGetTheirCodesInFileOrder) {
    TempDir dir;
    auto engine = std::make_unique<TBldEngine>();
    // Height 3 gives each character a first, a middle and a last row, so the texts checked below
    // show both kinds of row ending.
    ASSERT_TRUE(LoadBytes(*engine, dir, "req.flf", RequiredFont(3)));
    EXPECT_TRUE(engine->FontLoaded());
    ASSERT_EQ(engine->CharCount(), 102);
    std::vector<int32_t> expected;
    for (int32_t c = 32; c <= 126; ++c) expected.push_back(c);
    expected.insert(expected.end(), std::begin(kRequiredFileOrder), std::end(kRequiredFileOrder));
    EXPECT_EQ(Codes(*engine), expected);
    // A stored text keeps its end marks and joins its rows with CR LF, with no line break after
    // the last row.
    EXPECT_EQ(engine->CharTextAt(0), U"g0r0@\r\ng0r1@\r\ng0r2@@");
    EXPECT_EQ(engine->CharTextAt(101), U"g101r0@\r\ng101r1@\r\ng101r2@@");
    // Slot 102 is the first free one. Reading it is allowed and yields -1 and an empty text.
    EXPECT_EQ(engine->CharCodeAt(102), -1);
    EXPECT_TRUE(engine->CharTextAt(102).empty());
    EXPECT_EQ(engine->IndexOfCode(223), 101);
    EXPECT_EQ(engine->FFontValues.FileExt, U".flf");
    EXPECT_EQ(engine->FFontValues.FontName, U"req");
    EXPECT_EQ(engine->LineRows.size(), 3u);
}

TEST(FontLoad, CodeZeroCharacterMovesToSlotZero) {
    TempDir dir;
    auto glyphs = RequiredGlyphs(1);
    // A code tag is a line of its own in front of its character, so it is added as a glyph with
    // one row and without end marks.
    glyphs.push_back({"0  MISSING"});
    glyphs.push_back(Glyph({"zero"}));
    glyphs.push_back({"300"});
    glyphs.push_back(Glyph({"three hundred"}));
    auto engine = std::make_unique<TBldEngine>();
    ASSERT_TRUE(LoadBytes(*engine, dir, "z.flf", Figfont("flf2a$ 1 1 10 0", {}, glyphs)));
    // The 102 required characters and the two tagged ones make 104; the tag lines themselves take
    // no slot.
    ASSERT_EQ(engine->CharCount(), 104);
    EXPECT_EQ(engine->CharCodeAt(0), 0);
    EXPECT_EQ(engine->CharTextAt(0), U"zero@@");
    // The code-0 character was read into slot 102. Moving it to the front shifts slots 0 to 101 up
    // by one, so the space goes from 0 to 1, while 300, read after it, stays in slot 103.
    EXPECT_EQ(engine->CharCodeAt(1), 32);
    EXPECT_EQ(engine->CharCodeAt(103), 300);
    EXPECT_EQ(engine->IndexOfCode(0), 0);
    EXPECT_EQ(engine->IndexOfCode(300), 103);
    EXPECT_EQ(engine->CharCodeAt(104), -1);
    // A code the font lacks is drawn with the code-0 character.
    EXPECT_EQ(engine->GetCharacterText(9999), U"zero@@");
}

TEST(FontLoad, CodeTagLines) {
    struct Case {
        std::string tagLine;  // empty: an untagged character
        std::string firstRow;
        int32_t code;  // -1: the character is dropped
    };
    // The number forms differ in base: "0x0100" is hexadecimal and gives 256, "0301" is decimal in
    // spite of its leading zero, and "-0x17" is octal, 1 * 8 + 7 = 15. Since 9 is no octal digit,
    // "-0x19" yields no code and its character is dropped.
    const std::vector<Case> cases = {
        {"161  INVERTED EXCLAMATION MARK", "x@@", 161},
        {"0x0100 LATIN CAPITAL LETTER A WITH MACRON", "x@@", 256},
        {"0x00c4", "x@@", 196},
        {"0301", "x@@", 301},
        {"\t  500\tTAB BEFORE", "x@@", 500},
        {"-0x17  OCTAL", "x@@", 15},
        {"-0x19  NOT OCTAL", "x@@", -1},
        // Negative decimal codes, as FIGfonts give translation tables; -1 is no character.
        {"-65  TABLE", "x@@", -65},
        {"-1", "x@@", -1},
        // Not code tags: these lines are the first row of the 96th untagged character, Ä.
        {"", "0X0100@@", 196},
        {"", "12  @@", 196},
        {"", "-65@@", 196},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tagLine + " / " + c.firstRow);
        TempDir dir;
        auto glyphs = RequiredGlyphs(1);
        // With only 95 glyphs left, the line under test follows the character 126 directly. Its
        // character is then expected in slot 95, where an untagged one gets the code 196.
        glyphs.resize(95);  // 32..126
        if (!c.tagLine.empty()) glyphs.push_back({c.tagLine});
        glyphs.push_back({c.firstRow});
        // The closing glyph shows that reading goes on at the right line: a dropped character must
        // take its row with it, or that row would be counted as a character.
        glyphs.push_back(Glyph({"last"}));
        TBldEngine engine;
        ASSERT_TRUE(LoadBytes(engine, dir, "t.flf", Figfont("flf2a$ 1 1 10 0", {}, glyphs)));
        // The 95 leading glyphs and "last" make 96; the character under test adds one unless it is
        // dropped.
        const int expectedCount = c.code == -1 ? 96 : 97;
        ASSERT_EQ(engine.CharCount(), expectedCount);
        if (c.code != -1) {
            const int slot = engine.IndexOfCode(c.code);
            ASSERT_EQ(slot, 95);
            EXPECT_EQ(engine.CharTextAt(slot), T(c.firstRow));
        }
        EXPECT_EQ(engine.CharTextAt(expectedCount - 1), U"last@@");
    }
}

// figlet reads the 102 required characters without looking for code tags: a first row among them
// that looks like one (in npm figlet's "Upside Down Text" the "6" is "96", the glyph "9" with the
// end mark "6") is a row, and code tags count only after them.
TEST(FontLoad, RowsAmongTheRequiredCharactersAreNeverCodeTags) {
    struct Case {
        int32_t code;     // the required character drawn with the row
        std::string row;  // its only row, with its own end mark
        Text drawn;       // the row as the lettering draws it
    };
    const std::vector<Case> cases = {
        {'6', "96", U"9"},           // digits, without the font's end mark
        {'A', "0x41@@", U"0x41"},    // hexadecimal form
        {'B', "-0x17@@", U"-0x17"},  // negative hexadecimal form
        {'C', "-65", U"-6"},         // negative decimal form
        {220, "123", U"12"},         // among the German characters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        TempDir dir;
        auto glyphs = RequiredGlyphs(1);
        // For codes below 127 the search finds nothing and its result is not used; it serves the
        // codes after 126 only.
        const auto german =
            std::find(std::begin(kRequiredFileOrder), std::end(kRequiredFileOrder), c.code);
        // Codes up to 126 stand at code - 32, so 'A' (65) is glyph 33. The others follow from 95
        // in file order, so 220 is glyph 97.
        const size_t position = c.code < 127
                                    ? static_cast<size_t>(c.code - 32)
                                    : static_cast<size_t>(95 + (german - kRequiredFileOrder));
        // The row replaces a glyph instead of being inserted, so there are still exactly 102
        // required characters. Were the row taken for a tag, the following characters would move.
        glyphs[position] = {c.row};
        glyphs.push_back({"300"});
        glyphs.push_back(Glyph({"tagged"}));
        TBldEngine engine;
        ASSERT_TRUE(LoadBytes(engine, dir, "t.flf", Figfont("flf2a$ 1 1 10 0", {}, glyphs)));
        // The 102 required characters plus the one tagged 300, whose tag is recognised because it
        // comes after them.
        ASSERT_EQ(engine.CharCount(), 103);
        EXPECT_EQ(engine.IndexOfCode(c.code), static_cast<int>(position));
        // SplitCharacterRows takes the last character of the text as its end mark, not the font's
        // delimiter, and strips the closing run of it. "96" thus becomes "9" and "-65" becomes
        // "-6", while "0x41@@" loses both marks.
        EXPECT_EQ(TBldEngine::SplitCharacterRows(engine.CharTextAt(static_cast<int>(position))),
                  std::vector<Text>{c.drawn});
        // The characters after it keep their places.
        EXPECT_EQ(engine.IndexOfCode(223), 101);
        EXPECT_EQ(engine.CharTextAt(101), U"g101r0@@");
        EXPECT_EQ(engine.IndexOfCode(300), 102);
        EXPECT_EQ(engine.GetCharacterText(300), U"tagged@@");
    }
}

TEST(FontLoad, HeaderFields) {
    struct Case {
        std::string header;
        bool loads;
        uint8_t height, baseline, maxLength;
        int32_t oldLayout;
        uint8_t printDirection;
        int32_t fullLayout;
        int16_t codetagCount;
    };
    // A header needs at least five fields separated by single spaces. "flf2a$ 1 1  16" has five
    // because the empty one between the two spaces counts, so it loads with a maximum length of 0;
    // "flf2a$ 1 1 16" has four and fails. A field that is no number, like the x, stops the header
    // just as an empty one does.
    const std::vector<Case> cases = {
        {"flf2a$ 1 1 16 15", true, 1, 1, 16, 15, 0, -1, 0},
        {"flf2a$ 1 1 16 15 0 1 24463 7", true, 1, 1, 16, 15, 1, 24463, 7},
        {"flf2a$ 1 1 16 15 0 1 24463 7 extra", true, 1, 1, 16, 15, 1, 24463, 7},
        {"flf2a$ 1 1 16 15 0 0 ", true, 1, 1, 16, 15, 0, -1, 0},
        // An empty field stops the header: it and every later field keep their defaults.
        {"flf2a$ 1 1  16", true, 1, 1, 0, 0, 0, -1, 0},
        {"flf2a$ 1 1 16 x 0 1 5 5", true, 1, 1, 16, 0, 0, -1, 0},
        // Values too large for their field keep their low bits.
        {"flf2a$ 257 1 300 15", true, 1, 1, 44, 15, 0, -1, 0},
        {"flf2a$ 1 1 16", false, 0, 0, 0, 0, 0, -1, 0},
        {"flf2a", false, 0, 0, 0, 0, 0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        TempDir dir;
        TBldEngine engine;
        // Glyphs of one row suit all the headers that load, even the one with height 257, which is
        // kept in eight bits as 257 - 256 = 1. In the same way 300 becomes 44.
        auto glyphs = RequiredGlyphs(1);
        // A load that is expected to fail does not end the case: the checks below then show that
        // the fields hold their defaults, -1 for the full layout and 0 for the other numbers.
        ASSERT_EQ(LoadBytes(engine, dir, "h.flf", Figfont(c.header, {}, glyphs)), c.loads);
        const auto& v = engine.FFontValues;
        EXPECT_EQ(v.Height, c.height);
        EXPECT_EQ(v.Baseline, c.baseline);
        EXPECT_EQ(v.MaxLength, c.maxLength);
        EXPECT_EQ(v.OldLayout, c.oldLayout);
        EXPECT_EQ(v.CommentLines, 0);
        EXPECT_EQ(v.PrintDirection, c.printDirection);
        EXPECT_EQ(v.FullLayout, c.fullLayout);
        EXPECT_EQ(v.CodetagCount, c.codetagCount);
        if (c.loads) {
            EXPECT_EQ(v.Signature, U"flf2a");
            EXPECT_EQ(v.Hardblank, U'$');
            EXPECT_EQ(engine.CharCount(), 102);
        }
    }
}

TEST(FontLoad, HeaderValuesAndComments) {
    TempDir dir;
    auto engine = std::make_unique<TBldEngine>();
    const std::string font =
        Figfont("xyz12# 3 2 9 -1 2 0 0 0", {" first comment  ", "second"}, RequiredGlyphs(3));
    ASSERT_TRUE(LoadBytes(*engine, dir, "My.Font.flf", font));
    const auto& v = engine->FFontValues;
    // The first five characters of the header are the signature and the sixth is the hardblank. A
    // signature other than "flf2a" is accepted and kept as it stands.
    EXPECT_EQ(v.Signature, U"xyz12");
    EXPECT_EQ(v.Hardblank, U'#');
    EXPECT_EQ(v.BaselineOffset, -1);
    EXPECT_EQ(v.CharDelimiter, U"@");
    // The name ends at the first dot of "My.Font.flf", not at the dot of the extension.
    EXPECT_EQ(v.FontName, U"My");
    EXPECT_EQ(v.Style, U"Undefined");
    EXPECT_EQ(v.ColorBegin, U"#000000");
    EXPECT_EQ(v.CharOpacity, char32_t{168});
    EXPECT_EQ(v.CommentLines, 2);
    // Comment lines keep their leading and trailing blanks, unlike the rows of characters, which
    // lose the trailing ones.
    EXPECT_EQ(engine->FComments, (std::vector<Text>{U" first comment  ", U"second"}));
    // GetComments puts a line break after the last comment too, so its result differs from a
    // character text, which ends without one.
    EXPECT_EQ(engine->GetComments(), U" first comment  \r\nsecond\r\n");
}

TEST(FontLoad, RowsAreTrimmedAndTheFirstRowLengthIsKept) {
    TempDir dir;
    auto marked = RequiredGlyphs(2);
    // The first row is "ab@" and six blanks, 9 characters in all. It is stored without the blanks,
    // yet MaxRowLength still reports 9, so the length is taken before trimming.
    marked[0] = {"ab@      ", "c@@  "};
    auto engine = std::make_unique<TBldEngine>();
    ASSERT_TRUE(LoadBytes(*engine, dir, "trim.flf", Figfont("flf2a$ 2 1 10 0", {}, marked)));
    EXPECT_EQ(engine->CharTextAt(0), U"ab@\r\nc@@");
    EXPECT_EQ(engine->MaxRowLength(), 9);  // "g101r0@" of the others is shorter

    // The end mark is the last character of the first character's first row.
    auto hashes = RequiredGlyphs(2);
    for (auto& glyph : hashes)
        for (auto& row : glyph) std::replace(row.begin(), row.end(), '@', '#');
    auto other = std::make_unique<TBldEngine>();
    ASSERT_TRUE(LoadBytes(*other, dir, "hash.flf", Figfont("flf2a$ 2 1 10 0", {}, hashes)));
    EXPECT_EQ(other->FFontValues.CharDelimiter, U"#");
    // GetCharacterText returns a blank character when a text lacks the font's end mark. Getting
    // the real rows back shows that the delimiter found matches the one in the glyphs.
    EXPECT_EQ(other->GetCharacterText(33), U"g1r0#\r\ng1r1##");
}

TEST(FontLoad, ExtensionAndPackingChooseTheReader) {
    TempDir dir;
    const std::string font = RequiredFont(2);
    // The member is called "inner.txt" while the archive is loaded as "packed.flf" and
    // "packed.zip" below, so neither load depends on the member's name.
    ASSERT_TRUE(fixtures::WriteZip(dir.File("font.flf.zip"), {{"inner.txt", font}}));
    // The archive's bytes are read back so that LoadBytes can write them under other names and
    // pair any content with any extension.
    const std::string zipped = fixtures::ReadBytes(dir.File("font.flf.zip"));
    ASSERT_TRUE(
        fixtures::WriteZip(dir.File("two.zip"), {{"first.flf", font}, {"second.flf", "junk"}}));
    const std::string twoMembers = fixtures::ReadBytes(dir.File("two.zip"));
    ASSERT_TRUE(fixtures::WriteZip(dir.File("junkfirst.zip"),
                                   {{"first.flf", "junk"}, {"second.flf", font}}));
    const std::string junkFirst = fixtures::ReadBytes(dir.File("junkfirst.zip"));
    struct Case {
        std::string name;
        std::string bytes;
        bool loads;
        Text fileExt;
    };
    // A zip archive is recognised by its content, since "packed.flf" loads as well as
    // "packed.zip". The extension counts for ".xml" in lower case, where the same FIGfont text
    // fails because the XML reader gets it.
    const std::vector<Case> cases = {
        {"font.flf", font, true, U".flf"},
        {"font.FLF", font, true, U".FLF"},
        {"font.txt", font, true, U".txt"},
        {"font", font, true, U""},
        {"font.XML", font, true, U".XML"},  // the XML reader is chosen for ".xml" only
        {"packed.flf", zipped, true, U".flf"},
        {"packed.zip", zipped, true, U".zip"},
        {"two.zip", twoMembers, true, U".zip"},
        {"junkfirst.zip", junkFirst, false, U""},  // only the first member counts
        {"font.xml", font, false, U""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBldEngine engine;
        ASSERT_EQ(LoadBytes(engine, dir, c.name, c.bytes), c.loads);
        EXPECT_EQ(engine.FontLoaded(), c.loads);
        // FileExt is the extension of the file on disk with its case kept, not that of the zip
        // member, and it is empty after a failed load.
        EXPECT_EQ(engine.FFontValues.FileExt, c.fileExt);
        if (c.loads) {
            EXPECT_EQ(engine.CharCount(), 102);
            // The rows are compared as well as the count, so each way of reading must deliver the
            // same characters.
            EXPECT_EQ(engine.CharTextAt(1), U"g1r0@\r\ng1r1@@");
        }
    }
}

TEST(FontLoad, RuleFlagsFollowTheLayoutValues) {
    using Flag = bool TBldEngine::*;
    // Pointers to members let one loop set and check all the flags, and the names tie them to the
    // expected sets. A new flag has to be added here to be covered.
    const std::vector<std::pair<const char*, Flag>> flags = {
        {"UniversalSmushH", &TBldEngine::UniversalSmushH},
        {"HardblankH", &TBldEngine::HardblankH},
        {"EqualH", &TBldEngine::EqualH},
        {"LowlineH", &TBldEngine::LowlineH},
        {"HierarchyH", &TBldEngine::HierarchyH},
        {"PairH", &TBldEngine::PairH},
        {"BigXH", &TBldEngine::BigXH},
        {"FullWidth", &TBldEngine::FullWidth},
        {"Kerning", &TBldEngine::Kerning},
        {"UniversalSmushV", &TBldEngine::UniversalSmushV},
        {"EqualV", &TBldEngine::EqualV},
        {"LowlineV", &TBldEngine::LowlineV},
        {"HierarchyV", &TBldEngine::HierarchyV},
        {"MiddleLowV", &TBldEngine::MiddleLowV},
        {"SupersmushV", &TBldEngine::SupersmushV},
        {"Fitting", &TBldEngine::Fitting},
    };
    // Flags missing from the set must be false, so each case also checks what a layout does not
    // select.
    struct Case {
        int32_t oldLayout;
        int32_t fullLayout;
        std::vector<std::string> set;  // besides the two universal flags, always set
    };
    // An old layout selects one horizontal rule and does not combine bits: 3 contains the bits 1
    // and 2 but sets LowlineH alone, just as 2 does. The full layout adds to this, so 1 with 100
    // keeps EqualH and sets Kerning and Fitting.
    const std::vector<Case> cases = {
        {-1, -1, {"FullWidth"}},
        {0, -1, {"Kerning", "Fitting"}},
        {1, -1, {"EqualH"}},
        {3, -1, {"LowlineH"}},
        {7, -1, {"HierarchyH"}},
        {15, 24463, {"PairH"}},  // a full layout above 16384 selects nothing
        {31, 0, {"BigXH"}},
        {63, -1, {"HardblankH"}},
        {64, -1, {}},
        {1, 100, {"EqualH", "Kerning", "Fitting"}},
        {0, 130, {"Fitting"}},  // 128..255 clears Kerning
        {-1, 300, {"FullWidth", "EqualV"}},
        {-1, 576, {"FullWidth", "LowlineV"}},
        {-1, 1920, {"FullWidth", "HierarchyV"}},
        {-1, 3904, {"FullWidth", "MiddleLowV"}},
        {-1, 4992, {"FullWidth", "SupersmushV"}},
        {-1, 16271, {"FullWidth", "Fitting"}},
        {0, 16384, {"Kerning"}},  // 16384 clears Fitting
        {2, 2, {"LowlineH"}},
    };
    TempDir dir;
    auto engine = std::make_unique<TBldEngine>();
    for (const auto& c : cases) {
        // The two zeros are the comment count and the print direction. They have to be written, as
        // the full layout is read by its position after them.
        const std::string header =
            "flf2a$ 1 1 10 " + std::to_string(c.oldLayout) + " 0 0 " + std::to_string(c.fullLayout);
        SCOPED_TRACE(header);
        // Every flag set beforehand: a load starts from a cleared set.
        for (const auto& f : flags) (*engine).*(f.second) = true;
        ASSERT_TRUE(LoadBytes(*engine, dir, "l.flf", Figfont(header, {}, RequiredGlyphs(1))));
        for (const auto& [name, flag] : flags) {
            // The two universal flags are expected in every case, even with full width, and so are
            // left out of the sets.
            const bool expected = std::string(name).starts_with("Universal") ||
                                  std::find(c.set.begin(), c.set.end(), name) != c.set.end();
            EXPECT_EQ((*engine).*flag, expected) << name;
        }
    }
}

TEST(FontLoad, MalformedFilesFailCleanly) {
    TempDir dir;
    const std::string good = RequiredFont(2);
    std::string garbage(4096, '\0');
    std::mt19937 random(7);
    // The values run from 1 to 255, so no NUL cuts the garbage short; a NUL has a case of its own.
    // The fixed seed gives the same bytes in each run.
    for (auto& ch : garbage) ch = static_cast<char>(random() % 255 + 1);
    auto cut = RequiredGlyphs(3);
    // The last glyph keeps two of its three rows. That is more than the single stray line which a
    // font may end with, so the load has to fail.
    cut.back().pop_back();
    // Code tags after the required characters, where they are looked for.
    auto badHex = RequiredGlyphs(1);
    badHex.insert(badHex.end(), {{"0xZZ  BAD"}, {"x@@"}});
    auto bigDecimal = RequiredGlyphs(1);
    // The number is above 2147483647, the largest a 32-bit code can hold. Unlike the octal tag
    // with a bad digit, which drops one character, it fails the whole font.
    bigDecimal.insert(bigDecimal.end(), {{"99999999999"}, {"x@@"}});
    auto emptyAfterComments = RequiredGlyphs(1);
    // The empty line stands where the first character's first row is expected, the row that gives
    // the font its end mark. Empty lines after that character are accepted.
    emptyAfterComments.insert(emptyAfterComments.begin(), std::vector<std::string>{""});
    ASSERT_TRUE(fixtures::WriteZip(dir.File("e.zip"), {{"empty.flf", ""}}));
    const std::string emptyMember = fixtures::ReadBytes(dir.File("e.zip"));
    ASSERT_TRUE(fixtures::WriteZip(dir.File("s.zip"), {{"font.flf", good, true}}));
    std::string badCrc = fixtures::ReadBytes(dir.File("s.zip"));
    // The search works only because this member's text stands uncompressed in the archive.
    // Changing one letter keeps the length and the structure, so the checksum alone no longer
    // fits.
    badCrc[badCrc.find("g5r1")] = 'h';
    // The header announces three comment lines and the file has one.
    std::string onlyHeader = "flf2a$ 2 1 10 0 3\ncomment\n";
    std::string withNul = good;
    // Position 10 is the space after the baseline in "flf2a$ 2 1 10 0 0". A NUL ends the text, so
    // only three header fields are left of the five needed.
    withNul[10] = '\0';

    struct Case {
        const char* name;
        std::string bytes;
    };
    // Height 256 fails for the same reason as height 0, because its low eight bits are 0. In the
    // last case the only character has an invalid octal tag and is dropped, and a font without
    // characters does not count as loaded.
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"four header fields", Figfont("flf2a$ 2 1 10", {}, RequiredGlyphs(2))},
        {"height 0", Figfont("flf2a$ 0 0 10 0", {}, RequiredGlyphs(1))},
        {"height 256", Figfont("flf2a$ 256 0 10 0", {}, RequiredGlyphs(1))},
        {"header only", "flf2a$ 2 1 10 0\n"},
        {"fewer lines than the comments", onlyHeader},
        {"empty line after the comments", Figfont("flf2a$ 1 1 10 0", {}, emptyAfterComments)},
        {"character cut short", Figfont("flf2a$ 3 1 10 0", {}, cut)},
        {"hexadecimal tag with bad digits", Figfont("flf2a$ 1 1 10 0", {}, badHex)},
        {"decimal tag too large", Figfont("flf2a$ 1 1 10 0", {}, bigDecimal)},
        {"binary garbage", garbage},
        {"PK but not an archive", "PK is no archive\n" + good.substr(good.find('\n') + 1)},
        {"archive whose member is empty", emptyMember},
        {"archive whose member fails its CRC", badCrc},
        {"NUL inside the header", withNul},
        {"no character left", Figfont("flf2a$ 1 1 10 0", {}, {{"-0x9  NO CODE"}, {"x@@"}, {}})},
    };
    auto engine = std::make_unique<TBldEngine>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good font goes into the same engine before each bad one. Otherwise the empty state
        // checked below could simply be that of a new engine.
        ASSERT_TRUE(LoadBytes(*engine, dir, "ok.flf", good));
        ASSERT_EQ(engine->CharCount(), 102);
        EXPECT_FALSE(LoadBytes(*engine, dir, "bad.flf", c.bytes));
        EXPECT_FALSE(engine->FontLoaded());
        EXPECT_TRUE(engine->FFontValues.FileExt.empty());
        EXPECT_EQ(engine->CharCount(), 0);
        // Nothing of the previous font stays behind.
        EXPECT_EQ(engine->CharCodeAt(0), -1);
        EXPECT_EQ(engine->IndexOfCode(32), -1);
    }
    EXPECT_FALSE(engine->LoadFontFile(dir.File("absent.flf")));
    // The path of a folder must also give false, not an exception.
    EXPECT_FALSE(engine->LoadFontFile(dir.Path().string()));
}

TEST(FontLoad, TableCapacityIsNeverPassed) {
    auto font = [](int count) {
        std::string s = "flf2a$ 1 1 4 0\n";
        // Each character is the four bytes "x@@" and a line break, so the reserved size is exact
        // and the long text is not reallocated while it grows.
        s.reserve(s.size() + 4 * static_cast<size_t>(count));
        for (int n = 0; n < count; ++n) s += "x@@\n";
        return s;
    };
    TempDir dir;
    auto engine = std::make_unique<TBldEngine>();
    // LastSlot characters fill the slots 0 to LastSlot - 1. The slot with the number LastSlot
    // stays empty, which is why reading its code gives -1.
    ASSERT_TRUE(LoadBytes(*engine, dir, "full.flf", font(TBldEngine::LastSlot)));
    EXPECT_EQ(engine->CharCount(), TBldEngine::LastSlot);
    EXPECT_EQ(engine->CharCodeAt(TBldEngine::LastSlot), -1);
    // Untagged codes start at 32, so 5 is not taken and the refusal comes from the full table.
    EXPECT_FALSE(engine->AddCharacter(5));
    // One character too many fails the load as a whole: the font is not cut to the size of the
    // table, and no characters remain.
    EXPECT_FALSE(LoadBytes(*engine, dir, "over.flf", font(TBldEngine::LastSlot + 1)));
    EXPECT_EQ(engine->CharCount(), 0);
}

TEST(FontLoad, EmptyLinesAndALeftOverLastLine) {
    struct Case {
        int height;
        bool strayLastLine;
    };
    // A single line left after the characters starts none; a font of height 1 keeps its last
    // character, which is a single line.
    const std::vector<Case> cases = {{1, false}, {2, false}, {2, true}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + (c.strayLastLine ? " with a stray line" : ""));
        TempDir dir;
        auto glyphs = RequiredGlyphs(c.height);
        // The two empty lines go in after the first character. They must be skipped even at height
        // 2, where they could pass for a character; code 33 in slot 1 shows that they are.
        glyphs.insert(glyphs.begin() + 1, std::vector<std::string>{"", ""});
        if (c.strayLastLine) glyphs.push_back({"stray@@"});
        const std::string header = "flf2a$ " + std::to_string(c.height) + " 1 10 0";
        auto engine = std::make_unique<TBldEngine>();
        ASSERT_TRUE(LoadBytes(*engine, dir, "t.flf", Figfont(header, {}, glyphs)));
        EXPECT_EQ(engine->CharCount(), 102);
        EXPECT_EQ(engine->CharCodeAt(1), 33);
        EXPECT_EQ(engine->CharCodeAt(101), 223);
        // The row count of the last character shows that a stray line was not appended to it.
        EXPECT_EQ(TBldEngine::SplitCharacterRows(engine->CharTextAt(101)).size(),
                  static_cast<size_t>(c.height));
    }
}

TEST(FontLoad, LetsTheWindowRunOncePerCharacter) {
    TempDir dir;
    auto engine = std::make_unique<TBldEngine>();
    int calls = 0;
    // The callback counts its calls. The tag-free font has 102 characters, so the total would also
    // reveal a call made per row or per line.
    engine->ProcessMessages = [&calls] { ++calls; };
    ASSERT_TRUE(LoadBytes(*engine, dir, "r.flf", RequiredFont(2)));
    EXPECT_EQ(calls, 102);
}

TEST(FontLoad, ExceptionFromTheWindowLoopFailsTheLoad) {
    TempDir dir;
    auto engine = std::make_unique<TBldEngine>();
    // The exception must be caught within the load and turned into false; if it got out of
    // LoadFontFile, the test itself would fail.
    engine->ProcessMessages = [] { throw std::runtime_error("closed"); };
    EXPECT_FALSE(LoadBytes(*engine, dir, "r.flf", RequiredFont(2)));
    EXPECT_FALSE(engine->FontLoaded());
}

TEST(FontLoad, EncodingsOfTheFile) {
    struct Case {
        const char* name;
        std::string header;
        std::string row;
        Text expected;
    };
    // In the first case \xC4 is followed by a space, which is not valid UTF-8, so the bytes are
    // read as Windows-1252, where \x80 is U+20AC. In the second, the two bytes C3 84 form U+00C4
    // and the three bytes E2 94 80 form U+2500.
    const std::vector<Case> cases = {
        {"Windows-1252 bytes", "flf2a$ 1 1 10 0", "\xC4 \x80@@", U"\u00C4 \u20AC@@"},
        {"UTF-8 with multi-byte characters", "flf2a$ 1 1 10 0", "\xC3\x84\xE2\x94\x80@@",
         U"\u00C4\u2500@@"},
        {"tlf2a signature", "tlf2a$ 1 1 10 0", "\xC3\x84@@", U"\u00C4@@"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto glyphs = RequiredGlyphs(1);
        // Glyph 33 is the letter A, code 32 + 33 = 65, which the checks below ask for.
        glyphs[33] = {c.row};
        TBldEngine engine;
        ASSERT_TRUE(LoadBytes(engine, dir, "e.flf", Figfont(c.header, {}, glyphs)));
        EXPECT_EQ(engine.GetCharacterText(65), c.expected);
        // Widths count characters, not bytes.
        const auto rows = TBldEngine::SplitCharacterRows(engine.GetCharacterText(65));
        ASSERT_EQ(rows.size(), 1u);
        // The two end marks are taken off the expected length. The UTF-8 row of five bytes has to
        // count as two characters.
        EXPECT_EQ(rows[0].size(), c.expected.size() - 2);
    }
}

TEST(FontLoad, ReadingStepsAloneWithoutAFile) {
    auto engine = std::make_unique<TBldEngine>();
    const std::vector<Text> lines = lettering::SplitLines(T(RequiredFont(1)));
    // LoadFontFile is not called here, so the extension it would take from the path is set by
    // hand.
    engine->FFontValues.FileExt = U".flf";
    ASSERT_TRUE(engine->ReadFont(lines));
    EXPECT_EQ(engine->CharCount(), 102);
    // LineRows has one entry per row of the font's height, and all are empty after reading.
    EXPECT_EQ(engine->LineRows, std::vector<Text>(1));
    // ReadFont alone does not mark the font loaded: LoadFontFile does.
    EXPECT_FALSE(engine->FontLoaded());
}

TEST(FontLoad, EveryInstalledFigletFontLoads) {
    const std::filesystem::path folder = "/usr/share/figlet";
    std::error_code ec;
    // The overload with an error code returns false for a missing folder where the other would
    // throw, so a machine without figlet skips the test.
    if (!std::filesystem::is_directory(folder, ec)) GTEST_SKIP() << "no figlet fonts installed";
    int fonts = 0;
    auto engine = std::make_unique<TBldEngine>();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".flf") continue;
        SCOPED_TRACE(entry.path().string());
        ++fonts;
        const std::string bytes = fixtures::ReadBytes(entry.path().string());
        ASSERT_TRUE(engine->LoadFontFile(entry.path().string()));
        const std::string header = bytes.substr(0, bytes.find('\n'));
        // Cutting off the five characters of the signature leaves the hardblank as item 0 and the
        // height as item 1. The header is split here independently of the engine, to have
        // something to compare with.
        const auto items = lettering::SplitText(T(header.substr(5)), U' ');
        ASSERT_GE(items.size(), 5u);
        EXPECT_EQ(engine->FFontValues.Height, lettering::DecToInt(items[1]).value());
        EXPECT_EQ(engine->LineRows.size(), engine->FFontValues.Height);
        EXPECT_GE(engine->CharCount(), 95);
        EXPECT_LT(engine->CharCount(), 65536);
        for (int32_t code = 33; code <= 126; ++code) EXPECT_TRUE(engine->CharacterExists(code));
        // Every character has Height rows.
        for (int slot = 0; slot < engine->CharCount(); ++slot) {
            const auto rows = TBldEngine::SplitCharacterRows(engine->CharTextAt(slot));
            ASSERT_EQ(rows.size(), engine->FFontValues.Height) << "slot " << slot;
        }
    }
    // A folder without fonts is reported as skipped; otherwise the test would pass without having
    // loaded anything.
    if (fonts == 0) GTEST_SKIP() << "no .flf files";
}

// A plain font file has the cap a zip member has: a larger one is refused before it is read.
TEST(FontLoad, FilesOverTheSizeCapAreRefusedUnread) {
    TempDir dir;
    const std::string path = dir.File("big.flf");
    fixtures::WriteBytes(path, RequiredFont());
    // The rest of the file, sparse, reads as NUL bytes, which end the text.
    std::filesystem::resize_file(path, TBldEngine::MaxFontFileSize);
    TBldEngine engine;
    EXPECT_TRUE(engine.LoadFontFile(path));
    std::filesystem::resize_file(path, TBldEngine::MaxFontFileSize + 1);
    EXPECT_FALSE(engine.LoadFontFile(path));
    // The same engine held a font a moment ago, so this also shows that a refusal for size drops
    // the previous font.
    EXPECT_FALSE(engine.FontLoaded());
    EXPECT_EQ(engine.LoadFailure(), "it is larger than 64 MiB");
    EXPECT_EQ(engine.LoadFailureCode(), lettering::TLoadFailure::TooLarge);
}

TEST(FontLoad, ReadStraightFromTheFileAsFromItsLines) {
    // Every way lines can end, and the boundaries where reading stops: the file read straight
    // from its bytes must give what ReadFont gives for its lines.
    const auto withBreaks = [](std::string text, const std::string& lineEnd) {
        std::string out;
        for (char c : text) {
            if (c == '\n')
                out += lineEnd;
            else
                out += c;
        }
        return out;
    };
    // The tagged glyphs cover leading blanks, a negative octal number and empty lines in front of
    // a tag. They come after the 102 required characters, where tags are looked for.
    auto tagged = RequiredGlyphs(2);
    tagged.push_back({"  0x2603  snowman", "s1@", "s2@@"});
    tagged.push_back({"-0x17 octal", "o1@", "o2@@"});
    tagged.push_back({"", "", "300", "t1@", "t2@@"});
    const std::string tags = Figfont("flf2a$ 2 1 10 0 2", {"one", "two"}, tagged);
    std::string noFinalBreak = tags;
    noFinalBreak.pop_back();
    std::string stray = RequiredFont(2) + "stray@@\n\n";
    // The text ends just before the last row of character 300, which leaves its tag and its first
    // row.
    std::string cut = tags.substr(0, tags.rfind("t2@@"));
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"LF", tags},
        {"CR LF", withBreaks(tags, "\r\n")},
        {"CR", withBreaks(tags, "\r")},
        {"CR CR LF: an empty line between", withBreaks(tags, "\r\r\n")},
        {"no final line break", noFinalBreak},
        {"no final line break, CR", withBreaks(noFinalBreak, "\r")},
        {"a stray line and an empty one after the characters", stray},
        {"height 1, the last line a character", RequiredFont(1) + "x@@"},
        {"the last character cut short", cut},
        {"fewer lines than the comments", "flf2a$ 2 1 10 0 3\r\none\r\ntwo"},
        {"header alone, no break", "flf2a$ 2 1 10 0"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto fromFile = std::make_unique<TBldEngine>();
        const bool loaded = LoadBytes(*fromFile, dir, "f.flf", c.bytes);
        auto fromLines = std::make_unique<TBldEngine>();
        fromLines->FFontValues.FileExt = U".flf";
        const bool read = fromLines->ReadFont(lettering::SplitLines(T(c.bytes)));
        // The cases do not say whether a font loads, only that both ways of reading agree on it. A
        // case that fails in both passes, and there is then nothing more to compare.
        ASSERT_EQ(loaded, read);
        if (!loaded) continue;
        EXPECT_EQ(fromFile->FComments, fromLines->FComments);
        EXPECT_EQ(fromFile->FFontValues.Height, fromLines->FFontValues.Height);
        EXPECT_EQ(fromFile->FFontValues.CharDelimiter, fromLines->FFontValues.CharDelimiter);
        EXPECT_EQ(fromFile->MaxRowLength(), fromLines->MaxRowLength());
        // Equal code lists also mean equal counts, so the loop below can use one engine's count
        // for both.
        ASSERT_EQ(Codes(*fromFile), Codes(*fromLines));
        for (int slot = 0; slot < fromFile->CharCount(); ++slot)
            EXPECT_EQ(fromFile->CharTextAt(slot), fromLines->CharTextAt(slot)) << slot;
    }
    // The tagged characters themselves, read from the file.
    auto engine = std::make_unique<TBldEngine>();
    // Equal results could still be wrong in both readers, so the tagged characters are compared
    // with fixed texts as well, here with CR alone as the line end.
    ASSERT_TRUE(LoadBytes(*engine, dir, "t.flf", withBreaks(tags, "\r")));
    EXPECT_EQ(engine->FComments, (std::vector<Text>{U"one", U"two"}));
    EXPECT_EQ(engine->GetCharacterText(0x2603), U"s1@\r\ns2@@");
    // The C++ literal 017 is octal for 15, the code that the tag "-0x17" stands for.
    EXPECT_EQ(engine->GetCharacterText(017), U"o1@\r\no2@@");
    EXPECT_EQ(engine->GetCharacterText(300), U"t1@\r\nt2@@");
}
