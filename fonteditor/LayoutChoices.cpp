/*
 * Holds two fixed caption tables and the searches that turn a layout value into a list position
 * and a caption, or typed number, back into a value.
 */
#include "LayoutChoices.h"

#include <vector>

const std::vector<TLayoutChoice>& HorizontalSpringChoices() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<TLayoutChoice> choices{
        {"H - FullWidth", -1}, {"H - Kerning", 0}, {"H - Equal", 1}, {"H - Lowline", 2},
        {"H - Hierarchy", 4},  {"H - Pair", 8},    {"H - BigX", 16}, {"H - Hardblank", 32},
    };
    return choices;
}

const std::vector<TLayoutChoice>& VerticalSpringChoices() {
    static const std::vector<TLayoutChoice> choices{
        {"H - Equal", 1},
        {"H - Lowline", 2},
        {"H - Hierarchy", 4},
        {"H - Pair", 8},
        {"H - BigX", 16},
        {"H - Hardblank", 32},
        {"H & V - Kerning & fitting", 64},
        {"H - Universal by default", 128},
        {"V - Equal", 256},
        {"V - Lowline", 512},
        {"V - Hierarchy", 1024},
        {"V - MiddleLow", 2048},
        {"V - SuperSmush", 4096},
        {"V - Fitting", 8192},
        {"V - Universal by default", 16384},
    };
    return choices;
}

// Compares whole values and doesn't split them into bits: with the vertical table 256 gives index
// 8, but 257 (256 + 1) gives nothing.
std::optional<int> LayoutChoiceOfValue(const std::vector<TLayoutChoice>& choices, int32_t value) {
    for (size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].Value == value) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<int32_t> LayoutValueOfCaption(const std::vector<TLayoutChoice>& choices,
                                            const QString& caption) {
    for (const TLayoutChoice& choice : choices) {
        // Captions must match exactly, including case and spaces; only the number below is
        // trimmed.
        if (caption == QLatin1String(choice.Caption)) return choice.Value;
    }
    bool number = false;
    // Decimal with an optional sign, so " -1 " gives -1; text beyond the int range leaves number
    // false.
    const int32_t value = caption.trimmed().toInt(&number);
    if (number) return value;
    return std::nullopt;
}
