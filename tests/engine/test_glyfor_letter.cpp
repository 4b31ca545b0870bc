// The command-line tool run as a process: its output is checked by hand for simple cases and
// against the engine run in-process with the settings each option names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BldEngine.h"
#include "Fixtures.h"
#include "HtmlCheck.h"
#include "ProcessRun.h"

namespace {

using fixtures::Figfont;
using fixtures::Glyph;
using fixtures::ReadBytes;
using fixtures::TempDir;
using fixtures::WriteBytes;
using lettering::TBldEngine;

using fixtures::RunResult;

// Glyphs of two columns over three, offset by one column a row, so that fitting, springs and
// smushing all give different results. '@' and '$' are the end mark and hardblank: drawn as '#'.
std::vector<std::string> BoxGlyph(char c) {
    if (c == ' ') return Glyph({"$", "$"});
    const char d = (c == '@' || c == '$') ? '#' : c;
    return Glyph({std::string{d, d, ' '}, std::string{' ', d, d}});
}

// Old layout 16 selects BigXH, full layout 8192 selects Fitting.
std::string BoxFont() {
    std::vector<std::vector<std::string>> glyphs;
    for (char c = ' '; c <= '~'; ++c) glyphs.push_back(BoxGlyph(c));
    return Figfont("flf2a$ 2 1 4 16 1 0 8192 0", {"box test font"}, glyphs);
}

// A UTF-8 font drawn with block characters; old layout -1 selects FullWidth.
std::string BlockFont() {
    return Figfont("flf2a$ 2 1 3 -1 0", {},
                   {Glyph({"$", "$"}),
                    {"65 LATIN CAPITAL LETTER A"},
                    Glyph({"█▀█", "█▀█"}),
                    {"8364 EURO SIGN"},
                    Glyph({"▄█▄", "▀█▀"}),
                    {"233 LATIN SMALL LETTER E WITH ACUTE"},
                    Glyph({"▀▀", "██"})});
}

// The engine's CR LF line ends as the tool prints them: LF, the last line ended too.
std::string ToLf(const lettering::Text& text) {
    std::string out;
    for (char c : fixtures::U8(text))
        if (c != '\r') out += c;
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

class GlyforLetterTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = GLYFOR_LETTER;
        boxFont_ = dir_.File("box.flf");
        WriteBytes(boxFont_, BoxFont());
        blockFont_ = dir_.File("block.flf");
        WriteBytes(blockFont_, BlockFont());
    }

    // These tests letter with the program's own layout (--classic-layout), which the tool's
    // figlet-compatible default leaves to that option; test_figlet_compat tests the default.
    RunResult Run(std::vector<std::string> args, const std::string& input = "") {
        const bool lettering = args.empty() || (args[0] != "--info" && args[0] != "--to-xml" &&
                                                args[0] != "--to-flf");
        if (lettering) args.insert(args.begin(), "--classic-layout");
        RunResult result = fixtures::RunProcess(tool_, args, input, dir_);
        EXPECT_NE(result.exitCode, -1) << "cannot start or end " << tool_;
        return result;
    }

    // What the engine gives for the same font, settings and text, with LF line ends.
    std::string Expected(const std::string& font, const std::string& utf8Text,
                         const std::function<void(TBldEngine&)>& configure) {
        TBldEngine engine;
        EXPECT_TRUE(engine.LoadFontFile(font));
        engine.SetColorizeText(false);
        configure(engine);
        return ToLf(engine.LetterText(lettering::DecodeUtf8(utf8Text), false));
    }

    TempDir dir_;
    std::string tool_;
    std::string boxFont_;
    std::string blockFont_;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

TEST_F(GlyforLetterTest, InfoListsHeaderValuesInOrder) {
    const RunResult r = Run({"--info", boxFont_});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> expected = {
        "font-name: box",
        "author: ",
        "year: ",
        "style: Undefined",
        "signature: flf2a",
        "hardblank: $",
        "font-height: 2",
        "baseline: 1",
        "max-length: 4",
        "old-layout: 16",
        "comment-lines: 1",
        "print-direction: 0",
        "full-layout: 8192",
        "codetag-count: 0",
        "color-begin: #000000",
        "color-end: #000000",
        "char-opacity: \u00a8",
        "char-delimiter: @",
        "file-ext: .flf",
        "char-count: 95",
        "rules: UniversalSmushH BigXH UniversalSmushV Fitting",
    };
    EXPECT_EQ(Lines(r.out), expected);
}

TEST_F(GlyforLetterTest, ToXmlWritesAFontThatReadsBack) {
    const std::string xml = dir_.File("box-converted.xml");
    const RunResult r = Run({"--to-xml", boxFont_, xml});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadBytes(xml).rfind("<?xml version=\"1.0\"", 0), 0u);

