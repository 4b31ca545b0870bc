// glyfor-letter against figlet itself, when figlet is installed: every font of its folder, a set
// of texts and the option combinations of figlet's manual must print byte for byte what figlet
// prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FigletLayout.h"
#include "Fixtures.h"
#include "ProcessRun.h"
#include "Text.h"
#include "TextUtil.h"
#include "ZipFixture.h"

namespace {

using fixtures::RunProcess;
using fixtures::RunResult;
using fixtures::TempDir;

constexpr const char* kFigletFolder = "/usr/share/figlet";

bool FigletInstalled() {
    TempDir dir;
    return RunProcess("figlet", {"-I1"}, "", dir).exitCode == 0 &&
           std::filesystem::is_directory(kFigletFolder);
}

// Several lines, blank lines, blanks at both ends, a tab, control characters, CR LF, words longer
// than any width, smushing pairs, and Latin-1 (bytes, as figlet reads its input).
const std::string kText =
    "Hello, World!\n"
    "The quick brown fox jumps over the lazy dog; PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS.\n"
    "\n"
    "  lead and trail  \n"
    "\tTab\x01\x7f ctl\r\nCRLF\n"
    "[]{}()<>/\\|_ -- ~~ $$ @@ ##\n"
    "Supercalifragilisticexpialidocious-antidisestablishmentarianism x\n"
    "one two\nthree\n four five\nsix\n\n\n"
    "a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 9";
const std::string kLatin1 = "\xc4\xd6\xdc \xe4\xf6\xfc\xdf \xe9\xe8\xea \xa9\xae\xa0\xff\n";
const std::string kUtf8 =
    "caf\xc3\xa9 \xc3\xbc"
    "ber \xe2\x82\xac \xf0\x9f\x98\x80\n";

// Fonts of figlet's folder. Those whose rows hold bytes that are not UTF-8 are read by figlet
// partly from memory it never set (it reads rows as UTF-8 and keeps what a buffer held before),
// so their characters outside ASCII are not compared.
struct FigletFont {
    std::string name;
    bool utf8Rows;
};

std::vector<FigletFont> FigletFonts() {
    std::vector<FigletFont> fonts;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(kFigletFolder, ec)) {
        if (entry.path().extension() != ".flf") continue;
        fonts.push_back({entry.path().stem().string(),
                         lettering::IsValidUtf8(fixtures::ReadBytes(entry.path().string()))});
    }
    std::sort(fonts.begin(), fonts.end(),
              [](const FigletFont& a, const FigletFont& b) { return a.name < b.name; });
    return fonts;
}

class FigletCompatTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!FigletInstalled()) GTEST_SKIP() << "figlet is not installed";
    }

    // Both programs with the same arguments and input: the same output and exit code.
    void ExpectSame(const std::vector<std::string>& args, const std::string& input,
                    const std::vector<std::string>& environment = {}) {
        const RunResult figlet = RunProcess("figlet", args, input, dir_, environment);
        const RunResult ours = RunProcess(GLYFOR_LETTER, args, input, dir_, environment);
        std::string shown;
        for (const std::string& arg : args) shown += " " + arg;
        EXPECT_EQ(ours.exitCode == 0, figlet.exitCode == 0) << "options:" << shown << ours.err;
        if (ours.out == figlet.out) return;
        // Only the first line that differs: the whole lettering is too long to read.
        size_t at = 0;
        while (at < ours.out.size() && at < figlet.out.size() && ours.out[at] == figlet.out[at])
            ++at;
        const size_t line =
            ours.out.rfind('\n', at) == std::string::npos ? 0 : ours.out.rfind('\n', at) + 1;
        const auto lineAt = [line](const std::string& text) {
            return text.substr(line, text.find('\n', line) - line);
        };
        ADD_FAILURE() << "options:" << shown << "\nfirst difference in the line at byte " << line
                      << "\nfiglet:        " << lineAt(figlet.out)
                      << "\nglyfor-letter: " << lineAt(ours.out);
    }

    TempDir dir_;
};

