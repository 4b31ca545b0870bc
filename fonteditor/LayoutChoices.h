// The entries of the font editor's two spring combo boxes and the layout values they stand for:
// each entry is one FIGfont layout bit. A font's value that no entry stands for shows as its own
// entry, so that saving writes it back unchanged.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

struct TLayoutChoice {
    const char* Caption;
    int32_t Value;
};

// "H - FullWidth" (-1) ... "H - Hardblank" (32): the old layout value.
const std::vector<TLayoutChoice>& HorizontalSpringChoices();
// "H - Equal" (1) ... "V - Universal by default" (16384): the full layout value.
const std::vector<TLayoutChoice>& VerticalSpringChoices();

// Index of the entry that stands for exactly that value; nothing for a value no entry lists.
std::optional<int> LayoutChoiceOfValue(const std::vector<TLayoutChoice>& choices, int32_t value);
// Value of the entry whose caption is exactly the text, or of a text that is a whole number (a
// value of its own); nothing for any other text.
std::optional<int32_t> LayoutValueOfCaption(const std::vector<TLayoutChoice>& choices,
                                            const QString& caption);
