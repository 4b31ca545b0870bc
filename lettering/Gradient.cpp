// Colour gradients and the colours of a lettered text.
#include "Gradient.h"

#include "ColourLines.h"

#include <algorithm>
#include <span>

#include "EngineError.h"
#include "TextUtil.h"

namespace lettering {

namespace {

struct TPalette {
    std::span<const uint32_t> Colors;
    int RunLength;
};

constexpr uint32_t kRainbow[] = {0xF0000A, 0xFF8C00, 0xFFD700, 0x00FF00,
                                 0x00BFFF, 0x4169E1, 0x9400D3};
constexpr uint32_t kRasta[] = {0xFF0000, 0xFFD700, 0x00FF00};
constexpr uint32_t kMetal[] = {0x0000FF, 0x00BFFF, 0x959595, 0xD7D7D7};
constexpr uint32_t kElected[] = {0x0000FF, 0xD3D3D3, 0xFF0000};
constexpr uint32_t kKaki[] = {0x006400, 0x556B2F, 0x228B22, 0x3CB371};

// The palette of a named style; empty for the others.
TPalette PaletteOf(TGradientStyle style) {
    switch (style) {
        case TGradientStyle::gsRainbow1:
        case TGradientStyle::gsRainbow2:
            return {kRainbow, 5};
        case TGradientStyle::gsRasta1:
        case TGradientStyle::gsRasta2:
            return {kRasta, 5};
        case TGradientStyle::gsMetal1:
        case TGradientStyle::gsMetal2:
            return {kMetal, 10};
        case TGradientStyle::gsElected1:
        case TGradientStyle::gsElected2:
            return {kElected, 5};
        case TGradientStyle::gsKaki1:
        case TGradientStyle::gsKaki2:
            return {kKaki, 5};
        default:
            return {{}, 0};
    }
}

TRGB Channels(uint32_t rgb) {
    return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
            static_cast<uint8_t>(rgb)};
}

// begin + (end - begin) * i / steps per channel, in whole numbers cut toward zero: entry steps is
// then exactly the end colour, which a quotient in floating point missed by one for some widths.
TRGB Step(TRGB begin, TRGB end, int steps, int i) {
    const auto channel = [steps, i](uint8_t b, uint8_t e) {
        return static_cast<uint8_t>(b + (e - b) * i / steps);
    };
    return {channel(begin.Red, end.Red), channel(begin.Green, end.Green),
            channel(begin.Blue, end.Blue)};
}

uint32_t Packed(TRGB rgb) {
    return static_cast<uint32_t>(rgb.Red) << 16 | static_cast<uint32_t>(rgb.Green) << 8 | rgb.Blue;
}

// Overwrites the text in place: the table is rebuilt for every line of some styles.
void WriteHtmlColor(Text& text, uint32_t rgb) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    text.resize(7);
    text[0] = U'#';
    for (size_t i = 1; i < 7; ++i)
        text[i] = static_cast<char32_t>(kDigits[(rgb >> (4 * (6 - i))) & 0xF]);
}

// The palettes drawn at random, whose table changes every time it is built.
bool DrawnAtRandom(TGradientStyle style) {
    switch (style) {
        case TGradientStyle::gsRainbow2:
        case TGradientStyle::gsRasta2:
        case TGradientStyle::gsMetal2:
        case TGradientStyle::gsElected2:
        case TGradientStyle::gsKaki2:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool IsHtmlColor(const Text& text) {
    return text.size() == 7 && text[0] == U'#' &&
           std::all_of(text.begin() + 1, text.end(), [](char32_t c) {
               return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'F') ||
                      (c >= U'a' && c <= U'f');
           });
}

TRGB HtmlToRGB(const Text& text) {
    if (!IsHtmlColor(text))
        throw TEngineError("The colour \"" + EncodeUtf8(text) +
                           "\" is not of the form #RRGGBB (six hexadecimal digits).");
    const auto channel = [&text](size_t at) {
        return static_cast<uint8_t>(*HexToInt(text.substr(at, 2)));
    };
    return {channel(1), channel(3), channel(5)};
}

Text RGBToHtml(uint32_t rgb) {
    Text text;
    WriteHtmlColor(text, rgb);
    return text;
}

Text RGBToHtml(TRGB rgb) {
    return RGBToHtml(Packed(rgb));
}

// ---- The table ----

void TGradient::SetEntry(int index, TRGB color) {
    if (index < 0 || index >= TableSize) return;
    WriteHtmlColor(FColors[static_cast<size_t>(index)], Packed(color));
    FChannels[static_cast<size_t>(index)] = color;
}

uint32_t TGradient::Random(uint32_t size) {
    FRandomSeed = FRandomSeed * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(FRandomSeed) * size) >> 32);
}

bool TGradient::RebuildsEveryLine(TGradientStyle style) {
    return style != TGradientStyle::gsGradientRegular && style != TGradientStyle::gsGradientMirror;
}

