// The font store: character lookup, editing operations, comments and colour texts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

#include "BldEngine.h"
#include "CodeIndex.h"
#include "Fixtures.h"

using fixtures::Figfont;
using fixtures::Glyph;
using fixtures::TempDir;
using lettering::TBldEngine;
using lettering::Text;

namespace {

// Loads a FIGfont of height 3 whose untagged glyphs get the codes 32, 33, ... and whose tagged
// glyphs follow in the given order. Glyph rows are "<code>a", "<code>b", "<code>c".
std::unique_ptr<TBldEngine> LoadFont(int untagged, const std::vector<int32_t>& tagged,
                                     const std::vector<std::string>& comments = {}) {
    std::vector<std::vector<std::string>> glyphs;
    auto rows = [](int32_t code) {
        const std::string c = std::to_string(code);
        return Glyph({c + "a", c + "b", c + "c"});
    };
    for (int n = 0; n < untagged; ++n) glyphs.push_back(rows(32 + n));
    for (int32_t code : tagged) {
        glyphs.push_back({std::to_string(code) + "  TAGGED"});
        glyphs.push_back(rows(code));
    }
    const std::string header = "flf2a$ 3 2 10 0 " + std::to_string(comments.size());
    TempDir dir;
    const std::string path = dir.File("store.flf");
    fixtures::WriteBytes(path, Figfont(header, comments, glyphs));
    auto engine = std::make_unique<TBldEngine>();
    EXPECT_TRUE(engine->LoadFontFile(path));
    return engine;
}

Text Rows3(int32_t code) {
    return fixtures::T(std::to_string(code) + "a@\r\n" + std::to_string(code) + "b@\r\n" +
                       std::to_string(code) + "c@@");
}

std::vector<int32_t> Codes(const TBldEngine& engine) {
    std::vector<int32_t> codes;
    for (int slot = 0; slot < engine.CharCount(); ++slot) codes.push_back(engine.CharCodeAt(slot));
    return codes;
}

// The code index must agree with a scan of the table, and the slot after the last character
// must be empty.
void ExpectConsistent(const TBldEngine& engine) {
    for (int slot = 0; slot < engine.CharCount(); ++slot) {
        const int32_t code = engine.CharCodeAt(slot);
        ASSERT_NE(code, -1) << "slot " << slot;
        int first = 0;
        while (engine.CharCodeAt(first) != code) ++first;
        EXPECT_EQ(engine.IndexOfCode(code), first) << "code " << code;
    }
    for (int slot = engine.CharCount(); slot < engine.CharCount() + 3; ++slot) {
        EXPECT_EQ(engine.CharCodeAt(slot), -1) << "slot " << slot;
        EXPECT_TRUE(engine.CharTextAt(slot).empty()) << "slot " << slot;
    }
}

}  // namespace

TEST(FontStore, IndexOfCode) {
    auto engine = LoadFont(3, {500, 33});
    EXPECT_EQ(Codes(*engine), (std::vector<int32_t>{32, 33, 34, 500, 33}));
    EXPECT_EQ(engine->IndexOfCode(32), 0);
    EXPECT_EQ(engine->IndexOfCode(500), 3);
    EXPECT_EQ(engine->IndexOfCode(33), 1);  // the first of two slots with that code
    EXPECT_EQ(engine->IndexOfCode(-1), -1);
    EXPECT_EQ(engine->IndexOfCode(65), -1);
    EXPECT_TRUE(engine->CharacterExists(500));
    EXPECT_FALSE(engine->CharacterExists(65));
    EXPECT_FALSE(engine->CharacterExists(-1));
    ExpectConsistent(*engine);
}

TEST(FontStore, GetCharacterText) {
    auto engine = LoadFont(3, {500});
    EXPECT_EQ(engine->GetCharacterText(500), Rows3(500));
    // A code the font lacks falls back to slot 0, here the first character of the file.
    EXPECT_EQ(engine->GetCharacterText(65), Rows3(32));
    EXPECT_EQ(engine->GetCharacterText(-1), Rows3(32));
    // A text without the end mark reads as a blank character.
    // Texts made first, then moved in: assigning a literal trips a false -Wrestrict warning of
    // GCC 12 in optimised builds.
    engine->FFontValues.CharDelimiter = Text(U"#");
    EXPECT_EQ(engine->GetCharacterText(500), U"   #\r\n   #\r\n   ##");
    engine->FFontValues.CharDelimiter = U"";
    EXPECT_EQ(engine->GetCharacterText(500), U"   \r\n   \r\n   ");
}