    const std::vector<std::string> info = Lines(Run({"--info", xml}).out);
    const std::vector<std::string> original = Lines(Run({"--info", boxFont_}).out);
    ASSERT_EQ(info.size(), original.size());
    EXPECT_EQ(info[0], "font-name: box-converted");
    EXPECT_EQ(info[10], "comment-lines: 3");  // the two conversion lines come first
    EXPECT_EQ(info[18], "file-ext: .xml");
    for (size_t i : {4u, 5u, 6u, 7u, 9u, 12u, 19u, 20u}) EXPECT_EQ(info[i], original[i]);

    // The converted font letters exactly as the original.
    EXPECT_EQ(Run({"-f", xml, "Hi", "/\\"}).out, Run({"-f", boxFont_, "Hi", "/\\"}).out);
}

TEST_F(GlyforLetterTest, ToXmlReportsAFileThatCannotBeWritten) {
    const std::string xml = dir_.File("no-such-folder/out.xml");
    const RunResult r = Run({"--to-xml", boxFont_, xml});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err, "");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(xml));
}

TEST_F(GlyforLetterTest, ToFlfWritesAFigfontThatLettersAsTheOriginal) {
    // From a FIGfont and from an XML font; the UTF-8 font stays UTF-8.
    const std::string xml = dir_.File("block.xml");
    ASSERT_EQ(Run({"--to-xml", blockFont_, xml}).exitCode, 0);
    for (const std::string& font : {boxFont_, blockFont_, xml}) {
        SCOPED_TRACE(font);
        const std::string flf = dir_.File("converted.flf");
        const RunResult r = Run({"--to-flf", font, flf});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadBytes(flf).rfind("flf2a$ ", 0), 0u);
        EXPECT_EQ(Lines(Run({"--info", flf}).out)[18], "file-ext: .flf");
        for (const char* text : {"Hi /\\", "A€é A"})
            EXPECT_EQ(Run({"-f", flf, text}).out, Run({"-f", font, text}).out) << text;
    }
    EXPECT_NE(ReadBytes(dir_.File("converted.flf")).find("\n8364  U+20AC\n▄█▄@\n"),
              std::string::npos);
}

TEST_F(GlyforLetterTest, ToFlfReportsAFontThatCannotBeSaved) {
    // A hardblank that is a blank cannot be declared in a FIGfont header.
    const std::string xml = dir_.File("blank-hardblank.xml");
    ASSERT_EQ(Run({"--to-xml", boxFont_, xml}).exitCode, 0);
    std::string bytes = ReadBytes(xml);
    const std::string tag = "<hardblank>$</hardblank>";
    bytes.replace(bytes.find(tag), tag.size(), "<hardblank> </hardblank>");
    WriteBytes(xml, bytes);
    const std::string flf = dir_.File("out.flf");
    const RunResult r = Run({"--to-flf", xml, flf});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("hardblank is a blank"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(flf));
}

TEST_F(GlyforLetterTest, LettersArgumentsJoinedByOneBlank) {
    // Full width: the rows are the glyph rows side by side; the hardblank of the space prints as
    // a blank.
    const RunResult r = Run({"-f", boxFont_, "--full-width", "a", "b"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "aa  bb \n aa  bb\n");
}

TEST_F(GlyforLetterTest, LettersStandardInputKeepingItsLines) {
    const std::string input = "ab\r\n\ncd\n";
    const RunResult r = Run({"-f", boxFont_, "--full-width"}, input);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, Expected(boxFont_, input, [](TBldEngine& e) { e.FullWidth = true; }));
    EXPECT_EQ(Lines(r.out).front(), "aa bb ");
    EXPECT_EQ(Lines(r.out).back(), " cc dd");
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
}

