// Colour gradients: the table of up to 256 colours that colours a lettered text across its columns
// or down its lines, and the colour text conversions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Text.h"

namespace lettering {

enum class TGradientDirection { gdHorizontal = 0, gdVertical = 1 };

enum class TGradientStyle {
    gsNone = 0,
    gsGradientRegular,
    gsGradientMirror,
    gsRainbow1,
    gsRainbow2,
    gsRasta1,
    gsRasta2,
    gsMetal1,
    gsMetal2,
    gsElected1,
    gsElected2,
    gsKaki1,
    gsKaki2,
};

// One colour as its three channels.
struct TRGB {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    bool operator==(const TRGB&) const = default;
};

// True for "#" and six hexadecimal digits (either case), the only colour texts the control takes.
bool IsHtmlColor(const Text& text);
// The channels of a colour text; raises TEngineError when the text is not of the form #RRGGBB.
TRGB HtmlToRGB(const Text& text);
// "#" and two upper-case hexadecimal digits each for red (bits 16 to 23), green and blue.
Text RGBToHtml(uint32_t rgb);
Text RGBToHtml(TRGB rgb);

// The lettering control's properties that a colouring reads.
struct TColourSettings {
    Text ColorHtmlBegin = U"#00FFFF";
    Text ColorHtmlEnd = U"#0000FF";
    TGradientStyle GradientStyle = TGradientStyle::gsGradientRegular;
    TGradientDirection GradientDirection = TGradientDirection::gdHorizontal;
    bool ColorReverse = false;
    bool Letterize = true;
};

// The gradient table and the generator of the palettes taken at random. An entry keeps its colour
// until a later gradient writes it; a new table starts empty (black) and the generator at 0, so
// the random colours are the same after every start.
class TGradient {
public:
    static constexpr int TableSize = 256;
    // The most entries a coloured text spreads its columns or lines over.
    static constexpr int MaxCount = 255;

    const std::array<Text, TableSize>& GradientColors() const { return FColors; }
    // The entry's colour; an entry never written is black.
    TRGB Color(int index) const { return FChannels[static_cast<size_t>(index)]; }

    // Fills the table for settings.GradientStyle from settings.ColorHtmlBegin to ColorHtmlEnd.
    void BuildGradient(const TColourSettings& settings, int count);
    // Entries 0 to count - 1 (at least 0 and 1) in equal steps from begin to end.
    void GradientRegular(const Text& begin, const Text& end, int count);
    // From begin to end in the middle entry and back to begin in entry count - 1.
    void GradientMirror(const Text& begin, const Text& end, int count);
    // Entries 0 to count from the palette of settings.GradientStyle, in order or at random, read
    // backwards with settings.ColorReverse. A style without a palette leaves the table as it is.
    void GradientPalette(const TColourSettings& settings, bool sequential, int count);
    // The styles whose table is built again for every line, so that random ones change per line.
    static bool RebuildsEveryLine(TGradientStyle style);

private:
    void SetEntry(int index, TRGB color);
    // The next choice from 0 to size - 1 of the generator x = x * 134775813 + 1.
    uint32_t Random(uint32_t size);

    std::array<Text, TableSize> FColors;
    std::array<TRGB, TableSize> FChannels{};
    uint32_t FRandomSeed = 0;
};

// The lines of a text as they are coloured: when lettering is off, padded with blanks to the
// longest line so that the gradient spans the whole block.
std::vector<Text> ColouringLines(const Text& text, bool letterize);

// A stretch of one line in one colour.
struct TColourRun {
    size_t Start = 0;  // first character, from 0
    size_t Length = 0;
    TRGB Color;
    bool operator==(const TColourRun&) const = default;
};

}  // namespace lettering
