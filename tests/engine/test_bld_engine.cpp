// The engine's properties and the margin of a finished text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BldEngine.h"
#include "Fixtures.h"
#include "LayoutFixtures.h"
#include "TextUtil.h"

using fixtures::T;
using fixtures::U8;
using lettering::TBldEngine;
using lettering::TGradientDirection;
using lettering::TGradientStyle;

// Pins the state of an engine before anything is set or loaded. The colour tests below start from
// these two default colours.
TEST(BldEngine, Defaults) {
    TBldEngine e;
    EXPECT_EQ(U8(e.ColorHtmlBegin()), "#00FFFF");
    EXPECT_EQ(U8(e.ColorHtmlEnd()), "#0000FF");
    EXPECT_TRUE(e.ColorizeHtml());
    EXPECT_TRUE(e.ColorizeText());
    EXPECT_FALSE(e.ColorReverse());
    EXPECT_TRUE(e.Letterize());
    EXPECT_EQ(e.GradientDirection(), TGradientDirection::gdHorizontal);
    EXPECT_EQ(e.GradientStyle(), TGradientStyle::gsGradientRegular);
    EXPECT_FALSE(e.TextReverse());
    EXPECT_FALSE(e.FontLoaded());
    EXPECT_EQ(e.CharCount(), 0);
    EXPECT_EQ(e.HorizontalSpring, 0);
    EXPECT_EQ(e.VerticalSpring, 0);
    EXPECT_FALSE(e.MarkInsertedLines);
    // The flags are copied into one list, so a failure tells that some rule is on but not which
    // one.
    for (bool flag : {e.UniversalSmushH, e.HardblankH, e.EqualH, e.LowlineH, e.HierarchyH, e.PairH,
                      e.BigXH, e.FullWidth, e.Kerning, e.UniversalSmushV, e.EqualV, e.LowlineV,
                      e.HierarchyV, e.MiddleLowV, e.SupersmushV, e.Fitting})
        EXPECT_FALSE(flag);

    // Setting the same values again, as a stored form does, changes nothing.
    e.SetColorHtmlBegin(T("#00FFFF"));
    e.SetColorHtmlEnd(T("#0000FF"));
    e.SetColorizeText(true);
    e.SetColorizeHtml(true);
    e.SetColorReverse(false);
    e.SetLetterize(true);
    EXPECT_EQ(U8(e.ColorHtmlBegin()), "#00FFFF");
    EXPECT_EQ(U8(e.ColorHtmlEnd()), "#0000FF");
}

// Each value set here differs from its default, so a setter that did nothing would fail the test.
TEST(BldEngine, Setters) {
    TBldEngine e;
    e.SetColorizeText(false);
    e.SetColorizeHtml(false);
    e.SetLetterize(false);
    e.SetTextReverse(true);
    e.SetGradientDirection(TGradientDirection::gdVertical);
    e.SetGradientStyle(TGradientStyle::gsKaki2);
    e.SetColorHtmlBegin(T("#123456"));
    EXPECT_FALSE(e.ColorizeText());
    EXPECT_FALSE(e.ColorizeHtml());
    EXPECT_FALSE(e.Letterize());
    EXPECT_TRUE(e.TextReverse());
    EXPECT_EQ(e.GradientDirection(), TGradientDirection::gdVertical);
    EXPECT_EQ(e.GradientStyle(), TGradientStyle::gsKaki2);
    EXPECT_EQ(U8(e.ColorHtmlBegin()), "#123456");
}

// All steps run on one engine, each starting from the colours the step before left. Setting the
// same value twice must not exchange them again: after the second "on" the begin colour is still
// #0000FF.
TEST(BldEngine, ColorReverseExchangesTheColours) {
    struct Step {
        bool reverse;
        const char* begin;
        const char* end;
    };
    TBldEngine e;
    for (const Step& s : std::vector<Step>{{true, "#0000FF", "#00FFFF"},
                                           {true, "#0000FF", "#00FFFF"},
                                           {false, "#00FFFF", "#0000FF"},
                                           {false, "#00FFFF", "#0000FF"}}) {
        SCOPED_TRACE(std::string("reverse ") + (s.reverse ? "on" : "off"));
        e.SetColorReverse(s.reverse);
        EXPECT_EQ(e.ColorReverse(), s.reverse);
        EXPECT_EQ(U8(e.ColorHtmlBegin()), s.begin);
        EXPECT_EQ(U8(e.ColorHtmlEnd()), s.end);
    }
}