TEST(FontStore, SplitCharacterRows) {
    struct Case {
        Text text;
        std::vector<Text> rows;
    };
    const std::vector<Case> cases = {
        {U"", {}},
        {U"ab@\r\ncd@\r\nef@@", {U"ab", U"cd", U"ef"}},
        // Only the closing run of end marks goes.
        {U"a@b@\r\nc@@", {U"a@b", U"c"}},
        {U"@x@\r\n@@", {U"@x", U""}},
        // The end mark is the last character of the text, whatever the font's delimiter.
        {U"ab#\nc##", {U"ab", U"c"}},
        {U"a$ $#\rb#\r\n#", {U"a$ $", U"b", U""}},
        {U"@@", {U""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fixtures::U8(c.text));
        EXPECT_EQ(TBldEngine::SplitCharacterRows(c.text), c.rows);
    }
}

TEST(FontStore, SetCharacterText) {
    struct Case {
        Text rows;
        Text stored;
    };
    const std::vector<Case> cases = {
        {U"ab\r\ncd\r\nef\r\n", U"ab@\r\ncd@\r\nef@@"},
        {U"ab\ncd", U"ab@\r\ncd@@"},
        {U"", U"@"},
        {U"x@y", U"x@y@@"},
    };
    auto engine = LoadFont(3, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(fixtures::U8(c.rows));
        engine->SetCharacterText(33, c.rows);
        EXPECT_EQ(engine->CharTextAt(1), c.stored);
    }
    // A code without a slot stores nothing.
    engine->SetCharacterText(999, U"zz");
    EXPECT_EQ(engine->IndexOfCode(999), -1);
    EXPECT_EQ(engine->CharCount(), 3);
    EXPECT_EQ(engine->CharTextAt(3), U"");
}

TEST(FontStore, NewFontMakesTheRequiredCharactersBlank) {
    auto engine = LoadFont(3, {500});
    engine->NewFont(5);
    EXPECT_EQ(engine->CharCount(), 102);
    EXPECT_EQ(engine->FFontValues.Height, 5);
    const Text row = U"     @";
    EXPECT_EQ(engine->GetCharacterText(65),
              row + U"\r\n" + row + U"\r\n" + row + U"\r\n" + row + U"\r\n" + row + U"@");
    const std::vector<int32_t> tail = {196, 214, 220, 223, 228, 246, 252};
    for (size_t i = 0; i < tail.size(); ++i)
        EXPECT_EQ(engine->CharCodeAt(95 + static_cast<int>(i)), tail[i]);
    EXPECT_EQ(engine->IndexOfCode(500), -1);
    EXPECT_TRUE(engine->FontLoaded());
    ExpectConsistent(*engine);
    for (int32_t code = 0; code < 300; ++code)
        EXPECT_EQ(engine->CharacterExists(code), TBldEngine::IsRequiredCharacter(code)) << code;
    // Height 0 gives the end mark alone, never an endless row.
    engine->NewFont(0);
    EXPECT_EQ(engine->BlankCharacter(), U"@");
}

TEST(FontStore, AddCharacterChoosesItsSlot) {
    struct Case {
        const char* name;
        std::vector<int32_t> tagged;  // after the untagged 32, 33, 34
        int32_t code;
        std::vector<int32_t> codes;  // the table afterwards
    };
    const std::vector<Case> cases = {
        {"above every code: after the slot of the highest code, not at the end",
         {300, 100},
         400,
         {32, 33, 34, 300, 400, 100}},
        {"between: after the last slot holding a lower code",
         {300, 100},
         200,
         {32, 33, 34, 300, 100, 200}},
        {"lower than every code but not negative: slot 1, the fallback stays",
         {300},
         5,
         {32, 5, 33, 34, 300}},
        {"negative: slot 0", {300}, -7, {-7, 32, 33, 34, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = LoadFont(3, c.tagged);
        ASSERT_TRUE(engine->AddCharacter(c.code));
        EXPECT_EQ(Codes(*engine), c.codes);
        EXPECT_EQ(engine->GetCharacterText(c.code), U"   @\r\n   @\r\n   @@");
        ExpectConsistent(*engine);
    }
}

TEST(FontStore, AddCharacterRefusals) {
    auto engine = LoadFont(3, {300});
    EXPECT_FALSE(engine->AddCharacter(33));
    EXPECT_FALSE(engine->AddCharacter(-1));
    EXPECT_EQ(engine->CharCount(), 4);
    EXPECT_EQ(engine->GetCharacterText(33), Rows3(33));
    // A code whose slot has an empty text is not refused.
    engine->FFontValues.CharDelimiter = U"";
    engine->SetCharacterText(300, U"");
    engine->FFontValues.CharDelimiter = Text(U"@");  // see GetCharacterText
    EXPECT_FALSE(engine->CharacterExists(300));
    EXPECT_TRUE(engine->AddCharacter(300));
    EXPECT_EQ(engine->CharCount(), 5);
    ExpectConsistent(*engine);
}

TEST(FontStore, DeleteCharacter) {
    struct Case {
        int32_t code;
        bool result;
        std::vector<int32_t> codes;
    };
    const std::vector<Case> cases = {
        {65, false, {32, 33, 34, 300, 400, 500}},  // required
        {999, true, {32, 33, 34, 300, 400, 500}},  // not in the table
        {400, true, {32, 33, 34, 300, 500}},
        {500, true, {32, 33, 34, 300, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto engine = LoadFont(3, {300, 400, 500});
        EXPECT_EQ(engine->DeleteCharacter(c.code), c.result);
        EXPECT_EQ(Codes(*engine), c.codes);
        ExpectConsistent(*engine);
    }
}

TEST(FontStore, PackingLeavesNoStaleCopies) {
    auto engine = LoadFont(3, {300, 400, 500, 600});
    engine->DeleteCharacter(300);
    engine->DeleteCharacter(500);
    EXPECT_EQ(Codes(*engine), (std::vector<int32_t>{32, 33, 34, 400, 600}));
    EXPECT_EQ(engine->CharTextAt(4), Rows3(600));
    ExpectConsistent(*engine);
    engine->RemoveCharacterAt(0);
    EXPECT_EQ(Codes(*engine), (std::vector<int32_t>{33, 34, 400, 600}));
    EXPECT_EQ(engine->GetCharacterText(32), Rows3(33));
    ExpectConsistent(*engine);
    // A pack keeps the fallback in front: the next code of 0 or more goes to slot 1.
    ASSERT_TRUE(engine->AddCharacter(1));
    EXPECT_EQ(engine->CharCodeAt(1), 1);
}

TEST(FontStore, ClearCharactersKeepsOnlySlotZero) {
    auto engine = LoadFont(3, {300});
    engine->ClearCharacters();
    EXPECT_EQ(engine->CharCount(), 0);
    EXPECT_EQ(engine->CharCodeAt(0), 32);
    EXPECT_EQ(engine->CharCodeAt(1), -1);
    EXPECT_EQ(engine->IndexOfCode(32), 0);
    EXPECT_EQ(engine->IndexOfCode(300), -1);
}

TEST(FontStore, ChangeFontHeight) {
    struct Case {
        uint16_t newHeight;
        Text text;
    };
    const std::vector<Case> cases = {
        {5, U"ab@\r\ncd@\r\nef@\r\n  @\r\n  @@"},
        {2, U"ab@\r\ncd@@"},
        {3, U"ab@\r\ncd@\r\nef@@"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newHeight);
        auto engine = LoadFont(3, {});
        engine->SetCharacterText(33, U"ab\r\ncd\r\nef");
        engine->ChangeFontHeight(3, c.newHeight);
        EXPECT_EQ(engine->CharTextAt(1), c.text);
        EXPECT_EQ(engine->FFontValues.Height, c.newHeight);
    }
    // Rows a character lacks count as blank rows of its width.
    auto engine = LoadFont(3, {});
    engine->SetCharacterText(33, U"abc");
    engine->ChangeFontHeight(3, 3);
    EXPECT_EQ(engine->CharTextAt(1), U"abc@\r\n   @\r\n   @@");
}

TEST(FontStore, Comments) {
    auto engine = LoadFont(1, {}, {"a", "b"});
    EXPECT_EQ(engine->GetComments(), U"a\r\nb\r\n");
    engine->SetComments(U"one\r\ntwo\nthree\r\n");
    EXPECT_EQ(engine->FFontValues.CommentLines, 3);
    EXPECT_EQ(engine->GetComments(), U"one\r\ntwo\r\nthree\r\n");
    engine->SetComments(U"");
    EXPECT_EQ(engine->FFontValues.CommentLines, 0);
    EXPECT_EQ(engine->GetComments(), U"");

    TBldEngine unloaded;
    unloaded.SetComments(U"kept");
    EXPECT_EQ(unloaded.FFontValues.CommentLines, 1);
    EXPECT_EQ(unloaded.GetComments(), U"");
}

TEST(FontStore, ColourTexts) {
    struct Case {
        Text text;
        std::optional<uint32_t> color;
    };
    const std::vector<Case> cases = {
        {U"#FF8000", 0x0080FF},     {U"#ff8000", 0x0080FF},    {U"#000000", 0},
        {U"#FFFFFF", 0xFFFFFF},     {U"#123456", 0x563412},    {U"", 0},
        {U"FF8000", std::nullopt},  {U"#FF800", std::nullopt}, {U"#FF80000", std::nullopt},
        {U"#GG0000", std::nullopt}, {U"x", std::nullopt},      {U"#12 456", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fixtures::U8(c.text));
        EXPECT_EQ(TBldEngine::HtmlToColor(c.text), c.color);
    }
    EXPECT_EQ(TBldEngine::ColorToHtml(0x0080FF), U"#FF8000");
    EXPECT_EQ(TBldEngine::ColorToHtml(0xFF0080FF), U"#FF8000");
    for (uint32_t color : {0u, 0x0A0B0Cu, 0xFFFFFFu, 0x563412u})
        EXPECT_EQ(TBldEngine::HtmlToColor(TBldEngine::ColorToHtml(color)), color);
}

TEST(FontStore, RequiredCharacters) {
    int count = 0;
    for (int32_t code = -5; code < 70000; ++code) count += TBldEngine::IsRequiredCharacter(code);
    EXPECT_EQ(count, 102);
    for (int32_t code : {32, 126, 196, 214, 220, 223, 228, 246, 252})
        EXPECT_TRUE(TBldEngine::IsRequiredCharacter(code)) << code;
    for (int32_t code : {31, 127, 0, 197, 255, -1})
        EXPECT_FALSE(TBldEngine::IsRequiredCharacter(code)) << code;
}

// The table has TBldEngine::SlotCount slots, whether or not anything was ever put in them.
TEST(FontStore, EverySlotOfAnEmptyTableIsEmpty) {
    TBldEngine engine;
    for (int slot : {0, 1, 101, TBldEngine::LastSlot - 1, TBldEngine::LastSlot}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(engine.CharCodeAt(slot), -1);
        EXPECT_TRUE(engine.CharTextAt(slot).empty());
    }
    EXPECT_EQ(engine.IndexOfCode(0), -1);
    EXPECT_EQ(engine.GetCharacterText(65), U"@");  // the blank character of height 0
    // A code of 0 or more goes to slot 1, in front of nothing: slot 0 stays empty.
    ASSERT_TRUE(engine.AddCharacter(0));
    EXPECT_EQ(engine.CharCodeAt(0), -1);
    EXPECT_EQ(engine.CharCodeAt(1), 0);
    EXPECT_EQ(engine.IndexOfCode(0), 1);
    EXPECT_EQ(engine.CharCodeAt(TBldEngine::LastSlot), -1);
    engine.RemoveCharacterAt(TBldEngine::LastSlot);  // an empty slot: only packs
    EXPECT_EQ(engine.CharCodeAt(0), 0);
    EXPECT_EQ(engine.CharCount(), 1);
    engine.ClearCharacters();
    EXPECT_EQ(engine.CharCodeAt(0), 0);
    EXPECT_EQ(engine.CharCodeAt(1), -1);
}

// A reading stopped by the full table leaves every slot after slot 0 taken, the last one too.
TEST(FontStore, TheLastSlotMovesOutOfTheTable) {
    const int characters = TBldEngine::SlotCount;  // one more than the reading takes
    // The row of character n, "g<n>@@" (appended: see GetCharacterText).
    const auto row = [](int n) {
        std::string text = "g";
        text += std::to_string(n);
        text += "@@";
        return fixtures::T(text);
    };
    std::vector<Text> lines{U"flf2a$ 1 1 10 0"};
    lines.reserve(characters + 1);
    for (int n = 0; n < characters; ++n) lines.push_back(row(n));
    // Untagged characters after the first 102 take the codes 32 + their position.
    const auto code = [](int position) { return 32 + position; };
    auto engine = std::make_unique<TBldEngine>();
    ASSERT_TRUE(engine->ReadFontHeader(lines));
    EXPECT_FALSE(engine->ReadFontCharacters(lines));
    const int last = TBldEngine::LastSlot;
    EXPECT_EQ(engine->CharCodeAt(last), code(last - 1));
    EXPECT_EQ(engine->CharTextAt(last), row(last - 1));

    // Above every code, the new one would go past the last slot: refused, nothing moves.
    EXPECT_FALSE(engine->AddCharacter(code(last) + 1000));
    EXPECT_EQ(engine->CharCodeAt(last), code(last - 1));
    EXPECT_EQ(engine->CharCodeAt(0), -1);

    // In front, the slots up to the one before the last move up one and the last one's
    // character is lost.
    ASSERT_TRUE(engine->AddCharacter(-5));
    EXPECT_EQ(engine->CharCodeAt(0), -5);
    EXPECT_EQ(engine->CharCodeAt(1), -1);
    EXPECT_EQ(engine->CharCodeAt(2), code(0));
    EXPECT_EQ(engine->CharCodeAt(last), code(last - 2));
    EXPECT_EQ(engine->CharTextAt(last), row(last - 2));
    EXPECT_EQ(engine->IndexOfCode(code(last - 1)), -1);
    EXPECT_EQ(engine->IndexOfCode(code(last - 2)), last);

    // Packing closes the gap at slot 1 and empties the last slot.
    engine->PackCharacters();
    EXPECT_EQ(engine->CharCount(), last);
    EXPECT_EQ(engine->CharCodeAt(last - 1), code(last - 2));
    EXPECT_EQ(engine->CharCodeAt(last), -1);
    EXPECT_TRUE(engine->CharTextAt(last).empty());
    EXPECT_EQ(engine->IndexOfCode(code(last - 2)), last - 1);
}

TEST(FontStore, CodeIndexAgreesWithAMap) {
    // Codes on many pages of the index, at their edges, negative and past 65,535, set, erased,
    // cleared and copied in random order: the index answers as a plain map of the same steps.
    const int32_t codes[] = {-7, -1, 0, 1, 255, 256, 511, 4660, 9731, 65279, 65535, 65536, 1 << 20};
    std::mt19937 random(25);
    lettering::TCodeIndex index;
    std::map<int32_t, int> model;
    const auto agree = [&](const lettering::TCodeIndex& copy) {
        for (int32_t code : codes) {
            const auto it = model.find(code);
            ASSERT_EQ(copy.Find(code), it == model.end() ? -1 : it->second) << code;
        }
    };
    for (int step = 0; step < 4000; ++step) {
        const int32_t code = codes[random() % std::size(codes)];
        const int slot = static_cast<int>(random() % 1000);
        switch (random() % 8) {
            case 0:
                index.Erase(code);
                model.erase(code);
                break;
            case 1:
                index.Add(code, slot);
                model.emplace(code, slot);
                break;
            case 2:
                if (random() % 50 == 0) {
                    index.Clear();
                    model.clear();
                }
                break;
            default:
                index.Set(code, slot);
                model[code] = slot;
                break;
        }
        agree(index);
    }
    const lettering::TCodeIndex copy = index;
    index.Clear();
    agree(copy);
    EXPECT_EQ(index.Find(0), -1);
    EXPECT_EQ(index.Find(65536), -1);
}
