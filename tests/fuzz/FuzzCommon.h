// What the fuzz harnesses share: a folder of their own for the files they write, a font they make
// themselves, and a check that stops the run as a finding.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "BldEngine.h"
#include "EngineError.h"
#include "Text.h"

namespace fuzz {

// Stops the run with the message: libFuzzer keeps the input that led here.
inline void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

// A folder for this process's files, made on first use (in memory where the system offers it).
inline const std::string& Folder() {
    static const std::string folder = [] {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string name = std::string(base) + "/glyfor-fuzz-XXXXXX";
        Check(mkdtemp(name.data()) != nullptr, "cannot make the fuzz folder");
        return name;
    }();
    return folder;
}

inline std::string FilePath(std::string_view name) {
    return Folder() + "/" + std::string(name);
}

inline std::string WriteFile(std::string_view name, std::string_view bytes) {
    const std::string path = FilePath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Check(static_cast<bool>(out), "cannot write a fuzz file");
    return path;
}

// A FIGfont of height 3 whose glyphs are drawn with the characters the smushing rules join
// ("|/\\[]{}()<>_" and the hardblank), of widths 1 to 4, with a code-0 character and one past
// Latin-1, in UTF-8.
inline std::string OwnFont() {
    static constexpr std::string_view kInk = "|/\\[]{}()<>_$#*o";
    auto glyph = [](int code) {
        std::string rows;
        const int width = 1 + code % 4;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < width; ++c)
                rows += code == ' '
                            ? '$'
                            : kInk[static_cast<size_t>(code * 7 + r * 5 + c * 3) % kInk.size()];
            rows += r < 2 ? "@\n" : "@@\n";
        }
        return rows;
    };
    std::string font = "flf2a$ 3 2 8 15 1 0 24463 2\nmade by the fuzz harness\n";
    for (int code = 32; code <= 126; ++code) font += glyph(code);
    for (int code : {196, 214, 220, 228, 246, 252, 223}) font += glyph(code);
    font += "0\n" + glyph('?');
    font += "9731\n\u2603\u2588@\n\u2588\u2603@\n \u2588@@\n";
    return font;
}

// A font's lettering of a text that holds characters every rule joins, the German ones, one past
// Latin-1 and two lines.
inline lettering::Text Lettered(lettering::TBldEngine& engine) {
    engine.SetColorizeText(false);
    return engine.LetterText(
        U"Hello, World! {[(<_|/\\>)]} \u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df 0123\r\n"
        U"~`'\"#$%&*+-=?@^ \u2603",
        false);
}

// Saves the font with a writer; when the writer takes it, the file must load and letter as the
// font did. A value the format cannot hold is refused with a message, which is no finding.
template <class Save>
void SavedLettersTheSame(lettering::TBldEngine& font, const lettering::Text& lettered,
                         std::string_view name, Save save) {
    const std::string path = FilePath(name);
    try {
        save(font, path);
    } catch (const lettering::TEngineError&) {
        return;
    }
    lettering::TBldEngine back;
    Check(back.LoadFontFile(path), "a saved font does not load");
    Check(Lettered(back) == lettered, "a saved font letters differently");
}

// The engine with the harness's own font loaded.
inline lettering::TBldEngine& OwnFontEngine() {
    static lettering::TBldEngine* engine = [] {
        auto* e = new lettering::TBldEngine;
        Check(e->LoadFontFile(WriteFile("own.flf", OwnFont())), "the own font does not load");
        e->SetColorizeText(false);
        return e;
    }();
    return *engine;
}

// Takes bytes from the front of the input, 0 once it is used up.
class TBytes {
public:
    TBytes(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
    uint8_t Next() { return FAt < FSize ? FData[FAt++] : 0; }
    std::string_view Rest() const {
        return {reinterpret_cast<const char*>(FData) + FAt, FSize - FAt};
    }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FAt = 0;
};

}  // namespace fuzz
