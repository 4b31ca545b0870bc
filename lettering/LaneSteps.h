// The two commonest steps of a lettering run worked out for all rows of a big line at once: a
// character after the first measured, or placed with every row joined at its end. They serve fonts
// of up to sixteen rows drawn in ASCII, whose rows fit the eight lanes of one 256-bit vector (up
// to eight rows) or of two, on processors with AVX2, and give exactly what MeasureGlyph and
// PlaceDirect give. The rule function is a table of the run's answers for pairs of ASCII
// characters (kLeave, or kReplace with the joined character), or none when every pair is left as
// it is; a step whose pair the table does not know yet, and every case the steps do not cover,
// goes the row-by-row way, which learns it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "CellRow.h"
#include "LayoutCore.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lettering::layout {

// What a step did: done; not to be done this way (a line measured is laid out cell by cell); or
// nothing, as a pair's answer is not known yet.
enum class TLaneStep { Done, Replay, Ask };

inline constexpr uint8_t kTableUnknown = 0, kTableLeave = 1, kTableReplace = 0x80;
// The table holds 128 * 128 entries and this many readable bytes after them, since the vector
// loads four bytes an entry.
inline constexpr size_t kTableSlack = 3;

#if defined(__x86_64__)

// The environment variable GLYFOR_ROW_BY_ROW=1 turns them off, so that the row-by-row steps can
// be run whole on any processor (the tests run a second time so); read once.
inline bool LaneStepsAvailable() {
    static const bool available = [] {
        const char* forced = std::getenv("GLYFOR_ROW_BY_ROW");
        return !(forced && std::string_view(forced) == "1") && __builtin_cpu_supports("avx2");
    }();
    return available;
}

namespace lanes {

// The lanes of N (one or two) 256-bit vectors, eight rows each. Named members, not an array,
// so that the compiler keeps them in registers.
template <int N>
struct V {
    __m256i a;
    __m256i b;  // rows 8 to 15, when N is 2
};

#define GLYFOR_LANES [[gnu::target("avx2"), gnu::always_inline]] inline
// w.a from x, and w.b from y when there are two vectors.
#define GLYFOR_BOTH(x, y)              \
    do {                               \
        w.a = x;                       \
        if constexpr (N == 2) w.b = y; \
    } while (false)

template <int N>
GLYFOR_LANES V<N> Load(const int32_t* p) {
    V<N> w;
    GLYFOR_BOTH(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8)));
    return w;
}
template <int N>
GLYFOR_LANES void Store(int32_t* p, V<N> w) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), w.a);
    if constexpr (N == 2) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 8), w.b);
}
template <int N>
GLYFOR_LANES V<N> All(int32_t x) {
    V<N> w;
    GLYFOR_BOTH(_mm256_set1_epi32(x), _mm256_set1_epi32(x));
    return w;
}

// Lane by lane, as the instruction of the same name does.
#define GLYFOR_LANE_OP(name, instruction)                          \
    template <int N>                                               \
    GLYFOR_LANES V<N> name(V<N> x, V<N> y) {                       \
        V<N> w;                                                    \
        GLYFOR_BOTH(instruction(x.a, y.a), instruction(x.b, y.b)); \
        return w;                                                  \
    }
GLYFOR_LANE_OP(Add, _mm256_add_epi32)
GLYFOR_LANE_OP(Sub, _mm256_sub_epi32)
GLYFOR_LANE_OP(And, _mm256_and_si256)
GLYFOR_LANE_OP(AndNot, _mm256_andnot_si256)  // not x, and y
GLYFOR_LANE_OP(Or, _mm256_or_si256)
GLYFOR_LANE_OP(Xor, _mm256_xor_si256)
GLYFOR_LANE_OP(Eq, _mm256_cmpeq_epi32)
GLYFOR_LANE_OP(Gt, _mm256_cmpgt_epi32)
GLYFOR_LANE_OP(Max, _mm256_max_epi32)
#undef GLYFOR_LANE_OP

