// Small fonts for the layout tests and an output that records what the engine hands over.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BldEngine.h"
#include "Fixtures.h"

namespace fixtures {

// One glyph of a test font: its code and its rows, without end marks.
struct TestGlyph {
    int32_t code;
    std::vector<std::string> rows;
};

// Loads a FIGfont of the given height whose first character (slot 0) is a blank space two columns
// wide, followed by the glyphs, each under a code tag; hardblank "$", end mark "@". Every rule
// flag is off afterwards and both springs are 0.
inline void LoadTestFont(lettering::TBldEngine& engine, int height,
                         const std::vector<TestGlyph>& glyphs) {
    const auto withMarks = [](std::vector<std::string> rows) {
        for (auto& row : rows) row += "@";
        if (!rows.empty()) rows.back() += "@";
        return rows;
    };
    std::vector<std::vector<std::string>> all{withMarks(std::vector<std::string>(height, "  "))};
    for (const TestGlyph& g : glyphs) {
        std::vector<std::string> lines{std::to_string(g.code)};
        for (const auto& row : withMarks(g.rows)) lines.push_back(row);
        all.push_back(lines);
    }
    const std::string h = std::to_string(height);
    TempDir dir;
    WriteBytes(dir.File("test.flf"), Figfont("flf2a$ " + h + " " + h + " 10 0 0", {}, all));
    ASSERT_TRUE(engine.LoadFontFile(dir.File("test.flf")));
    engine.ClearLayoutRules();
    engine.HorizontalSpring = 0;
    engine.VerticalSpring = 0;
}

// Lines of a result, each of which must end with CR LF.
inline std::vector<std::string> ResultRows(const lettering::Text& text) {
    std::vector<std::string> rows;
    const std::string s = U8(text);
    size_t start = 0;
    while (start < s.size()) {
        const size_t end = s.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "result does not end with CR LF: " << s;
            rows.push_back(s.substr(start));
            break;
        }
        rows.push_back(s.substr(start, end - start));
        start = end + 2;
    }
    return rows;
}

class RecordingOutput : public lettering::TLetteringOutput {
public:
    void ReplaceText(const lettering::Text& text) override {
        calls.push_back("replace");
        shown = text;
    }
    void ClearText() override {
        calls.push_back("clear");
        shown.clear();
    }
    std::vector<std::string> calls;
    lettering::Text shown;
};

}  // namespace fixtures
