// The XML font format: the exact file the writer makes, how the reader takes hand-made files,
// the values the writer refuses, and a failed save that leaves the old file and the store alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "BldEngine.h"
#include "Fixtures.h"
#include "TextUtil.h"

using fixtures::T;
using fixtures::TempDir;
using fixtures::U8;
using lettering::TBldEngine;
using lettering::TEngineError;
using lettering::Text;

namespace {

namespace fs = std::filesystem;

// ASSERT cannot be used in a function that returns a value, so a failed load is recorded and the
// engine is returned all the same; the path in the message tells which file it was.
std::unique_ptr<TBldEngine> LoadedEngine(const std::string& path) {
    auto engine = std::make_unique<TBldEngine>();
    EXPECT_TRUE(engine->LoadFontFile(path)) << path;
    return engine;
}

// A FIGfont of two characters (space and "!"), height 2, with one comment line. The last row of
// "!" ends in one end mark only.
std::string SmallFigfont(const std::string& comment = "a comment") {
    return fixtures::Figfont("flf2a$ 2 1 5 0 1 0 64", {comment},
                             {fixtures::Glyph({"$", "$"}), {"!@", ".@"}});
}

// The codes come in slot order, which need not be rising order: CodeLineForms expects 32 before
// 12.
std::vector<int32_t> Codes(const TBldEngine& engine) {
    std::vector<int32_t> codes;
    for (int slot = 0; slot < engine.CharCount(); ++slot) codes.push_back(engine.CharCodeAt(slot));
    return codes;
}

// The stored texts, with their end marks and with CR LF between rows, as the tests below write
// them out.
std::vector<Text> Texts(const TBldEngine& engine) {
    std::vector<Text> texts;
    for (int slot = 0; slot < engine.CharCount(); ++slot) texts.push_back(engine.CharTextAt(slot));
    return texts;
}

// Unlike JoinLines, this ends the last line with CR LF as well, as the writer's files do.
std::string Crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    return out;
}

// The info lines of a hand-made XML font, height 2, indented as written; WithElement changes one.
std::vector<std::string> HandInfo() {
    // The order of the lines matters to the tests: reading stops at the first bad field, so what
    // stands below it keeps its default. The comments element takes the last three lines, which
    // HandMadeComments cuts off. Values such as the colours, the opacity and the "#" end mark
    // differ from the defaults, so a field that was not read shows.
    return {"    <signature>flx2a</signature>",
            "    <font-name>hand</font-name>",
            "    <author>Ann</author>",
            "    <year>1999</year>",
            "    <style>Bold</style>",
            "    <hardblank>%</hardblank>",
            "    <font-height>2</font-height>",
            "    <baseline>1</baseline>",
            "    <max-length>4</max-length>",
            "    <old-layout>1</old-layout>",
            "    <comment-lines>1</comment-lines>",
            "    <print-direction>1</print-direction>",
            "    <full-layout>64</full-layout>",
            "    <codetag-count>-100</codetag-count>",
            "    <color-begin>#112233</color-begin>",
            "    <color-end>#445566</color-end>",
            "    <char-opacity>~</char-opacity>",
            "    <char-delimiter>#</char-delimiter>",
            "    <comments><![CDATA[",
            "    c1",
            "    ]]></comments>"};
}

// Works on its own copy of the lines, so the calls can be nested to change several elements. A
// value replaces the element's whole line, and nullopt removes it. It suits elements that stand on
// one line; of the comments element it would change just the first.
std::vector<std::string> WithElement(std::vector<std::string> info, const std::string& name,
                                     std::optional<std::string> value) {
    const std::string open = "    <" + name + ">";
    for (auto it = info.begin(); it != info.end(); ++it) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        if (it->rfind(open, 0) != 0) continue;
        if (value)
            *it = open + *value + "</" + name + ">";
        else
            info.erase(it);
        // The loop has to end here, because erase makes the iterator invalid.
        return info;
    }
    // A misspelt element name fails the test, which would otherwise run on an unchanged header and
    // prove nothing.
    ADD_FAILURE() << "no element " << name;
    return info;
}

// The info lines bring their own indentation, while the character lines start at the margin, since
// spaces there would be part of the drawing.
std::string HandXml(const std::vector<std::string>& info, const std::vector<std::string>& chars) {
    std::vector<std::string> lines = {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
                                      "<font xml:space=\"preserve\">", "  <info>"};
    lines.insert(lines.end(), info.begin(), info.end());
    lines.push_back("  </info>");
    lines.push_back("  <characters><![CDATA[");
    lines.insert(lines.end(), chars.begin(), chars.end());
    lines.push_back("  ]]></characters>");
    lines.push_back("</font>");
    return Crlf(lines);
}

// The rows end in the "#" that HandInfo declares as end mark, doubled on the last row, and there
// are two for each code line to match the height of 2.
std::vector<std::string> TwoCharacters() {
    return {"UDC32", "$#", "$##", "UDC65", "A#", "B##"};
}

}  // namespace

