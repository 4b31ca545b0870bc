// Font file reading routines.
#include "TextUtil.h"

#include <algorithm>
#include <filesystem>

namespace lettering {

namespace {

int DigitValue(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'A' && c <= U'Z') return static_cast<int>(c - U'A' + 10);
    if (c >= U'a' && c <= U'z') return static_cast<int>(c - U'a' + 10);
    return 99;
}

// Digits only, in the given base, without overflow past int64: those of head, then those of
// tail, as one number.
std::optional<int64_t> ReadDigits(std::u32string_view head, std::u32string_view tail, int base) {
    if (head.empty() && tail.empty()) return std::nullopt;
    int64_t value = 0;
    for (const std::u32string_view digits : {head, tail}) {
        for (char32_t c : digits) {
            const int d = DigitValue(c);
            if (d >= base) return std::nullopt;
            if (value > (INT64_MAX - d) / base) return std::nullopt;
            value = value * base + d;
        }
    }
    return value;
}

std::optional<int64_t> HexDigits(std::u32string_view head, std::u32string_view tail) {
    return ReadDigits(head, tail, 16);
}

int64_t OctDigits(std::u32string_view head, std::u32string_view tail) {
    if (head.empty() && tail.empty()) return 0;
    const auto value = ReadDigits(head, tail, 8);
    // Too large for a character code counts as not a code.
    if (!value || *value > INT32_MAX) return -1;
    return *value;
}

// FirstWord as a view into the line.
std::u32string_view FirstWordOf(std::u32string_view line) {
    size_t start = 0;
    auto isSpace = [](char32_t c) { return c == U' ' || c == U'\t'; };
    while (start < line.size() && isSpace(line[start])) ++start;
    size_t end = start;
    while (end < line.size() && !isSpace(line[end])) ++end;
    return line.substr(start, end - start);
}

char32_t LowerAscii(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c + 32 : c;
}

// Where the first occurrence of an ASCII pattern starts in the word, letter case ignored.
size_t FindNoCase(std::u32string_view word, std::u32string_view pattern) {
    const auto it =
        std::search(word.begin(), word.end(), pattern.begin(), pattern.end(),
                    [](char32_t a, char32_t b) { return LowerAscii(a) == LowerAscii(b); });
    return it == word.end() ? std::u32string_view::npos : static_cast<size_t>(it - word.begin());
}

}  // namespace

std::optional<int32_t> ToInt32(std::optional<int64_t> value) {
    if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(*value);
}

TFigCodeTag FigCodeTag(std::u32string_view line, char32_t mark) {
    const std::u32string_view word = FirstWordOf(line);
    // Every code tag starts with a digit or a minus sign, or holds "0x": anything else is a row,
    // told at a glance.
    if (word.empty() || ((word[0] < U'0' || word[0] > U'9') && word[0] != U'-' &&
                         word.find(U"0x") == std::u32string_view::npos))
        return {};
    const bool hasMark = line.find(mark) != std::u32string_view::npos;
    if (IsDigits(word) && !hasMark) return {true, ToInt32(DecToInt(word))};
    // A negative decimal code, as FIGfonts give translation tables; -1 is no character's code and
    // the final pack drops the character.
    if (word.size() > 1 && word[0] == U'-' && IsDigits(word.substr(1)) && !hasMark)
        return {true, ToInt32(DecToInt(word))};
    // The number is the word without the first "0x" (or "-0x"), letter case ignored.
    const auto without = [word](std::u32string_view prefix, auto digits) {
        const size_t at = FindNoCase(word, prefix);
        return digits(word.substr(0, at), word.substr(at + prefix.size()));
    };
    if (word.find(U"-0x") != std::u32string_view::npos)
        return {true, ToInt32(without(U"-0x", OctDigits))};
    if (word.find(U"0x") != std::u32string_view::npos)
        return {true, ToInt32(without(U"0x", HexDigits))};
    return {};
}

std::vector<Text> SplitText(const Text& text, char32_t separator) {
    std::vector<Text> items;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != separator) continue;
        // A final separator, like a final line break, adds no empty item.
        if (i < text.size() || start < text.size()) items.emplace_back(text, start, i - start);
        start = i + 1;
    }
    return items;
}

Text FirstWord(const Text& line) {
    return Text(FirstWordOf(line));
}

bool IsDigits(std::u32string_view text) {
    if (text.empty()) return false;
    for (char32_t c : text)
        if (c < U'0' || c > U'9') return false;
    return true;
}

std::optional<int64_t> DecToInt(std::u32string_view text) {
    if (!text.empty() && (text[0] == U'-' || text[0] == U'+')) {
        const auto value = ReadDigits(text.substr(1), {}, 10);
        if (!value) return std::nullopt;
        return text[0] == U'-' ? -*value : *value;
    }
    return ReadDigits(text, {}, 10);
}

std::optional<int64_t> HexToInt(std::u32string_view text) {
    return HexDigits(text, {});
}

int64_t OctToInt(std::u32string_view text) {
    return OctDigits(text, {});
}

Text TrimRowRight(const Text& row) {
    const size_t end = row.find_last_not_of(U' ');
    return end == Text::npos ? Text() : row.substr(0, end + 1);
}

std::string FileBaseName(const std::string& fileName) {
    const std::string name = std::filesystem::path(fileName).filename().string();
    return name.substr(0, name.find('.'));
}

}  // namespace lettering