class FigletOptionsTest : public FigletCompatTest,
                          public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(FigletOptionsTest, EveryFontPrintsWhatFigletPrints) {
    const std::vector<std::string>& options = GetParam();
    // -D and control files turn ASCII into other characters.
    const bool keepsAscii = std::find(options.begin(), options.end(), "-D") == options.end() &&
                            std::find(options.begin(), options.end(), "-C") == options.end();
    for (const FigletFont& font : FigletFonts()) {
        std::vector<std::string> args{"-f", font.name};
        args.insert(args.end(), options.begin(), options.end());
        if (font.utf8Rows || keepsAscii) ExpectSame(args, kText);
        if (font.utf8Rows) {
            ExpectSame(args, kLatin1);
            ExpectSame(args, kUtf8);
        }
    }
}

// The layouts (-s -S -k -W -o and -m with each rule alone and together), justification, direction,
// paragraphs, German, widths from the smallest to figlet's largest use, joined options and
// control files with their input modes.
INSTANTIATE_TEST_SUITE_P(
    Options, FigletOptionsTest,
    ::testing::Values(
        std::vector<std::string>{}, std::vector<std::string>{"-s"}, std::vector<std::string>{"-S"},
        std::vector<std::string>{"-k"}, std::vector<std::string>{"-W"},
        std::vector<std::string>{"-o"}, std::vector<std::string>{"-m0"},
        std::vector<std::string>{"-m-1"}, std::vector<std::string>{"-m-2"},
        std::vector<std::string>{"-m", "1"}, std::vector<std::string>{"-m2"},
        std::vector<std::string>{"-m4"}, std::vector<std::string>{"-m8"},
        std::vector<std::string>{"-m16"}, std::vector<std::string>{"-m32"},
        std::vector<std::string>{"-m63"}, std::vector<std::string>{"-c"},
        std::vector<std::string>{"-r"}, std::vector<std::string>{"-l", "-x"},
        std::vector<std::string>{"-R"}, std::vector<std::string>{"-R", "-L"},
        std::vector<std::string>{"-Rc"}, std::vector<std::string>{"-Rl", "-w", "30"},
        std::vector<std::string>{"-p"}, std::vector<std::string>{"-p", "-n"},
        std::vector<std::string>{"-D"}, std::vector<std::string>{"-D", "-E"},
        std::vector<std::string>{"-w", "1"}, std::vector<std::string>{"-w", "2"},
        std::vector<std::string>{"-R", "-w", "3"}, std::vector<std::string>{"-w", "20"},
        std::vector<std::string>{"-w250"}, std::vector<std::string>{"-w", "100000"},
        std::vector<std::string>{"-t"}, std::vector<std::string>{"-kcR"},
        std::vector<std::string>{"-p", "-w", "30", "-c"},
        std::vector<std::string>{"-Wr", "-w", "60"}, std::vector<std::string>{"-oR", "-w", "50"},
        std::vector<std::string>{"-C", "utf8"}, std::vector<std::string>{"-C", "8859-2.flc"},
        std::vector<std::string>{"-C", "upper", "-C", "646-de"},
        std::vector<std::string>{"-C", "upper", "-N"}, std::vector<std::string>{"-C", "hz"},
        std::vector<std::string>{"-C", "jis0201"}, std::vector<std::string>{"-C", "frango"}));

// The message words in place of the input: joined by blanks, an empty word a line break, options
// among the words, "--" ending the options.
TEST_F(FigletCompatTest, MessageWordsAsFigletJoinsThem) {
    const std::vector<std::vector<std::string>> cases = {
        {"Hello", "World"},   {"a", "", "b"},
        {"", "a", ""},        {"", ""},
        {"a", "", "", "b"},   {""},
        {"-p", "a", "", "b"}, {"ab", "-k", "cd"},
        {"--", "-k", "x"},    {"-w", "30", "one", "two", "three", "four", "five", "six"}};
    for (const auto& args : cases) ExpectSame(args, "ignored\n");
}

