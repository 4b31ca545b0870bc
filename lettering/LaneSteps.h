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

// What a step did: done; not to be done this way (a line measured is laid out cell by cell);
// nothing, as a pair's answer is not known yet; or nothing, as the rows' ends differ so that a
// row meets the glyph inside (UnevenStep's case).
enum class TLaneStep { Done, Replay, Ask, Uneven };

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

// Arrays of lanes stored to be read one by one in a loop over the rows stay in memory: each
// number is then one load, where the compiler would otherwise take it out of the vector (two
// instructions, more past the fourth lane) and keep the vector in a register meanwhile.
template <class Array>
[[gnu::always_inline]] inline void ReadOneFromMemory(Array& array) {
    asm("" : "+m"(array));
}
template <class... Arrays>
[[gnu::always_inline]] inline void ReadFromMemory(Arrays&... arrays) {
    (ReadOneFromMemory(arrays), ...);
}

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
// The smaller of each pair of lanes.
template <int N>
GLYFOR_LANES V<N> Lesser(V<N> x, V<N> y) {
    V<N> w;
    GLYFOR_BOTH(_mm256_min_epi32(x.a, y.a), _mm256_min_epi32(x.b, y.b));
    return w;
}
// Each lane's entry of a table of numbers.
template <int N>
GLYFOR_LANES V<N> Gather(const int32_t* table, V<N> index) {
    V<N> w;
    GLYFOR_BOTH(_mm256_i32gather_epi32(table, index.a, 4), _mm256_i32gather_epi32(table, index.b, 4));
    return w;
}
// Where each lane's row begins in a glyph's cuts.
template <int N>
GLYFOR_LANES V<N> CutRows() {
    constexpr int k = TGlyphCuts::kPer;
    V<N> w;
    GLYFOR_BOTH(_mm256_setr_epi32(0, k, 2 * k, 3 * k, 4 * k, 5 * k, 6 * k, 7 * k),
                _mm256_setr_epi32(8 * k, 9 * k, 10 * k, 11 * k, 12 * k, 13 * k, 14 * k, 15 * k));
    return w;
}
#undef GLYFOR_BOTH

// Whether the rows of a big line whose ends differ may each take the glyph as if the line ended
// where the row does. PlaceGlyph joins at the first row's end (the column): a shorter row meets
// the glyph at its own end as long as the glyph row shows nothing up to the column, and a longer
// one as long as it shows nothing past the column. Any other row is laid out row by row.
// longer: how much longer each row is than the first; reach: its last visible position (1 for
// none) less the column.
template <int N>
GLYFOR_LANES bool Misplaced(V<N> rows, V<N> longer, V<N> reach, V<N> right, V<N> last) {
    const V<N> zero = All<N>(0);
    const V<N> shorterShows = AndNot(Eq(last, zero), Gt(zero, Add(right, longer)));
    return Any(And(rows, Or(Gt(reach, zero), shorterShows)));
}

// MeasureGlyph, not in full width, for a glyph with lanes on a big line whose rows' ends are in
// lanes, and kept there; the rows may differ in length. Asking, it changes nothing.
template <int N>
GLYFOR_LANES TLaneStep MeasureStep(int& column, V<N> rows, const TGlyphLanes& g,
                                   const uint8_t* table, V<N>& distance, V<N>& lastChar,
                                   V<N>& longer) {
    const V<N> right = Load<N>(g.Right);
    const V<N> length = Load<N>(g.Length);
    const V<N> last = Load<N>(g.Last);
    const V<N> blank = All<N>(static_cast<int32_t>(kBlank));

    if (Misplaced(rows, longer, Sub(longer, distance), right, last)) return TLaneStep::Uneven;
    const V<N> rowGap = Add(distance, right);
    const V<N> gap = Min(rowGap);
    if (First(gap) < 0) return TLaneStep::Replay;
    // A row meets the glyph at its last visible cell: the pair's left one.
    const V<N> entry = Entries(table, lastChar, Load<N>(g.RightCell), Eq(rowGap, gap));
    if (Any(And(rows, Eq(entry, All<N>(kTableUnknown))))) return TLaneStep::Ask;

    // Below, positions are counted from the row's own end.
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
    const int32_t firstGrown = First(grown);
    longer = Blend(longer, Sub(Add(longer, grown), All<N>(firstGrown)), rows);
    column += firstGrown;
    return Any(unknown) ? TLaneStep::Replay : TLaneStep::Done;
}

