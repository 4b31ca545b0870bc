// The two commonest steps of a lettering run worked out for all rows of a big line at once: a
// character after the first measured, or placed with every row joined at its end. They serve fonts
// of up to eight rows drawn in ASCII, whose rows fit the eight lanes of a 256-bit vector, on
// processors with AVX2, and give exactly what MeasureGlyph and PlaceDirect give. The rule function
// is a table of the run's answers for pairs of ASCII characters (kLeave, or kReplace with the
// joined character), or none when every pair is left as it is; a step whose pair the table does
// not know yet, and every case the steps do not cover, goes the row-by-row way, which learns it.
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

using V = __m256i;

[[gnu::target("avx2"), gnu::always_inline]] inline V Load(const int32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const V*>(p));
}
[[gnu::target("avx2"), gnu::always_inline]] inline void Store(int32_t* p, V v) {
    _mm256_storeu_si256(reinterpret_cast<V*>(p), v);
}
[[gnu::target("avx2"), gnu::always_inline]] inline V All(int32_t x) {
    return _mm256_set1_epi32(x);
}
// The smallest lane, in every lane.
[[gnu::target("avx2"), gnu::always_inline]] inline V Min(V v) {
    v = _mm256_min_epi32(v, _mm256_permute2x128_si256(v, v, 1));
    v = _mm256_min_epi32(v, _mm256_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm256_min_epi32(v, _mm256_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
}
// Lanes below height all ones.
[[gnu::target("avx2"), gnu::always_inline]] inline V Rows(size_t height) {
    return _mm256_cmpgt_epi32(All(static_cast<int32_t>(height)),
                              _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
[[gnu::target("avx2"), gnu::always_inline]] inline bool Any(V mask) {
    return !_mm256_testz_si256(mask, mask);
}
// The table's entries for the pairs of the glyph's cells (right) and what lies left of them: the
// cells lastChar where meets is set, blanks elsewhere. Both are looked up before meets is known,
// so that the lookups overlap the work that finds it.
[[gnu::target("avx2"), gnu::always_inline]] inline V Entries(const uint8_t* table, V lastChar,
                                                             V right, V meets) {
    if (table == nullptr) return All(kTableLeave);
    const auto* entries = reinterpret_cast<const int*>(table);
    const V afterBlank = _mm256_i32gather_epi32(
        entries, _mm256_add_epi32(All(static_cast<int32_t>(kBlank) << 7), right), 1);
    const V afterLast =
        _mm256_i32gather_epi32(entries, _mm256_add_epi32(_mm256_slli_epi32(lastChar, 7), right), 1);
    return _mm256_and_si256(_mm256_blendv_epi8(afterBlank, afterLast, meets), All(0xFF));
}

}  // namespace lanes

namespace lanes {

// MeasureGlyph, not in full width, for a glyph with lanes on a big line of up to eight rows whose
// ends are in lanes, and kept there. Asking, it changes nothing.
[[gnu::target("avx2"), gnu::always_inline]] inline TLaneStep MeasureStep(int& column, V rows,
                                                                         const TGlyphLanes& g,
                                                                         const uint8_t* table,
                                                                         V& distance, V& lastChar) {
    const V right = Load(g.Right);
    const V length = Load(g.Length);
    const V last = Load(g.Last);
    const V blank = All(static_cast<int32_t>(kBlank));

    const V rowGap = _mm256_add_epi32(distance, right);
    const V gap = Min(rowGap);
    if (_mm256_extract_epi32(gap, 0) < 0) return TLaneStep::Replay;
    // A row meets the glyph at its last visible cell: the pair's left one.
    const V entry = Entries(table, lastChar, Load(g.RightCell), _mm256_cmpeq_epi32(rowGap, gap));
    if (Any(_mm256_and_si256(rows, _mm256_cmpeq_epi32(entry, All(kTableUnknown)))))
        return TLaneStep::Ask;

    const V replace = _mm256_srli_epi32(entry, 7);
    const V joined = _mm256_and_si256(entry, All(0x7F));
    const V keep = _mm256_sub_epi32(_mm256_sub_epi32(right, gap), replace);
    const V from = _mm256_add_epi32(right, replace);
    const V grown = _mm256_sub_epi32(_mm256_sub_epi32(length, gap), replace);
    const V glyphShows = _mm256_cmpgt_epi32(last, from);
    const V joinedShows =
        _mm256_andnot_si256(_mm256_cmpeq_epi32(joined, blank), _mm256_cmpeq_epi32(replace, All(1)));
    const V hidden = _mm256_or_si256(glyphShows, joinedShows);
    // A last visible cell joined into a blank: the one before it is not known here.
    const V unknown = _mm256_andnot_si256(
        _mm256_or_si256(hidden, _mm256_cmpeq_epi32(lastChar, blank)),
        _mm256_and_si256(rows, _mm256_cmpgt_epi32(All(0), _mm256_add_epi32(distance, keep))));
    const V fromJoined = _mm256_sub_epi32(_mm256_sub_epi32(grown, keep), All(1));
    V newDistance = _mm256_blendv_epi8(_mm256_add_epi32(distance, grown), fromJoined, joinedShows);
    newDistance = _mm256_blendv_epi8(newDistance, _mm256_sub_epi32(length, last), glyphShows);
    V newLastChar = _mm256_blendv_epi8(lastChar, joined, joinedShows);
    newLastChar = _mm256_blendv_epi8(newLastChar, Load(g.LastCell), glyphShows);
    // Lanes past the rows stay as they are, far from the glyph.
    distance = _mm256_blendv_epi8(distance, newDistance, rows);
    lastChar = _mm256_blendv_epi8(lastChar, newLastChar, rows);

    // Every row grows as much as the others, or the ends are of no use.
    const V shortest = Min(_mm256_blendv_epi8(All(INT32_MAX), grown, rows));
    const V uneven =
        _mm256_and_si256(rows, _mm256_xor_si256(_mm256_cmpeq_epi32(grown, shortest), All(-1)));
    column += _mm256_extract_epi32(grown, 0);
    return Any(_mm256_or_si256(unknown, uneven)) ? TLaneStep::Replay : TLaneStep::Done;
}

}  // namespace lanes

// MeasureGlyph, not in full width, for a glyph with lanes and a big line of up to eight rows.
[[gnu::target("avx2")]] inline TLaneStep MeasureLanes(int& column, TRowEnds& ends, size_t height,
                                                      const TGlyphLanes& g, const uint8_t* table) {
    using namespace lanes;
    V distance = Load(ends.Distance.data());
    V lastChar = Load(ends.LastChar.data());
    const TLaneStep step = MeasureStep(column, Rows(height), g, table, distance, lastChar);
    if (step != TLaneStep::Ask) {
        Store(ends.Distance.data(), distance);
        Store(ends.LastChar.data(), lastChar);
    }
    return step;
}

// MeasureLanes for the codes of a line, one after the other, as long as each is done; the ends
// stay in registers from one to the next. glyphOf answers a code's glyph, or null to stop there;
// previousWidth, the width of the character before, is kept, and pairs after one narrower than
// two columns are left as they are. Answers how many codes were measured, and replay when the
// line must be laid out cell by cell.
template <class Code, class GlyphOf>
[[gnu::target("avx2")]] inline size_t MeasureLaneRun(int& column, TRowEnds& ends, size_t height,
                                                     const Code* codes, size_t count,
                                                     const GlyphOf& glyphOf, const uint8_t* table,
                                                     int& previousWidth, bool& replay) {
    using namespace lanes;
    V distance = Load(ends.Distance.data());
    V lastChar = Load(ends.LastChar.data());
    const V rows = Rows(height);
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

namespace lanes {

// PlaceDirect for one glyph with lanes no row of which is longer than kCellSlack, on a big line of
// up to eight rows whose last visible positions and the cells there (blanks for none) are in
// lanes, and kept there. No cell is written, and the lanes stay as they were, unless it is done.
[[gnu::target("avx2"), gnu::always_inline]] inline TLaneStep PlaceStep(
    TCellRow<char8_t>* rows, size_t height, V rowLanes, const TGlyph<char8_t>& glyph,
    const uint8_t* table, V& lastVisible, V& lastChars) {
    const TGlyphLanes& g = glyph.Lanes;
    const int column = static_cast<int>(rows[0].size());
    for (size_t r = 0; r < height; ++r) {
        TCellRow<char8_t>& row = rows[r];
        if (static_cast<int>(row.size()) != column) return TLaneStep::Replay;
        // Room for the glyph and the fixed-size moves past both ends, made here so that writing
        // the rows below calls nothing.
        row.grow_to(static_cast<size_t>(column + g.Length[r] + 2 * kCellSlack));
    }
    const V lastBefore = lastVisible;
    const V charBefore = lastChars;
    const V right = Load(g.Right);
    const V blank = All(static_cast<int32_t>(kBlank));
    const V end = _mm256_add_epi32(All(column), right);

    const V gap = Min(_mm256_sub_epi32(end, _mm256_max_epi32(lastBefore, All(1))));
    if (_mm256_extract_epi32(gap, 0) < 0) return TLaneStep::Replay;
    const V kept = _mm256_sub_epi32(end, gap);  // cells before the pair's right one
    const V entry =
        Entries(table, charBefore, Load(g.RightCell), _mm256_cmpeq_epi32(kept, lastBefore));
    if (Any(_mm256_and_si256(rowLanes, _mm256_cmpeq_epi32(entry, All(kTableUnknown)))))
        return TLaneStep::Ask;

    const V replace = _mm256_srli_epi32(entry, 7);
    const V joined = _mm256_and_si256(entry, All(0x7F));
    const V keep = _mm256_sub_epi32(kept, replace);
    const V from = _mm256_add_epi32(right, replace);
    const V glyphLast = Load(g.Last);
    const V glyphShows = _mm256_cmpgt_epi32(glyphLast, from);
    const V joinedShows =
        _mm256_andnot_si256(_mm256_cmpeq_epi32(joined, blank), _mm256_cmpeq_epi32(replace, All(1)));
    // The last visible position after the join and the cell there (see LastVisibleAfter): in
    // the glyph's rest, else the joined cell, else as before when the join left it; -1 when only
    // the row can tell.
    const V unchanged = _mm256_cmpgt_epi32(_mm256_add_epi32(keep, All(1)), lastBefore);
    V after = _mm256_blendv_epi8(All(-1), lastBefore, unchanged);
    after = _mm256_blendv_epi8(after, _mm256_add_epi32(keep, All(1)), joinedShows);
    after = _mm256_blendv_epi8(after, _mm256_sub_epi32(_mm256_add_epi32(kept, glyphLast), from),
                               glyphShows);
    V charAfter = _mm256_blendv_epi8(charBefore, joined, joinedShows);
    charAfter = _mm256_blendv_epi8(charAfter, Load(g.LastCell), glyphShows);
    // Lanes past the rows stay as they are.
    lastVisible = _mm256_blendv_epi8(lastBefore, after, rowLanes);
    lastChars = _mm256_blendv_epi8(charBefore, charAfter, rowLanes);
    int32_t keepAt[8], keptAt[8], fromAt[8], lengthAt[8], joinedAt[8];
    Store(keepAt, keep);
    Store(keptAt, kept);
    Store(fromAt, _mm256_add_epi32(from, Load(g.Offset)));
    Store(lengthAt, _mm256_sub_epi32(_mm256_add_epi32(kept, Load(g.Length)), from));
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
    const V lost = _mm256_and_si256(rowLanes, _mm256_cmpgt_epi32(All(0), after));
    if (Any(lost)) [[unlikely]] {
        int32_t last[8], lastChar[8], before[8];
        Store(last, lastVisible);
        Store(lastChar, lastChars);
        Store(before, lastBefore);
        for (size_t r = 0; r < height; ++r) {
            if (last[r] >= 0) continue;
            last[r] = LastVisibleOf(rows[r], std::min(keepAt[r], column), before[r]);
            lastChar[r] = last[r] > 0 ? rows[r][last[r] - 1] : static_cast<int32_t>(kBlank);
        }
        lastVisible = Load(last);
        lastChars = Load(lastChar);
    }
    return TLaneStep::Done;
}

// The cells at the rows' last visible positions, unless charsKnown.
inline void KnowLastChars(const TCellRow<char8_t>* rows, const int32_t* lastVisible,
                          int32_t* lastChars, bool& charsKnown, size_t height) {
    if (charsKnown) return;
    for (size_t r = 0; r < height; ++r)
        lastChars[r] =
            lastVisible[r] > 0 ? rows[r][lastVisible[r] - 1] : static_cast<int32_t>(kBlank);
    charsKnown = true;
}

}  // namespace lanes

// PlaceDirect, for a glyph with lanes no row of which is longer than kCellSlack and a big line
// of up to eight rows. lastVisible and lastChars (the cells there, blanks for none) hold eight
// lanes; lastChars is worked out from the rows unless charsKnown. No cell is written unless it
// is done.
[[gnu::target("avx2")]] inline TLaneStep PlaceLanes(TCellRow<char8_t>* rows, int32_t* lastVisible,
                                                    int32_t* lastChars, bool& charsKnown,
                                                    size_t height, const TGlyph<char8_t>& glyph,
                                                    const uint8_t* table) {
    using namespace lanes;
    KnowLastChars(rows, lastVisible, lastChars, charsKnown, height);
    V last = Load(lastVisible);
    V lastChar = Load(lastChars);
    const TLaneStep step = PlaceStep(rows, height, Rows(height), glyph, table, last, lastChar);
    if (step == TLaneStep::Done) {
        Store(lastVisible, last);
        Store(lastChars, lastChar);
    }
    return step;
}

// PlaceLanes for the codes of a line, one after the other, as long as each is done; the lanes
// stay in registers from one to the next. glyphOf answers a code's glyph, or null to stop there;
// previousWidth, the width of the character before, is kept, and pairs after one narrower than
// two columns are left as they are. Answers how many codes were placed.
template <class GlyphOf>
[[gnu::target("avx2")]] inline size_t PlaceLaneRun(TCellRow<char8_t>* rows, int32_t* lastVisible,
                                                   int32_t* lastChars, bool& charsKnown,
                                                   size_t height, const int32_t* codes,
                                                   size_t count, const GlyphOf& glyphOf,
                                                   const uint8_t* table, int& previousWidth) {
    using namespace lanes;
    KnowLastChars(rows, lastVisible, lastChars, charsKnown, height);
    V last = Load(lastVisible);
    V lastChar = Load(lastChars);
    const V rowLanes = Rows(height);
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

#else

inline bool LaneStepsAvailable() {
    return false;
}

#endif

}  // namespace lettering::layout