// y where mask is set, x elsewhere.
template <int N>
GLYFOR_LANES V<N> Blend(V<N> x, V<N> y, V<N> mask) {
    V<N> w;
    GLYFOR_BOTH(_mm256_blendv_epi8(x.a, y.a, mask.a), _mm256_blendv_epi8(x.b, y.b, mask.b));
    return w;
}
template <int N>
GLYFOR_LANES V<N> ShiftRight(V<N> x, int bits) {
    V<N> w;
    GLYFOR_BOTH(_mm256_srli_epi32(x.a, bits), _mm256_srli_epi32(x.b, bits));
    return w;
}
// The first lane.
template <int N>
GLYFOR_LANES int32_t First(V<N> x) {
    return _mm256_cvtsi256_si32(x.a);
}
// The smallest lane, in every lane.
template <int N>
GLYFOR_LANES V<N> Min(V<N> x) {
    __m256i v = x.a;
    if constexpr (N == 2) v = _mm256_min_epi32(v, x.b);
    v = _mm256_min_epi32(v, _mm256_permute2x128_si256(v, v, 1));
    v = _mm256_min_epi32(v, _mm256_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm256_min_epi32(v, _mm256_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    V<N> w;
    GLYFOR_BOTH(v, v);
    return w;
}
// Lanes below height all ones.
template <int N>
GLYFOR_LANES V<N> Rows(size_t height) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const auto h = static_cast<int32_t>(height);
    V<N> w;
    GLYFOR_BOTH(_mm256_cmpgt_epi32(_mm256_set1_epi32(h), lanes),
                _mm256_cmpgt_epi32(_mm256_set1_epi32(h - 8), lanes));
    return w;
}
template <int N>
GLYFOR_LANES bool Any(V<N> mask) {
    __m256i v = mask.a;
    if constexpr (N == 2) v = _mm256_or_si256(v, mask.b);
    return !_mm256_testz_si256(v, v);
}
// The table's entries for the pairs of one vector's glyph cells (right) and what lies left of
// them: the cells lastChar where meets is set, blanks elsewhere. Both are looked up before meets
// is known, so that the lookups overlap the work that finds it.
GLYFOR_LANES __m256i EntriesOf(const int* entries, __m256i lastChar, __m256i right, __m256i meets) {
    const __m256i afterBlank = _mm256_i32gather_epi32(
        entries, _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(kBlank) << 7), right), 1);
    const __m256i afterLast =
        _mm256_i32gather_epi32(entries, _mm256_add_epi32(_mm256_slli_epi32(lastChar, 7), right), 1);
    return _mm256_and_si256(_mm256_blendv_epi8(afterBlank, afterLast, meets),
                            _mm256_set1_epi32(0xFF));
}
template <int N>
GLYFOR_LANES V<N> Entries(const uint8_t* table, V<N> lastChar, V<N> right, V<N> meets) {
    if (table == nullptr) return All<N>(kTableLeave);
    const auto* entries = reinterpret_cast<const int*>(table);
    V<N> w;
    GLYFOR_BOTH(EntriesOf(entries, lastChar.a, right.a, meets.a),
                EntriesOf(entries, lastChar.b, right.b, meets.b));
    return w;
}
#undef GLYFOR_BOTH

// MeasureGlyph, not in full width, for a glyph with lanes on a big line whose rows' ends are in
// lanes, and kept there. Asking, it changes nothing.
template <int N>
GLYFOR_LANES TLaneStep MeasureStep(int& column, V<N> rows, const TGlyphLanes& g,
                                   const uint8_t* table, V<N>& distance, V<N>& lastChar) {
    const V<N> right = Load<N>(g.Right);
    const V<N> length = Load<N>(g.Length);
    const V<N> last = Load<N>(g.Last);
    const V<N> blank = All<N>(static_cast<int32_t>(kBlank));

    const V<N> rowGap = Add(distance, right);
    const V<N> gap = Min(rowGap);
    if (First(gap) < 0) return TLaneStep::Replay;
    // A row meets the glyph at its last visible cell: the pair's left one.
    const V<N> entry = Entries(table, lastChar, Load<N>(g.RightCell), Eq(rowGap, gap));
    if (Any(And(rows, Eq(entry, All<N>(kTableUnknown))))) return TLaneStep::Ask;

    const V<N> replace = ShiftRight(entry, 7);
    const V<N> joined = And(entry, All<N>(0x7F));
    const V<N> keep = Sub(Sub(right, gap), replace);
    const V<N> from = Add(right, replace);
    const V<N> grown = Sub(Sub(length, gap), replace);
    const V<N> glyphShows = Gt(last, from);
    const V<N> joinedShows = AndNot(Eq(joined, blank), Eq(replace, All<N>(1)));
    const V<N> hidden = Or(glyphShows, joinedShows);
    // A last visible cell joined into a blank: the one before it is not known here.
    const V<N> unknown =
        AndNot(Or(hidden, Eq(lastChar, blank)), And(rows, Gt(All<N>(0), Add(distance, keep))));
    const V<N> fromJoined = Sub(Sub(grown, keep), All<N>(1));
    V<N> newDistance = Blend(Add(distance, grown), fromJoined, joinedShows);
    newDistance = Blend(newDistance, Sub(length, last), glyphShows);
    V<N> newLastChar = Blend(lastChar, joined, joinedShows);
    newLastChar = Blend(newLastChar, Load<N>(g.LastCell), glyphShows);
    // Lanes past the rows stay as they are, far from the glyph.
    distance = Blend(distance, newDistance, rows);
    lastChar = Blend(lastChar, newLastChar, rows);

    // Every row grows as much as the others, or the ends are of no use.
    const V<N> shortest = Min(Blend(All<N>(INT32_MAX), grown, rows));
    const V<N> uneven = AndNot(Eq(grown, shortest), rows);
    column += First(grown);
    return Any(Or(unknown, uneven)) ? TLaneStep::Replay : TLaneStep::Done;
}