template <int N>
GLYFOR_LANES bool AllZero(V<N> x) {
    __m256i v = x.a;
    if constexpr (N == 2) v = _mm256_or_si256(v, x.b);
    return _mm256_testz_si256(v, v);
}

template <int N>
[[gnu::target("avx2")]] inline TLaneStep MeasureLanes(int& column, TRowEnds& ends, size_t height,
                                                      const TGlyphLanes& g, const uint8_t* table) {
    V<N> distance = Load<N>(ends.Distance.data());
    V<N> lastChar = Load<N>(ends.LastChar.data());
    V<N> longer = Load<N>(ends.Longer.data());
    const TLaneStep step =
        MeasureStep(column, Rows<N>(height), g, table, distance, lastChar, longer);
    if (step != TLaneStep::Ask) {
        Store(ends.Distance.data(), distance);
        Store(ends.LastChar.data(), lastChar);
        Store(ends.Longer.data(), longer);
        ends.Even = AllZero(longer);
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
    V<N> longer = Load<N>(ends.Longer.data());
    const V<N> rows = Rows<N>(height);
    size_t measured = 0;
    replay = false;
    for (; measured < count; ++measured) {
        const TGlyph<char8_t>* glyph = glyphOf(codes[measured]);
        if (glyph == nullptr || !glyph->HasLanes) break;
        const TLaneStep step = MeasureStep(column, rows, glyph->Lanes,
                                           previousWidth < 2 ? nullptr : table, distance, lastChar,
                                           longer);
        if (step == TLaneStep::Ask) break;
        if (step != TLaneStep::Done) {
            replay = true;
            break;
        }
        previousWidth = glyph->Width;
    }
    Store(ends.Distance.data(), distance);
    Store(ends.LastChar.data(), lastChar);
    Store(ends.Longer.data(), longer);
    ends.Even = AllZero(longer);
    return measured;
}

// PlaceDirect for one glyph with lanes no row of which is longer than kCellSlack, on a big line
// whose rows' lengths, last visible positions and the cells there (blanks for none) are in lanes,
// and kept there; the rows may differ in length (see Misplaced). No cell is written, and the
// lanes stay as they were, unless it is done.
template <int N>
GLYFOR_LANES TLaneStep PlaceStep(TCellRow<char8_t>* rows, size_t height, V<N> rowLanes,
                                 const TGlyph<char8_t>& glyph, const uint8_t* table,
                                 V<N>& lengths, V<N>& lastVisible, V<N>& lastChars,
                                 bool roomMade = false) {
    const TGlyphLanes& g = glyph.Lanes;
    int32_t lengthBefore[8 * N];
    Store(lengthBefore, lengths);
    const V<N> lastBefore = lastVisible;
    const V<N> charBefore = lastChars;
    const V<N> right = Load<N>(g.Right);
    const V<N> glyphLast = Load<N>(g.Last);
    const V<N> blank = All<N>(static_cast<int32_t>(kBlank));
    const V<N> one = All<N>(1);
    const V<N> end = Add(lengths, right);
    const V<N> reach = Max(lastBefore, one);

    const int32_t column = lengthBefore[0];
    if (Misplaced(rowLanes, Sub(lengths, All<N>(column)), Sub(reach, All<N>(column)), right,
                  glyphLast))
        return TLaneStep::Uneven;
    const V<N> gap = Min(Sub(end, reach));
    if (First(gap) < 0) return TLaneStep::Replay;
    const V<N> kept = Sub(end, gap);  // cells before the pair's right one
    const V<N> entry = Entries(table, charBefore, Load<N>(g.RightCell), Eq(kept, lastBefore));
    if (Any(And(rowLanes, Eq(entry, All<N>(kTableUnknown))))) return TLaneStep::Ask;

    const V<N> replace = ShiftRight(entry, 7);
    const V<N> joined = And(entry, All<N>(0x7F));
    const V<N> keep = Sub(kept, replace);
    const V<N> from = Add(right, replace);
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
    const V<N> lengthAfter = Sub(Add(kept, Load<N>(g.Length)), from);
    lengths = Blend(lengths, lengthAfter, rowLanes);
    int32_t keepAt[8 * N], keptAt[8 * N], fromAt[8 * N], lengthAt[8 * N], joinedAt[8 * N];
    Store(keepAt, keep);
    Store(keptAt, kept);
    Store(fromAt, Add(from, Load<N>(g.Offset)));
    Store(lengthAt, lengthAfter);
    Store(joinedAt, joined);
    ReadFromMemory(lengthBefore, keepAt, keptAt, fromAt, lengthAt, joinedAt);

    const char8_t* cells = glyph.Cells.data();
    for (size_t r = 0; r < height; ++r) {
        TCellRow<char8_t>& row = rows[r];
        // Room for the glyph and the fixed-size moves past both ends, unless made beforehand.
        if (!roomMade)
            row.grow_to(static_cast<size_t>(lengthBefore[r] + g.Length[r] + 2 * kCellSlack));
        char8_t* d = row.data();
        // The glyph's leading blanks, the joined cell, the glyph's rest from the pair on, each
        // written over by the next where it does not belong.
        std::memcpy(d + lengthBefore[r], cells + g.Offset[r], kCellSlack);
        d[keepAt[r]] = static_cast<char8_t>(joinedAt[r]);
        std::memcpy(d + keptAt[r], cells + fromAt[r], kCellSlack);
        row.set_size(static_cast<size_t>(lengthAt[r]));
    }
    const V<N> lost = And(rowLanes, Gt(All<N>(0), after));
    if (Any(lost)) [[unlikely]] {
        int32_t last[8 * N], lastChar[8 * N], before[8 * N];
        Store(last, lastVisible);
        Store(lastChar, lastChars);
        Store(before, lastBefore);
        for (size_t r = 0; r < height; ++r) {
            if (last[r] >= 0) continue;
            last[r] = LastVisibleOf(rows[r], std::min(keepAt[r], lengthBefore[r]), before[r]);
            lastChar[r] = last[r] > 0 ? rows[r][last[r] - 1] : static_cast<int32_t>(kBlank);
        }
        lastVisible = Load<N>(last);
        lastChars = Load<N>(lastChar);
    }
    return TLaneStep::Done;
}

// A row may be this many cells longer than the first for UnevenStep.
inline constexpr int kUnevenReach = 32;

// The last visible position of a row up to column (0 for none) and its first visible one past
// it up to length (0 for none), 32 cells at a time.
// Which of 32 cells show: a bit each, the first lowest.
[[gnu::target("avx2"), gnu::always_inline]] inline uint32_t Shows(const char8_t* at) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i blanks = _mm256_set1_epi8(static_cast<char>(kBlank));
    return ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, blanks)));
}