// Font lookup: the name with or without its suffix, in the font folder (-d, FIGLET_FONTDIR) or
// as a path; a zipped font; figlet's information codes.
TEST_F(FigletCompatTest, FindsFontsAsFigletDoes) {
    std::filesystem::create_directories(dir_.Path() / "fonts");
    std::filesystem::copy_file(std::string(kFigletFolder) + "/small.flf",
                               dir_.Path() / "fonts" / "mine.flf");
    ASSERT_TRUE(fixtures::WriteZip(
        dir_.File("fonts/zipped.flf"),
        {{"inside.flf", fixtures::ReadBytes(std::string(kFigletFolder) + "/slant.flf")}}));
    // Names that are found but do not read as fonts: an empty file, a folder.
    fixtures::WriteBytes(dir_.File("fonts/empty.flf"), "");
    std::filesystem::create_directories(dir_.Path() / "fonts" / "folder.flf");
    const std::string folder = dir_.File("fonts");
    const std::vector<std::vector<std::string>> cases = {
        {"-f", "small"},
        {"-f", "small.flf"},
        {"-f", "SMALL.FLF"},
        {"-fsmall", "-k"},
        {"-f", std::string(kFigletFolder) + "/big"},
        {"-f", std::string(kFigletFolder) + "/big.flf"},
        {"-d", folder, "-f", "mine"},
        {"-d", folder, "-f", "zipped"},
        {"-d", folder, "-f", "small"},
        {"-f", folder + "/mine"},
        {"-d", folder, "-f", "empty"},
        {"-d", folder, "-f", "folder"},
        {"-I1"},
        {"-I2"},
        {"-d", folder, "-I2"},
        {"-I3"},
        {"-f", "small.flf", "-I3"},
        {"-I4"},
        {"-w", "123", "-I", "4"},
        {"-I5"},
        {"-I6"},
    };
    for (const auto& args : cases) ExpectSame(args, "Hello there\n");
    ExpectSame({"-f", "mine"}, "Hello\n", {"FIGLET_FONTDIR=" + folder});
}

// Fonts the project writes itself: a .tlf font drawn in UTF-8 with characters outside ASCII in
// its smushing rules' way, a font with code-tagged characters (hex, octal, negative, a later one
// replacing an earlier one), a ragged character, and a font that ends without a line end.
TEST_F(FigletCompatTest, OwnFontsAsFigletReadsThem) {
    using fixtures::Figfont;
    using fixtures::Glyph;
    std::vector<std::vector<std::string>> glyphs;
    for (char c = ' '; c <= '~'; ++c) {
        if (c == ' ')
            glyphs.push_back(Glyph({"$$", "$$", "$$"}));
        else if (c == 'A')
            glyphs.push_back(Glyph({"\xe2\x94\x80_", "|\xc4\xaf", "_/"}));  // ─_ |į _/
        else if (c == 'B')
            glyphs.push_back(Glyph({"\xe2\x96\x88\xe2\x96\x88", "_\\", " "}));  // ██
        else
            glyphs.push_back(Glyph({std::string(1, c) + "_", "/" + std::string(1, c), "\\_"}));
    }
    for (int i = 0; i < 7; ++i) glyphs.push_back(Glyph({"GG", "GG", "GG"}));
    std::vector<std::vector<std::string>> tagged = glyphs;
    tagged.push_back({"0x100 hex"});
    tagged.push_back(Glyph({"<>", "()", "[]"}));
    tagged.push_back({"0400 octal, the same code: it replaces the one before"});
    tagged.push_back(Glyph({"{}", "\\/", "/\\"}));
    tagged.push_back({"-2 negative"});
    tagged.push_back(Glyph({"--", "--", "--"}));
    tagged.push_back({"0 the missing character"});
    tagged.push_back(Glyph({"??", "??", "??"}));
    tagged.push_back({"300 ragged"});
    tagged.push_back(Glyph({"abc", "d", "efgh"}));
    fixtures::WriteBytes(dir_.File("uni.tlf"), Figfont("tlf2a$ 3 2 8 0 0 0 191", {}, glyphs));
    std::string tail = Figfont("flf2a$ 3 2 8 15 1 0", {"comment"}, tagged);
    tail.pop_back();
    fixtures::WriteBytes(dir_.File("tagged.flf"), tail);
    const std::string text = "ABBA CAB\nA\x80\xb9 \xc4\xac\xc4\x80?\n";
    for (const std::string& font : {dir_.File("uni.tlf"), dir_.File("uni"), dir_.File("tagged")}) {
        for (const std::vector<std::string>& options : {std::vector<std::string>{},
                                                        {"-S"},
                                                        {"-m", "2"},
                                                        {"-m", "4"},
                                                        {"-k"},
                                                        {"-R"},
                                                        {"-C", "utf8"},
                                                        {"-w", "12"}}) {
            std::vector<std::string> args{"-f", font};
            args.insert(args.end(), options.begin(), options.end());
            ExpectSame(args, text);
        }
    }
}

