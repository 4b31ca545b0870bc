// The text the benchmarks letter: the same on every run, so that figures compare.
#pragma once

#include <cstddef>
#include <random>

#include "Text.h"

namespace bench {

// Printable ASCII words in lines of about 60 characters.
inline lettering::Text MakeInput(size_t characters) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> letter(33, 126);
    std::uniform_int_distribution<int> wordLength(1, 9);
    lettering::Text text;
    text.reserve(characters);
    size_t lineLength = 0;
    while (text.size() < characters) {
        if (lineLength >= 60) {
            text += U'\n';
            lineLength = 0;
            continue;
        }
        if (lineLength > 0) {
            text += U' ';
            ++lineLength;
        }
        for (int n = wordLength(random); n > 0 && text.size() < characters; --n, ++lineLength)
            text += static_cast<char32_t>(letter(random));
    }
    text.resize(characters);
    return text;
}

}  // namespace bench
