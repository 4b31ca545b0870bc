// The FIGfont writer: fonts saved as FIGfonts read back through our reader as the same font, keep
// their encoding byte for byte, refuse values that would not read back without touching the
// target, and letter in figlet -W exactly as the engine letters them at full width.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BldEngine.h"
#include "Fixtures.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using fixtures::Figfont;
using fixtures::Glyph;
using fixtures::ReadBytes;
using fixtures::T;
using fixtures::TempDir;
using fixtures::WriteBytes;
using lettering::TBldEngine;
using lettering::TEngineError;
using lettering::Text;

const fs::path kFigletFolder = "/usr/share/figlet";

// The 102 required glyphs of two rows, untagged, in the FIGfont order; the space is hardblanks.
// Each is drawn with its own character, but '@' and '#' (the end marks a writer tries first) with
// 'a' and 'h'; the German ones are numbered.
std::vector<std::vector<std::string>> RequiredGlyphs(char mark = '@') {
    std::vector<std::vector<std::string>> glyphs;
    glyphs.push_back(Glyph({"$$", "$$"}, mark));
    for (char c = '!'; c <= '~'; ++c) {
        const char d = c == '@' ? 'a' : c == '#' ? 'h' : c;
        glyphs.push_back(Glyph({std::string{d, ' '}, std::string{' ', d}}, mark));
    }
    for (char n = '1'; n <= '7'; ++n) glyphs.push_back(Glyph({std::string{'g', n}, "cd"}, mark));
    return glyphs;
}

// A FIGfont in the form the writer gives: every header value, the code tags with their "U+" names,
// the last row of a character with two end marks.
std::string CanonicalFont(const std::string& signature,
                          const std::vector<std::vector<std::string>>& tagged,
                          const std::vector<std::string>& comments = {"first comment",
                                                                      "  second, indented"}) {
    auto glyphs = RequiredGlyphs();
    glyphs.insert(glyphs.end(), tagged.begin(), tagged.end());
    return Figfont(signature + "$ 2 1 4 24 " + std::to_string(comments.size()) + " 0 8192 " +
                       std::to_string(tagged.size() / 2),
                   comments, glyphs);
}

std::unique_ptr<TBldEngine> Load(const std::string& path) {
    auto engine = std::make_unique<TBldEngine>();
    EXPECT_TRUE(engine->LoadFontFile(path)) << path;
    return engine;
}

std::unique_ptr<TBldEngine> LoadBytes(const TempDir& dir, const std::string& name,
                                      const std::string& bytes) {
    WriteBytes(dir.File(name), bytes);
    return Load(dir.File(name));
}

// The longest line a FIGfont holds for the font's glyphs: every row with its end mark, the last
// row of a character (a blank one where it has fewer rows than the font) with two.
int LongestGlyphLine(const TBldEngine& font) {
    size_t longest = 0;
    for (int slot = 0; slot < font.CharCount(); ++slot) {
        if (font.CharTextAt(slot).empty()) continue;
        const auto rows = TBldEngine::SplitCharacterRows(font.CharTextAt(slot));
        for (size_t r = 0; r < rows.size(); ++r)
            longest =
                std::max(longest, rows[r].size() + (r + 1 == font.FFontValues.Height ? 2 : 1));
        if (!rows.empty() && rows.size() < font.FFontValues.Height)
            longest = std::max(longest, rows.front().size() + 2);
    }
    return static_cast<int>(longest);
}

// The same characters (codes, order and rows as drawn), header values and comments. A font read
// back has its file's name and FileExt, and the max length of its glyphs as written.
void ExpectSameFont(const TBldEngine& back, const TBldEngine& font) {
    ASSERT_EQ(back.CharCount(), font.CharCount());
    for (int slot = 0; slot < font.CharCount(); ++slot) {
        ASSERT_EQ(back.CharCodeAt(slot), font.CharCodeAt(slot)) << "slot " << slot;
        ASSERT_EQ(TBldEngine::SplitCharacterRows(back.CharTextAt(slot)),
                  TBldEngine::SplitCharacterRows(font.CharTextAt(slot)))
            << "slot " << slot << ", code " << font.CharCodeAt(slot);
    }
    const auto& a = back.FFontValues;
    const auto& b = font.FFontValues;
    EXPECT_EQ(a.Signature, b.Signature);
    EXPECT_EQ(a.Hardblank, b.Hardblank);
    EXPECT_EQ(a.Height, b.Height);
    EXPECT_EQ(a.Baseline, b.Baseline);
    EXPECT_EQ(a.MaxLength, LongestGlyphLine(font));
    EXPECT_EQ(a.OldLayout, b.OldLayout);
    EXPECT_EQ(a.CommentLines, b.CommentLines);
    EXPECT_EQ(a.PrintDirection, b.PrintDirection);
    EXPECT_EQ(a.FullLayout, b.FullLayout);
    EXPECT_EQ(a.CodetagCount, b.CodetagCount);
    EXPECT_EQ(back.FComments, font.FComments);
}