// A font of three rows whose characters hold the rows figlet's reading treats in its own ways, the
// others plain, every character's rows equally long (figlet reads past the end of a shorter row).
// The rows are given whole, with their end marks and line ends: a NUL inside a row, a NUL written
// the long way (three bytes), forms of two to four bytes, an end mark beyond ASCII, CR LF and a
// tab before the line feed, a row of 254 bytes; with longRows also a row of 255 bytes after a
// longer ASCII row (figlet's buffer shows that row's cells past the shorter row's) and a row over
// 255 bytes (its rest is the next row). Then `extra` (characters tagged with codes), and `last`,
// which ends the file without a line feed.
std::string EdgeRowsFont(bool longRows, const std::string& extra, const std::string& last) {
    const auto rows = [](std::initializer_list<std::string> list) {
        std::string s;
        for (const std::string& row : list) s += row + "\n";
        return s;
    };
    std::string e100;
    for (int i = 0; i < 100; ++i) e100 += "\xc3\xa9";
    std::string font = "flf2a$ 3 2 16 0 1\nrows at the edges of figlet's buffer\n";
    for (char c = ' '; c <= '~'; ++c) {
        const std::string cell(1, c);
        if (c == 'A') {
            font += rows({"xx@", std::string("yy@\0zz@", 7), "aa@@"});
        } else if (c == 'B') {
            font += rows({"pppp@\xe0\x80\x80q@", "b\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80@",
                          "\xf0\x9f\x98\x80\xe2\x82\xac\xc3\xa9" "b@@"});
        } else if (c == 'C') {
            const std::string snowmen = "\xe2\x98\x83\xe2\x98\x83";
            font += rows({"c\xe2\x98\x83", "c" + snowmen, "c" + snowmen});
        } else if (c == 'D') {
            font += rows({"d @\r", "dd@\t\r", " d@@ \r"});
        } else if (c == 'E') {
            font += rows({e100 + std::string(52, 'e') + "@", std::string(152, 'e') + "@",
                          std::string(152, 'E') + "@@"});
        } else if (c == 'F' && longRows) {
            // The second row's 256th byte is lost; its line feed is the third row.
            font += rows({std::string(230, 'f') + std::string(10, 'F') + "@",
                          e100 + std::string(55, 'h') + "@"});
        } else if (c == 'G' && longRows) {
            // Its first 255 bytes are a row, the 256th is lost, the rest is the next row.
            font += rows({std::string(200, 'g') + std::string(100, '\xe9') + "@", "gg@@"});
        } else {
            font += rows({cell + "_@", "/" + cell + "@", "\\_@@"});
        }
    }
    for (int i = 0; i < 7; ++i) font += rows({"GG@", "GG@", "GG@@"});
    return font + extra + last;
}