[[gnu::target("avx2"), gnu::always_inline]] inline void AroundColumn(const char8_t* d, int column,
                                                                  int length, int& before,
                                                                  int& after) {
    // Past the column: as many cells as the row has there, at most kUnevenReach.
    const uint32_t past = Shows(d + column) & (0xFFFFFFFFu >> (kUnevenReach - (length - column)));
    after = past != 0 ? column + 1 + __builtin_ctz(past) : 0;
    before = column;
    if (column >= 32) {
        const uint32_t upTo = Shows(d + column - 32);
        if (upTo != 0) {
            before = column - __builtin_clz(upTo);
            return;
        }
        before = column - 32;
    }
    while (before > 0 && d[before - 1] == kBlank) --before;
}

// PlaceGlyph for one narrow glyph with cuts on a big line whose rows differ in length, each read
// as PlaceGlyph reads it: the glyph appended, the junction at the first row's end, the gap
// between the last visible cell up to it and the first one after it, the pair there joined.
// lengths, lastVisible and lastChars hold the rows' lengths, last visible positions and the cells
// there, and are kept. Not done, with nothing changed, where that reading is not the lanes':
// a gap that does not count, a row more than kUnevenReach cells longer than the first, a last
// visible cell joined into a blank.
template <int N>
GLYFOR_LANES TLaneStep UnevenStep(TCellRow<char8_t>* rows, size_t height, V<N> rowLanes,
                                  const TGlyph<char8_t>& glyph, const uint8_t* table,
                                  V<N>& lengths, V<N>& lastVisible, V<N>& lastChars,
                                  bool roomMade = false) {
    const TGlyphLanes& g = glyph.Lanes;
    const V<N> zero = All<N>(0);
    const V<N> one = All<N>(1);
    const V<N> blank = All<N>(static_cast<int32_t>(kBlank));
    const V<N> cell = All<N>(0x7F);
    const V<N> n = Load<N>(g.Length);
    const V<N> glyphLast = Load<N>(g.Last);

    int32_t lengthAt[8 * N], before[8 * N], beforeCell[8 * N], after[8 * N], afterCell[8 * N];
    Store(lengthAt, lengths);
    const int32_t column = lengthAt[0];
    const V<N> columns = All<N>(column);
    const V<N> longer = And(rowLanes, Gt(lengths, columns));
    if (Any(And(longer, Gt(lengths, All<N>(column + kUnevenReach))))) return TLaneStep::Replay;
    // A row no longer than the first shows up to the column what it shows at all, and nothing
    // past it; a longer one is read around the column.
    Store(before, lastVisible);
    Store(beforeCell, lastChars);
    Store(after, zero);
    Store(afterCell, blank);
    uint32_t longRows = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(longer.a)));
    if constexpr (N == 2)
        longRows |= static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(longer.b))) << 8;
    for (; longRows != 0; longRows &= longRows - 1) {
        const int r = __builtin_ctz(longRows);
        // AroundColumn reads a whole vector from the column on, past the row's end.
        if (!roomMade) rows[r].grow_to(static_cast<size_t>(column + kUnevenReach));
        const char8_t* d = rows[r].data();
        AroundColumn(d, column, lengthAt[r], before[r], after[r]);
        beforeCell[r] = before[r] > 0 ? d[before[r] - 1] : static_cast<int32_t>(kBlank);
        if (after[r] > 0) afterCell[r] = d[after[r] - 1];
    }
    const V<N> rowBefore = Load<N>(before);
    const V<N> rowAfter = Load<N>(after);

    // A shorter row meets the glyph j cells into it.
    const V<N> j = And(Lesser(Max(Sub(columns, lengths), zero), n), rowLanes);
    const V<N> cut = Gather(glyph.Cuts.front().At, Add(CutRows<N>(), j));
    const V<N> glyphBefore = And(cut, All<N>(31));
    const V<N> glyphAfter = And(ShiftRight(cut, 5), All<N>(31));
    const V<N> hasBefore = Gt(glyphBefore, zero);
    const V<N> hasAfter = Gt(glyphAfter, zero);
    const V<N> hasRowAfter = Gt(rowAfter, zero);
    // The pair's sides in the row with the glyph appended: q up to the column, p past it (the
    // row's end when nothing shows there).
    const V<N> q = Blend(rowBefore, Add(lengths, glyphBefore), hasBefore);
    const V<N> qCell = Blend(Load<N>(beforeCell), And(ShiftRight(cut, 10), cell), hasBefore);
    V<N> p = Blend(Add(lengths, n), Add(lengths, glyphAfter), hasAfter);
    p = Blend(p, rowAfter, hasRowAfter);
    V<N> pCell = Blend(Load<N>(g.EndCell), ShiftRight(cut, 17), hasAfter);
    pCell = Blend(pCell, Load<N>(afterCell), hasRowAfter);
    const V<N> rowGap = Blend(All<N>(INT32_MAX), Sub(Sub(p, Max(q, one)), one), rowLanes);
    if (Any(And(rowLanes, Gt(zero, rowGap)))) return TLaneStep::Replay;
    const V<N> gap = Min(rowGap);
    const V<N> a = Sub(Sub(p, gap), one);  // the pair's left cell
    const V<N> entry = Entries(table, qCell, pCell, Eq(a, q));
    if (Any(And(rowLanes, Eq(entry, All<N>(kTableUnknown))))) return TLaneStep::Ask;

    const V<N> replace = ShiftRight(entry, 7);
    const V<N> joined = And(entry, cell);
    const V<N> removed = Add(gap, replace);  // cells taken out of the row
    const V<N> rest = Add(p, replace);       // the first cell kept after the pair
    const V<N> replaced = Eq(replace, one);
    const V<N> joinedShows = AndNot(Eq(joined, blank), replaced);
    // The last visible position: in what is kept after the pair, else up to the pair's left
    // cell; unknown where a last visible cell was joined into a blank.
    const V<N> glyphShows = Gt(glyphLast, zero);
    const V<N> lastOfAll = Blend(lastVisible, Add(lengths, glyphLast), glyphShows);
    const V<N> lastOfAllCell = Blend(lastChars, Load<N>(g.LastCell), glyphShows);
    const V<N> lastBeforeRest = Gt(rest, lastOfAll);
    const V<N> lost = And(And(rowLanes, lastBeforeRest), AndNot(joinedShows, And(replaced, Eq(q, a))));
    if (Any(lost)) return TLaneStep::Replay;
    const V<N> last = Blend(Sub(lastOfAll, removed), Blend(q, a, joinedShows), lastBeforeRest);
    const V<N> lastCell =
        Blend(lastOfAllCell, Blend(qCell, joined, joinedShows), lastBeforeRest);
    const V<N> length = Sub(Add(lengths, n), removed);

    int32_t pAt[8 * N], aAt[8 * N], replaceAt[8 * N], joinedAt[8 * N], removedAt[8 * N],
        newLengthAt[8 * N];
    Store(pAt, p);
    Store(aAt, a);
    Store(replaceAt, replace);
    Store(joinedAt, joined);
    Store(removedAt, removed);
    Store(newLengthAt, length);
    ReadFromMemory(lengthAt, pAt, aAt, replaceAt, joinedAt, removedAt, newLengthAt);
    const char8_t* cells = glyph.Cells.data();
    for (size_t r = 0; r < height; ++r) {
        TCellRow<char8_t>& row = rows[r];
        const int32_t oldLength = lengthAt[r];
        if (!roomMade)
            row.grow_to(static_cast<size_t>(oldLength + g.Length[r] + 2 * kUnevenReach));
        char8_t* d = row.data();
        const char8_t* glyphRow = cells + g.Offset[r];
        // The first cell kept after the pair, counted from 0 in the row with the glyph.
        const int32_t from = pAt[r] - 1 + replaceAt[r];
        // What follows the pair's left cell moves up to it; the joined cell is written where it
        // goes, or where the next move writes over it when the pair is left.
        if (pAt[r] <= oldLength) {
            char8_t tail[kUnevenReach];
            std::memcpy(tail, d + from, kUnevenReach);
            d[aAt[r] - replaceAt[r]] = static_cast<char8_t>(joinedAt[r]);
            std::memcpy(d + aAt[r], tail, kUnevenReach);
            std::memcpy(d + oldLength - removedAt[r], glyphRow, kCellSlack);
        } else {
            std::memcpy(d + oldLength, glyphRow, kCellSlack);
            d[aAt[r] - replaceAt[r]] = static_cast<char8_t>(joinedAt[r]);
            std::memcpy(d + aAt[r], glyphRow + (from - oldLength), kCellSlack);
        }
        row.set_size(static_cast<size_t>(newLengthAt[r]));
    }
    lengths = Blend(lengths, length, rowLanes);
    lastVisible = Blend(lastVisible, last, rowLanes);
    lastChars = Blend(lastChars, lastCell, rowLanes);
    return TLaneStep::Done;
}

