// Small fonts and files the engine tests write for themselves.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "BldEngine.h"
#include "Text.h"

namespace fixtures {

// A fresh folder, removed with everything in it when the test ends.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("glyfor-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A FIGfont text: the header line, the comment lines, then every glyph as rows that already carry
// their end marks (the last row two of them), lines ended with LF.
inline std::string Figfont(const std::string& header, const std::vector<std::string>& comments,
                           const std::vector<std::vector<std::string>>& glyphs) {
    std::string s = header + "\n";
    for (const auto& c : comments) s += c + "\n";
    for (const auto& g : glyphs)
        for (const auto& row : g) s += row + "\n";
    return s;
}

// Rows of one glyph with end mark @: {"ab", "cd"} gives {"ab@", "cd@@"}.
inline std::vector<std::string> Glyph(std::initializer_list<std::string> rows, char mark = '@') {
    std::vector<std::string> out(rows);
    for (auto& r : out) r += mark;
    if (!out.empty()) out.back() += mark;
    return out;
}

inline lettering::Text T(const std::string& utf8) {
    return lettering::DecodeUtf8(utf8);
}
inline std::string U8(const lettering::Text& text) {
    return lettering::EncodeUtf8(text);
}

}  // namespace fixtures