template <int N>
[[gnu::target("avx2")]] inline TLaneStep MeasureLanes(int& column, TRowEnds& ends, size_t height,
                                                      const TGlyphLanes& g, const uint8_t* table) {
    V<N> distance = Load<N>(ends.Distance.data());
    V<N> lastChar = Load<N>(ends.LastChar.data());
    const TLaneStep step = MeasureStep(column, Rows<N>(height), g, table, distance, lastChar);
    if (step != TLaneStep::Ask) {
        Store(ends.Distance.data(), distance);
        Store(ends.LastChar.data(), lastChar);
    }
    return step;
}

template <int N, class Code, class GlyphOf>
[[gnu::target("avx2")]] inline size_t MeasureLaneRun(int& column, TRowEnds& ends, size_t height,
                                                     const Code* codes, size_t count,
                                                     const GlyphOf& glyphOf, const uint8_t* table,
                                                     int& previousWidth, bool& replay) {
    V<N> distance = Load<N>(ends.Distance.data());
    V<N> lastChar = Load<N>(ends.LastChar.data());
    const V<N> rows = Rows<N>(height);
    size_t measured = 0;
    replay = false;
    for (; measured < count; ++measured) {
        const TGlyph<char8_t>* glyph = glyphOf(codes[measured]);
        if (glyph == nullptr || !glyph->HasLanes) break;
        const TLaneStep step = MeasureStep(column, rows, glyph->Lanes,
                                           previousWidth < 2 ? nullptr : table, distance, lastChar);
        if (step == TLaneStep::Ask) break;
        if (step == TLaneStep::Replay) {
            replay = true;
            break;
        }
        previousWidth = glyph->Width;
    }
    Store(ends.Distance.data(), distance);
    Store(ends.LastChar.data(), lastChar);
    return measured;
}

