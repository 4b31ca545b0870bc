#include "LayoutChoices.h"

#include <vector>

const std::vector<TLayoutChoice>& HorizontalSpringChoices() {
    static const std::vector<TLayoutChoice> choices{
        {"H - FullWidth", -1, -1, -1}, {"H - Kerning", 0, 0, 0},      {"H - Equal", 1, 1, 1},
        {"H - Lowline", 2, 2, 3},      {"H - Hierarchy", 4, 4, 7},    {"H - Pair", 8, 8, 15},
        {"H - BigX", 16, 16, 31},      {"H - Hardblank", 32, 32, 63},
    };
    return choices;
}

const std::vector<TLayoutChoice>& VerticalSpringChoices() {
    static const std::vector<TLayoutChoice> choices{
        {"H - Equal", 1, 1, 1},
        {"H - Lowline", 2, 2, 3},
        {"H - Hierarchy", 4, 4, 7},
        {"H - Pair", 8, 8, 15},
        {"H - BigX", 16, 16, 31},
        {"H - Hardblank", 32, 32, 63},
        {"H & V - Kerning & fitting", 64, 64, 127},
        {"H - Universal by default", 128, 128, 255},
        {"V - Equal", 256, 256, 511},
        {"V - Lowline", 512, 512, 1023},
        {"V - Hierarchy", 1024, 1024, 2047},
        {"V - MiddleLow", 2048, 2048, 4095},
        {"V - SuperSmush", 4096, 4096, 8191},
        {"V - Fitting", 8192, 8192, 16383},
        {"V - Universal by default", 16384, 16384, 16384},
    };
    return choices;
}

QStringList LayoutCaptions(const std::vector<TLayoutChoice>& choices) {
    QStringList captions;
    for (const TLayoutChoice& choice : choices) captions << QString::fromLatin1(choice.Caption);
    return captions;
}

std::optional<int> LayoutChoiceOfValue(const std::vector<TLayoutChoice>& choices, int32_t value) {
    for (size_t i = 0; i < choices.size(); ++i) {
        if (value >= choices[i].Low && value <= choices[i].High) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<int32_t> LayoutValueOfCaption(const std::vector<TLayoutChoice>& choices,
                                            const QString& caption) {
    for (const TLayoutChoice& choice : choices) {
        if (caption == QLatin1String(choice.Caption)) return choice.Value;
    }
    return std::nullopt;
}