void TGradient::BuildGradient(const TColourSettings& settings, int count) {
    switch (settings.GradientStyle) {
        case TGradientStyle::gsNone:
            GradientRegular(settings.ColorHtmlBegin, settings.ColorHtmlBegin, count);
            break;
        case TGradientStyle::gsGradientRegular:
            GradientRegular(settings.ColorHtmlBegin, settings.ColorHtmlEnd, count);
            break;
        case TGradientStyle::gsGradientMirror:
            GradientMirror(settings.ColorHtmlBegin, settings.ColorHtmlEnd, count);
            break;
        case TGradientStyle::gsRainbow1:
        case TGradientStyle::gsRasta1:
        case TGradientStyle::gsMetal1:
        case TGradientStyle::gsElected1:
        case TGradientStyle::gsKaki1:
            GradientPalette(settings, true, count);
            break;
        case TGradientStyle::gsRainbow2:
        case TGradientStyle::gsRasta2:
        case TGradientStyle::gsMetal2:
        case TGradientStyle::gsElected2:
        case TGradientStyle::gsKaki2:
            GradientPalette(settings, false, count);
            break;
    }
}

void TGradient::GradientRegular(const Text& begin, const Text& end, int count) {
    const TRGB b = HtmlToRGB(begin), e = HtmlToRGB(end);
    int steps = count - 1;
    if (steps == 0) steps = 1;
    for (int i = 0; i <= std::max(steps, 0) && i < TableSize; ++i)
        SetEntry(i, Step(b, e, steps, i));
}

void TGradient::GradientMirror(const Text& begin, const Text& end, int count) {
    const TRGB b = HtmlToRGB(begin), e = HtmlToRGB(end);
    const int last = count - 1;
    int half = last / 2;
    if (half == 0) half = 1;
    // From the middle outwards, so that the two ends keep the begin colour even where the halves
    // overlap (two columns, where half is raised to 1).
    for (int i = std::min(half, TableSize - 1); i >= 0; --i) {
        const TRGB color = Step(b, e, half, i);
        SetEntry(i, color);
        SetEntry(last - i, color);
    }
}

void TGradient::GradientPalette(const TColourSettings& settings, bool sequential, int count) {
    const TPalette palette = PaletteOf(settings.GradientStyle);
    const int size = static_cast<int>(palette.Colors.size());
    if (size == 0) return;
    // Entry 1 of a reversed palette is its last colour.
    const auto colorAt = [&](int entry) {
        return Channels(
            palette.Colors[static_cast<size_t>(settings.ColorReverse ? size - 1 - entry : entry)]);
    };
    count = std::min(count, MaxCount);
    int runLength = settings.Letterize ? palette.RunLength : 1;
    int current = 0;
    if (sequential)
        runLength = count / size;
    else
        current = static_cast<int>(Random(static_cast<uint32_t>(size)));
    int k = 0;
    for (int i = 0; i <= count; ++i) {
        if (sequential) {
            if (k > runLength) {
                current = std::min(current + 1, size - 1);
                k = 0;
            }
        } else if (k == runLength) {
            current = static_cast<int>(Random(static_cast<uint32_t>(size)));
            k = 0;
        }
        SetEntry(i, colorAt(current));
        ++k;
    }
}

// ---- The colour of each character ----

std::vector<Text> ColouringLines(const Text& text, bool letterize) {
    std::vector<Text> lines = SplitLines(text);
    if (!letterize) {
        size_t longest = 0;
        for (const Text& line : lines) longest = std::max(longest, line.size());
        for (Text& line : lines) line.resize(longest, U' ');
    }
    return lines;
}

TLineColourer::TLineColourer(TGradient& gradient, const TColourSettings& settings,
                             size_t lineCount)
    : FGradient(gradient), FSettings(settings), FLineCount(lineCount) {}

// trunc(position * count / span) in whole numbers, at most the last entry.
int TLineColourer::EntryAt(uint64_t position) const {
    if (FSpan == 0) return 0;
    const uint64_t index = position * static_cast<uint64_t>(FCount) / FSpan;
    return static_cast<int>(
        std::min<uint64_t>(index, static_cast<uint64_t>(std::max(FCount, 1) - 1)));
}

void TLineColourer::FindColourStarts() {
    FColourStarts.assign(1, 0);
    for (size_t e = 1; e < static_cast<size_t>(std::max(FCount, 1)); ++e)
        if (FGradient.Color(static_cast<int>(e)) != FGradient.Color(static_cast<int>(e) - 1))
            FColourStarts.push_back(FStarts[e - 1]);
}

namespace {

bool IsHighSurrogate(char16_t unit) {
    return (unit & 0xFC00) == 0xD800;
}
bool IsLowSurrogate(char16_t unit) {
    return (unit & 0xFC00) == 0xDC00;
}

// Whether a character of the line takes two units (a surrogate pair).
bool HasPairs(std::u16string_view line) {
    for (size_t i = 0; i + 1 < line.size(); ++i)
        if (IsHighSurrogate(line[i]) && IsLowSurrogate(line[i + 1])) return true;
    return false;
}

}  // namespace