// PlaceDirect for one glyph with lanes no row of which is longer than kCellSlack, on a big line
// whose last visible positions and the cells there (blanks for none) are in lanes, and kept
// there. No cell is written, and the lanes stay as they were, unless it is done.
template <int N>
GLYFOR_LANES TLaneStep PlaceStep(TCellRow<char8_t>* rows, size_t height, V<N> rowLanes,
                                 const TGlyph<char8_t>& glyph, const uint8_t* table,
                                 V<N>& lastVisible, V<N>& lastChars) {
    const TGlyphLanes& g = glyph.Lanes;
    const int column = static_cast<int>(rows[0].size());
    for (size_t r = 0; r < height; ++r) {
        TCellRow<char8_t>& row = rows[r];
        if (static_cast<int>(row.size()) != column) return TLaneStep::Replay;
        // Room for the glyph and the fixed-size moves past both ends, made here so that writing
        // the rows below calls nothing.
        row.grow_to(static_cast<size_t>(column + g.Length[r] + 2 * kCellSlack));
    }
    const V<N> lastBefore = lastVisible;
    const V<N> charBefore = lastChars;
    const V<N> right = Load<N>(g.Right);
    const V<N> blank = All<N>(static_cast<int32_t>(kBlank));
    const V<N> one = All<N>(1);
    const V<N> end = Add(All<N>(column), right);

    const V<N> gap = Min(Sub(end, Max(lastBefore, one)));
    if (First(gap) < 0) return TLaneStep::Replay;
    const V<N> kept = Sub(end, gap);  // cells before the pair's right one
    const V<N> entry = Entries(table, charBefore, Load<N>(g.RightCell), Eq(kept, lastBefore));
    if (Any(And(rowLanes, Eq(entry, All<N>(kTableUnknown))))) return TLaneStep::Ask;

    const V<N> replace = ShiftRight(entry, 7);
    const V<N> joined = And(entry, All<N>(0x7F));
    const V<N> keep = Sub(kept, replace);
    const V<N> from = Add(right, replace);
    const V<N> glyphLast = Load<N>(g.Last);
    const V<N> glyphShows = Gt(glyphLast, from);
    const V<N> joinedShows = AndNot(Eq(joined, blank), Eq(replace, one));
    // The last visible position after the join and the cell there (see LastVisibleAfter): in
    // the glyph's rest, else the joined cell, else as before when the join left it; -1 when only
    // the row can tell.
    const V<N> unchanged = Gt(Add(keep, one), lastBefore);
    V<N> after = Blend(All<N>(-1), lastBefore, unchanged);
    after = Blend(after, Add(keep, one), joinedShows);
    after = Blend(after, Sub(Add(kept, glyphLast), from), glyphShows);
    V<N> charAfter = Blend(charBefore, joined, joinedShows);
    charAfter = Blend(charAfter, Load<N>(g.LastCell), glyphShows);
    // Lanes past the rows stay as they are.
    lastVisible = Blend(lastBefore, after, rowLanes);
    lastChars = Blend(charBefore, charAfter, rowLanes);
    int32_t keepAt[8 * N], keptAt[8 * N], fromAt[8 * N], lengthAt[8 * N], joinedAt[8 * N];
    Store(keepAt, keep);
    Store(keptAt, kept);
    Store(fromAt, Add(from, Load<N>(g.Offset)));
    Store(lengthAt, Sub(Add(kept, Load<N>(g.Length)), from));
    Store(joinedAt, joined);

    const char8_t* cells = glyph.Cells.data();
    for (size_t r = 0; r < height; ++r) {
        char8_t* d = rows[r].data();
        // The glyph's leading blanks, the joined cell, the glyph's rest from the pair on, each
        // written over by the next where it does not belong.
        std::memcpy(d + column, cells + g.Offset[r], kCellSlack);
        d[keepAt[r]] = static_cast<char8_t>(joinedAt[r]);
        std::memcpy(d + keptAt[r], cells + fromAt[r], kCellSlack);
        rows[r].set_size(static_cast<size_t>(lengthAt[r]));
    }
    const V<N> lost = And(rowLanes, Gt(All<N>(0), after));
    if (Any(lost)) [[unlikely]] {
        int32_t last[8 * N], lastChar[8 * N], before[8 * N];
        Store(last, lastVisible);
        Store(lastChar, lastChars);
        Store(before, lastBefore);
        for (size_t r = 0; r < height; ++r) {
            if (last[r] >= 0) continue;
            last[r] = LastVisibleOf(rows[r], std::min(keepAt[r], column), before[r]);
            lastChar[r] = last[r] > 0 ? rows[r][last[r] - 1] : static_cast<int32_t>(kBlank);
        }
        lastVisible = Load<N>(last);
        lastChars = Load<N>(lastChar);
    }
    return TLaneStep::Done;
}

#undef GLYFOR_LANES

// Whether the rows may all be as long, without which no step is done, and the cells at the rows'
// last visible positions, unless charsKnown (a step has just been done). Rows of a line that the
// rules made uneven stay so to its end: the cells are not looked up for nothing, character after
// character.
inline bool KnowLastChars(const TCellRow<char8_t>* rows, const int32_t* lastVisible,
                          int32_t* lastChars, bool& charsKnown, size_t height) {
    if (charsKnown) return true;
    for (size_t r = 1; r < height; ++r)
        if (rows[r].size() != rows[0].size()) return false;
    for (size_t r = 0; r < height; ++r)
        lastChars[r] =
            lastVisible[r] > 0 ? rows[r][lastVisible[r] - 1] : static_cast<int32_t>(kBlank);
    charsKnown = true;
    return true;
}

template <int N>
[[gnu::target("avx2")]] inline TLaneStep PlaceLanes(TCellRow<char8_t>* rows, int32_t* lastVisible,
                                                    int32_t* lastChars, bool& charsKnown,
                                                    size_t height, const TGlyph<char8_t>& glyph,
                                                    const uint8_t* table) {
    if (!KnowLastChars(rows, lastVisible, lastChars, charsKnown, height)) return TLaneStep::Replay;
    V<N> last = Load<N>(lastVisible);
    V<N> lastChar = Load<N>(lastChars);
    const TLaneStep step = PlaceStep(rows, height, Rows<N>(height), glyph, table, last, lastChar);
    if (step == TLaneStep::Done) {
        Store(lastVisible, last);
        Store(lastChars, lastChar);
    }
    return step;
}

