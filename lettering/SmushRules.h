// Character classes shared by the horizontal and the vertical smushing rules. Each function gives
// the character that shows when the rule covers the pair, nothing otherwise; "a" is the left (or
// upper) character, "b" the right (or lower) one.
#pragma once

#include <optional>
#include <string_view>

namespace lettering::smush {

inline bool In(char32_t c, std::u32string_view set) {
    return set.find(c) != std::u32string_view::npos;
}

inline constexpr std::u32string_view kBorders = U"|/\\[]{}()<>";
inline constexpr std::u32string_view kSlashes = U"/\\";
inline constexpr std::u32string_view kBrackets = U"[]{}()<>";
inline constexpr std::u32string_view kSquare = U"[]";
inline constexpr std::u32string_view kAboveSquare = U"{}()<>";
inline constexpr std::u32string_view kCurly = U"{}";
inline constexpr std::u32string_view kAboveCurly = U"()<>";
inline constexpr std::u32string_view kRound = U"()";
inline constexpr std::u32string_view kAngle = U"<>";

// An underscore gives way to a border character.
inline std::optional<char32_t> Lowline(char32_t a, char32_t b) {
    if (a == U'_' && In(b, kBorders)) return b;
    if (b == U'_' && In(a, kBorders)) return a;
    return std::nullopt;
}

// The underscore tests, then the classes slashes < [] < {} < () < <>: the higher class shows.
// The vertical bar has no class of its own.
inline std::optional<char32_t> Hierarchy(char32_t a, char32_t b) {
    if (auto c = Lowline(a, b)) return c;
    struct Step {
        std::u32string_view lower, higher;
    };
    static constexpr Step kSteps[] = {
        {kSlashes, kBrackets}, {kSquare, kAboveSquare}, {kCurly, kAboveCurly}, {kRound, kAngle}};
    for (const Step& step : kSteps) {
        if (In(a, step.lower) && In(b, step.higher)) return b;
        if (In(b, step.lower) && In(a, step.higher)) return a;
    }
    return std::nullopt;
}

}  // namespace lettering::smush