std::vector<fs::path> InstalledFigfonts() {
    std::vector<fs::path> fonts;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kFigletFolder, ec))
        if (entry.path().extension() == ".flf") fonts.push_back(entry.path());
    std::sort(fonts.begin(), fonts.end());
    return fonts;
}

// ---- figlet ----

std::optional<std::string> FindFiglet() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder) / "figlet";
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return std::nullopt;
}

// figlet's standard output for the text on its standard input.
std::string RunFiglet(const std::string& figlet, const TempDir& dir,
                      const std::vector<std::string>& args, const std::string& input) {
    const std::string in = dir.File("figlet-in"), out = dir.File("figlet-out");
    WriteBytes(in, input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> copies{figlet};
    copies.insert(copies.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, figlet.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << "cannot start " << figlet;
    if (spawned != 0) return "";
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "figlet failed";
    return ReadBytes(out);
}

// figlet prints every row of the font's height; the engine stops at the last row that shows a
// character.
std::string WithoutBlankRowsBelow(std::string text) {
    while (!text.empty()) {
        const size_t start = text.rfind('\n', text.size() - 2);
        const size_t from = start == std::string::npos ? 0 : start + 1;
        if (text.find_first_not_of(" \n", from) != std::string::npos) break;
        text.erase(from);
    }
    return text;
}

// The engine's lettering at full width, left to right, as figlet prints it: UTF-8, LF line ends.
std::string LetteredFullWidth(TBldEngine& engine, const Text& text) {
    engine.FullWidth = true;
    engine.RightToLeft = false;
    std::string out;
    for (char c : fixtures::U8(engine.LetterText(text, false)))
        if (c != '\r') out += c;
    return out;
}

Text PrintableAscii() {
    Text text;
    for (char32_t c = U' '; c <= U'~'; ++c) text += c;
    return text;
}

}  // namespace

TEST(FlfFont, CanonicalFontsSaveByteForByte) {
    // 8-bit with Windows-1252 characters in a row and a comment, UTF-8 flf2a, and tlf2a (UTF-8
    // by its signature, so its rows may be plain ASCII).
    struct Case {
        std::string label;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"Windows-1252", CanonicalFont("flf2a", {{"233  U+00E9"}, Glyph({"\xe9\xe9", "\x80 "})},
                                       {"8-bit \xa9 comment"})},
        {"UTF-8", CanonicalFont("flf2a", {{"9731  U+2603"}, Glyph({"☃█", "▀☃"})})},
        {"tlf2a", CanonicalFont("tlf2a", {{"66000  U+101D0"}, Glyph({"xy", "zw"})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        // figlet takes "tlf2a" from a file named ".tlf" only.
        const std::string extension = c.label == "tlf2a" ? ".tlf" : ".flf";
        auto font = LoadBytes(dir, "in" + extension, c.bytes);
        const std::string out = dir.File("out" + extension);
        font->SaveFontAsFlf(out);
        EXPECT_EQ(ReadBytes(out), c.bytes);
        EXPECT_EQ(font->FFontValues.FileExt, U".flf");
        ExpectSameFont(*Load(out), *font);
    }
}

TEST(FlfFont, RoundTripKeepsCodesOrderAndRows) {
    TempDir dir;
    // Code 0 (moved to slot 0 by the reader), a code tag in hexadecimal, a glyph with rows ending
    // in the font's end mark, a negative code (a translation table), a code past the BMP and a
    // required code given twice.
    auto glyphs = RequiredGlyphs();
    for (const auto& g : std::vector<std::vector<std::string>>{{"300  LATIN"},
                                                               Glyph({"ab", "cd"}),
                                                               {"0  MISSING"},
                                                               Glyph({"??", "??"}),
                                                               {"0x2603  SNOWMAN"},
                                                               Glyph({"@@", "x@"}, '#'),
                                                               {"-7  TABLE"},
                                                               Glyph({"t1", "t2"}),
                                                               {"70000"},
                                                               Glyph({"$x", "y$"}),
                                                               {"65  AGAIN"},
                                                               Glyph({"A2", "A2"})})
        glyphs.push_back(g);
    auto font = LoadBytes(dir, "in.flf", Figfont("flf2a$ 2 1 6 -1 1 1", {"comment"}, glyphs));
    ASSERT_EQ(font->CharCodeAt(0), 0);
    ASSERT_EQ(font->CharCount(), 108);
    const std::string out = dir.File("out.flf");
    font->SaveFontAsFlf(out);

    auto back = Load(out);
    ExpectSameFont(*back, *font);
    // Written as they were read: the font's own end mark wherever no row ends in it.
    for (int slot = 0; slot < font->CharCount(); ++slot)
        EXPECT_EQ(back->CharTextAt(slot), font->CharTextAt(slot)) << "slot " << slot;
    EXPECT_EQ(back->FFontValues.CharDelimiter, U"@");
    EXPECT_EQ(back->GetCharacterText(65), U"A @\r\n A@@");  // the first of the two stays first
    const std::string bytes = ReadBytes(out);
    // No full layout in the font: the header ends with the print direction. The max length is
    // that of the glyphs, not the 6 the font declared.
    EXPECT_EQ(bytes.substr(0, bytes.find('\n')), "flf2a$ 2 1 4 -1 1 1");
    for (const char* line :
         {"\n300  U+012C\nab@\ncd@@\n", "\n0  U+0000\n??@\n", "\n9731  U+2603\n@@#\nx@##\n",
          "\n-7\nt1@\nt2@@\n", "\n70000  U+11170\n", "\n65  U+0041\nA2@\n"})
        EXPECT_NE(bytes.find(line), std::string::npos) << line;

    // A character added in the window before the fallback character: the required characters
    // still come first, and the reader puts code 0 back in slot 0.
    ASSERT_TRUE(font->AddCharacter(-8));
    ASSERT_EQ(font->CharCodeAt(0), -8);
    font->SaveFontAsFlf(out);
    back = Load(out);
    ASSERT_EQ(back->CharCount(), font->CharCount());
    EXPECT_EQ(back->CharCodeAt(0), 0);
    for (int slot = 0; slot < font->CharCount(); ++slot) {
        const int32_t code = font->CharCodeAt(slot);
        EXPECT_EQ(back->GetCharacterText(code), font->GetCharacterText(code)) << code;
    }
}

TEST(FlfFont, MaxLengthIsTheLongestLineOfTheGlyphs) {
    // The fixture declares 40; its glyphs are two wide, so their last rows are four long with
    // their two end marks. An edit that widens a row, or the last row, widens it.
    struct Case {
        std::string label;
        int32_t code;
        Text rows;  // without end marks; empty leaves the font as read
        std::string maxLength;
    };
    const std::vector<Case> cases = {
        {"as read", 'A', U"", "4"},
        {"a wide first row", 'A', U"abcdefg\nab", "8"},
        {"a wide last row", 'B', U"ab\nabcdefg", "9"},
        {"a wide tagged character", 300, U"abcde\nabcde", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        auto glyphs = RequiredGlyphs();
        glyphs.push_back({"300  U+012C"});
        glyphs.push_back(Glyph({"xy", "zw"}, '@'));
        auto font = LoadBytes(dir, "in.flf",
                              Figfont("flf2a$ 2 1 40 0 1 0 0 1", {"no conversion note"}, glyphs));
        if (!c.rows.empty()) font->SetCharacterText(c.code, c.rows);
        const std::string out = dir.File("out.flf");
        font->SaveFontAsFlf(out);
        const std::string bytes = ReadBytes(out);
        EXPECT_EQ(bytes.substr(0, bytes.find('\n')), "flf2a$ 2 1 " + c.maxLength + " 0 1 0 0 1");
        // The comments go out as they are: a FIGfont gets no note of a conversion.
        EXPECT_EQ(Load(out)->FComments, std::vector<Text>{U"no conversion note"});
        EXPECT_EQ(bytes.find("conversion from"), std::string::npos);
    }
}

TEST(FlfFont, EndMarksAreChosenSoThatTheReaderGetsEveryRowBack) {
    TempDir dir;
    const std::string out = dir.File("out.flf");
    // "A" drawn with rows that end in the font's end mark.
    auto fontWithA = [](char mark, std::vector<std::string> rows) {
        auto glyphs = RequiredGlyphs(mark);
        glyphs['A' - ' '] = std::move(rows);
        return Figfont("flf2a$ 2 1 4 0 0", {}, glyphs);
    };
    // With "@" the font's end mark, "A" gets another one. Its first row, a number, then holds
    // none of the font's end mark, but the required characters are read without code tags, by
    // figlet as by our reader; nor does a first row in the form of a hexadecimal tag matter.
    auto font = LoadBytes(dir, "number.flf", fontWithA('#', {"12 #", "x@##"}));
    font->FFontValues.CharDelimiter = U"@";
    font->SetCharacterText('B', U"0x1\nab");
    font->SaveFontAsFlf(out);
    auto back = Load(out);
    ExpectSameFont(*back, *font);
    EXPECT_EQ(back->GetCharacterText('A'), U"12 #\r\nx@##");
    EXPECT_EQ(TBldEngine::SplitCharacterRows(back->GetCharacterText('B')),
              (std::vector<Text>{U"0x1", U"ab"}));
    EXPECT_EQ(back->FFontValues.CharDelimiter, U"@");

    // Otherwise only the character that needs it gets another end mark.
    font = LoadBytes(dir, "mark.flf", fontWithA('@', {"1@#", "x@##"}));
    font->SaveFontAsFlf(out);
    back = Load(out);
    ExpectSameFont(*back, *font);
    EXPECT_EQ(back->FFontValues.CharDelimiter, U"@");
    EXPECT_EQ(back->GetCharacterText('A'), U"1@#\r\nx@##");
    EXPECT_EQ(back->GetCharacterText('B'), U"B @\r\n B@@");
}

TEST(FlfFont, EncodingFollowsTheFontAndItsCharacters) {
    TempDir dir;
    const std::string out = dir.File("out.flf");
    // An 8-bit font given a character Windows-1252 lacks is written in UTF-8.
    auto font = LoadBytes(dir, "8bit.flf",
                          CanonicalFont("flf2a", {{"233  U+00E9"}, Glyph({"\xe9\xe9", "ab"})}));
    font->SetCharacterText('A', U"☃ \r\n ☃");
    font->SaveFontAsFlf(out);
    EXPECT_NE(ReadBytes(out).find("\n☃ @\n ☃@@\n"), std::string::npos);
    EXPECT_NE(ReadBytes(out).find("\n\xc3\xa9\xc3\xa9@\n"), std::string::npos);
    ExpectSameFont(*Load(out), *font);

    // Windows-1252 bytes that happen to be UTF-8 ("Ã©" is C3 A9) would read back as "é": such a
    // font is written in UTF-8. The original told itself apart by a byte in a code tag's name.
    font = LoadBytes(dir, "lookalike.flf",
                     CanonicalFont("flf2a", {{"161  \xa1"}, Glyph({"\xc3\xa9", "ab"})}));
    ASSERT_EQ(TBldEngine::SplitCharacterRows(font->GetCharacterText(161)).front(), U"Ã©");
    font->SaveFontAsFlf(out);
    ExpectSameFont(*Load(out), *font);

    // A font read as UTF-8 stays UTF-8 when nothing in it needs more than Latin-1.
    font =
        LoadBytes(dir, "utf8.flf", CanonicalFont("flf2a", {{"9731  U+2603"}, Glyph({"é☃", "ab"})}));
    font->SetCharacterText(9731, U"é \r\nab");
    font->SaveFontAsFlf(out);
    EXPECT_NE(ReadBytes(out).find("\n\xc3\xa9 @\n"), std::string::npos);
    ExpectSameFont(*Load(out), *font);

    // XML fonts as their declaration says: ISO-8859-1 gives an 8-bit FIGfont, UTF-8 a UTF-8 one.
    font = LoadBytes(dir, "latin.flf",
                     CanonicalFont("flf2a", {{"233  U+00E9"}, Glyph({"\xe9\xe9", "ab"})}));
    const std::string xml = dir.File("latin.xml");
    font->SaveFontAsXml(xml);
    std::string xmlBytes = ReadBytes(xml);
    ASSERT_NE(xmlBytes.find("encoding=\"ISO-8859-1\""), std::string::npos);
    for (const auto& [declaration, row] :
         {std::pair<std::string, std::string>{"ISO-8859-1", "\n\xe9\xe9@\n"},
          {"UTF-8", "\n\xc3\xa9\xc3\xa9@\n"}}) {
        SCOPED_TRACE(declaration);
        std::string bytes = xmlBytes;
        if (declaration == "UTF-8") {
            bytes.replace(bytes.find("ISO-8859-1"), 10, declaration);
            bytes = fixtures::U8(lettering::DecodeCp1252(bytes));
        }
        font = LoadBytes(dir, "declared.xml", bytes);
        font->SaveFontAsFlf(out);
        EXPECT_NE(ReadBytes(out).find(row), std::string::npos);
        ExpectSameFont(*Load(out), *font);
    }
}

TEST(FlfFont, MissingRequiredCharactersAreDrawnAsTheFallback) {
    TempDir dir;
    // An XML font made here with a few characters: one past Latin-1, and code 0, the character
    // drawn for codes the font lacks.
    auto made = LoadBytes(dir, "few.flf",
                          Figfont("flf2a$ 2 1 5 0 0 0 64 3", {},
                                  {Glyph({"$$", "$$"}),
                                   {"65"},
                                   Glyph({"/\\", "||"}),
                                   {"9731"},
                                   Glyph({"☃☃", "██"}),
                                   {"0"},
                                   Glyph({"?", "?"})}));
    ASSERT_EQ(made->CharCount(), 4);
    const std::string xml = dir.File("few.xml");
    made->SaveFontAsXml(xml);
    auto font = Load(xml);
    font->FFontValues.Signature = U"flx2a";  // as the font editor writes it
    const std::string out = dir.File("few-out.flf");
    font->SaveFontAsFlf(out);

    auto back = Load(out);
    ASSERT_EQ(back->CharCount(), 104);
    EXPECT_EQ(back->CharCodeAt(0), 0);
    EXPECT_EQ(back->CharCodeAt(1), 32);
    EXPECT_EQ(back->CharCodeAt(103), 9731);
    EXPECT_EQ(back->FFontValues.Signature, U"flf2a");
    EXPECT_EQ(back->FFontValues.CodetagCount, 2);
    EXPECT_EQ(back->FComments, font->FComments);
    // Every required code letters as before: its own character or the fallback.
    for (int32_t code : {0, 32, 65, 66, 126, 223, 9731})
        EXPECT_EQ(back->GetCharacterText(code), font->GetCharacterText(code)) << code;
    EXPECT_EQ(back->GetCharacterText('B'), U"?@\r\n?@@");
}

TEST(FlfFont, ValuesThatWouldNotReadBackAreRefused) {
    struct Case {
        std::string label;
        std::function<void(TBldEngine&)> change;
        std::string message;  // part of the error's text
    };
    const std::vector<Case> cases = {
        {"height 0", [](TBldEngine& e) { e.FFontValues.Height = 0; }, "height of 0"},
        {"blank hardblank", [](TBldEngine& e) { e.FFontValues.Hardblank = U' '; },
         "hardblank is a blank"},
        {"control hardblank", [](TBldEngine& e) { e.FFontValues.Hardblank = U'\t'; },
         "is a control"},
        {"C1 control hardblank", [](TBldEngine& e) { e.FFontValues.Hardblank = 0x85; },
         "is a control"},
        {"hardblank outside ASCII in UTF-8",
         [](TBldEngine& e) {
             e.FFontValues.Hardblank = U'¤';
             e.SetCharacterText('A', U"☃");
         },
         "not an ASCII character"},
        {"comment with a line break", [](TBldEngine& e) { e.FComments.push_back(U"a\nb"); },
         "comment line 3 contains a line break"},
        {"comment with NUL", [](TBldEngine& e) { e.FComments.push_back(Text(1, U'\0')); },
         "comment line 3 contains a NUL"},
        {"row with NUL", [](TBldEngine& e) { e.SetCharacterText('A', Text(U"a\0b", 3)); },
         "row 1 of the character with code 65 contains a NUL"},
        {"more rows than the height", [](TBldEngine& e) { e.SetCharacterText('A', U"a\nb\nc"); },
         "more rows than the font height 2"},
        {"row too long", [](TBldEngine& e) { e.SetCharacterText('A', Text(300, U'x')); },
         "row 1 of the character with code 65 is 301 characters long"},
        {"no characters",
         [](TBldEngine& e) {
             for (int32_t code = 32; code <= 126; ++code) e.RemoveCharacterAt(e.IndexOfCode(code));
             for (int32_t code : {196, 214, 220, 223, 228, 246, 252})
                 e.RemoveCharacterAt(e.IndexOfCode(code));
         },
         "has no characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        auto font = LoadBytes(dir, "in.flf", CanonicalFont("flf2a", {}));
        font->FFontValues.FileExt = U".xml";
        const std::string out = dir.File("out.flf");
        WriteBytes(out, "the old file");
        c.change(*font);
        try {
            font->SaveFontAsFlf(out);
            ADD_FAILURE() << "saved";
        } catch (const TEngineError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("The font cannot be saved as FIGfont: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
        EXPECT_EQ(ReadBytes(out), "the old file");
        EXPECT_EQ(font->FFontValues.FileExt, U".xml");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
    }
}

TEST(FlfFont, AFileThatCannotBeWrittenLeavesTheTargetAlone) {
    TempDir dir;
    auto font = LoadBytes(dir, "in.xml.flf", CanonicalFont("flf2a", {}));
    font->FFontValues.FileExt = U".xml";
    const std::string missingFolder = dir.File("no-such-folder/out.flf");
    EXPECT_THROW(font->SaveFontAsFlf(missingFolder), TEngineError);
    EXPECT_FALSE(fs::exists(missingFolder));

    const std::string folder = dir.File("a-folder.flf");
    fs::create_directory(folder);
    WriteBytes(folder + "/inside", "kept");
    EXPECT_THROW(font->SaveFontAsFlf(folder), TEngineError);
    EXPECT_EQ(ReadBytes(folder + "/inside"), "kept");
    // Nothing half written beside the targets; the font is still the XML font it was.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
    EXPECT_EQ(font->FFontValues.FileExt, U".xml");
}

TEST(FlfFont, EveryInstalledFigfontReadsBackTheSame) {
    const auto fonts = InstalledFigfonts();
    if (fonts.empty()) GTEST_SKIP() << "no FIGfonts in " << kFigletFolder;
    TempDir dir;
    for (const auto& path : fonts) {
        SCOPED_TRACE(path.string());
        auto font = Load(path.string());
        const std::string out = dir.File(path.filename().string());
        font->SaveFontAsFlf(out);
        auto back = Load(out);
        ExpectSameFont(*back, *font);
        EXPECT_EQ(back->FFontValues.FontName, font->FFontValues.FontName);
    }
}

TEST(FlfFont, FigletLettersSavedFontsAsTheEngineDoesAtFullWidth) {
    const auto figlet = FindFiglet();
    if (!figlet) GTEST_SKIP() << "figlet is not installed";
    TempDir dir;
    const Text text = PrintableAscii();
    for (const auto& path : InstalledFigfonts()) {
        SCOPED_TRACE(path.string());
        auto font = Load(path.string());
        const std::string out = dir.File(path.filename().string());
        font->SaveFontAsFlf(out);
        const std::string lettered = RunFiglet(
            *figlet, dir, {"-W", "-L", "-w", "100000", "-f", out}, fixtures::U8(text) + "\n");
        EXPECT_EQ(WithoutBlankRowsBelow(lettered), LetteredFullWidth(*font, text));
    }

    // An XML font with a character past Latin-1, lettered from UTF-8 input; it lacks "B", drawn
    // with its code-0 character.
    auto made = LoadBytes(dir, "snow.flf",
                          Figfont("flf2a# 3 2 6 0 1 0 128 3", {"made for the test"},
                                  {Glyph({"##", "##", "##"}),
                                   {"65"},
                                   Glyph({" /\\ ", "/--\\", "    "}),
                                   {"9731"},
                                   Glyph({" ☃ ", "███", "▀ ▀"}),
                                   {"0"},
                                   Glyph({"?", " ", "?"})}));
    made->SaveFontAsXml(dir.File("snow.xml"));
    auto xml = Load(dir.File("snow.xml"));
    const std::string out = dir.File("snow-saved.flf");
    xml->SaveFontAsFlf(out);
    const std::string lettered =
        RunFiglet(*figlet, dir, {"-W", "-C", "utf8", "-w", "100000", "-f", out}, "A☃ BA☃\n");
    const std::string expected = LetteredFullWidth(*xml, U"A☃ BA☃");
    EXPECT_EQ(WithoutBlankRowsBelow(lettered), expected);
    EXPECT_NE(expected.find("███"), std::string::npos);
    EXPECT_NE(expected.find("?"), std::string::npos);
}

// figlet reads the signature "tlf2a" only from a file named ".tlf" (in UTF-8) and "flf2a" from
// any other: the signature written follows the file name, whatever the font was read with.
TEST(FlfFont, SignatureFollowsTheFileName) {
    struct Case {
        std::string in, out;  // file names
        std::string signature;
        std::string row;  // the first row of the tagged character as written
        bool figlet;      // figlet -C utf8 letters the written file as the engine does
    };
    const std::string tlf = CanonicalFont("tlf2a", {{"9731  U+2603"}, Glyph({"☃█", "▀☃"})});
    const std::string latin = CanonicalFont("flf2a", {{"233  U+00E9"}, Glyph({"\xe9\xe9", "ab"})});
    const std::vector<std::pair<Case, std::string>> cases = {
        {{"in.tlf", "out.flf", "flf2a", "\n☃█@\n", true}, tlf},
        {{"in.tlf", "out.tlf", "tlf2a", "\n☃█@\n", true}, tlf},
        {{"in.flf", "out.tlf", "tlf2a", "\n\xc3\xa9\xc3\xa9@\n", true}, latin},
        // figlet takes neither the upper-case name nor, with -C utf8, the 8-bit rows.
        {{"in.tlf", "out.FLF", "flf2a", "\n☃█@\n", false}, tlf},
        {{"in.flf", "out.flf", "flf2a", "\n\xe9\xe9@\n", false}, latin},
    };
    const auto figlet = FindFiglet();
    for (const auto& [c, bytes] : cases) {
        SCOPED_TRACE(c.in + " to " + c.out);
        TempDir dir;
        auto font = LoadBytes(dir, c.in, bytes);
        const std::string out = dir.File(c.out);
        font->SaveFontAsFlf(out);
        const std::string written = ReadBytes(out);
        EXPECT_EQ(written.substr(0, 6), c.signature + "$");
        EXPECT_NE(written.find(c.row), std::string::npos);
        auto back = Load(out);
        for (int slot = 0; slot < font->CharCount(); ++slot)
            ASSERT_EQ(back->CharTextAt(slot), font->CharTextAt(slot)) << "slot " << slot;
        if (figlet && c.figlet) {
            const Text text = U"AB" + Text(1, font->CharCodeAt(font->CharCount() - 1));
            const std::string lettered =
                RunFiglet(*figlet, dir, {"-W", "-C", "utf8", "-w", "1000", "-f", out},
                          fixtures::U8(text) + "\n");
            EXPECT_EQ(WithoutBlankRowsBelow(lettered), LetteredFullWidth(*font, text));
        }
    }
}

// A hardblank that is a control character is refused, unless the font was read with it: npm
// figlet's "Pyramid" has the byte 0x81, which figlet reads, and it goes back as that byte.
TEST(FlfFont, AControlHardblankTheFontWasReadWithIsWrittenBack) {
    for (const char hardblank : {'\x81', '\x01'}) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(hardblank)));
        std::string bytes = CanonicalFont("flf2a", {{"233  U+00E9"}, Glyph({"\xe9$", "ab"})});
        std::replace(bytes.begin(), bytes.end(), '$', hardblank);
        TempDir dir;
        auto font = LoadBytes(dir, "pyramid.flf", bytes);
        ASSERT_EQ(font->FFontValues.Hardblank, static_cast<unsigned char>(hardblank));
        const std::string out = dir.File("out.flf");
        font->SaveFontAsFlf(out);
        EXPECT_EQ(ReadBytes(out), bytes);

        // Another control character the font was not read with is still refused.
        font->FFontValues.Hardblank = U'\t';
        EXPECT_THROW(font->SaveFontAsFlf(out), TEngineError);
        EXPECT_EQ(ReadBytes(out), bytes);
    }
}
