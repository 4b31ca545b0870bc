// Text inside the engine is a string of Unicode code points. Files stay byte-exact: 8-bit files
// go through Windows-1252 one character per byte and back; UTF-8 files are decoded and encoded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lettering {

using Text = std::u32string;

// One character per byte. The five bytes Windows-1252 leaves undefined map to the C1 code points of
// the same value, so every byte string decodes and encodes back unchanged.
Text DecodeCp1252(std::string_view bytes);
// False when a character has no Windows-1252 byte; out is then unspecified.
bool EncodeCp1252(const Text& text, std::string& out);
bool FitsCp1252(const Text& text);

// Bytes that are not valid UTF-8 decode as Latin-1, one code point per byte.
Text DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(const Text& text);
// Writes the UTF-8 bytes of one code point, at most four, and answers the place after them.
inline char* PutUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        *out = static_cast<char>(c);
        return out + 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return out + 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return out + 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return out + 4;
}
// The code point at byte p and its length in bytes: a well-formed sequence, or the single byte as
// Latin-1, as DecodeUtf8 reads it.
size_t DecodeUtf8At(std::string_view bytes, size_t p, char32_t& cp);
// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes, bool* hasMultiByte = nullptr);

// How a font file's bytes are read: UTF-8 for the "tlf2a" signature or for valid UTF-8 that holds
// multi-byte characters, Windows-1252 otherwise. A NUL byte ends the text. utf8, when given, tells
// which of the two it was.
Text DecodeFontBytes(std::string_view bytes, bool* utf8 = nullptr);

// Splits at CR LF, CR or LF; a CR LF pair is one break. A final break adds no empty line.
std::vector<Text> SplitLines(const Text& text);
// Joins with CR LF after every line but the last.
Text JoinLines(const std::vector<Text>& lines);

// Plain ASCII literal to Text, for the program's fixed texts.
Text FromAscii(std::string_view ascii);
// UTF-8 for printing and messages.
inline std::string ToUtf8(const Text& text) {
    return EncodeUtf8(text);
}

}  // namespace lettering