TEST_F(GlyforLetterTest, EmptyOrBlankInputPrintsNothing) {
    for (const std::string& input : {std::string(""), std::string("   ")}) {
        SCOPED_TRACE("input '" + input + "'");
        const RunResult r = Run({"-f", boxFont_}, input);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(GlyforLetterTest, OptionsSetTheEngineFieldsTheyName) {
    const auto clearH = [](TBldEngine& e) {
        e.UniversalSmushH = e.HardblankH = e.EqualH = e.LowlineH = e.HierarchyH = e.PairH =
            e.BigXH = false;
    };
    const auto clearV = [](TBldEngine& e) {
        e.UniversalSmushV = e.EqualV = e.LowlineV = e.HierarchyV = e.MiddleLowV = e.SupersmushV =
            false;
    };
    struct Case {
        std::vector<std::string> options;
        std::string text;
        std::function<void(TBldEngine&)> configure;
        bool changesOutput;  // the text shows the option: the output differs from the font's own
    };
    const std::vector<Case> cases = {
        {{"--hspring", "2"}, "ab", [](TBldEngine& e) { e.HorizontalSpring = 2; }, true},
        {{"--hspring=3"}, "ab", [](TBldEngine& e) { e.HorizontalSpring = 3; }, true},
        {{"--hspring", "-1"}, "/\\ab", [](TBldEngine& e) { e.HorizontalSpring = -1; }, true},
        {{"--hspring", "-128"}, "ab", [](TBldEngine& e) { e.HorizontalSpring = -128; }, true},
        {{"--hspring", "-1", "--kerning"},
         "/\\",
         [](TBldEngine& e) {
             e.HorizontalSpring = -1;
             e.Kerning = true;
         },
         false},
        {{"--kerning", "--hspring", "-1", "--no-kerning"},
         "/\\",
         [](TBldEngine& e) {
             e.HorizontalSpring = -1;
             e.Kerning = false;
         },
         true},
        {{"--full-width"}, "ab", [](TBldEngine& e) { e.FullWidth = true; }, true},
        {{"--threads", "2"}, "ab", [](TBldEngine& e) { e.LetteringThreads = 2; }, false},
        {{"--full-width", "--no-full-width"},
         "ab",
         [](TBldEngine& e) { e.FullWidth = false; },
         false},
        {{"--hspring", "-1", "--hrules", "pair"},
         "/\\[]",
         [&](TBldEngine& e) {
             e.HorizontalSpring = -1;
             clearH(e);
             e.PairH = true;
         },
         true},
        {{"--hspring", "-1", "--hrules", "hierarchy,lowline"},
         "/(_|",
         [&](TBldEngine& e) {
             e.HorizontalSpring = -1;
             clearH(e);
             e.HierarchyH = e.LowlineH = true;
         },
         true},
        {{"--hspring", "-1", "--hrules", " bigx , hardblank,equal,universal"},
         "\\/ a",
         [&](TBldEngine& e) {
             e.HorizontalSpring = -1;
             clearH(e);
             e.BigXH = e.HardblankH = e.EqualH = e.UniversalSmushH = true;
         },
         true},
        {{"--hspring", "-1", "--hrules", ""},
         "/\\",
         [&](TBldEngine& e) {
             e.HorizontalSpring = -1;
             clearH(e);
         },
         true},
        {{"--hspring", "-1", "--rtl"},
         "ab",
         [](TBldEngine& e) {
             e.HorizontalSpring = -1;
             e.RightToLeft = true;
         },
         true},
        {{"--rtl", "--ltr"}, "ab", [](TBldEngine& e) { e.RightToLeft = false; }, false},
        {{"--reverse"}, "/(a", [](TBldEngine& e) { e.SetTextReverse(true); }, true},
        {{"--no-fitting", "--vspring", "2", "--mark-lines"},
         "ab\ncd",
         [](TBldEngine& e) {
             e.Fitting = false;
             e.VerticalSpring = 2;
             e.MarkInsertedLines = true;
         },
         true},
        {{"--vspring", "2", "--no-fitting", "--fitting"},
         "ab\ncd",
         [](TBldEngine& e) {
             e.VerticalSpring = 2;
             e.Fitting = true;
         },
         false},
        {{"--no-fitting", "--vspring", "-1", "--vrules", "middlelow"},
         "-\n_",
         [&](TBldEngine& e) {
             e.Fitting = false;
             e.VerticalSpring = -1;
             clearV(e);
             e.MiddleLowV = true;
         },
         true},
        {{"--no-fitting", "--vspring", "-1", "--vrules", "supersmush,equal,lowline,hierarchy"},
         "(\n_",
         [&](TBldEngine& e) {
             e.Fitting = false;
             e.VerticalSpring = -1;
             clearV(e);
             e.SupersmushV = e.EqualV = e.LowlineV = e.HierarchyV = true;
         },
         true},
        {{"--no-fitting", "--vspring", "-1", "--vrules", "universal"},
         "a\n  b",
         [&](TBldEngine& e) {
             e.Fitting = false;
             e.VerticalSpring = -1;
             clearV(e);
             e.UniversalSmushV = true;
         },
         true},
        {{"--no-lettering"}, "ab", [](TBldEngine& e) { e.SetLetterize(false); }, true},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& option : c.options) label += option + " ";
        SCOPED_TRACE(label + "'" + c.text + "'");
        std::vector<std::string> args{"-f", boxFont_};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("--");
        args.push_back(c.text);
        const RunResult r = Run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::string expected = Expected(boxFont_, c.text, c.configure);
        EXPECT_EQ(r.out, expected);
        if (c.changesOutput) {
            EXPECT_NE(r.out, Expected(boxFont_, c.text, [](TBldEngine&) {}));
        }
    }
}

TEST_F(GlyforLetterTest, NoLetteringPassesTheInputThrough) {
    const RunResult r = Run({"-f", boxFont_, "--no-lettering"}, "x\r\ny");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "x\ny\n");
}