// The refused texts cover a valid colour with more text after it, a word, an empty text, a digit
// too few, digits that are not hexadecimal and a missing "#".
TEST(BldEngine, ColourTextsThatAreNotColoursAreRefused) {
    TBldEngine e;
    e.SetColorHtmlBegin(T("#a0b0c0"));  // lower-case digits are colours too
    EXPECT_EQ(U8(e.ColorHtmlBegin()), "#a0b0c0");
    for (const char* bad : {"#112233 and more", "red", "", "#12345", "#GG0000", "112233"}) {
        SCOPED_TRACE(bad);
        // Caught by hand rather than with EXPECT_THROW, because the message must also name the
        // expected form, #RRGGBB.
        try {
            e.SetColorHtmlBegin(T(bad));
            ADD_FAILURE() << "the begin colour took '" << bad << "'";
        } catch (const lettering::TEngineError& error) {
            EXPECT_NE(std::string(error.what()).find("#RRGGBB"), std::string::npos) << error.what();
        }
        EXPECT_THROW(e.SetColorHtmlEnd(T(bad)), lettering::TEngineError);
        // A refused text must leave both colours as they were: the begin colour set above and the
        // default end colour.
        EXPECT_EQ(U8(e.ColorHtmlBegin()), "#a0b0c0");
        EXPECT_EQ(U8(e.ColorHtmlEnd()), "#0000FF");
    }
    // A coloured run after a refusal still has both colours.
    EXPECT_EQ(e.ColouredLines(T("ab")).at(0).Runs.size(), 2u);
}

TEST(BldEngine, AddMargin) {
    struct Case {
        const char* text;
        int margin;
        std::string expected;
    };
    // The whole text moves by one amount, so that its least indented row lands on the margin. In
    // the first case the least indent is 2 and the margin 3, so both rows gain one blank; with
    // margin 0 both lose two. Margins are held to 0 to 255, as 300 and -4 show. Rows come out
    // ended with CR LF even where the input had LF or no line end, but an empty text stays empty.
    const std::vector<Case> cases = {
        {"  ab\r\n   c\r\n", 3, "   ab\r\n    c\r\n"},
        {"  ab\r\n   c", 0, "ab\r\n c\r\n"},
        {"x\r\n\r\n  y", 0, "x\r\n\r\n  y\r\n"},
        {"x\n\ny", 2, "  x\r\n  \r\n  y\r\n"},
        // A line of blanks counts with its length.
        {"     \r\n   ab", 2, "    \r\n  ab\r\n"},
        {"  \r\n    ab", 1, "  \r\n    ab\r\n"},
        {"   a", 300, std::string(255, ' ') + "a\r\n"},
        {"   a", -4, "a\r\n"},
        {"", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' margin " + std::to_string(c.margin));
        EXPECT_EQ(U8(TBldEngine::AddMargin(T(c.text), c.margin)), c.expected);
    }
}

TEST(BldEngine, MarginOnLetteredText) {
    TBldEngine e;
    fixtures::LoadTestFont(e, 3, {{'a', {"  a", " aa", "  a"}}, {'b', {"bb ", "b  ", "bb "}}});
    // Must follow LoadTestFont, which switches every layout rule off.
    e.FullWidth = true;
    // The margin is measured over both lettered lines together. The rows of "b" start at column 0,
    // so everything moves by 3: the first row of "a" goes from two blanks to five, and "a" keeps
    // its place relative to "b".
    const std::vector<std::string> rows =
        fixtures::ResultRows(TBldEngine::AddMargin(e.LetterText(T("a\nb"), false), 3));
    EXPECT_EQ(rows, (std::vector<std::string>{"     a", "    aa", "     a", "   bb ", "   b  ",
                                              "   bb "}));
}