TEST(XmlFont, TagValue) {
    struct Case {
        const char* name;
        Text text, open, close, expected;
    };
    // The value lies between the first opening tag and the closing tag. A missing tag gives the
    // same empty text as an element with nothing in it, so the result alone does not tell the two
    // apart.
    const std::vector<Case> cases = {
        {"both tags in order", U"x<a>value</a>y", U"<a>", U"</a>", U"value"},
        {"first occurrences", U"<a>1</a><a>2</a>", U"<a>", U"</a>", U"1"},
        {"nothing between", U"<a></a>", U"<a>", U"</a>", U""},
        {"closing tag missing", U"<a>value", U"<a>", U"</a>", U""},
        {"closing tag first", U"</a>x<a>y", U"<a>", U"</a>", U""},
        {"opening tag missing", U"abcdef</a>", U"<a>", U"</a>", U""},
        {"empty text", U"", U"<a>", U"</a>", U""},
        {"spans lines", U"<i>\r\nline\r\n</i>", U"<i>", U"</i>", U"\r\nline\r\n"},
        {"index section", U"<Big>\r\n(3)\r\nbig.flf\r\n</Big>", U"<Big>", U"</Big>",
         U"\r\n(3)\r\nbig.flf\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lettering::TagValue(c.text, c.open, c.close), c.expected);
    }
}

// Two spaces for each level, put before an empty text as well, so level 2 gives four spaces. A
// negative level counts as 0.
TEST(XmlFont, IndentLine) {
    EXPECT_EQ(lettering::IndentLine(0, U"<font>"), U"<font>");
    EXPECT_EQ(lettering::IndentLine(1, U"<info>"), U"  <info>");
    EXPECT_EQ(lettering::IndentLine(2, U""), U"    ");
    EXPECT_EQ(lettering::IndentLine(-1, U"x"), U"x");
}

TEST(XmlFont, DecodeXmlFontBytesHonoursTheDeclaration) {
    struct Case {
        const char* name;
        std::string bytes;
        Text expected;
    };
    const std::string iso = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    // A declared 8-bit encoding wins over the look of the bytes: C3 A9 stays two characters though
    // it is valid UTF-8. ISO-8859-1 is read as Windows-1252, so 0x80 gives the euro sign. Without
    // a declaration the bytes decide: C3 A9 is one character and a lone E9 is read as 8-bit. The
    // declaration itself stays in the text.
    const std::vector<Case> cases = {
        {"8-bit bytes that are also UTF-8", iso + "\xC3\xA9", T(iso) + U"\u00C3\u00A9"},
        {"8-bit high block", iso + "\x80", T(iso) + U"\u20AC"},
        {"UTF-8", utf8 + "\xC3\xA9", T(utf8) + U"\u00E9"},
        {"lower-case name, single quotes", "<?xml encoding='utf-8'?>\n\xE2\x96\x88",
         U"<?xml encoding='utf-8'?>\n\u2588"},
        {"windows-1252", "<?xml encoding=\"windows-1252\"?>\n\x9F",
         U"<?xml encoding=\"windows-1252\"?>\n\u0178"},
        {"no declaration, UTF-8", "x\xC3\xA9", U"x\u00E9"},
        {"no declaration, 8-bit", "x\xE9", U"x\u00E9"},
        {"NUL ends the text", iso + std::string("a\0b", 3), T(iso) + U"a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lettering::DecodeXmlFontBytes(c.bytes), c.expected);
    }
}

TEST(XmlFont, WritesTheExactLayout) {
    TempDir dir;
    fixtures::WriteBytes(dir.File("small.flf"), SmallFigfont("caf\xE9 \x80 sign"));
    auto engine = LoadedEngine(dir.File("small.flf"));
    // The longest row, 2, is below the 5 of the FIGfont header, so the max-length expected below
    // stays 5.
    ASSERT_EQ(engine->MaxRowLength(), 2);
    engine->SaveFontAsXml(dir.File("small.xml"));

    const std::string date = U8(lettering::TodayShortDate());
    // Worked out from the input: the comment count is the one given line plus two conversion
    // lines, 3, and the codetag count is 2 characters less the 102 required ones, -100. The bytes
    // E9 and 80 are written singly because Windows-1252 holds both characters. The last row of "!"
    // keeps the single end mark it was loaded with.
    const std::string expected = Crlf({
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
        "<font xml:space=\"preserve\">",
        "  <info>",
        "    <font-name>small</font-name>",
        "    <author></author>",
        "    <year></year>",
        "    <style>Undefined</style>",
        "    <header>flf2a$ 2 1 5 0 3 0 64 -100 #000000 #000000 \xA8 @</header>",
        "    <signature>flf2a</signature>",
        "    <hardblank>$</hardblank>",
        "    <font-height>2</font-height>",
        "    <baseline>1</baseline>",
        "    <max-length>5</max-length>",
        "    <old-layout>0</old-layout>",
        "    <comment-lines>3</comment-lines>",
        "    <print-direction>0</print-direction>",
        "    <full-layout>64</full-layout>",
        "    <codetag-count>-100</codetag-count>",
        "    <color-begin>#000000</color-begin>",
        "    <color-end>#000000</color-end>",
        "    <char-opacity>\xA8</char-opacity>",
        "    <char-delimiter>@</char-delimiter>",
        "    <comments><![CDATA[",
        "    This is a conversion from small.flf to xml (" + date + ").",
        "    ",
        "    caf\xE9 \x80 sign",
        "    ]]></comments>",
        "  </info>",
        "  <characters><![CDATA[",
        "UDC32",
        "$@",
        "$@@",
        "UDC33",
        "!@",
        ".@",
        "  ]]></characters>",
        "</font>",
    });
    EXPECT_EQ(fixtures::ReadBytes(dir.File("small.xml")), expected);
}

TEST(XmlFont, WritesUtf8OnlyWhenA8BitFileCannotHoldTheFont) {
    TempDir dir;
    // E2 96 88 is U+2588, a block with no Windows-1252 byte. This one character turns the whole
    // file to UTF-8.
    const std::string font =
        fixtures::Figfont("flf2a$ 1 1 3 0 1", {"blocks"}, {{"\xE2\x96\x88@@"}, {"!@@"}});
    fixtures::WriteBytes(dir.File("blocks.flf"), font);
    auto engine = LoadedEngine(dir.File("blocks.flf"));
    ASSERT_EQ(engine->CharTextAt(0), U"\u2588@@");
    engine->SaveFontAsXml(dir.File("blocks.xml"));

    const std::string bytes = fixtures::ReadBytes(dir.File("blocks.xml"));
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u);
    // The line breaks on both sides make the match cover whole lines: the row directly after its
    // code line, with nothing before or behind it.
    EXPECT_NE(bytes.find("\r\nUDC32\r\n\xE2\x96\x88@@\r\n"), std::string::npos);
    // The default opacity character U+00A8 was the single byte A8 in the 8-bit file above; here it
    // takes the two bytes C2 A8.
    EXPECT_NE(bytes.find("<char-opacity>\xC2\xA8</char-opacity>"), std::string::npos);

    auto back = LoadedEngine(dir.File("blocks.xml"));
    EXPECT_EQ(Texts(*back), Texts(*engine));
    EXPECT_EQ(back->FFontValues.CharOpacity, U'\u00A8');
}

TEST(XmlFont, ConversionAddsTwoCommentLinesOnce) {
    TempDir dir;
    // The extension's letter case plays no part: the conversion line always says ".flf".
    fixtures::WriteBytes(
        dir.File("big.FLF"),
        fixtures::Figfont("flf2a$ 1 1 3 0 3", {"one", "two", "three"}, {{"a@@"}, {"b@@"}}));
    auto engine = LoadedEngine(dir.File("big.FLF"));
    engine->SaveFontAsXml(dir.File("big.xml"));

    const Text conversion =
        U"This is a conversion from big.flf to xml (" + lettering::TodayShortDate() + U").";
    const std::vector<Text> expected = {conversion, U"", U"one", U"two", U"three"};
    // The save changes the font in memory as well as the file: the two new lines go before the old
    // comments, the count rises from 3 to 5 and the extension becomes ".xml".
    EXPECT_EQ(engine->FComments, expected);
    EXPECT_EQ(engine->FFontValues.CommentLines, 5);
    EXPECT_EQ(engine->FFontValues.FileExt, U".xml");
    const std::string bytes = fixtures::ReadBytes(dir.File("big.xml"));
    // After the 5 comment lines come print direction 0, full layout -1, as the FIGfont header gave
    // none, and the codetag count 2 - 102 = -100.
    EXPECT_NE(bytes.find("<header>flf2a$ 1 1 3 0 5 0 -1 -100 "), std::string::npos);
    EXPECT_NE(bytes.find("<comment-lines>5</comment-lines>"), std::string::npos);

    // The extension is ".xml" by now, so this save adds no conversion lines, and neither does one
    // made after loading the file again.
    engine->SaveFontAsXml(dir.File("again.xml"));
    EXPECT_EQ(engine->FComments, expected);
    auto back = LoadedEngine(dir.File("again.xml"));
    EXPECT_EQ(back->FComments, expected);
    back->SaveFontAsXml(dir.File("third.xml"));
    EXPECT_EQ(back->FComments, expected);
}

TEST(XmlFont, CommentsKeepTheirOwnIndentation) {
    const std::vector<std::vector<Text>> cases = {
        {},
        {U"  two leading spaces", U"    four", U"none"},
        {U"", U"between empty lines", U""},
        {U"<cowan@ccil.org> and a <tag>"},
    };
    for (const auto& comments : cases) {
        SCOPED_TRACE(comments.size());
        TempDir dir;
        fixtures::WriteBytes(dir.File("f.flf"), SmallFigfont());
        auto engine = LoadedEngine(dir.File("f.flf"));
        // Marks the font as XML already, so that the save does not put the conversion lines before
        // the comments under test.
        engine->FFontValues.FileExt = U".xml";
        engine->FComments = comments;
        // The comments are set directly and not through SetComments, so their count has to be set
        // along with them.
        engine->FFontValues.CommentLines = static_cast<uint16_t>(comments.size());
        engine->SaveFontAsXml(dir.File("f.xml"));
        if (comments.empty()) {
            // With no comments the two markers still stand on lines of their own, and the reader
            // has to see no line between them, not one empty line.
            EXPECT_NE(fixtures::ReadBytes(dir.File("f.xml"))
                          .find("    <comments><![CDATA[\r\n    ]]></comments>\r\n"),
                      std::string::npos);
        }
        auto back = LoadedEngine(dir.File("f.xml"));
        EXPECT_EQ(back->FComments, comments);
        EXPECT_EQ(back->FFontValues.CommentLines, comments.size());
    }
}

TEST(XmlFont, HandMadeComments) {
    struct Case {
        const char* name;
        std::vector<std::string> block;  // replaces the comments element; empty: no element
        std::vector<Text> expected;
    };
    // As many leading spaces are taken off as the opening line has, and nothing but spaces. Under
    // an element indented by 4, "ab" stays whole, "  cd" loses its two and "      ef" keeps two of
    // its six. Under one indented by 2, "   b" becomes " b".
    const std::vector<Case> cases = {
        {"no comments element", {}, {}},
        {"empty CDATA section", {"    <comments><![CDATA[]]></comments>"}, {}},
        {"markers on consecutive lines", {"    <comments><![CDATA[", "    ]]></comments>"}, {}},
        {"text after the opening marker",
         {"    <comments><![CDATA[first", "    second", "    ]]></comments>"},
         {U"first", U"second"}},
        {"a line less indented loses no characters",
         {"    <comments><![CDATA[", "ab", "  cd", "      ef", "    ]]></comments>"},
         {U"ab", U"cd", U"  ef"}},
        {"closing marker after the last line",
         {"    <comments><![CDATA[", "    x]]></comments>"},
         {U"x"}},
        {"indented by its own opening line",
         {"  <comments><![CDATA[", "  a", "   b", "  ]]></comments>"},
         {U"a", U" b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> info = HandInfo();
        // Drops the three lines of the comments element, which HandInfo has last, so that the
        // case's own block, or nothing, takes their place.
        info.resize(info.size() - 3);
        info.insert(info.end(), c.block.begin(), c.block.end());
        fixtures::WriteBytes(dir.File("hand.xml"), HandXml(info, TwoCharacters()));
        auto engine = LoadedEngine(dir.File("hand.xml"));
        EXPECT_EQ(engine->FComments, c.expected);
        EXPECT_EQ(engine->FFontValues.CommentLines, c.expected.size());
    }
}

TEST(XmlFont, ReadsTheHeaderFields) {
    TempDir dir;
    fixtures::WriteBytes(dir.File("hand.xml"), HandXml(HandInfo(), TwoCharacters()));
    auto engine = LoadedEngine(dir.File("hand.xml"));
    const auto& v = engine->FFontValues;
    EXPECT_EQ(v.Signature, U"flx2a");
    EXPECT_EQ(v.FontName, U"hand");
    EXPECT_EQ(v.Author, U"Ann");
    EXPECT_EQ(v.Year, U"1999");
    EXPECT_EQ(v.Style, U"Bold");
    EXPECT_EQ(v.Hardblank, U'%');
    EXPECT_EQ(v.Height, 2);
    EXPECT_EQ(v.Baseline, 1);
    EXPECT_EQ(v.MaxLength, 4);
    EXPECT_EQ(v.OldLayout, 1);
    // Not an element of the file but worked out as baseline less height: 1 - 2.
    EXPECT_EQ(v.BaselineOffset, -1);
    EXPECT_EQ(v.CommentLines, 1);
    EXPECT_EQ(v.PrintDirection, 1);
    EXPECT_EQ(v.FullLayout, 64);
    EXPECT_EQ(v.CodetagCount, -100);
    EXPECT_EQ(v.ColorBegin, U"#112233");
    EXPECT_EQ(v.ColorEnd, U"#445566");
    EXPECT_EQ(v.CharOpacity, U'~');
    EXPECT_EQ(v.CharDelimiter, U"#");
    EXPECT_EQ(v.FileExt, U".xml");
    EXPECT_EQ(engine->FComments, std::vector<Text>{U"c1"});
    EXPECT_EQ(Codes(*engine), (std::vector<int32_t>{32, 65}));
    // The stored rows keep the end marks as the file has them, here the declared "#", doubled on
    // the last row.
    EXPECT_EQ(Texts(*engine), (std::vector<Text>{U"$#\r\n$##", U"A#\r\nB##"}));
}

TEST(XmlFont, AFieldThatCannotBeReadEndsTheHeader) {
    struct Case {
        const char* name;
        const char* element;
        std::optional<std::string> value;  // nothing: the element is missing
        bool loads;
        uint8_t height, baseline;
        int32_t oldLayout, fullLayout;
        const char32_t* colorBegin;
        char32_t opacity;
        const char32_t* delimiter;
        size_t comments;
    };
    // The fields before the bad one keep their values and those after it stay at their defaults.
    // An empty hardblank leaves the height at 0, so the load fails. The old layout "1x" comes
    // after height and baseline, so the font loads, but without colours or comments. A number too
    // large for 8 bits is no error: 300 - 256 = 44 and 258 - 256 = 2.
    const std::vector<Case> cases = {
        {"letters for the height", "font-height", "abc", false, 0, 0, 0, -1, U"#000000", 168, U"@",
         0},
        {"empty hardblank", "hardblank", "", false, 0, 0, 0, -1, U"#000000", 168, U"@", 0},
        {"old layout not a number", "old-layout", "1x", true, 2, 1, 0, -1, U"#000000", 168, U"@",
         0},
        {"full layout missing", "full-layout", std::nullopt, true, 2, 1, 1, -1, U"#000000", 168,
         U"@", 0},
        {"empty opacity", "char-opacity", "", true, 2, 1, 1, 64, U"#112233", 168, U"@", 0},
        {"baseline cut to 8 bits", "baseline", "300", true, 2, 44, 1, 64, U"#112233", U'~', U"#",
         1},
        {"height cut to 8 bits", "font-height", "258", true, 2, 1, 1, 64, U"#112233", U'~', U"#",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fixtures::WriteBytes(dir.File("hand.xml"),
                             HandXml(WithElement(HandInfo(), c.element, c.value), TwoCharacters()));
        // LoadedEngine would record a failure for the cases meant not to load, so the engine is
        // made here. Its fields are checked after a failed load as well.
        TBldEngine engine;
        EXPECT_EQ(engine.LoadFontFile(dir.File("hand.xml")), c.loads);
        const auto& v = engine.FFontValues;
        // The author stands above the broken elements of this table, so it is read in all the
        // cases.
        EXPECT_EQ(v.Author, U"Ann");
        EXPECT_EQ(v.Height, c.height);
        EXPECT_EQ(v.Baseline, c.baseline);
        EXPECT_EQ(v.OldLayout, c.oldLayout);
        EXPECT_EQ(v.FullLayout, c.fullLayout);
        EXPECT_EQ(v.ColorBegin, c.colorBegin);
        EXPECT_EQ(v.CharOpacity, c.opacity);
        EXPECT_EQ(v.CharDelimiter, c.delimiter);
        EXPECT_EQ(engine.FComments.size(), c.comments);
        EXPECT_EQ(v.CommentLines, c.comments);
    }
}

TEST(XmlFont, WithoutAnInfoBlockTheFontHasNoHeight) {
    TempDir dir;
    // The character is well formed, but with no info block the height stays 0 and the load has to
    // fail. The extension stays empty too.
    fixtures::WriteBytes(dir.File("bare.xml"), Crlf({"<font>", "<characters><![CDATA[", "UDC65",
                                                     "a@@", "]]></characters>"}));
    TBldEngine engine;
    EXPECT_FALSE(engine.LoadFontFile(dir.File("bare.xml")));
    EXPECT_EQ(engine.FFontValues.Height, 0);
    EXPECT_EQ(engine.FFontValues.Style, U"Undefined");
    EXPECT_EQ(engine.FFontValues.FileExt, U"");
}

TEST(XmlFont, CodeLineForms) {
    struct Case {
        std::string line;
        std::optional<std::vector<int32_t>> codes;  // nothing: the load fails
    };
    // Spaces inside the number are skipped, so "1 2 3" is 123. A bare UDC or OCT means 0, yet "UDC
    // " with a space and a bare UHX fail. UHX, AHX and HEX are hexadecimal: 41 is 65, 4a is 74.
    // OCT101 is 64 + 1 = 65. Text may stand before a tag, UDC wins over HEX on one line, and tags
    // in small letters are not known.
    const std::vector<Case> cases = {
        {"UDC65", std::vector<int32_t>{32, 65}},
        {"UDC 1 2 3", std::vector<int32_t>{32, 123}},
        {"UDC", std::vector<int32_t>{0, 32}},
        {"UDC12 name", std::vector<int32_t>{32, 12}},
        {"xxUHX41", std::vector<int32_t>{32, 65}},
        {"AHX 4a", std::vector<int32_t>{32, 74}},
        {"HEX00C4", std::vector<int32_t>{32, 196}},
        {"OCT101", std::vector<int32_t>{32, 65}},
        {"OCT", std::vector<int32_t>{0, 32}},
        {"OCT19", std::vector<int32_t>{32}},
        {"HEX UDC12", std::vector<int32_t>{32, 12}},
        {"UDCabc", std::nullopt},
        {"UDC ", std::nullopt},
        {"HEXzz", std::nullopt},
        {"UHX", std::nullopt},
        {"UHXFFFFFFFF", std::nullopt},
        {"UDC99999999999", std::nullopt},
        {"udc65", std::nullopt},
        {"no tag", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        fixtures::WriteBytes(dir.File("codes.xml"),
                             HandXml(HandInfo(), {"UDC32", "$#", "$##", c.line, "x#", "y##"}));
        TBldEngine engine;
        const bool loaded = engine.LoadFontFile(dir.File("codes.xml"));
        // Asserted first, because the optional may be read only when the load was meant to succeed
        // and did.
        ASSERT_EQ(loaded, c.codes.has_value());
        if (loaded) {
            EXPECT_EQ(Codes(engine), *c.codes);
        }
    }
}

TEST(XmlFont, ADoubleEndMarkEndsACharacterOnlyBeforeACodeLine) {
    struct Case {
        const char* name;
        std::vector<std::string> chars;
        std::vector<Text> texts;
    };
    // The height is 3. "b@@" before a code line ends its character after two rows, while " @@"
    // with "c@@" below it is a drawn row and reading goes on. The end of the block counts like a
    // code line, and empty lines between characters are skipped.
    const std::vector<Case> cases = {
        {"short character before a code line",
         {"UDC65", "a@", "b@@", "UDC66", "c@", "d@", "e@@"},
         {U"a@\r\nb@@", U"c@\r\nd@\r\ne@@"}},
        {"drawing that ends with the end mark",
         {"UDC65", "a@", " @@", "c@@", "UDC66", "d@", "e@", "f@@"},
         {U"a@\r\n @@\r\nc@@", U"d@\r\ne@\r\nf@@"}},
        {"short character at the end of the block",
         {"UDC65", "a@", "b@", "c@@", "UDC66", "d@", "e@@"},
         {U"a@\r\nb@\r\nc@@", U"d@\r\ne@@"}},
        {"empty lines between characters",
         {"", "UDC65", "a@", "b@", "c@@", "", "", "UDC66", "d@", "e@", "f@@", ""},
         {U"a@\r\nb@\r\nc@@", U"d@\r\ne@\r\nf@@"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fixtures::WriteBytes(dir.File("marks.xml"),
                             HandXml(WithElement(HandInfo(), "font-height", "3"), c.chars));
        auto engine = LoadedEngine(dir.File("marks.xml"));
        EXPECT_EQ(Texts(*engine), c.texts);
    }
}

TEST(XmlFont, MalformedCharacterBlocksFail) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string info = Crlf({"<info>", "<font-height>2</font-height>", "</info>"});
    // With a height of 2, "c##" is a third row where the next code line is due. In the second case
    // UDC66 is followed by the end of the block, with no row at all.
    const std::vector<Case> cases = {
        {"an extra row where a code line belongs",
         HandXml(HandInfo(), {"UDC65", "a#", "b#", "c##", "UDC66", "d#", "e##"})},
        {"a code line without rows", HandXml(HandInfo(), {"UDC65", "a#", "b##", "UDC66"})},
        {"no characters", HandXml(HandInfo(), {})},
        {"no characters block", info + Crlf({"UDC65", "a#", "b##"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fixtures::WriteBytes(dir.File("bad.xml"), c.bytes);
        TBldEngine engine;
        EXPECT_FALSE(engine.LoadFontFile(dir.File("bad.xml")));
        // The failed load must not leave a font that counts as loaded, even when an earlier
        // character of the file was read in full.
        EXPECT_FALSE(engine.FontLoaded());
    }
}

TEST(XmlFont, ReadsBackTheSameFont) {
    TempDir dir;
    fixtures::WriteBytes(dir.File("src.flf"), SmallFigfont());
    auto engine = LoadedEngine(dir.File("src.flf"));
    auto& v = engine->FFontValues;
    // The author holds a letter Windows-1252 lacks, so the file is written in UTF-8. The angle
    // brackets are allowed, as they form no tag of the format.
    v.Author = U"Jane \u0141ukasz <jane@example.org>";
    v.Year = U"2024";
    v.Style = U"Bold";
    v.Signature = U"flx2a";
    v.Hardblank = U'%';
    v.Baseline = 1;
    v.OldLayout = 15;
    v.FullLayout = 24463;
    v.PrintDirection = 1;
    v.ColorBegin = U"#FF8000";
    v.ColorEnd = U"#0080FF";
    v.CharOpacity = U'~';
    ASSERT_TRUE(engine->AddCharacter(0x2588));
    engine->SetCharacterText(0x2588, U"\u2588");  // one row of two: ended by its double end mark
    ASSERT_TRUE(engine->AddCharacter(300));
    // With the end mark added, the first row is written as "x@@". The line after it is "y" with
    // its marks and not a code line, so the reader goes on to the second row.
    engine->SetCharacterText(300, U"x@\r\ny");  // the drawing ends with the end-mark character
    engine->SaveFontAsXml(dir.File("round.xml"));
    // The larger of the longest row and the header's value is what the file declares as
    // max-length; it is compared with the read-back value below.
    const int written = std::max<int>(engine->MaxRowLength(), v.MaxLength);

    auto back = LoadedEngine(dir.File("round.xml"));
    const auto& b = back->FFontValues;
    EXPECT_EQ(Codes(*back), Codes(*engine));
    EXPECT_EQ(Texts(*back), Texts(*engine));
    // The one-row character comes back with one row closed by the double mark; no blank second row
    // was added, since a code line follows it in the file.
    EXPECT_EQ(back->CharTextAt(back->IndexOfCode(0x2588)), U"\u2588@@");
    EXPECT_EQ(back->FComments, engine->FComments);
    EXPECT_EQ(b.FontName, U"round");
    EXPECT_EQ(b.FileExt, U".xml");
    EXPECT_EQ(b.MaxLength, written);
    EXPECT_EQ(b.CommentLines, engine->FComments.size());
    // The count is taken afresh from the font: with the two added characters there are four, so 4
    // - 102 = -98.
    EXPECT_EQ(b.CodetagCount, engine->CharCount() - 102);
    EXPECT_EQ(b.BaselineOffset, 1 - 2);
    // Member pointers let one loop compare the text fields that have to survive unchanged; the
    // conversion to UTF-8 makes a mismatch readable in the output.
    for (auto field : {&lettering::TFontValues::Author, &lettering::TFontValues::Year,
                       &lettering::TFontValues::Style, &lettering::TFontValues::Signature,
                       &lettering::TFontValues::ColorBegin, &lettering::TFontValues::ColorEnd,
                       &lettering::TFontValues::CharDelimiter})
        EXPECT_EQ(U8(b.*field), U8(v.*field));
    EXPECT_EQ(b.Hardblank, v.Hardblank);
    EXPECT_EQ(b.CharOpacity, v.CharOpacity);
    EXPECT_EQ(b.Height, v.Height);
    EXPECT_EQ(b.Baseline, v.Baseline);
    EXPECT_EQ(b.OldLayout, v.OldLayout);
    EXPECT_EQ(b.FullLayout, v.FullLayout);
    EXPECT_EQ(b.PrintDirection, v.PrintDirection);

    // Saving the read-back font writes the same file but for the font name.
    back->SaveFontAsXml(dir.File("again.xml"));
    // The font name follows the file name, "round" or "again", so it is cut from both before
    // comparing. The erased part runs from the opening tag up to the closing tag, which stays.
    auto withoutName = [](std::string bytes) {
        const size_t at = bytes.find("<font-name>");
        return bytes.erase(at, bytes.find("</font-name>") - at);
    };
    EXPECT_EQ(withoutName(fixtures::ReadBytes(dir.File("again.xml"))),
              withoutName(fixtures::ReadBytes(dir.File("round.xml"))));
}

TEST(XmlFont, LetsTheWindowRunOncePerCharacter) {
    TempDir dir;
    fixtures::WriteBytes(dir.File("f.flf"), SmallFigfont());
    auto engine = LoadedEngine(dir.File("f.flf"));
    int calls = 0;
    engine->ProcessMessages = [&calls] { ++calls; };
    engine->SaveFontAsXml(dir.File("f.xml"));
    EXPECT_EQ(calls, engine->CharCount() + 1);  // every slot up to the empty one after the last

    TBldEngine back;
    // The counter is shared by both engines, so it starts again from 0 before the load is counted.
    calls = 0;
    back.ProcessMessages = [&calls] { ++calls; };
    ASSERT_TRUE(back.LoadFontFile(dir.File("f.xml")));
    // Loading calls once for each of the two characters, without the extra call that saving makes.
    EXPECT_EQ(calls, 2);
}

namespace {

// What a failed save must leave as it was.
struct StoreSnapshot {
    // These are the values a successful conversion changes, as ConversionAddsTwoCommentLinesOnce
    // shows for the comments, their count and the extension, together with the character texts.
    // They are held as copies, so a later change in the engine does not reach the snapshot.
    std::vector<Text> comments;
    uint16_t commentLines;
    Text fileExt;
    std::vector<Text> texts;

    explicit StoreSnapshot(const TBldEngine& e)
        : comments(e.FComments),
          commentLines(e.FFontValues.CommentLines),
          fileExt(e.FFontValues.FileExt),
          texts(Texts(e)) {}
    // The defaulted comparison takes in the members one by one, so a member added to the struct is
    // compared without further code.
    bool operator==(const StoreSnapshot&) const = default;
};

// Sorted, because the folder iterator gives no set order and two listings are compared with each
// other.
std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(XmlFont, RefusesValuesThatWouldNotReadBack) {
    struct Case {
        const char* name;
        std::function<void(TBldEngine&)> change;
        const char* message;  // a part of the error message
    };
    // The comment line numbers count the two conversion lines, so a first line is reported as 3.
    // For the same reason 65534 comments are too many: with two more they come to 65536, past the
    // 65535 a 16-bit count holds. The row "x@" is written as "x@@", and a row "UDC1" after it
    // would read back as the start of a new character.
    const std::vector<Case> cases = {
        {"tag text in the author", [](TBldEngine& e) { e.FFontValues.Author = U"a</author>b"; },
         "the author contains the tag text \"</author>\""},
        {"end of the info block in the font name",
         [](TBldEngine& e) { e.FFontValues.FontName = U"x</info>"; }, "the font name"},
        {"another element's tag in the year",
         [](TBldEngine& e) { e.FFontValues.Year = U"<comments>"; }, "the year"},
        {"signature and hardblank forming a tag",
         [](TBldEngine& e) {
             // The header line writes the signature and the hardblank with nothing between them,
             // so two values that are harmless alone join into "</info>".
             e.FFontValues.Signature = U"</info";
             e.FFontValues.Hardblank = U'>';
         },
         "the signature followed by the hardblank"},
        {"line break in the style", [](TBldEngine& e) { e.FFontValues.Style = U"bold\nitalic"; },
         "the style contains a line break"},
        {"NUL in a colour", [](TBldEngine& e) { e.FFontValues.ColorEnd = Text(U"#00\0", 4); },
         "NUL"},
        {"end of CDATA in a comment", [](TBldEngine& e) { e.SetComments(U"ok\r\nsee ]]> here"); },
         "comment line 4 contains \"]]>\""},
        {"end of the info block in a comment", [](TBldEngine& e) { e.SetComments(U"</info>"); },
         "comment line 3"},
        {"start of the characters in a comment",
         [](TBldEngine& e) { e.SetComments(U"<characters>"); }, "comment line 3"},
        {"too many comment lines", [](TBldEngine& e) { e.FComments.assign(65534, U"c"); }, "65535"},
        {"end of CDATA in a row", [](TBldEngine& e) { e.SetCharacterText(33, U"a]]>\r\nb"); },
         "row 1 of the character with code 33"},
        {"end of the characters in a row",
         [](TBldEngine& e) { e.SetCharacterText(33, U"a\r\nb</characters>"); }, "row 2"},
        {"code tag after a double end mark",
         [](TBldEngine& e) { e.SetCharacterText(33, U"x@\r\nUDC1"); },
         "row 2 of the character with code 33 holds a code tag"},
        {"negative code", [](TBldEngine& e) { ASSERT_TRUE(e.AddCharacter(-5)); }, "negative code"},
        {"more rows than the height", [](TBldEngine& e) { e.FFontValues.Height = 1; },
         "more rows than the font height 1"},
        {"row ending with a space",
         [](TBldEngine& e) {
             // With a space as end mark, the rows written would end in a space, which is refused.
             e.FFontValues.CharDelimiter = U" ";
             e.SetCharacterText(33, U"a\r\nb");
         },
         "ends with a space"},
        {"line break in the end mark", [](TBldEngine& e) { e.FFontValues.CharDelimiter = U"\n"; },
         "the end mark contains a line break"},
        {"height of 0", [](TBldEngine& e) { e.FFontValues.Height = 0; }, "height of 0"},
        {"no characters",
         [](TBldEngine& e) {
             // Slot 0 is removed twice because the second character moves down into it after the
             // first call.
             e.RemoveCharacterAt(0);
             e.RemoveCharacterAt(0);
         },
         "has no characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fixtures::WriteBytes(dir.File("f.flf"), SmallFigfont());
        auto engine = LoadedEngine(dir.File("f.flf"));
        c.change(*engine);
        // Written before the save so that a refusal which had already opened or replaced the
        // target would show in its content.
        fixtures::WriteBytes(dir.File("f.xml"), "the old file");
        const auto before = FolderEntries(dir.Path());
        // Taken after the change, so the comparison at the end shows what the refused save did and
        // not what the case did.
        const StoreSnapshot snapshot(*engine);
        try {
            engine->SaveFontAsXml(dir.File("f.xml"));
            ADD_FAILURE() << "saved";
        } catch (const TEngineError& e) {
            // Just a part of the message is looked for, so the case does not depend on the words
            // around it.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(fixtures::ReadBytes(dir.File("f.xml")), "the old file");
        EXPECT_EQ(FolderEntries(dir.Path()), before);
        EXPECT_TRUE(StoreSnapshot(*engine) == snapshot);
    }
}

TEST(XmlFont, AFailedWriteLeavesTheStoreAlone) {
    struct Case {
        const char* name;
        std::function<std::string(const TempDir&)> target;
    };
    const std::vector<Case> cases = {
        {"missing folder", [](const TempDir& d) { return d.File("missing/f.xml"); }},
        {"target is a folder",
         [](const TempDir& d) {
             fs::create_directory(d.File("f.xml"));
             return d.File("f.xml");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fixtures::WriteBytes(dir.File("f.flf"), SmallFigfont());
        auto engine = LoadedEngine(dir.File("f.flf"));
        // Some targets make a folder when called, so this has to come before the listing and the
        // snapshot.
        const std::string target = c.target(dir);
        const auto before = FolderEntries(dir.Path());
        const StoreSnapshot snapshot(*engine);
        EXPECT_THROW(engine->SaveFontAsXml(target), TEngineError);
        EXPECT_EQ(FolderEntries(dir.Path()), before);
        EXPECT_TRUE(StoreSnapshot(*engine) == snapshot);
        // The extension still says ".flf", so a later save that succeeds will still count as a
        // conversion and add its two comment lines.
        EXPECT_EQ(engine->FFontValues.FileExt, U".flf");
    }
}

TEST(XmlFont, ReadOnlyPlacesAreLeftAlone) {
    TempDir dir;
    fixtures::WriteBytes(dir.File("f.flf"), SmallFigfont());
    auto engine = LoadedEngine(dir.File("f.flf"));
    const StoreSnapshot snapshot(*engine);

    // A file without write permission is refused by its mode, which binds the superuser too.
    fixtures::WriteBytes(dir.File("locked.xml"), "the old file");
    fs::permissions(dir.File("locked.xml"), fs::perms::owner_read);
    EXPECT_THROW(engine->SaveFontAsXml(dir.File("locked.xml")), TEngineError);
    EXPECT_EQ(fixtures::ReadBytes(dir.File("locked.xml")), "the old file");

    // No file can be made inside a file, whoever asks.
    fixtures::WriteBytes(dir.File("plain"), "the old file");
    EXPECT_THROW(engine->SaveFontAsXml(dir.File("plain/f.xml")), TEngineError);
    EXPECT_EQ(fixtures::ReadBytes(dir.File("plain")), "the old file");

    // The superuser may write into a folder whatever its mode, so this part has a meaning just for
    // other users.
    if (geteuid() != 0) {
        fs::create_directory(dir.File("shut"));
        fixtures::WriteBytes(dir.File("shut/f.xml"), "the old file");
        // The folder may be read and entered but not written to, while the file inside keeps its
        // own write permission. The refusal therefore comes from the folder, where no work file
        // can be made.
        fs::permissions(dir.File("shut"), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_THROW(engine->SaveFontAsXml(dir.File("shut/f.xml")), TEngineError);
        EXPECT_EQ(fixtures::ReadBytes(dir.File("shut/f.xml")), "the old file");
        // Removing the file inside needs write permission on the folder, so it is given back
        // before the test ends.
        fs::permissions(dir.File("shut"), fs::perms::owner_all);
    }
    EXPECT_TRUE(StoreSnapshot(*engine) == snapshot);
}

TEST(XmlFont, ReplacesAnExistingFileKeepingItsPermissions) {
    TempDir dir;
    fixtures::WriteBytes(dir.File("f.flf"), SmallFigfont());
    auto engine = LoadedEngine(dir.File("f.flf"));
    fixtures::WriteBytes(dir.File("f.xml"), "the old file");
    fs::permissions(dir.File("f.xml"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    engine->SaveFontAsXml(dir.File("f.xml"));
    EXPECT_EQ(fixtures::ReadBytes(dir.File("f.xml")).rfind("<?xml", 0), 0u);
    // The mode 0640 set above has to pass to the new content, and the listing below shows that
    // nothing else was left in the folder.
    EXPECT_EQ(fs::status(dir.File("f.xml")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"f.flf", "f.xml"}));
}

// Whatever loads saves: an XML font whose last character lacks its last row is written with that
// row blank, as wide as the character's first row, and reads back the same font.
TEST(XmlFont, ShortCharactersSaveWithBlankRows) {
    TempDir dir;
    fixtures::WriteBytes(dir.File("small.flf"), SmallFigfont());
    LoadedEngine(dir.File("small.flf"))->SaveFontAsXml(dir.File("full.xml"));
    std::string xml = fixtures::ReadBytes(dir.File("full.xml"));
    // ".@" is the last row of "!". Taking out its four bytes, the row and its CR LF, leaves a
    // character of one row in a font of height 2, which still loads because the end of the block
    // follows.
    const size_t lastRow = xml.find(".@\r\n");
    ASSERT_NE(lastRow, std::string::npos);
    xml.erase(lastRow, 4);
    fixtures::WriteBytes(dir.File("short.xml"), xml);

    auto shortFont = LoadedEngine(dir.File("short.xml"));
    ASSERT_EQ(shortFont->CharTextAt(shortFont->IndexOfCode(33)), U"!@");
    shortFont->SetColorizeText(false);
    // Lettered before the save, as the measure for the reloaded font: the added blank row must not
    // change what is drawn.
    const Text lettered = shortFont->LetterText(U"! !", false);
    // Saved, then loaded and saved again under the same name: the same file.
    std::filesystem::create_directories(dir.Path() / "once");
    // Two folders allow the same file name twice. The font name is taken from the file name, so
    // different names would make the two files differ.
    std::filesystem::create_directories(dir.Path() / "twice");
    shortFont->SaveFontAsXml(dir.File("once/short.xml"));

    auto saved = LoadedEngine(dir.File("once/short.xml"));
    // The first row draws one character, so the added row is one space, closed by the double mark
    // of a last row.
    EXPECT_EQ(saved->CharTextAt(saved->IndexOfCode(33)), U"!@\r\n @@");
    EXPECT_EQ(saved->CharTextAt(saved->IndexOfCode(32)), shortFont->CharTextAt(0));
    saved->SetColorizeText(false);
    EXPECT_EQ(saved->LetterText(U"! !", false), lettered);
    saved->SaveFontAsXml(dir.File("twice/short.xml"));
    EXPECT_EQ(fixtures::ReadBytes(dir.File("twice/short.xml")),
              fixtures::ReadBytes(dir.File("once/short.xml")));
}

// The blank rows given to a short last character end in the mark its own last row ends with,
// which is the mark the lettering strips from its rows: whatever mark its first row ends with,
// the font reads back with the same drawing.
TEST(XmlFont, ShortLastCharacterKeepsItsDrawingWhateverItsMarks) {
    const std::vector<std::vector<std::string>> lastCharacters = {
        {"ab@", "c@"},   // one mark throughout
        {"ab@", "c#"},   // the last row ends in another mark
        {"ab@", "c##"},  // ... twice
        {"a@b", "c@"},   // the first row ends in a mark drawn inside it
    };
    for (const auto& rows : lastCharacters) {
        SCOPED_TRACE(rows.front() + " / " + rows.back());
        TempDir dir;
        // The space has its full three rows, so the character under test, with two rows at height
        // 3, is the one that is a row short.
        std::vector<std::string> chars = {"UDC32", "$#", "$#", "$##", "UDC65"};
        chars.insert(chars.end(), rows.begin(), rows.end());
        fixtures::WriteBytes(
            dir.File("short.xml"),
            HandXml(WithElement(WithElement(HandInfo(), "font-height", "3"), "char-delimiter", "@"),
                    chars));
        auto font = LoadedEngine(dir.File("short.xml"));
        font->SetColorizeText(false);
        // Taken from the font as loaded, before a blank row exists, and compared with the
        // lettering of the saved and reloaded one.
        const Text lettered = font->LetterText(U"A A", false);

        std::filesystem::create_directories(dir.Path() / "saved");
        font->SaveFontAsXml(dir.File("saved/short.xml"));
        auto saved = LoadedEngine(dir.File("saved/short.xml"));
        saved->SetColorizeText(false);
        EXPECT_EQ(saved->LetterText(U"A A", false), lettered);
        // The first row as the unsaved font gives it. The expected blank row is built from its
        // length, so the check holds for each kind of mark in the table without a width written
        // out.
        const Text first = TBldEngine::SplitCharacterRows(font->GetCharacterText('A')).front();
        // The second row has to come back as a bare "c" whichever mark closed it, and the third as
        // spaces as wide as the first.
        EXPECT_EQ(TBldEngine::SplitCharacterRows(saved->GetCharacterText('A')),
                  (std::vector<Text>{first, U"c", Text(first.size(), U' ')}));
    }
}