TEST_F(GlyforLetterTest, MarginMovesEveryLine) {
    const RunResult r = Run({"-f", boxFont_, "--full-width", "--margin", "2", "ab"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "  aa bb \n   aa bb\n");

    TBldEngine engine;
    ASSERT_TRUE(engine.LoadFontFile(boxFont_));
    engine.SetColorizeText(false);
    const auto lettered = engine.LetterText(lettering::FromAscii("Hi\nyo"), false);
    EXPECT_EQ(Run({"-f", boxFont_, "--margin", "7"}, "Hi\nyo").out,
              ToLf(TBldEngine::AddMargin(lettered, 7)));
}

// The rows go out through blocks of 64 KiB: rows that fill blocks exactly or nearly, rows longer
// than a block, with a margin and without, in ASCII and beyond it, all as the engine letters them.
TEST_F(GlyforLetterTest, RowsOfEveryLengthGoOutWhole) {
    struct Case {
        const char* what;
        std::string font;
        std::string text;
        int margin;
    };
    const auto repeat = [](const std::string& part, size_t times) {
        std::string text;
        for (size_t n = 0; n < times; ++n) text += part;
        return text;
    };
    const std::vector<Case> cases = {
        {"many short rows over several blocks", boxFont_, repeat("Hi $there\n", 9000), 0},
        {"rows longer than a block", boxFont_, repeat("ab$", 30000) + "\nc\n" + repeat("d", 40000),
         3},
        {"long rows beyond ASCII", blockFont_, repeat("A\u20ac\u00e9", 9000) + "\nA", 2},
        {"short rows beyond ASCII", blockFont_, repeat("A\u20ac\nA\n", 8000), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"-f", c.font};
        if (c.margin > 0) args.insert(args.end(), {"--margin", std::to_string(c.margin)});
        const RunResult r = Run(args, c.text);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        TBldEngine engine;
        ASSERT_TRUE(engine.LoadFontFile(c.font));
        engine.SetColorizeText(false);
        auto lettered = engine.LetterText(lettering::DecodeUtf8(c.text), false);
        if (c.margin > 0) lettered = TBldEngine::AddMargin(lettered, c.margin);
        const std::string expected = ToLf(lettered);
        ASSERT_GT(expected.size(), size_t{1} << 17);
        EXPECT_TRUE(r.out == expected) << "the output differs (" << r.out.size()
                                       << " bytes against " << expected.size() << ")";
    }
}

TEST_F(GlyforLetterTest, CodesAreLetteredInsteadOfText) {
    const RunResult r = Run({"-f", boxFont_, "--codes", "97,98,13,99"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    TBldEngine engine;
    ASSERT_TRUE(engine.LoadFontFile(boxFont_));
    engine.SetColorizeText(false);
    EXPECT_EQ(r.out, ToLf(engine.LetterCodes({97, 98, 13, 99}, false)));
    EXPECT_EQ(r.out, Run({"-f", boxFont_}, "ab\nc").out);
}

TEST_F(GlyforLetterTest, Utf8InAndOut) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"A\u20ac", "█▀█▄█▄\n█▀█▀█▀\n"},
        {"\u00e9A", "▀▀█▀█\n███▀█\n"},
        {"\xe9", "▀▀\n██\n"},  // not UTF-8: read as Latin-1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const RunResult fromArgs = Run({"-f", blockFont_, c.input});
        EXPECT_EQ(fromArgs.exitCode, 0) << fromArgs.err;
        EXPECT_EQ(fromArgs.out, c.expected);
        EXPECT_EQ(Run({"-f", blockFont_}, c.input).out, c.expected);
    }
}