const std::string kSnowman = "0x2603 snowman\n\xe2\x98\x83@\n\xe2\x98\x83@\n\xe2\x98\x83@@\n";
// Forms of five and six bytes, which figlet's reader takes (figlet's smushing does not: they are
// not lettered in the comparisons).
const std::string kLongForms =
    "0x2605 five and six bytes\n\xf8\x88\x80\x80\x80@\n\xfc\x84\x80\x80\x80\x80@\nx@@\n";
const std::string kEndsInTheRow = "300 the file ends in its second row\nab@\ncd\xff";

// The rows figlet's reading takes at the edges of its buffer, against figlet itself: a font whose
// rows are read up to their ends, and one whose long rows have figlet's buffers converted whole.
TEST_F(FigletCompatTest, RowsAtTheEdgesOfTheBufferAsFigletReadsThem) {
    fixtures::WriteBytes(dir_.File("edges.flf"), EdgeRowsFont(false, kSnowman, kEndsInTheRow));
    fixtures::WriteBytes(dir_.File("long.flf"), EdgeRowsFont(true, kSnowman, kEndsInTheRow));
    // Not right to left with the long rows: their character is ragged (its rows are of different
    // lengths), which figlet justifies in a way of its own.
    for (const char* font : {"edges.flf", "long.flf"})
        for (const std::vector<std::string>& options :
             {std::vector<std::string>{}, {"-S"}, {"-W"}, {"-R"}, {"-C", "utf8"}})
            for (const char* text : {"ABCDEFGH A?B\n", "EH FG\n", "\xe2\x98\x83" "A\xc4\xac\n"}) {
                if (font == std::string("long.flf") && options == std::vector<std::string>{"-R"})
                    continue;
                std::vector<std::string> args{"-f", dir_.File(font), "-w", "2000"};
                args.insert(args.end(), options.begin(), options.end());
                ExpectSame(args, text);
            }
}

// A font whose rows are UTF-8 up to their ends is read a row at a time up to its end; a row that
// is not makes the whole font be read again with figlet's buffers converted whole. Both readings
// give the same characters, which figlet's compares whole buffers to make sure of.
TEST(FigletFontReading, RowsReadUpToTheirEndsAsFromWholeBuffers) {
    const std::string notUtf8 = "0x2604 not UTF-8\n\xff@\nx@\nx@@\n";
    for (const std::string& last : {kEndsInTheRow, std::string("301\nab@\ncd@\nef@@\n")}) {
        lettering::TFigletFont byRows, whole;
        std::string failure;
        ASSERT_TRUE(byRows.Read(EdgeRowsFont(false, kSnowman + kLongForms, last), failure));
        ASSERT_TRUE(
            whole.Read(EdgeRowsFont(false, kSnowman + kLongForms + notUtf8, last), failure));
        std::vector<lettering::TFigletCode> codes{0x2603, 300, 301, 0x2605, -1};
        for (lettering::TFigletCode code = ' '; code <= '~'; ++code) codes.push_back(code);
        for (lettering::TFigletCode code : lettering::FigGermanCodes) codes.push_back(code);
        int visible = 0;
        for (lettering::TFigletCode code : codes) {
            const auto& a = byRows.Glyph(code);
            const auto& b = whole.Glyph(code);
            EXPECT_EQ(a.Width, b.Width) << code;
            for (int r = 0; r < 3; ++r) {
                const auto& rowA = byRows.Row(a, r);
                const auto& rowB = whole.Row(b, r);
                EXPECT_EQ(byRows.Cells(rowA), whole.Cells(rowB)) << "code " << code << " row " << r;
                EXPECT_EQ(rowA.FirstVisible, rowB.FirstVisible) << code;
                EXPECT_EQ(rowA.LastVisible, rowB.LastVisible) << code;
                visible += rowA.LastVisible >= 0;
            }
        }
        // The rows are the font's, not the missing character's.
        EXPECT_GT(visible, 250);
    }
    // Cells as figlet's reader makes them, a NUL written the long way ending the row.
    lettering::TFigletFont font;
    std::string failure;
    ASSERT_TRUE(font.Read(EdgeRowsFont(false, kSnowman + kLongForms, kEndsInTheRow), failure));
    const auto cells = [&](lettering::TFigletCode code, int row) {
        return font.Cells(font.Row(font.Glyph(code), row));
    };
    EXPECT_EQ(cells('A', 1), U"yy");
    EXPECT_EQ(cells('B', 0), U"pppp");
    EXPECT_EQ(cells('B', 1), U"b\u00e9\u20ac\U0001F600");
    EXPECT_EQ(cells(0x2605, 0), std::u32string(1, 0x200000));
    EXPECT_EQ(cells(0x2605, 1), std::u32string(1, 0x4000000));
    EXPECT_EQ(cells('C', 2), U"c");
    EXPECT_EQ(cells('D', 2), U" d");
    EXPECT_EQ(cells(0x2603, 2), U"\u2603");
    EXPECT_EQ(cells(300, 0), U"ab");
    EXPECT_EQ(cells(300, 1), U"");
    EXPECT_EQ(font.Glyph('E').Width, 152);
}

