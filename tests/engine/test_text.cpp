// Text encodings: Windows-1252 byte round trip, UTF-8 validity, how font bytes are decoded.
#include <gtest/gtest.h>

#include <algorithm>

#include "Fixtures.h"
#include "Text.h"

using lettering::Text;

TEST(Text, Cp1252RoundTripKeepsEveryByte) {
    std::string bytes;
    // The counter is an int because an unsigned char wraps from 255 to 0 and the loop would not
    // end. The NUL byte is part of the string too.
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    const Text text = lettering::DecodeCp1252(bytes);
    ASSERT_EQ(text.size(), 256u);
    std::string back;
    ASSERT_TRUE(lettering::EncodeCp1252(text, back));
    EXPECT_EQ(back, bytes);
}

// 0x80 to 0x9F is where Windows-1252 departs from Latin-1: 0x80 is the euro sign U+20AC. The
// unassigned 0x81 becomes the control character of the same number, which lets the round trip
// above keep it. From 0xA0 up, byte and code are equal.
TEST(Text, Cp1252MapsTheHighBlock) {
    struct Case {
        unsigned char byte;
        char32_t code;
    };
    const std::vector<Case> cases = {
        {0x41, U'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160},
        {0x9F, 0x0178}, {0xA8, 0x00A8}, {0xC4, 0x00C4}, {0xFF, 0x00FF},
    };
    for (const auto& c : cases) {
        // Cast to int so that a failure shows the byte's number and not a raw character.
        SCOPED_TRACE(static_cast<int>(c.byte));
        const Text text = lettering::DecodeCp1252(std::string(1, static_cast<char>(c.byte)));
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(text[0], c.code);
    }
}

TEST(Text, Cp1252RefusesCharactersItLacks) {
    std::string out;
    // One character without a byte is enough to refuse the text, even after one that fits.
    EXPECT_FALSE(lettering::EncodeCp1252(U"a\u0100", out));
    EXPECT_FALSE(lettering::FitsCp1252(U"\u2500"));
    EXPECT_TRUE(lettering::FitsCp1252(U"\u20AC\u00E9"));
}

TEST(Text, Utf8Validity) {
    struct Case {
        std::string bytes;
        bool valid;
        bool multiByte;
    };
    const std::vector<Case> cases = {
        {"", true, false},
        {"plain ascii", true, false},
        {"caf\xC3\xA9", true, true},
        {"\xE2\x82\xAC", true, true},
        {"\xF0\x9F\x98\x80", true, true},
        {"caf\xE9", false, false},           // Latin-1 byte
        {"\xC0\xAF", false, false},          // overlong
        {"\xED\xA0\x80", false, false},      // surrogate
        {"\xF4\x90\x80\x80", false, false},  // past U+10FFFF
        {"\xE2\x82", false, false},          // cut short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        bool multi = false;
        EXPECT_EQ(lettering::IsValidUtf8(c.bytes, &multi), c.valid);
        // The multi-byte flag is compared for valid bytes alone; the false given with the invalid
        // cases is not checked.
        if (c.valid) {
            EXPECT_EQ(multi, c.multiByte);
        }
    }
}

TEST(Text, Utf8RoundTrip) {
    // The four characters take 1, 2, 3 and 4 bytes in UTF-8.
    const Text text = U"A\u00C4\u20AC\U0001F600";
    EXPECT_EQ(lettering::DecodeUtf8(lettering::EncodeUtf8(text)), text);
}

TEST(Text, DecodeFontBytesChoosesTheEncoding) {
    struct Case {
        const char* name;
        std::string bytes;
        Text expected;
    };
    // One invalid sequence turns the whole text to Windows-1252: C3 84 E9 gives U+00C3, U+201E and
    // U+00E9, though C3 84 alone would be U+00C4. Under the tlf2a signature just the stray byte is
    // taken that way, so C4 E2 82 AC gives U+00C4 and U+20AC.
    const std::vector<Case> cases = {
        {"ascii", "flf2a$ 1", U"flf2a$ 1"},
        {"utf-8 with multi-byte", "flf2a \xC3\x84", U"flf2a \u00C4"},
        {"cp1252 bytes", "flf2a \xC4 \x80", U"flf2a \u00C4 \u20AC"},
        {"tlf2a forces utf-8", "tlf2a \xC3\x84", U"tlf2a \u00C4"},
        {"tlf2a with a stray byte", "tlf2a \xC4", U"tlf2a \u00C4"},
        {"NUL ends the text", std::string("ab\0cd", 5), U"ab"},
        {"invalid utf-8 after a valid sequence", "\xC3\x84\xE9", U"\u00C3\u201E\u00E9"},
        // Past the first eight bytes, which are read eight at a time while they are ASCII.
        {"ascii, then utf-8", "flf2a$ 1 1 10 \xC3\x84x", U"flf2a$ 1 1 10 \u00C4x"},
        {"ascii, then a cp1252 byte", "flf2a$ 1 1 10 0\x80", U"flf2a$ 1 1 10 0\u20AC"},
        {"utf-8, then a cp1252 byte far on", "\xC3\x84 0123456789abcdef\xC4",
         U"\u00C3\u201E 0123456789abcdef\u00C4"},
        {"a sequence cut at the end", "0123456789\xE2\x82", U"0123456789\u00E2\u201A"},
        {"tlf2a, a stray byte far on", "tlf2a 0123456789\xC4\xE2\x82\xAC",
         U"tlf2a 0123456789\u00C4\u20AC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool utf8 = false;
        EXPECT_EQ(lettering::DecodeFontBytes(c.bytes, &utf8), c.expected);
        // UTF-8 exactly when the text reads back to the file's bytes as UTF-8 with a character
        // beyond ASCII, or the signature asks for it.
        const bool multiByte = std::any_of(c.expected.begin(), c.expected.end(),
                                           [](char32_t ch) { return ch >= 0x80; });
        // The bytes are compared up to the first NUL, where decoding stops; with no NUL, find
        // gives npos and substr takes the whole string.
        const bool asUtf8 =
            lettering::EncodeUtf8(c.expected) == c.bytes.substr(0, c.bytes.find('\0'));
        // Plain ASCII reads back as UTF-8 but has no multi-byte character, so its flag is false.
        // For "tlf2a" with a stray C4 the bytes do not read back, yet the signature makes it true.
        EXPECT_EQ(utf8, c.bytes.starts_with("tlf2a") || (asUtf8 && multiByte));
    }
}

TEST(Text, SplitAndJoinLines) {
    // CR LF counts as one break, and a lone CR or LF as one too. A break at the very end starts no
    // further line, while an empty line in the middle is kept. Joining puts CR LF between lines
    // and none after the last.
    EXPECT_EQ(lettering::SplitLines(U"a\r\nb\rc\nd"), (std::vector<Text>{U"a", U"b", U"c", U"d"}));
    EXPECT_EQ(lettering::SplitLines(U"a\r\n"), (std::vector<Text>{U"a"}));
    EXPECT_EQ(lettering::SplitLines(U"a\n\nb"), (std::vector<Text>{U"a", U"", U"b"}));
    EXPECT_EQ(lettering::JoinLines({U"a", U"b"}), U"a\r\nb");
}
