// Character classes shared by the horizontal and the vertical smushing rules. Each function gives
// the character that shows when the rule covers the pair, nothing otherwise; "a" is the left (or
// upper) character, "b" the right (or lower) one.
#pragma once

#include <cstdint>
#include <optional>

namespace lettering::smush {

// The classes as bits, looked up by table for ASCII: every character of the rules is ASCII.
enum : uint8_t {
    kBar = 1u << 0,     // |
    kSlash = 1u << 1,   // / and backslash
    kSquare = 1u << 2,  // [ ]
    kCurly = 1u << 3,   // { }
    kRound = 1u << 4,   // ( )
    kAngle = 1u << 5,   // < >
};
inline constexpr uint8_t kBrackets = kSquare | kCurly | kRound | kAngle;
inline constexpr uint8_t kBorders = kBar | kSlash | kBrackets;

inline uint8_t ClassOf(char32_t c) {
    switch (c) {
        case U'|':
            return kBar;
        case U'/':
        case U'\\':
            return kSlash;
        case U'[':
        case U']':
            return kSquare;
        case U'{':
        case U'}':
            return kCurly;
        case U'(':
        case U')':
            return kRound;
        case U'<':
        case U'>':
            return kAngle;
        default:
            return 0;
    }
}

// An underscore gives way to a border character.
inline std::optional<char32_t> Lowline(char32_t a, char32_t b) {
    if (a == U'_' && (ClassOf(b) & kBorders)) return b;
    if (b == U'_' && (ClassOf(a) & kBorders)) return a;
    return std::nullopt;
}

// The underscore tests, then the classes slashes < [] < {} < () < <>: the higher class shows.
// The vertical bar has no class of its own.
inline std::optional<char32_t> Hierarchy(char32_t a, char32_t b) {
    if (auto c = Lowline(a, b)) return c;
    struct Step {
        uint8_t lower, higher;
    };
    static constexpr Step kSteps[] = {{kSlash, kBrackets},
                                      {kSquare, kCurly | kRound | kAngle},
                                      {kCurly, kRound | kAngle},
                                      {kRound, kAngle}};
    const uint8_t ca = ClassOf(a);
    const uint8_t cb = ClassOf(b);
    for (const Step& step : kSteps) {
        if ((ca & step.lower) && (cb & step.higher)) return b;
        if ((cb & step.lower) && (ca & step.higher)) return a;
    }
    return std::nullopt;
}

}  // namespace lettering::smush