// figlet's output handed on line by line as characters is its output in bytes decoded line by
// line: with blanks in front (centred, right), hardblanks, cells beyond ASCII, and cells past
// U+10FFFF (five and six bytes), whose bytes decode otherwise, at several widths, both ways.
TEST(FigletLines, LinesAreTheWrittenOutputDecoded) {
    const std::string hardblanks = "0x2606 hardblanks\n$x$@\n$$@\nx$@@\n";
    lettering::TFigletFont font;
    std::string failure;
    ASSERT_TRUE(font.Read(EdgeRowsFont(false, kSnowman + kLongForms + hardblanks, kEndsInTheRow),
                          failure));
    lettering::TFigletControl control;
    control.InputMode = lettering::TFigletControl::Mode::Utf8;
    const std::string text =
        "ABCD A?B \xe2\x98\x83\xe2\x98\x86 CDDC\n\nBB \xe2\x98\x85 AB\xe2\x98\x85\n";
    bool pastUnicode = false;
    for (const int width : {2000, 9, 1})
        for (const int justify : {0, 1, 2})
            for (const bool rightToLeft : {false, true}) {
                lettering::TFigletSettings settings;
                settings.Layout = font.Layout();
                settings.Width = width;
                settings.Justify = justify;
                settings.RightToLeft = rightToLeft;
                std::string bytes;
                lettering::TFigletInput byBytes(text, control);
                ASSERT_TRUE(lettering::FigletLetter(font, settings, control, byBytes,
                                                    [&](std::string_view b) {
                                                        bytes.append(b);
                                                        return true;
                                                    }));
                std::vector<lettering::Text> expected;
                for (size_t at = 0, nl; (nl = bytes.find('\n', at)) != std::string::npos;
                     at = nl + 1)
                    expected.push_back(lettering::DecodeUtf8(bytes.substr(at, nl - at)));
                pastUnicode = pastUnicode || bytes.find('\xf8') != std::string::npos;
                std::vector<lettering::Text> lines;
                lettering::TFigletInput byLines(text, control);
                ASSERT_TRUE(lettering::FigletLetterLines(font, settings, control, byLines,
                                                         [&](std::u32string_view line) {
                                                             lines.emplace_back(line);
                                                             return true;
                                                         }));
                EXPECT_EQ(lines, expected) << "width " << width << " justify " << justify
                                           << (rightToLeft ? " right to left" : "");
            }
    // The cells past U+10FFFF were written, so that their lines were decoded from bytes.
    EXPECT_TRUE(pastUnicode);
}

