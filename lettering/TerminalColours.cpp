// Terminal colour escapes.
#include "TerminalColours.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// The length of the stretch of printable ASCII (0x20 to 0x7E) the text begins with.
size_t PrintableAsciiStretch(std::u32string_view text) {
    size_t end = 0;
#if defined(__SSE2__)
    // Eight characters at a time: c - 0x20 below 0x5F, unsigned, as signed with the top bit
    // flipped.
    const __m128i low = _mm_set1_epi32(0x20);
    const __m128i top = _mm_set1_epi32(INT_MIN);
    const __m128i limit = _mm_set1_epi32(INT_MIN + 0x5F);
    for (; end + 8 <= text.size(); end += 8) {
        const auto* p = reinterpret_cast<const __m128i*>(text.data() + end);
        const __m128i a = _mm_xor_si128(_mm_sub_epi32(_mm_loadu_si128(p), low), top);
        const __m128i b = _mm_xor_si128(_mm_sub_epi32(_mm_loadu_si128(p + 1), low), top);
        if (_mm_movemask_epi8(
                _mm_and_si128(_mm_cmplt_epi32(a, limit), _mm_cmplt_epi32(b, limit))) != 0xFFFF)
            break;
    }
#endif
    while (end < text.size() && text[end] - 0x20 < 0x5F) ++end;
    return end;
}

// Copies count characters as bytes, answering whether they are all printable ASCII (when not,
// the bytes are of no use).
bool NarrowPrintableAscii(const char32_t* from, size_t count, char* to) {
    size_t i = 0;
    bool printable = true;
#if defined(__SSE2__)
    // Narrowed with saturation, a character outside 0x20 to 0x7E stays outside as a byte.
    const __m128i low = _mm_set1_epi8(0x20);
    const __m128i span = _mm_set1_epi8(0x5E);
    __m128i outside = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        const auto* p = reinterpret_cast<const __m128i*>(from + i);
        const __m128i words = _mm_packs_epi32(_mm_loadu_si128(p), _mm_loadu_si128(p + 1));
        const __m128i bytes = _mm_packus_epi16(words, words);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), bytes);
        // b - 0x20 above 0x5E, unsigned: max(b - 0x20, 0x5E) differs from 0x5E.
        const __m128i offset = _mm_sub_epi8(bytes, low);
        outside = _mm_or_si128(outside, _mm_xor_si128(_mm_max_epu8(offset, span), span));
    }
    printable = _mm_movemask_epi8(_mm_cmpeq_epi8(outside, _mm_setzero_si128())) == 0xFFFF;
#endif
    for (; i < count; ++i) {
        printable = printable && from[i] - 0x20 < 0x5F;
        to[i] = static_cast<char>(from[i]);
    }
    return printable;
}

// Copies count characters of ASCII as bytes.
void NarrowAscii(const char32_t* from, size_t count, char* to) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8) {
        const auto* p = reinterpret_cast<const __m128i*>(from + i);
        const __m128i words = _mm_packs_epi32(_mm_loadu_si128(p), _mm_loadu_si128(p + 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(words, words));
    }
#endif
    for (; i < count; ++i) to[i] = static_cast<char>(from[i]);
}

}  // namespace

void AppendShown(std::string& out, std::u32string_view text) {
    char bytes[4];
    size_t c = 0;
    while (c < text.size()) {
        // Printable ASCII, most of any lettering, goes over in stretches.
        if (const size_t stretch = PrintableAsciiStretch(text.substr(c)); stretch > 0) {
            const size_t at = out.size();
            out.resize(at + stretch);
            NarrowAscii(text.data() + c, stretch, out.data() + at);
            c += stretch;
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

const std::string& TAnsiLines::Escape(const TRGB& color) {
    const uint32_t key = static_cast<uint32_t>(color.Red) << 16 |
                         static_cast<uint32_t>(color.Green) << 8 | color.Blue;
    auto found = FEscapes.find(key);
    if (found == FEscapes.end()) found = FEscapes.emplace(key, ColorEscape(color, FDepth)).first;
    return found->second;
}

bool TAnsiLines::FastRuns(const std::vector<TColourRun>& runs) {
    // The lines of a big line mostly take the same colours in the same order: a run's escape is
    // looked up only when its colour is not the one of the line before.
    if (FRunEscapes.size() < runs.size()) FRunEscapes.resize(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        TPaddedEscape& escape = FRunEscapes[i];
        if (escape.Size != 0 && escape.Color == runs[i].Color) continue;
        const std::string& bytes = Escape(runs[i].Color);
        if (bytes.empty() || bytes.size() > sizeof(escape.Bytes)) return false;
        std::memcpy(escape.Bytes, bytes.data(), bytes.size());
        escape.Size = bytes.size();
        escape.Color = runs[i].Color;
    }
    return true;
}

void TAnsiLines::Append(std::string& out, std::u32string_view line,
                        const std::vector<TColourRun>& runs) {
    static constexpr std::string_view kEnd = "\x1b[0m\n";
    FNarrow.resize(line.size() + 16);
    if (!runs.empty() && NarrowPrintableAscii(line.data(), line.size(), FNarrow.data()) &&
        FastRuns(runs)) {
        // A line of printable ASCII, as most lettering is: narrowed to bytes at once (above),
        // then written in one piece, each escape and run copied in blocks of 16 bytes. A block may
        // run past its piece; the next piece overwrites that, and the output has room for the
        // last one's.
        size_t size = kEnd.size();
        for (size_t i = 0; i < runs.size(); ++i) size += FRunEscapes[i].Size + runs[i].Length;
        const size_t at = out.size();
        out.resize(at + size + sizeof(TPaddedEscape::Bytes));
        char* p = out.data() + at;
        for (size_t i = 0; i < runs.size(); ++i) {
            const TPaddedEscape& escape = FRunEscapes[i];
            std::memcpy(p, escape.Bytes, 16);
            std::memcpy(p + 16, escape.Bytes + 16, 16);
            p += escape.Size;
            const char* from = FNarrow.data() + runs[i].Start;
            for (size_t k = 0; k < runs[i].Length; k += 16) std::memcpy(p + k, from + k, 16);
            p += runs[i].Length;
        }
        std::memcpy(p, kEnd.data(), kEnd.size());
        out.resize(at + size);
        return;
    }
    for (const TColourRun& run : runs) {
        out += Escape(run.Color);
        AppendShown(out, line.substr(run.Start, run.Length));
    }
    out += runs.empty() ? "\n" : kEnd;
}

}  // namespace lettering
