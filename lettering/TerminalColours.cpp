// Terminal colour escapes.
#include "TerminalColours.h"

#include <algorithm>
#include <cstdlib>

namespace lettering {

std::string ColorEscape(const TRGB& color, int depth) {
    const int r = color.Red, g = color.Green, b = color.Blue;
    if (depth == 24)
        return "\x1b[38;2;" + std::to_string(r) + ';' + std::to_string(g) + ';' +
               std::to_string(b) + 'm';
    const auto distance = [&](int r2, int g2, int b2) {
        return (r - r2) * (r - r2) + (g - g2) * (g - g2) + (b - b2) * (b - b2);
    };
    if (depth == 16) {
        static constexpr int kBasic[16][3] = {
            {0, 0, 0},       {205, 0, 0},     {0, 205, 0},     {205, 205, 0},
            {0, 0, 238},     {205, 0, 205},   {0, 205, 205},   {229, 229, 229},
            {127, 127, 127}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
            {92, 92, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        int best = 0;
        for (int i = 1; i < 16; ++i)
            if (distance(kBasic[i][0], kBasic[i][1], kBasic[i][2]) <
                distance(kBasic[best][0], kBasic[best][1], kBasic[best][2]))
                best = i;
        return "\x1b[" + std::to_string(best < 8 ? 30 + best : 90 + best - 8) + 'm';
    }
    static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
    const auto level = [](int v) {
        int best = 0;
        for (int i = 1; i < 6; ++i)
            if (std::abs(kLevels[i] - v) < std::abs(kLevels[best] - v)) best = i;
        return best;
    };
    const int lr = level(r), lg = level(g), lb = level(b);
    const int cube = 16 + 36 * lr + 6 * lg + lb;
    const int greyStep = std::clamp(((r + g + b) / 3 - 8 + 5) / 10, 0, 23);
    const int grey = 8 + 10 * greyStep;
    const int index = distance(grey, grey, grey) < distance(kLevels[lr], kLevels[lg], kLevels[lb])
                          ? 232 + greyStep
                          : cube;
    return "\x1b[38;5;" + std::to_string(index) + 'm';
}

void AppendShown(std::string& out, std::u32string_view text) {
    char bytes[4];
    size_t c = 0;
    while (c < text.size()) {
        // Printable ASCII, most of any lettering, goes over in stretches.
        size_t end = c;
        while (end < text.size() && text[end] >= 0x20 && text[end] < 0x7F) ++end;
        if (end > c) {
            const size_t at = out.size();
            out.resize(at + (end - c));
            for (size_t i = c; i < end; ++i) out[at + i - c] = static_cast<char>(text[i]);
            c = end;
            continue;
        }
        const char32_t shown = ShownCharacter(text[c++]);
        if (shown < 0x80)
            out += static_cast<char>(shown);
        else
            out.append(bytes, PutUtf8(shown, bytes));
    }
}

void AppendAnsiLine(std::string& out, std::u32string_view line, const std::vector<TColourRun>& runs,
                    int depth) {
    TAnsiLines(depth).Append(out, line, runs);
}

void TAnsiLines::Append(std::string& out, std::u32string_view line,
                        const std::vector<TColourRun>& runs) {
    for (const TColourRun& run : runs) {
        const uint32_t key = static_cast<uint32_t>(run.Color.Red) << 16 |
                             static_cast<uint32_t>(run.Color.Green) << 8 | run.Color.Blue;
        auto found = FEscapes.find(key);
        if (found == FEscapes.end())
            found = FEscapes.emplace(key, ColorEscape(run.Color, FDepth)).first;
        out += found->second;
        AppendShown(out, line.substr(run.Start, run.Length));
    }
    out += runs.empty() ? "\n" : "\x1b[0m\n";
}

}  // namespace lettering