// Words carried to the next line at narrow widths, against figlet: in a font of the project's
// own whose characters are wide, begin and end with blanks or hold hardblanks (every character's
// rows equally long, as figlet reads past the end of a shorter row), and in figlet's fonts, with
// blanks between the words single and several.
TEST_F(FigletCompatTest, WordsCarriedToTheNextLineAsFigletCarriesThem) {
    using fixtures::Glyph;
    std::vector<std::vector<std::string>> glyphs;
    for (char c = ' '; c <= '~'; ++c) {
        const std::string cell(1, c);
        if (c == ' ')
            glyphs.push_back(Glyph({"$", " ", " "}));
        else if (c == 'r')
            glyphs.push_back(Glyph({" r__", " /  ", "\\_r_"}));
        else if (c == 'h')
            glyphs.push_back(Glyph({"h$", "$h", "hh"}));
        else if (c == 'w')
            glyphs.push_back(Glyph({"www  ", "  www", " w w "}));
        else
            glyphs.push_back(Glyph({cell + "_", "/" + cell, "\\_"}));
    }
    for (int i = 0; i < 7; ++i) glyphs.push_back(Glyph({"GG", "GG", "GG"}));
    fixtures::WriteBytes(dir_.File("words.flf"),
                         fixtures::Figfont("flf2a$ 3 2 8 15 0", {}, glyphs));
    const std::string text =
        "rr hr wh  rrr hhh www\nr h w rw hr wr hw r h w\n"
        "whr rhw hwr  r  h  w rrrrrrrrrr h\nThe quick brown fox jumps over the lazy dog.\n";
    const std::vector<std::vector<std::string>> kOptionSets = {
        {}, {"-k"}, {"-S"}, {"-m", "1"}, {"-c"}, {"-R"}, {"-p"}};
    for (const std::string& font : {dir_.File("words.flf"), std::string("standard"),
                                    std::string("big"), std::string("script")})
        for (const char* width : {"6", "11", "17", "29", "80"})
            for (const std::vector<std::string>& options : kOptionSets) {
                std::vector<std::string> args{"-f", font, "-w", width};
                args.insert(args.end(), options.begin(), options.end());
                ExpectSame(args, text);
            }
}

// A code-tagged character's code is read as C's strtoll reads it with base 0: each line of the
// table tags one character of a font of its own, which is found by the code the C library reads
// from the line; a line the C library reads no number from ends the font before that character.
TEST(FigletFontReading, CharacterCodesAsTheCLibraryReadsThem) {
    const std::vector<std::string> lines = {
        "65",
        "  0x41 hexadecimal",
        "\t\v\f\r 300",
        "0X7fffFFFF",
        "0777",
        "08",
        "0",
        "-0",
        "-5",
        "+12",
        "-0x10",
        "12abc",
        "0x",
        "0xg",
        "-0X",
        "9223372036854775807",
        "9223372036854775808",
        "-9223372036854775808",
        "-9223372036854775809",
        "99999999999999999999999",
        "-99999999999999999999999",
        "0xFFFFFFFFFFFFFFFFF",
        "01777777777777777777777",
        "x12",
        "",
        " ",
        "-",
        "+-1",
        "- 1",
    };
    std::vector<std::vector<std::string>> glyphs;
    for (int i = 0; i < 95 + 7; ++i) glyphs.push_back(fixtures::Glyph({"r"}));
    for (const std::string& line : lines) {
        SCOPED_TRACE("code line '" + line + "'");
        std::vector<std::vector<std::string>> tagged = glyphs;
        tagged.push_back({line});
        tagged.push_back(fixtures::Glyph({"tagged"}));
        lettering::TFigletFont font;
        std::string failure;
        ASSERT_TRUE(font.Read(fixtures::Figfont("flf2a$ 1 1 10 0 0", {}, tagged), failure));
        char* end = nullptr;
        const long long code = std::strtoll(line.c_str(), &end, 0);
        const bool number = end != line.c_str();
        EXPECT_EQ(font.Cells(font.Row(font.Glyph(code), 0)) == U"tagged", number) << code;
    }
}