TEST_F(GlyforLetterTest, FontThatDoesNotLoadFailsWithExitCode1) {
    const std::string notAFont = dir_.File("notes.flf");
    WriteBytes(notAFont, "just some text\n");
    const std::string missing = dir_.File("missing.flf");
    const std::string damagedZip = dir_.File("damaged.flf");
    WriteBytes(damagedZip, "PK\x03\x04 not really an archive\n");
    const std::string flat = dir_.File("flat.flf");
    WriteBytes(flat, "flf2a$ 0 0 2 0\n@@\n");
    // The arguments, and the engine's reason the message ends with.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"-f", notAFont, "Hi"}, "it is not a font"},
        {{"-f", damagedZip, "Hi"}, "the zip archive is damaged"},
        {{"--info", missing}, "the file cannot be read"},
        {{"--info", flat}, "its height is 0"},
        {{"--to-xml", notAFont, dir_.File("out.xml")}, "it is not a font"},
        {{"--to-flf", notAFont, dir_.File("out.flf")}, "it is not a font"},
    };
    for (const auto& [args, reason] : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const RunResult r = Run(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(args[1]), std::string::npos) << r.err;
        EXPECT_TRUE(r.err.ends_with(": " + reason + "\n")) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_.File("out.xml")));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("out.flf")));
}

