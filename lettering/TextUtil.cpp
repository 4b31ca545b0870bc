// Font file reading routines.
#include "TextUtil.h"

#include <filesystem>

namespace lettering {

namespace {

int DigitValue(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'A' && c <= U'Z') return static_cast<int>(c - U'A' + 10);
    if (c >= U'a' && c <= U'z') return static_cast<int>(c - U'a' + 10);
    return 99;
}

// Digits only, in the given base, without overflow past int64.
std::optional<int64_t> ReadDigits(const Text& digits, int base) {
    if (digits.empty()) return std::nullopt;
    int64_t value = 0;
    for (char32_t c : digits) {
        const int d = DigitValue(c);
        if (d >= base) return std::nullopt;
        if (value > (INT64_MAX - d) / base) return std::nullopt;
        value = value * base + d;
    }
    return value;
}

}  // namespace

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
    size_t start = 0;
    auto isSpace = [](char32_t c) { return c == U' ' || c == U'\t'; };
    while (start < line.size() && isSpace(line[start])) ++start;
    size_t end = start;
    while (end < line.size() && !isSpace(line[end])) ++end;
    return line.substr(start, end - start);
}

bool IsDigits(const Text& text) {
    if (text.empty()) return false;
    for (char32_t c : text)
        if (c < U'0' || c > U'9') return false;
    return true;
}

std::optional<int64_t> DecToInt(const Text& text) {
    if (!text.empty() && (text[0] == U'-' || text[0] == U'+')) {
        const auto value = ReadDigits(text.substr(1), 10);
        if (!value) return std::nullopt;
        return text[0] == U'-' ? -*value : *value;
    }
    return ReadDigits(text, 10);
}

std::optional<int64_t> HexToInt(const Text& text) {
    return ReadDigits(text, 16);
}

int64_t OctToInt(const Text& text) {
    if (text.empty()) return 0;
    const auto value = ReadDigits(text, 8);
    // Too large for a character code counts as not a code.
    if (!value || *value > INT32_MAX) return -1;
    return *value;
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