// A character's cells are made when it is first asked for; the rows and cells of the characters
// asked for before stay where they were, whatever is asked for after them.
TEST(FigletFontReading, CharactersAskedForLaterLeaveEarlierOnesWhereTheyAre) {
    lettering::TFigletFont font;
    std::string failure;
    ASSERT_TRUE(font.Read(EdgeRowsFont(false, kSnowman + kLongForms, kEndsInTheRow), failure));
    std::vector<lettering::TFigletCode> codes{'~', 0x2603, 'A', -1, 300, 'B', 0x2605};
    for (lettering::TFigletCode code = '}'; code >= ' '; --code) codes.push_back(code);
    for (lettering::TFigletCode code : lettering::FigGermanCodes) codes.push_back(code);
    struct Seen {
        lettering::TFigletCode code;
        const lettering::TFigletFont::TGlyph* glyph;
        const lettering::TFigletFont::TRow* rows[3];
        std::u32string_view cells[3];
        std::u32string copies[3];
    };
    std::vector<Seen> seen;
    for (lettering::TFigletCode code : codes) {
        Seen s{code, &font.Glyph(code), {}, {}, {}};
        for (int r = 0; r < 3; ++r) {
            s.rows[r] = &font.Row(*s.glyph, r);
            s.cells[r] = font.Cells(*s.rows[r]);
            s.copies[r] = std::u32string(s.cells[r]);
        }
        seen.push_back(std::move(s));
    }
    for (const Seen& s : seen) {
        EXPECT_EQ(&font.Glyph(s.code), s.glyph) << s.code;
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(&font.Row(*s.glyph, r), s.rows[r]) << s.code << " row " << r;
            EXPECT_EQ(font.Cells(*s.rows[r]).data(), s.cells[r].data()) << s.code << " row " << r;
            EXPECT_EQ(s.cells[r], s.copies[r]) << s.code << " row " << r;
        }
    }
    EXPECT_EQ(seen[1].copies[2], U"\u2603");
    EXPECT_EQ(seen[2].copies[1], U"yy");
}

// Control files the project writes itself (ranges, numbers in three bases, escapes, freezes
// between groups, a comment) and input in each input mode, with the
// escape sequences and shifts of ISO 2022.
TEST_F(FigletCompatTest, OwnControlFilesAndInputModesAsFigletReadsThem) {
    fixtures::WriteBytes(dir_.File("map.flc"),
                         "flc2a\n# a comment\nt a-c x-z\nt x X\nf\nt X \\0x42\n0101 0x61\n"
                         "t \\65 \\-3\nt \\t-\\n \\e\n99 -7\n");
    for (const char* mode : {"b", "j", "h", "u"})
        fixtures::WriteBytes(dir_.File(std::string("mode-") + mode + ".flc"),
                             std::string(mode) + "\n");
    fixtures::WriteBytes(dir_.File("sets.flc"), "g 1 96 A\ng 2 94 I\ng 3 94x94 B\ng L 1\ng R 3\n");
    const std::string text =
        "abc xyz AB cq\n"
        "\x1b(Babc\x0e"
        "def\x0fghi \x1b-A\xe9\x8e"
        "x\x8fy \x1bNz\x1b$Bab\x1b(B !\n"
        "~{ab~}cd~~e~x \x81\x40\xe0\x41\x82 \xc3\xa9\xe2\x82\xac\n";
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-C", dir_.File("map")},
          {"-C", dir_.File("map.flc"), "-C", dir_.File("map")},
          {"-C", dir_.File("mode-b")},
          {"-C", dir_.File("mode-j")},
          {"-C", dir_.File("mode-h")},
          {"-C", dir_.File("mode-u")},
          {"-C", dir_.File("sets")},
          {"-C", dir_.File("mode-u"), "-C", dir_.File("sets")},
          {"-C", "mode-h", "-d", dir_.Path().string()},
          {}}) {
        for (const char* font : {"standard", "banner", "mnemonic"}) {
            std::vector<std::string> args{"-f", font};
            args.insert(args.end(), options.begin(), options.end());
            ExpectSame(args, text);
        }
    }
}

}  // namespace