void TLineColourer::Colour(std::u32string_view line, std::vector<TColourRun>& runs) {
    ColourColumns(line, runs);
}

void TLineColourer::Colour(std::u16string_view line, std::vector<TColourRun>& runs) {
    if (!HasPairs(line)) {
        ColourColumns(line, runs);
        return;
    }
    // A pair is one character and one column: colour the characters, then count the runs in units.
    std::u32string characters;
    characters.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        if (IsHighSurrogate(line[i]) && i + 1 < line.size() && IsLowSurrogate(line[i + 1])) {
            characters.push_back(0x10000 + ((char32_t(line[i]) - 0xD800) << 10) +
                                 (char32_t(line[i + 1]) - 0xDC00));
            ++i;
        } else {
            characters.push_back(line[i]);
        }
    }
    ColourColumns(std::u32string_view(characters), runs);
    size_t unit = 0;
    size_t column = 0;
    for (TColourRun& run : runs) {
        const size_t firstUnit = unit;
        for (const size_t end = column + run.Length; column < end; ++column)
            unit += characters[column] > 0xFFFF ? 2 : 1;
        run.Start = firstUnit;
        run.Length = unit - firstUnit;
    }
}

template <class TUnit>
void TLineColourer::ColourColumns(std::basic_string_view<TUnit> line,
                                  std::vector<TColourRun>& runs) {
    runs.clear();
    const bool across = FSettings.GradientDirection == TGradientDirection::gdHorizontal;
    const bool random = DrawnAtRandom(FSettings.GradientStyle);
    const TUnit blank = ' ';
    if (FLine == 0) {
        FSpan = across ? line.size() : FLineCount;
        FCount = static_cast<int>(std::min<uint64_t>(FSpan, TGradient::MaxCount));
        FGradient.BuildGradient(FSettings, FCount);
        // Entry e takes the columns c with trunc(c * count / span) = e, from ceil(e * span /
        // count) on; a column past the span stays in the last entry.
        FStarts.clear();
        if (across)
            for (uint64_t e = 1; e < static_cast<uint64_t>(FCount); ++e)
                FStarts.push_back((e * FSpan + static_cast<uint64_t>(FCount) - 1) /
                                  static_cast<uint64_t>(FCount));
        if (across && !random) FindColourStarts();
    }
    // A palette taken in order is the same table every time: only one drawn at random changes.
    if (random) {
        FGradient.BuildGradient(FSettings, FCount);
        if (across) FindColourStarts();
    }
    const uint64_t lineIndex = FLine++;
    const size_t last = line.find_last_not_of(blank);
    if (line.empty()) return;

    // Blanks keep the colour of the visible character before them, also from a line above.
    TRGB current = FGradient.Color(FIndex);
    size_t runStart = 0;
    const auto take = [&](size_t column, TRGB color) {
        if (color == current) return;
        if (column > runStart) runs.push_back({runStart, column - runStart, current});
        runStart = column;
        current = color;
    };
    if (last != line.npos) {
        if (across) {
            // The first visible character of each stretch of one colour starts its run.
            for (size_t k = 0; k < FColourStarts.size() && FColourStarts[k] <= last; ++k) {
                const size_t end = k + 1 < FColourStarts.size()
                                       ? std::min<uint64_t>(FColourStarts[k + 1], last + 1)
                                       : last + 1;
                size_t c = FColourStarts[k];
                while (c < end && line[c] == blank) ++c;
                if (c < end) take(c, FGradient.Color(EntryAt(c)));
            }
            FIndex = EntryAt(last);
        } else {
            // Every visible character of a line takes the line's entry.
            FIndex = EntryAt(lineIndex);
            take(line.find_first_not_of(blank), FGradient.Color(FIndex));
        }
    }
    runs.push_back({runStart, line.size() - runStart, current});
}

std::vector<TRGB> TLineColourer::Colours() const {
    std::vector<TRGB> colours;
    const auto add = [&colours](TRGB color) {
        if (std::find(colours.begin(), colours.end(), color) == colours.end())
            colours.push_back(color);
    };
    for (int i = 0; i < std::max(FCount, 1); ++i) add(FGradient.Color(i));
    // The styles drawn at random may take any colour of their palette on a later line.
    if (TGradient::RebuildsEveryLine(FSettings.GradientStyle))
        for (uint32_t rgb : PaletteOf(FSettings.GradientStyle).Colors) add(Channels(rgb));
    return colours;
}

TColouredText ColourText(TGradient& gradient, const TColourSettings& settings, const Text& text) {
    TColouredText coloured;
    if (text.empty()) return coloured;
    std::vector<Text> lines = ColouringLines(text, settings.Letterize);
    TLineColourer colourer(gradient, settings, lines.size());
    coloured.resize(lines.size());
    for (size_t r = 0; r < lines.size(); ++r) {
        colourer.Colour(lines[r], coloured[r].Runs);
        coloured[r].Line = std::move(lines[r]);
    }
    return coloured;
}

}  // namespace lettering