template <int N, class GlyphOf>
[[gnu::target("avx2")]] inline size_t PlaceLaneRun(TCellRow<char8_t>* rows, int32_t* lastVisible,
                                                   int32_t* lastChars, bool& charsKnown,
                                                   size_t height, const int32_t* codes,
                                                   size_t count, const GlyphOf& glyphOf,
                                                   const uint8_t* table, int& previousWidth) {
    if (!KnowLastChars(rows, lastVisible, lastChars, charsKnown, height)) return 0;
    V<N> last = Load<N>(lastVisible);
    V<N> lastChar = Load<N>(lastChars);
    const V<N> rowLanes = Rows<N>(height);
    size_t placed = 0;
    for (; placed < count; ++placed) {
        const TGlyph<char8_t>* glyph = glyphOf(codes[placed]);
        if (glyph == nullptr || !glyph->HasLanes || !glyph->Narrow) break;
        if (PlaceStep(rows, height, rowLanes, *glyph, previousWidth < 2 ? nullptr : table, last,
                      lastChar) != TLaneStep::Done)
            break;
        previousWidth = glyph->Width;
    }
    Store(lastVisible, last);
    Store(lastChars, lastChar);
    return placed;
}

}  // namespace lanes

// Each of the steps below takes one vector for up to eight rows, two for more; the arrays of the
// rows' ends (ends, lastVisible, lastChars) hold kLaneRows lanes.

// MeasureGlyph, not in full width, for a glyph with lanes and a big line of up to kLaneRows rows.
inline TLaneStep MeasureLanes(int& column, TRowEnds& ends, size_t height, const TGlyphLanes& g,
                              const uint8_t* table) {
    return height <= 8 ? lanes::MeasureLanes<1>(column, ends, height, g, table)
                       : lanes::MeasureLanes<2>(column, ends, height, g, table);
}

// MeasureLanes for the codes of a line, one after the other, as long as each is done; the ends
// stay in registers from one to the next. glyphOf answers a code's glyph, or null to stop there;
// previousWidth, the width of the character before, is kept, and pairs after one narrower than
// two columns are left as they are. Answers how many codes were measured, and replay when the
// line must be laid out cell by cell.
template <class Code, class GlyphOf>
inline size_t MeasureLaneRun(int& column, TRowEnds& ends, size_t height, const Code* codes,
                             size_t count, const GlyphOf& glyphOf, const uint8_t* table,
                             int& previousWidth, bool& replay) {
    return height <= 8 ? lanes::MeasureLaneRun<1>(column, ends, height, codes, count, glyphOf,
                                                  table, previousWidth, replay)
                       : lanes::MeasureLaneRun<2>(column, ends, height, codes, count, glyphOf,
                                                  table, previousWidth, replay);
}

// PlaceDirect, for a glyph with lanes no row of which is longer than kCellSlack and a big line
// of up to kLaneRows rows. lastVisible and lastChars (the cells there, blanks for none) hold
// kLaneRows lanes; lastChars is worked out from the rows unless charsKnown. No cell is written
// unless it is done.
inline TLaneStep PlaceLanes(TCellRow<char8_t>* rows, int32_t* lastVisible, int32_t* lastChars,
                            bool& charsKnown, size_t height, const TGlyph<char8_t>& glyph,
                            const uint8_t* table) {
    return height <= 8 ? lanes::PlaceLanes<1>(rows, lastVisible, lastChars, charsKnown, height,
                                              glyph, table)
                       : lanes::PlaceLanes<2>(rows, lastVisible, lastChars, charsKnown, height,
                                              glyph, table);
}

// PlaceLanes for the codes of a line, one after the other, as long as each is done; the lanes
// stay in registers from one to the next. glyphOf answers a code's glyph, or null to stop there;
// previousWidth, the width of the character before, is kept, and pairs after one narrower than
// two columns are left as they are. Answers how many codes were placed.
template <class GlyphOf>
inline size_t PlaceLaneRun(TCellRow<char8_t>* rows, int32_t* lastVisible, int32_t* lastChars,
                           bool& charsKnown, size_t height, const int32_t* codes, size_t count,
                           const GlyphOf& glyphOf, const uint8_t* table, int& previousWidth) {
    return height <= 8 ? lanes::PlaceLaneRun<1>(rows, lastVisible, lastChars, charsKnown, height,
                                                codes, count, glyphOf, table, previousWidth)
                       : lanes::PlaceLaneRun<2>(rows, lastVisible, lastChars, charsKnown, height,
                                                codes, count, glyphOf, table, previousWidth);
}

#else

inline bool LaneStepsAvailable() {
    return false;
}

#endif

}  // namespace lettering::layout