#undef GLYFOR_LANES

// The cells at the rows' last visible positions, unless charsKnown (a step has just been done),
// and the rows' lengths, in lanes (0 past the rows).
template <int N>
[[gnu::target("avx2")]] inline V<N> KnowRows(const TCellRow<char8_t>* rows,
                                             const int32_t* lastVisible, int32_t* lastChars,
                                             bool& charsKnown, size_t height) {
    int32_t lengths[8 * N] = {};
    for (size_t r = 0; r < height; ++r) lengths[r] = static_cast<int32_t>(rows[r].size());
    if (!charsKnown) {
        for (size_t r = 0; r < height; ++r)
            lastChars[r] =
                lastVisible[r] > 0 ? rows[r][lastVisible[r] - 1] : static_cast<int32_t>(kBlank);
        charsKnown = true;
    }
    return Load<N>(lengths);
}

template <int N>
[[gnu::target("avx2")]] inline TLaneStep PlaceLanes(TCellRow<char8_t>* rows, int32_t* lastVisible,
                                                    int32_t* lastChars, bool& charsKnown,
                                                    size_t height, const TGlyph<char8_t>& glyph,
                                                    const uint8_t* table) {
    V<N> lengths = KnowRows<N>(rows, lastVisible, lastChars, charsKnown, height);
    V<N> last = Load<N>(lastVisible);
    V<N> lastChar = Load<N>(lastChars);
    const V<N> rowLanes = Rows<N>(height);
    TLaneStep step = PlaceStep(rows, height, rowLanes, glyph, table, lengths, last, lastChar);
    if (step == TLaneStep::Uneven && !glyph.Cuts.empty())
        step = UnevenStep(rows, height, rowLanes, glyph, table, lengths, last, lastChar);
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
    V<N> lengths = KnowRows<N>(rows, lastVisible, lastChars, charsKnown, height);
    V<N> last = Load<N>(lastVisible);
    V<N> lastChar = Load<N>(lastChars);
    const V<N> rowLanes = Rows<N>(height);
    // Rows whose ends differ so that one meets a glyph inside take UnevenStep, till they are
    // all as long again.
    bool uneven = false;
    size_t placed = 0;
    // Room for the next kRoomFor characters is made in one go: each lengthens a row by at most
    // kCellSlack cells, and a step writes at most 2 * kUnevenReach cells past a row's end.
    constexpr size_t kRoomFor = 32;
    constexpr size_t kRoom = kRoomFor * kCellSlack + 2 * kUnevenReach + kCellSlack;
    size_t roomUntil = 0;
    for (; placed < count; ++placed) {
        const TGlyph<char8_t>* glyph = glyphOf(codes[placed]);
        if (glyph == nullptr || !glyph->HasLanes || !glyph->Narrow) break;
        const uint8_t* pairs = previousWidth < 2 ? nullptr : table;
        if (placed == roomUntil) {
            int32_t lengthAt[8 * N];
            Store(lengthAt, lengths);
            for (size_t r = 0; r < height; ++r)
                rows[r].grow_to(static_cast<size_t>(lengthAt[r]) + kRoom);
            roomUntil = placed + kRoomFor;
        }
        if (!uneven) {
            const TLaneStep step = PlaceStep(rows, height, rowLanes, *glyph, pairs, lengths, last,
                                             lastChar, true);
            if (step == TLaneStep::Done) {
                previousWidth = glyph->Width;
                continue;
            }
            if (step != TLaneStep::Uneven) break;
            uneven = true;
        }
        if (glyph->Cuts.empty() || UnevenStep(rows, height, rowLanes, *glyph, pairs, lengths,
                                              last, lastChar, true) != TLaneStep::Done)
            break;
        previousWidth = glyph->Width;
        uneven = !AllZero(And(rowLanes, Sub(lengths, All<N>(First(lengths)))));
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

// PlaceGlyph for a glyph with lanes no row of which is longer than kCellSlack and a big line of up
// to kLaneRows rows: PlaceDirect's case, and rows of different lengths where UnevenStep takes
// them. lastVisible and lastChars (the cells there, blanks for none) hold kLaneRows lanes;
// lastChars is worked out from the rows unless charsKnown. No cell is written unless it is done.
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