// Without --classic-layout the tool letters as figlet: fonts found by name in the font folder,
// the font's layout bits as figlet reads them (8192 has neither smushing nor kerning: full
// width), lines wrapped at the width at a blank. A font that is not found is named with the
// closest fonts of the folder.
TEST_F(GlyforLetterTest, FigletStyleFindsFontsByNameAndWrapsAtTheWidth) {
    const auto run = [this](const std::vector<std::string>& args, const std::string& input = "") {
        return fixtures::RunProcess(tool_, args, input, dir_);
    };
    const std::string folder = dir_.Path().string();
    RunResult r = run({"-d", folder, "-f", "box", "-w", "8", "ab cd"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // "ab " and "c" do not fit in 7 columns: the line ends at the blank.
    EXPECT_EQ(r.out, "aa bb \n aa bb\ncc dd \n cc dd\n");
    EXPECT_EQ(run({"-f", boxFont_, "-w8", "ab", "cd"}).out, r.out);
    EXPECT_EQ(run({"-d", folder, "-cfbox", "-w", "10", "ab"}).out, "  aa bb \n   aa bb\n");

    // The same font as an XML font letters the same, found by its full name.
    ASSERT_EQ(run({"--to-xml", boxFont_, dir_.File("boxed.xml")}).exitCode, 0);
    EXPECT_EQ(run({"-d", folder, "-f", "boxed.xml", "-w", "8", "ab cd"}).out, r.out);

    r = run({"-d", folder, "-f", "bx", "Hi"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "glyfor-letter: bx: Unable to open font file\nThe closest fonts in " +
                         folder + ": box boxed block\n");

    r = run({"-d", folder, "--list-fonts"});
    EXPECT_EQ(r.out, "block\nbox\nboxed\n");
    r = run({"-d", folder, "--show-fonts", "a"});
    // As showfigfonts: the word and a line end as the input of each font.
    EXPECT_EQ(r.out, "block :\n" + run({"-d", folder, "-f", "block"}, "a\n").out +
                         "\n\nbox :\naa \n aa\n\n\nboxed :\naa \n aa\n\n\n");
}

// Terminal colours: by default only to a terminal and never with NO_COLOR set, forced with
// --color-mode always; 24 bits only when COLORTERM says so, the nearest of 256 colours otherwise,
// or of 16 when asked.
TEST_F(GlyforLetterTest, ColourModesAndDepths) {
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> environment;
        std::string firstEscape;  // empty: no colours
    };
    const std::vector<Case> cases = {
        {{}, {"COLORTERM=truecolor"}, ""},
        {{"--color-mode", "auto"}, {}, ""},
        {{"--color-mode", "always"}, {"COLORTERM=truecolor"}, "\x1b[38;2;0;255;255m"},
        {{"--color-mode", "always"}, {"COLORTERM=24bit", "NO_COLOR=1"}, "\x1b[38;2;0;255;255m"},
        {{"--color-mode", "always"}, {"COLORTERM="}, "\x1b[38;5;51m"},
        {{"--color-mode", "always", "--color-depth", "16"}, {}, "\x1b[96m"},
        {{"--color-mode", "always", "--color-depth", "256"}, {"COLORTERM=truecolor"},
         "\x1b[38;5;51m"},
        {{"--color-mode", "never"}, {"COLORTERM=truecolor"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"-f", boxFont_, "--color", "regular"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("ab");
        const RunResult r = fixtures::RunProcess(tool_, args, "", dir_, c.environment);
        const std::string label = ::testing::PrintToString(c.options) +
                                  ::testing::PrintToString(c.environment);
        EXPECT_EQ(r.exitCode, 0) << label << r.err;
        if (c.firstEscape.empty())
            EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << label;
        else
            EXPECT_TRUE(r.out.starts_with(c.firstEscape)) << label << r.out;
    }
}

// A character whose later row is longer than its first makes figlet's smushing amount negative
// (figlet then copies from before the character's row): the rows are appended whole, and nothing
// is read outside them, in either direction.
TEST_F(GlyforLetterTest, RaggedCharactersLetterWithinTheirRows) {
    std::vector<std::vector<std::string>> glyphs;
    for (char c = ' '; c <= '~'; ++c)
        glyphs.push_back(c == 'A' ? Glyph({"a", "aaaa"}) : Glyph({"b", "b"}));
    const std::string font = dir_.File("ragged.flf");
    WriteBytes(font, Figfont("flf2a$ 2 1 5 0 0", {}, glyphs));
    RunResult r = fixtures::RunProcess(tool_, {"-f", font, "AB"}, "", dir_);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "ab\naaaab\n");
    r = fixtures::RunProcess(tool_, {"-f", font, "-R", "BAB"}, "", dir_);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Flush right at the width of 80: each row ends at column 79.
    EXPECT_EQ(r.out, std::string(76, ' ') + "bab\n" + std::string(73, ' ') + "baaaab\n");
}

TEST_F(GlyforLetterTest, UsageErrorsExitWithCode2) {
    const std::vector<std::vector<std::string>> cases = {
        {"-f"},
        {"-f", boxFont_, "--bogus", "Hi"},
        {"-f", boxFont_, "--hspring"},
        {"-f", boxFont_, "--hspring", "128", "Hi"},
        {"-f", boxFont_, "--vspring", "-129", "Hi"},
        {"-f", boxFont_, "--vspring", "x", "Hi"},
        {"-f", boxFont_, "--margin", "201", "Hi"},
        {"-f", boxFont_, "--margin", "-1", "Hi"},
        {"-f", boxFont_, "--threads", "0", "Hi"},
        {"-f", boxFont_, "--threads", "3", "Hi"},
        {"-f", boxFont_, "--hrules", "universal,pairs", "Hi"},
        {"-f", boxFont_, "--vrules", "pair", "Hi"},
        {"-f", boxFont_, "--kerning=yes", "Hi"},
        {"-f", boxFont_, "--codes", "65,,66"},
        {"-f", boxFont_, "--codes", "65,x"},
        {"-f", boxFont_, "--codes", "2147483648"},
        {"-f", boxFont_, "--codes", "65", "Hi"},
        {"-f", boxFont_, "-q", "Hi"},
        {"-f", boxFont_, "--color", "regular", "--color-mode", "sometimes", "Hi"},
        {"-f", boxFont_, "--color", "regular", "--color-depth", "8", "Hi"},
        {"--info"},
        {"--info", boxFont_, "extra"},
        {"--to-xml", boxFont_},
        {"--to-flf", boxFont_},
        {"-f", boxFont_, "--to-flf", boxFont_, "out.flf"},
        {"-f", dir_.File("missing.flf"), "--hspring", "9999", "Hi"},  // checked before loading
    };
    for (const auto& args : cases) {
        std::string label;
        for (const std::string& arg : args) label += arg + " ";
        SCOPED_TRACE(label);
        const RunResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }
}

TEST_F(GlyforLetterTest, HelpDescribesEveryOption) {
    const RunResult r = Run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    for (const char* option :
         {"--info",          "--to-xml",      "-f FONT",        "--hspring N",  "--vspring N",
          "--kerning",       "--no-kerning",  "--fitting",      "--no-fitting", "--full-width",
          "--no-full-width", "--hrules LIST", "--vrules LIST",  "--rtl",        "--ltr",
          "--reverse",       "--mark-lines",  "--no-lettering", "--margin N",   "--codes LIST",
          "middlelow",       "bigx",          "--to-flf",       "--threads N"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(Run({"-f", boxFont_, "Hi", "--help"}).out, r.out);
}

TEST_F(GlyforLetterTest, ColorsTheLetteringInTerminalColours) {
    // Colours forced in 24 bits (by default only to a terminal, in 24 bits only when COLORTERM
    // says so). "ab" full width is "aa bb " over " aa bb"; the regular gradient over its six
    // columns runs 255, 204, 153, 102, 51, 0 in green. A blank keeps the colour before it, also
    // from the line above.
    const auto esc = [](const std::string& rgb) { return "\x1b[38;2;" + rgb + "m"; };
    const std::string reset = "\x1b[0m\n";
    RunResult r = Run({"--color-mode", "always", "--color-depth", "24bit", "-f", boxFont_,
                       "--full-width", "--color", "regular", "ab"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, esc("0;255;255") + "a" + esc("0;204;255") + "a " + esc("0;102;255") + "b" +
                         esc("0;51;255") + "b " + reset + esc("0;51;255") + " " + esc("0;204;255") +
                         "a" + esc("0;153;255") + "a " + esc("0;51;255") + "b" + esc("0;0;255") +
                         "b" + reset);

    // Down the lines, the colours exchanged: the order of the options does not matter.
    r = Run({"--color-mode", "always", "--color-depth", "24bit", "-f", boxFont_, "--full-width",
             "--color-reverse", "--vertical-gradient", "--color=regular", "--color-begin",
             "#FF0000", "--color-end=#00ff00", "ab"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, esc("0;255;0") + "aa bb " + reset + esc("0;255;0") + " " + esc("255;0;0") +
                         "aa bb" + reset);

    // A palette style; nothing for an input without a visible character.
    r = Run({"--color-mode", "always", "--color-depth", "24bit", "-f", boxFont_, "--full-width",
             "--color", "rainbow1", "ab"});
    // Six columns over seven colours: one column each.
    EXPECT_EQ(Lines(r.out)[0], esc("240;0;10") + "a" + esc("255;140;0") + "a " + esc("0;255;0") +
                                   "b" + esc("0;191;255") + "b \x1b[0m");
    EXPECT_EQ(Run({"--color-mode", "always", "--color-depth", "24bit", "-f", boxFont_, "--color",
                   "rainbow2"},
                  "  \n")
                  .out,
              "");
}

// Text passed through unlettered cannot drive the terminal or break the page: its control
// characters (other than tab) come out as their pictures, C1 ones as U+FFFD.
TEST_F(GlyforLetterTest, ControlCharactersNeverReachTheOutput) {
    const std::string input = "a\x1b[2J\tb\x07\u0085c\n";
    for (const std::vector<std::string>& form :
         {std::vector<std::string>{"--color", "regular", "--color-mode", "always"},
          std::vector<std::string>{"--html"},
          std::vector<std::string>{"--html", "--color", "rainbow1"},
          std::vector<std::string>{"--margin", "3"}}) {
        std::vector<std::string> args{"-f", boxFont_, "--no-lettering"};
        args.insert(args.end(), form.begin(), form.end());
        const RunResult r = Run(args, input);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        for (const char* raw : {"\x1b[2J", "\x07", "\u0085"})
            EXPECT_EQ(r.out.find(raw), std::string::npos) << form[0] << ": " << r.out;
        for (const char* shown : {"\u241B", "\t", "\u2407", "\uFFFD"})
            EXPECT_NE(r.out.find(shown), std::string::npos) << form[0] << ": " << r.out;
    }
}

TEST_F(GlyforLetterTest, WritesACompleteHtmlPage) {
    const auto span = [](const std::string& color, const std::string& c) {
        return "<span style=\"color:" + color + "\">" + c + "</span>";
    };
    RunResult r = Run({"-f", boxFont_, "--full-width", "--html", "--color", "regular", "ab"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(fixtures::HtmlProblem(r.out), "") << r.out;
    EXPECT_EQ(Lines(r.out),
              (std::vector<std::string>{
                  "<!DOCTYPE html>", "<html>", "<head>", "<meta charset=\"utf-8\">",
                  "<title>Glyfor Classic</title>", "</head>", "<body>",
                  "<div border=\"0\" align=\"\" width=\"100%\">", "<div style=\"width: 100%;\">",
                  "<pre style=\"padding-top: 0px; padding-bottom: 0px; font-family: monospace; "
                  "font-size: 10pt;\">",
                  span("#00FFFF", "a") + span("#00CCFF", "a") + " " + span("#0066FF", "b") +
                      span("#0033FF", "b") + " ",
                  " " + span("#00CCFF", "a") + span("#0099FF", "a") + " " + span("#0033FF", "b") +
                      span("#0000FF", "b") + "</pre>",
                  "</div></div>", "</body>", "</html>"}));

    // Without --color the page is plain; the text is escaped in every case.
    r = Run({"-f", boxFont_, "--html", "--no-lettering", "--", "x<y & z>"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(fixtures::HtmlProblem(r.out), "") << r.out;
    EXPECT_NE(r.out.find("\nx&lt;y &amp; z&gt;</pre>\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("<span"), std::string::npos);

    // Unlettered lines with colours: padded, and no break element (the line end ends the line).
    r = Run(
        {"-f", boxFont_, "--html", "--no-lettering", "--color", "none", "--color-begin", "#123456"},
        "ab\n<\n");
    EXPECT_EQ(fixtures::HtmlProblem(r.out), "") << r.out;
    EXPECT_NE(r.out.find("font-size: 10pt; color: #123456;\">\nab\n&lt; </pre>\n"),
              std::string::npos)
        << r.out;
    r = Run({"-f", boxFont_, "--html", "--no-lettering", "--color", "rasta1"}, "ab\n<\n");
    EXPECT_EQ(fixtures::HtmlProblem(r.out), "") << r.out;
    EXPECT_NE(r.out.find("\n" + span("#FF0000", "&lt;") + " </pre>\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("<br>"), std::string::npos) << r.out;
}

TEST_F(GlyforLetterTest, ColourUsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"-f", boxFont_, "--color", "blue", "Hi"},
        {"-f", boxFont_, "--color", "", "Hi"},
        {"-f", boxFont_, "--color", "regular", "--color-begin", "red", "Hi"},
        {"-f", boxFont_, "--color", "regular", "--color-end=#12345", "Hi"},
        {"-f", boxFont_, "--color", "regular", "--color-end", "#1234567", "Hi"},
        {"-f", boxFont_, "--color-begin", "#FF0000", "Hi"},
        {"-f", boxFont_, "--vertical-gradient", "Hi"},
        {"-f", boxFont_, "--color-reverse", "Hi"},
        {"-f", boxFont_, "--html=yes", "Hi"},
    };
    for (const auto& args : cases) {
        std::string label;
        for (const std::string& arg : args) label += arg + " ";
        SCOPED_TRACE(label);
        const RunResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }
    EXPECT_NE(Run({"-f", boxFont_, "--color", "regular", "--color-begin", "red", "Hi"})
                  .err.find("#RRGGBB"),
              std::string::npos);
    EXPECT_NE(Run({"-f", boxFont_, "--color", "blue", "Hi"}).err.find("rainbow1"),
              std::string::npos);

    const std::string help = Run({"--help"}).out;
    for (const char* option : {"--color STYLE", "--color-begin #RRGGBB", "--color-end #RRGGBB",
                               "--vertical-gradient", "--color-reverse", "--html", "kaki2"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace

// A text that cannot be lettered is an error that a script can tell from an empty result: exit
// status 1, a message, nothing printed.
TEST_F(GlyforLetterTest, TextThatCannotBeLetteredExitsWithCode1) {
    // "!" shows in its top row only: an overlap of three rows reaches above the first row.
    const std::string font = dir_.File("top.flf");
    WriteBytes(font,
               Figfont("flf2a$ 3 1 2 0 0", {}, {Glyph({"$", "$", "$"}), Glyph({"!", " ", " "})}));
    const RunResult r = Run({"-f", font, "--vspring", "-3", "--no-fitting"}, "!\n!\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "glyfor-letter: The vertical overlap reaches above the first row of the text.\n");
    // One row less fits, and an input without a visible character still prints nothing.
    EXPECT_EQ(Run({"-f", font, "--vspring", "-1", "--no-fitting"}, "!\n!\n").exitCode, 0);
    const RunResult blank = Run({"-f", font, "--vspring", "-3", "--no-fitting"}, "  \n");
    EXPECT_EQ(blank.exitCode, 0);
    EXPECT_EQ(blank.out, "");
}

TEST_F(GlyforLetterTest, RunningOutOfMemoryExitsWithCode1) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer needs more address space than the limit leaves";
#endif
    // A wide font and one long line, whose rows need far more than the address space left.
    const std::string wide(40, '#');
    const std::string font = dir_.File("wide.flf");
    WriteBytes(font, Figfont("flf2a$ 8 7 41 -1 0", {},
                             {Glyph({"$", "$", "$", "$", "$", "$", "$", "$"}),
                              Glyph({wide, wide, wide, wide, wide, wide, wide, wide})}));
    WriteBytes(dir_.File("long.txt"), std::string(2000000, '!'));
    const std::string command = "ulimit -v 262144; exec '" + tool_ + "' --classic-layout -f '" +
                                font + "' < '" + dir_.File("long.txt") + "' > '" +
                                dir_.File("out") + "' 2> '" + dir_.File("err") + "'";
    pid_t pid = 0;
    std::vector<char*> argv{const_cast<char*>("sh"), const_cast<char*>("-c"),
                            const_cast<char*>(command.c_str()), nullptr};
    ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadBytes(dir_.File("out")), "");
    EXPECT_EQ(ReadBytes(dir_.File("err")),
              "glyfor-letter: There is not enough memory to letter the text.\n");
}
