#include "Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace lettering {

namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252; undefined bytes keep their own value.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool Cp1252Byte(char32_t c, unsigned char& byte) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        byte = static_cast<unsigned char>(c);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == c) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

// Length of the well-formed UTF-8 sequence at p, or 0 when it is not one.
size_t Utf8SequenceAt(std::string_view s, size_t p, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[p]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (p + len > s.size()) return 0;
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[p + i]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Decodes the bytes into out, which has room for one code point a byte, eight ASCII bytes at a
// time, and answers how many code points it wrote. A byte that starts no well-formed sequence
// counts as Latin-1, or, when strict, stops the decoding: the answer is then SIZE_MAX.
size_t DecodeUtf8Into(std::string_view bytes, char32_t* out, bool strict, bool& multiByte) {
    char32_t* o = out;
    const size_t size = bytes.size();
    for (size_t p = 0; p < size;) {
        uint64_t eight;
        if (p + 8 <= size) {
            std::memcpy(&eight, bytes.data() + p, 8);
            if ((eight & 0x8080808080808080u) == 0) {
                for (int i = 0; i < 8; ++i) o[i] = static_cast<unsigned char>(bytes[p + i]);
                o += 8;
                p += 8;
                continue;
            }
        }
        char32_t cp;
        size_t len = Utf8SequenceAt(bytes, p, cp);
        if (len == 0) {
            if (strict) return SIZE_MAX;
            cp = static_cast<unsigned char>(bytes[p]);
            len = 1;
        }
        multiByte = multiByte || len > 1;
        *o++ = cp;
        p += len;
    }
    return static_cast<size_t>(o - out);
}

}  // namespace

Text DecodeCp1252(std::string_view bytes) {
    Text out(bytes.size(), U'\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b;
    }
    return out;
}

bool EncodeCp1252(const Text& text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (char32_t c : text) {
        unsigned char b;
        if (!Cp1252Byte(c, b)) return false;
        out.push_back(static_cast<char>(b));
    }
    return true;
}

bool FitsCp1252(const Text& text) {
    unsigned char b;
    for (char32_t c : text)
        if (!Cp1252Byte(c, b)) return false;
    return true;
}

bool IsValidUtf8(std::string_view bytes, bool* hasMultiByte) {
    bool multi = false;
    for (size_t p = 0; p < bytes.size();) {
        char32_t cp;
        const size_t len = Utf8SequenceAt(bytes, p, cp);
        if (len == 0) return false;
        multi = multi || len > 1;
        p += len;
    }
    if (hasMultiByte) *hasMultiByte = multi;
    return true;
}

size_t DecodeUtf8At(std::string_view bytes, size_t p, char32_t& cp) {
    const size_t len = Utf8SequenceAt(bytes, p, cp);
    if (len > 0) return len;
    cp = static_cast<unsigned char>(bytes[p]);
    return 1;
}

Text DecodeUtf8(std::string_view bytes) {
    Text out(bytes.size(), U'\0');
    bool multiByte = false;
    out.resize(DecodeUtf8Into(bytes, out.data(), false, multiByte));
    return out;
}

std::string EncodeUtf8(const Text& text) {
    std::string out;
    out.reserve(text.size());
    // A block of code points at a time through a buffer that holds their bytes at most.
    constexpr size_t kBlock = 1024;
    char bytes[4 * kBlock];
    for (size_t at = 0; at < text.size(); at += kBlock) {
        char* end = bytes;
        for (size_t i = at, stop = std::min(text.size(), at + kBlock); i < stop; ++i)
            end = PutUtf8(text[i], end);
        out.append(bytes, static_cast<size_t>(end - bytes));
    }
    return out;
}

Text DecodeFontBytes(std::string_view bytes, bool* utf8) {
    const size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    if (bytes.substr(0, 5) == "tlf2a") {
        if (utf8) *utf8 = true;
        return DecodeUtf8(bytes);
    }
    // Decoded as UTF-8 in one pass that checks as it goes; the first sequence that is not UTF-8
    // makes it Windows-1252 after all. ASCII alone reads the same either way and counts as
    // Windows-1252.
    Text out(bytes.size(), U'\0');
    bool multiByte = false;
    const size_t decoded = DecodeUtf8Into(bytes, out.data(), true, multiByte);
    if (utf8) *utf8 = decoded != SIZE_MAX && multiByte;
    if (decoded == SIZE_MAX) return DecodeCp1252(bytes);
    out.resize(decoded);
    return out;
}

std::vector<Text> SplitLines(const Text& text) {
    std::vector<Text> lines;
    // At most one line per break and one after the last: counted first, the list never regrows.
    const auto isBreak = [](char32_t c) { return c == U'\r' || c == U'\n'; };
    if (!text.empty())
        lines.reserve(1 + static_cast<size_t>(std::count_if(text.begin(), text.end(), isBreak)));
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != U'\r' && text[i] != U'\n') continue;
        lines.emplace_back(text, start, i - start);
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text, start);
    return lines;
}

Text JoinLines(const std::vector<Text>& lines) {
    Text out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += U"\r\n";
        out += lines[i];
    }
    return out;
}

Text FromAscii(std::string_view ascii) {
    return Text(ascii.begin(), ascii.end());
}

}  // namespace lettering
