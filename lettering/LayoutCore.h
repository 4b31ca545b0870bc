// The layout's working parts, shared by the engine's text operations (PlaceChar, JoinPairH,
// JoinCellV on texts) and by lettering runs, which work on rows of one-byte cells whenever the
// font's characters allow it. Everything here works on the arguments it is given: nothing is
// shared between runs.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "BldEngine.h"
#include "CellRow.h"
#include "SmushRules.h"

namespace lettering::layout {

inline constexpr char32_t kBlank = U' ';
// Glyph cells are followed by this many blank cells, and a row written directly keeps this much
// room past its end, so that short runs of cells are copied in one fixed-size move.
inline constexpr int kCellSlack = 16;
// The most rows the steps on all rows at once take: two vectors of eight lanes.
inline constexpr size_t kLaneRows = 16;

// The cells of a font drawn with characters beyond ASCII (block and box-drawing fonts), each given
// a code of one byte the font does not draw with, so that the run lays the font out in one byte a
// cell, in ASCII when every code is below 128. The rules tell such a character only by whether it
// is a blank, the hardblank, the opacity character or the same as another, which the codes keep;
// what they put in its place is one of the pair or one of kOwnCharacters, which no code stands
// for. ASCII cells stay themselves.
struct TCellPalette {
    std::vector<char32_t> Cells;  // Codes[i] stands for Cells[i]; ascending
    std::vector<uint8_t> Codes;
    char32_t Back[256] = {};  // each code to the character it stands for

    char32_t ToCode(char32_t c) const {
        if (c < 128) return c;
        const auto at = std::lower_bound(Cells.begin(), Cells.end(), c);
        return at != Cells.end() && *at == c ? Codes[static_cast<size_t>(at - Cells.begin())] : c;
    }
};

// The ASCII characters the rule functions tell apart or put in place of a pair, and those of the
// marks of inserted lines, which always stand for themselves.
inline constexpr char kOwnCharacters[] = " _-=|/\\[]{}()<>XY0123456789";

// The settings a run reads, taken once when it starts.
struct TRules {
    int HorizontalSpring = 0;
    int VerticalSpring = 0;
    bool MarkInsertedLines = false;
    bool TextReverse = false;
    bool UniversalSmushH = false, HardblankH = false, EqualH = false, LowlineH = false,
         HierarchyH = false, PairH = false, BigXH = false, FullWidth = false, Kerning = false;
    bool UniversalSmushV = false, EqualV = false, LowlineV = false, HierarchyV = false,
         MiddleLowV = false, SupersmushV = false, Fitting = false;
    char32_t Hardblank = U'$';
    char32_t Opacity = 168;
    bool RightToLeft = false;
    int Threads = 1;
    // The cells beyond ASCII as codes of the run's own (then the hardblank and the opacity
    // character are given as their codes), or none.
    const TCellPalette* Palette = nullptr;

    static TRules Of(const TBldEngine& e) {
        TRules r;
        r.HorizontalSpring = e.HorizontalSpring;
        r.VerticalSpring = e.VerticalSpring;
        r.MarkInsertedLines = e.MarkInsertedLines;
        r.TextReverse = e.TextReverse();
        r.UniversalSmushH = e.UniversalSmushH;
        r.HardblankH = e.HardblankH;
        r.EqualH = e.EqualH;
        r.LowlineH = e.LowlineH;
        r.HierarchyH = e.HierarchyH;
        r.PairH = e.PairH;
        r.BigXH = e.BigXH;
        r.FullWidth = e.FullWidth;
        r.Kerning = e.Kerning;
        r.UniversalSmushV = e.UniversalSmushV;
        r.EqualV = e.EqualV;
        r.LowlineV = e.LowlineV;
        r.HierarchyV = e.HierarchyV;
        r.MiddleLowV = e.MiddleLowV;
        r.SupersmushV = e.SupersmushV;
        r.Fitting = e.Fitting;
        r.Hardblank = e.FFontValues.Hardblank;
        r.Opacity = e.FFontValues.CharOpacity;
        r.RightToLeft = e.RightToLeft;
        r.Threads = e.LetteringThreads;
        return r;
    }
};

// What the horizontal rule function answers for one pair: leave it, replace both characters by
// one, or put Spring blanks between them.
struct TJoinH {
    enum TKind : uint8_t { Leave, Replace, Spring };
    TKind Kind;
    char32_t Char;
};

inline TJoinH JoinH(const TRules& r, char32_t left, char32_t right, int previousWidth) {
    char32_t joined = left;
    if (left == kBlank) joined = right;
    if (right == kBlank) joined = left;

    if (previousWidth < 2 || r.Kerning) return {TJoinH::Leave, 0};
    if (r.HorizontalSpring >= 0 && r.HorizontalSpring <= 20) return {TJoinH::Spring, 0};
    if (r.HorizontalSpring != -1) return {TJoinH::Replace, joined};

    const char32_t hardblank = r.Hardblank;
    // The hardblank rule may ask to leave the pair; a later rule that matches overrides that.
    bool leave = false;
    const auto set = [&](char32_t c) {
        joined = c;
        leave = false;
    };
    if (r.UniversalSmushH) {
        if (left == kBlank) set(right);
        if (right == kBlank) set(left);
        if (left == hardblank) set(right);
        if (right == hardblank) set(left);
        // Of two visible characters the one that came first in the user's text stays.
        if (r.RightToLeft) {
            set(right);
            if (right == kBlank || right == hardblank) set(left);
        }
    }
    if (r.HardblankH) {
        if (left == hardblank && right == hardblank)
            set(hardblank);
        else if (right == hardblank)
            leave = true;
    }
    if (r.EqualH && left == right) set(left);
    if (r.LowlineH)
        if (auto c = smush::Lowline(left, right)) set(*c);
    if (r.HierarchyH)
        if (auto c = smush::Hierarchy(left, right)) set(*c);
    if (r.PairH) {
        if ((left == U'[' && right == U']') || (left == U']' && right == U'[') ||
            (left == U'{' && right == U'}') || (left == U'}' && right == U'{') ||
            (left == U'(' && right == U')') || (left == U')' && right == U'('))
            set(U'|');
    }
    if (r.BigXH) {
        if (left == U'/' && right == U'\\') set(U'|');
        if (left == U'\\' && right == U'/') set(U'Y');
        if (left == U'>' && right == U'<') set(U'X');
    }
    if (leave) return {TJoinH::Leave, 0};
    return {TJoinH::Replace, joined};
}

// The vertical rule function; "above" is -1 where the row above has no character.
inline char32_t JoinV(const TRules& r, char32_t upper, char32_t lower, int64_t above) {
    const char32_t hardblank = r.Hardblank;
    char32_t joined = lower;
    if (lower == kBlank) joined = upper;
    if (r.UniversalSmushV) {
        if (upper == kBlank) joined = lower;
        if (lower == kBlank) joined = upper;
        if (upper == hardblank) joined = lower;
        if (lower == hardblank) joined = upper;
    }
    if (r.EqualV && lower == upper) joined = upper;
    if (r.LowlineV)
        if (auto c = smush::Lowline(upper, lower)) joined = *c;
    if (r.HierarchyV)
        if (auto c = smush::Hierarchy(upper, lower)) joined = *c;
    if (r.MiddleLowV) {
        if ((upper == U'-' && lower == U'_') || (upper == U'_' && lower == U'-')) joined = U'=';
    }
    if (r.SupersmushV) {
        if (smush::ClassOf(upper) & (smush::kSlash | smush::kBrackets)) joined = U'|';
        if ((upper == U'-' || upper == U'_') && lower == kBlank) joined = kBlank;
    }
    // An underscore under a bracket or another underscore stays, and the opacity character
    // hides what is above it, whatever the flags.
    if (above >= 0 && lower == U'_' &&
        (above == U'_' || (smush::ClassOf(static_cast<char32_t>(above)) & smush::kBrackets)))
        joined = lower;
    if (lower == r.Opacity) joined = lower;
    return joined;
}

// A glyph's rows as the lanes of vectors, for a glyph of up to kLaneRows rows none of them empty.
// A lane past the glyph's rows lies too far right to meet anything.
struct TGlyphLanes {
    static constexpr int32_t kFarRight = 1 << 28;
    int32_t Right[kLaneRows], RightCell[kLaneRows], Length[kLaneRows], Last[kLaneRows],
        LastCell[kLaneRows], Offset[kLaneRows], EndCell[kLaneRows];
};

// Where a glyph row of at most kCellSlack cells of ASCII is cut by a column j cells into it (0 to
// kCellSlack): its last visible position up to j and its first one after j (from 1, 0 for none)
// and the cells there, packed in one number, so that one lookup answers all four. A row that a
// big line's rows of different lengths meet inside is read so.
struct TGlyphCuts {
    static constexpr int kPer = kCellSlack + 1;  // entries a row
    static int32_t Pack(int last, int first, char32_t lastCell, char32_t firstCell) {
        return static_cast<int32_t>(last | first << 5 | (lastCell & 0x7F) << 10 |
                                    (firstCell & 0x7F) << 17);
    }
    // Row r's entry for j is At[r * kPer + j]; rows past the glyph's are 0.
    int32_t At[kLaneRows * kPer];
};

// One character split into rows once: the rows end to end, padded to the font height with blank
// rows as wide as the first, each with its first and last visible position (from 1, 0 for none).
template <class Cell>
struct TGlyph {
    struct Row {
        uint32_t Offset;
        uint32_t Length;
        int First;
        int Last;
        // The cell a row ending at the glyph meets first: the first visible one, or the last cell
        // of a blank row (its index, -1 in an empty row). Every cell before it is blank.
        int Right;
        char32_t RightCell;
        char32_t LastCell;  // the last visible cell, a blank when none
    };
    std::vector<Cell> Cells;
    std::vector<Row> Rows;
    uint16_t Width = 0;    // the width the next character's rule function sees
    uint32_t Widest = 0;   // the length of the longest row
    bool EvenRows = true;  // every row as long as the first
    bool HasLanes = false;
    bool Narrow = true;   // no row longer than kCellSlack
    TGlyphLanes Lanes{};  // when HasLanes
    std::vector<TGlyphCuts> Cuts;  // one, when HasLanes and Narrow and every cell is ASCII

    void Make(const Text& text, size_t height) {
        std::vector<Text> rows = TBldEngine::SplitCharacterRows(text);
        const size_t width = rows.empty() ? 0 : rows.front().size();
        rows.resize(height, Text(width, kBlank));
        Width = static_cast<uint16_t>(std::min<size_t>(width, UINT16_MAX));
        Cells.clear();
        Rows.clear();
        EvenRows = true;
        Narrow = true;
        Widest = 0;
        for (const Text& row : rows) {
            Widest = std::max(Widest, static_cast<uint32_t>(row.size()));
            EvenRows &= row.size() == width;
            Narrow &= row.size() <= static_cast<size_t>(kCellSlack);
            Row r{};
            r.Offset = static_cast<uint32_t>(Cells.size());
            r.Length = static_cast<uint32_t>(row.size());
            r.RightCell = r.LastCell = kBlank;
            for (size_t i = 0; i < row.size(); ++i) {
                Cells.push_back(static_cast<Cell>(row[i]));
                if (row[i] != kBlank) {
                    if (r.First == 0) r.First = static_cast<int>(i + 1);
                    r.Last = static_cast<int>(i + 1);
                }
            }
            r.Right = (r.First > 0 ? r.First : static_cast<int>(row.size())) - 1;
            if (r.Right >= 0) r.RightCell = static_cast<char32_t>(static_cast<Cell>(row[r.Right]));
            if (r.Last > 0) r.LastCell = static_cast<char32_t>(static_cast<Cell>(row[r.Last - 1]));
            Rows.push_back(r);
        }
        Cells.resize(Cells.size() + kCellSlack, static_cast<Cell>(kBlank));
        MakeLanes();
    }

private:
    void MakeLanes() {
        Lanes = TGlyphLanes{};
        HasLanes = Rows.size() <= kLaneRows;
        for (size_t r = 0; r < kLaneRows; ++r) {
            if (r >= Rows.size()) {
                Lanes.Right[r] = TGlyphLanes::kFarRight;
                continue;
            }
            const Row& row = Rows[r];
            HasLanes &= row.Length > 0;
            Lanes.Right[r] = row.Right;
            Lanes.RightCell[r] = static_cast<int32_t>(row.RightCell);
            Lanes.Length[r] = static_cast<int32_t>(row.Length);
            Lanes.Last[r] = row.Last;
            Lanes.LastCell[r] = static_cast<int32_t>(row.LastCell);
            Lanes.Offset[r] = static_cast<int32_t>(row.Offset);
            Lanes.EndCell[r] =
                row.Length > 0 ? static_cast<int32_t>(Cells[row.Offset + row.Length - 1]) : 0;
        }
        Cuts.clear();
        if (!HasLanes || !Narrow) return;
        TGlyphCuts cuts{};
        for (size_t r = 0; r < Rows.size(); ++r) {
            const Cell* cells = Cells.data() + Rows[r].Offset;
            const int length = static_cast<int>(Rows[r].Length);
            for (int j = 0; j <= length; ++j) {
                int last = 0, first = 0;
                for (int p = 1; p <= length; ++p) {
                    if (static_cast<char32_t>(cells[p - 1]) == kBlank) continue;
                    if (static_cast<char32_t>(cells[p - 1]) >= 128) return;
                    if (p <= j) last = p;
                    if (p > j && first == 0) first = p;
                }
                cuts.At[r * TGlyphCuts::kPer + j] = TGlyphCuts::Pack(
                    last, first, last > 0 ? static_cast<char32_t>(cells[last - 1]) : kBlank,
                    first > 0 ? static_cast<char32_t>(cells[first - 1]) : kBlank);
            }
        }
        Cuts.push_back(cuts);
    }
};

// The start and the end of the gap of one row while a character is placed.
struct TJunction {
    int Last;   // last visible position left of the junction (1 when none)
    int First;  // first visible position right of it (the row's length when none)
    int OldLength;
    bool Direct;  // the glyph row is not appended yet: the row is written in one go
};

template <class Row>
int FirstVisibleFrom(const Row& row, int from) {
    const int length = static_cast<int>(row.size());
    for (int p = std::max(from, 1); p <= length; ++p)
        if (row[p - 1] != kBlank) return p;
    return length;
}

// Deletes count characters at a position (from 1), stepping over hardblanks; an empty row
// becomes one blank.
template <class Row>
void DeleteGapCells(Row& row, int count, int position, char32_t hardblank) {
    if (row.empty()) {
        row.append(1, kBlank);
        return;
    }
    size_t at = static_cast<size_t>(std::max(position, 1) - 1);
    int remaining = count;
    while (remaining > 0 && at < row.size()) {
        const size_t end = std::min(row.size(), at + remaining);
        size_t run = 0;
        while (at + run < end && row[at + run] != hardblank) ++run;
        row.erase(at, run);
        remaining -= static_cast<int>(run);
        if (remaining > 0 && at < row.size()) {
            ++at;
            --remaining;
        }
    }
}

// The last visible position of a row whose positions up to "unchanged" are as they were when
// their last visible position was "known".
template <class Row>
int LastVisibleOf(const Row& row, int unchanged, int known) {
    int p = static_cast<int>(row.size());
    for (; p > unchanged; --p)
        if (row[p - 1] != kBlank) return p;
    if (known <= p) return known;
    for (; p >= 1; --p)
        if (row[p - 1] != kBlank) return p;
    return 0;
}

template <class Cell>
inline void CopyCells(Cell* to, const Cell* from, int count) {
    // A move of a fixed size is a couple of instructions; a library call costs more than it moves.
    if (count <= kCellSlack)
        std::memcpy(to, from, kCellSlack * sizeof(Cell));
    else
        std::memcpy(to, from, static_cast<size_t>(count) * sizeof(Cell));
}

// How the direct case of PlaceGlyph joins a glyph row to a row that ends at column: the row's
// cells up to the pair, the joined pair and the rest of the glyph. The gap's blanks lie between
// the row's last visible cell and the glyph's first, so deleting them is keeping fewer of them.
struct TJoinStep {
    int Keep;    // the row's cells kept as they are
    int From;    // the first glyph cell after the pair
    int TailAt;  // where it goes
    int Length;  // the row's length after the join
    int Spring;  // blanks put between the pair
    bool Replace;
    char32_t Joined;  // what replaces the pair
};

// The join step of a glyph row; lastChar: the cell at lastVisible (a blank for none).
template <class GlyphRow, class Joiner>
[[gnu::always_inline]] inline TJoinStep JoinStep(const GlyphRow& g, int column, int gap,
                                                 int lastVisible, char32_t lastChar,
                                                 int previousWidth, const TRules& rules,
                                                 const Joiner& joiner) {
    const int kept = column + g.Right - gap;  // cells before the pair's right one
    // Left of the pair: the row's last visible cell or a blank after it, or a blank of the glyph
    // before its first visible cell.
    const TJoinH join = joiner(kept == lastVisible ? lastChar : kBlank, g.RightCell, previousWidth);
    TJoinStep s;
    s.Replace = join.Kind == TJoinH::Replace;
    s.Joined = join.Char;
    s.Spring = Joiner::kSprings && join.Kind == TJoinH::Spring ? rules.HorizontalSpring : 0;
    s.Keep = kept - (s.Replace ? 1 : 0);
    s.From = g.Right + (s.Replace ? 1 : 0);
    s.TailAt = s.Keep + (s.Replace ? 1 : 0) + s.Spring;
    s.Length = s.TailAt + static_cast<int>(g.Length) - s.From;
    return s;
}

// The last visible position after a join step: in the glyph's rest, else the joined cell, else
// left of the pair, where every cell after the row's last visible one is blank. -1 when only the
// row's cells can tell (the pair replaced the last visible cell by a blank).
inline int LastVisibleAfter(const TJoinStep& s, int glyphLast, int lastVisible) {
    if (glyphLast > s.From) return s.TailAt + glyphLast - s.From;
    if (s.Replace && s.Joined != kBlank) return s.Keep + 1;
    if (lastVisible <= s.Keep) return lastVisible;
    return -1;
}

// The direct case of PlaceGlyph, each cell written once.
template <class Cell, class Joiner>
[[gnu::always_inline]] inline int WriteJoined(TCellRow<Cell>& row,
                                              const typename TGlyph<Cell>::Row& g,
                                              const Cell* glyph, int oldLength, int gap,
                                              int previousWidth, const TRules& rules,
                                              int lastVisible, const Joiner& joiner) {
    const char32_t lastChar =
        lastVisible > 0 ? static_cast<char32_t>(row[lastVisible - 1]) : kBlank;
    const TJoinStep s =
        JoinStep(g, oldLength, gap, lastVisible, lastChar, previousWidth, rules, joiner);
    // Room for every fixed-size move below.
    row.grow_to(static_cast<size_t>(std::max(s.Length, oldLength) + s.Spring + 2 * kCellSlack));
    Cell* d = row.data();
    // Each write from Keep on is written over by the next where it does not belong: the glyph's
    // leading blanks, the joined cell, the spring's blanks, the glyph's rest.
    CopyCells(d + oldLength, glyph, std::max(s.Keep - oldLength, 0));
    d[s.Keep] = static_cast<Cell>(s.Joined);
    for (int n = 0; n < s.Spring; ++n) d[s.Keep + n] = static_cast<Cell>(kBlank);
    CopyCells(d + s.TailAt, glyph + s.From, static_cast<int>(g.Length) - s.From);
    row.set_size(static_cast<size_t>(s.Length));
    const int last = LastVisibleAfter(s, g.Last, lastVisible);
    if (last >= 0) return last;
    return LastVisibleOf(row, std::min(s.Keep, oldLength), lastVisible);
}

// The ends of a big line's rows as the direct case of PlaceGlyph reads them: how far each row's
// last visible cell lies from the row's own end (counted from the first cell when the row shows
// nothing, as the gap reads such a row), the cell there (a blank when none), and how much longer
// the row is than the first, whose end is the line's junction column. Kept for kLaneRows rows at
// least, so that they load as the lanes of vectors.
struct TRowEnds {
    std::vector<int32_t> Distance;
    std::vector<int32_t> LastChar;
    std::vector<int32_t> Longer;
    bool Even = true;  // every row as long as the first
};

// The ends of a big line's rows; false when the rows are not all as long.
template <class Row>
bool RowEndsOf(const std::vector<Row>& rows, const std::vector<int>& lastVisible, TRowEnds& ends) {
    const size_t lanes = std::max(rows.size(), kLaneRows);
    ends.Distance.assign(lanes, 0);
    ends.LastChar.assign(lanes, static_cast<int32_t>(kBlank));
    ends.Longer.assign(lanes, 0);
    ends.Even = true;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int last = lastVisible[r];
        ends.Distance[r] = static_cast<int>(rows[r].size()) - std::max(last, 1);
        if (last > 0) ends.LastChar[r] = static_cast<int32_t>(rows[r][last - 1]);
        ends.Longer[r] = static_cast<int>(rows[r].size()) - static_cast<int>(rows[0].size());
        ends.Even &= ends.Longer[r] == 0;
    }
    return ends.Even;
}

// PlaceGlyph for a character after the first on a big line of height rows known by its length
// (column) and its rows' ends: the same length and ends, nothing written. Every position is
// counted from the line's end, so that most of what a row becomes is the glyph's own. False when
// that does not tell: a glyph row that is empty or not as long as the others in full width, rows
// that are not or would not be all as long, a last visible cell joined into a blank. The ends are then of no
// use. In full width nothing joins, so nothing reads the ends, and they are not kept.
template <class Cell, class Joiner>
bool MeasureGlyph(int& column, TRowEnds& ends, size_t height, const TGlyph<Cell>& glyph,
                  int previousWidth, const TRules& rules, const Joiner joiner) {
    const typename TGlyph<Cell>::Row* g = glyph.Rows.data();
    int32_t* distances = ends.Distance.data();
    int32_t* lastChars = ends.LastChar.data();
    if (height == 0) return true;
    if (rules.FullWidth) {
        if (!glyph.EvenRows) return false;
        column += static_cast<int>(g[0].Length);
        return true;
    }
    if (!ends.Even) return false;
    int gap = INT_MAX;
    for (size_t r = 0; r < height; ++r) {
        if (g[r].Length == 0) return false;
        const int rowGap = distances[r] + g[r].Right;
        if (rowGap < 0) return false;
        gap = std::min(gap, rowGap);
    }
    int shortest = INT_MAX, longest = INT_MIN;
    bool unknown = false;
    for (size_t r = 0; r < height; ++r) {
        const int distance = distances[r];
        const char32_t lastChar = static_cast<char32_t>(lastChars[r]);
        // The row meets the glyph at its last visible cell: the pair's left one.
        const bool meets = distance + g[r].Right == gap;
        const TJoinH join = joiner(meets ? lastChar : kBlank, g[r].RightCell, previousWidth);
        const int replace = join.Kind == TJoinH::Replace ? 1 : 0;
        const int spring =
            Joiner::kSprings && join.Kind == TJoinH::Spring ? rules.HorizontalSpring : 0;
        const int keep = g[r].Right - gap - replace;  // less the line's length, as all below
        const int from = g[r].Right + replace;        // in the glyph
        const int grown = static_cast<int>(g[r].Length) - gap + spring - replace;
        const bool glyphShows = g[r].Last > from;
        const bool joinedShows = replace != 0 && join.Char != kBlank;
        // A last visible cell joined into a blank: the one before it is not known here.
        unknown |= !glyphShows && !joinedShows && lastChar != kBlank && distance + keep < 0;
        distances[r] = glyphShows    ? static_cast<int>(g[r].Length) - g[r].Last
                       : joinedShows ? grown - keep - 1
                                     : distance + grown;
        lastChars[r] = static_cast<int32_t>(glyphShows    ? g[r].LastCell
                                            : joinedShows ? join.Char
                                                          : lastChar);
        shortest = std::min(shortest, grown);
        longest = std::max(longest, grown);
    }
    column += longest;
    return !unknown && shortest == longest;
}

// MeasureGlyph in full width for the codes of a line after its first, one after the other, as
// long as each glyph's rows are all as long; glyphOf answers a code's glyph, or null to stop
// there. previousWidth, the width of the character before, is kept. Answers how many codes were
// measured.
template <class Code, class GlyphOf>
size_t MeasureFullWidthRun(int& column, const Code* codes, size_t count, const GlyphOf& glyphOf,
                           int& previousWidth) {
    size_t measured = 0;
    for (; measured < count; ++measured) {
        const auto* glyph = glyphOf(codes[measured]);
        if (glyph == nullptr || !glyph->EvenRows) break;
        column += static_cast<int>(glyph->Rows[0].Length);
        previousWidth = glyph->Width;
    }
    return measured;
}

// PlaceGlyph for a character after the first when every row takes the direct case (not in full
// width); false, with nothing changed, when one does not. The rows and the glyph's rows are read
// through pointers of its own, which no store can change.
template <class Cell, class Joiner>
[[gnu::always_inline]] inline bool PlaceDirect(TCellRow<Cell>* rows, int* lastVisible,
                                               size_t height, const TGlyph<Cell>& glyph,
                                               int previousWidth, const TRules& rules,
                                               const Joiner joiner) {
    const typename TGlyph<Cell>::Row* glyphRows = glyph.Rows.data();
    const Cell* cells = glyph.Cells.data();
    const int column = height > 0 ? static_cast<int>(rows[0].size()) : 0;
    int gap = INT_MAX;
    for (size_t r = 0; r < height; ++r) {
        const auto& g = glyphRows[r];
        if (static_cast<int>(rows[r].size()) != column || g.Length == 0) return false;
        const int rowGap = column + g.Right - std::max(lastVisible[r], 1);
        if (rowGap < 0) return false;
        gap = std::min(gap, rowGap);
    }
    if (gap == INT_MAX) gap = 0;
    for (size_t r = 0; r < height; ++r) {
        const auto& g = glyphRows[r];
        lastVisible[r] = WriteJoined(rows[r], g, cells + g.Offset, column, gap, previousWidth,
                                     rules, lastVisible[r], joiner);
    }
    return true;
}

// Appends a character to the rows of a big line and joins it to what is there, as PlaceChar
// describes. lastVisible holds each row's last visible position (0 for none) and is kept.
// Joiner: (left, right, previous width) -> TJoinH, as JoinH answers with the run's rules.
template <class Cell, class Row, class Joiner>
void PlaceGlyph(std::vector<Row>& rows, std::vector<int>& lastVisible, const TGlyph<Cell>& glyph,
                int position, int previousWidth, const TRules& rules,
                std::vector<TJunction>& junctions, const Joiner joiner) {
    constexpr bool kDirect = std::is_same_v<Row, TCellRow<Cell>>;
    const size_t height = rows.size();
    const Cell* cells = glyph.Cells.data();
    if (rules.FullWidth) {
        // Through pointers of its own, which no store can change.
        const typename TGlyph<Cell>::Row* glyphRows = glyph.Rows.data();
        Row* row = rows.data();
        int* last = lastVisible.data();
        for (size_t r = 0; r < height; ++r) {
            const auto& g = glyphRows[r];
            const size_t old = row[r].size();
            if constexpr (kDirect) {
                row[r].grow_to(old + g.Length + kCellSlack);
                CopyCells(row[r].data() + old, cells + g.Offset, static_cast<int>(g.Length));
                row[r].set_size(old + g.Length);
            } else {
                row[r].append(cells + g.Offset, g.Length);
            }
            if (g.Last > 0) last[r] = static_cast<int>(old) + g.Last;
        }
        return;
    }

    int column = height > 0 ? static_cast<int>(rows[0].size()) : 0;
    // The first character keeps everything but the blank columns that all its rows have just
    // before its last column.
    if (position == 1 && height > 1) column = static_cast<int>(glyph.Rows[1].Length) - 1;

    if (junctions.size() < height) junctions.resize(height);
    int gap = INT_MAX;
    for (size_t r = 0; r < height; ++r) {
        Row& row = rows[r];
        const auto& g = glyph.Rows[r];
        const int oldLength = static_cast<int>(row.size());
        if constexpr (kDirect) {
            // The usual case: the junction at the row's end, the glyph's first visible cell (or
            // its last cell) right of it, a gap between. The profiles answer without appending.
            if (column == oldLength && g.Length > 0) {
                const int rowGap = column + g.Right - std::max(lastVisible[r], 1);
                if (rowGap >= 0) {
                    junctions[r].Direct = true;
                    gap = std::min(gap, rowGap);
                    continue;
                }
            }
        }
        row.append(cells + g.Offset, g.Length);
        const int length = static_cast<int>(row.size());

        // The last visible position at or before the junction column.
        int last = 0;
        const int upTo = std::min(column, length);
        if (upTo > oldLength) {
            const int inGlyph = upTo - oldLength;
            if (g.Last > 0 && g.Last <= inGlyph) {
                last = oldLength + g.Last;
            } else {
                for (int p = upTo; p > oldLength && last == 0; --p)
                    if (row[p - 1] != kBlank) last = p;
                if (last == 0) last = lastVisible[r];
            }
        } else if (upTo >= 1) {
            last = lastVisible[r];
            if (last > upTo) {
                last = 0;
                for (int p = upTo; p >= 1 && last == 0; --p)
                    if (row[p - 1] != kBlank) last = p;
            }
        }
        last = std::max(last, 1);

        // The first visible position after the junction column.
        int first = std::max(column + 1, 1);
        while (first <= oldLength && row[first - 1] == kBlank) ++first;
        if (first > oldLength) {
            const int inGlyph = first - oldLength;
            if (g.First >= inGlyph)
                first = oldLength + g.First;
            else if (g.Last < inGlyph)
                first = length;
            else
                first = FirstVisibleFrom(row, first);
        }
        junctions[r] = {last, first, oldLength, false};
        if (first - last - 1 >= 0) gap = std::min(gap, first - last - 1);
    }
    if (gap == INT_MAX) gap = 0;

    for (size_t r = 0; r < height; ++r) {
        Row& row = rows[r];
        if constexpr (kDirect) {
            // Only the flag of a direct row was written: reading the whole junction would wait
            // for that store.
            if (junctions[r].Direct) {
                const auto& g = glyph.Rows[r];
                lastVisible[r] = WriteJoined(row, g, cells + g.Offset, column, gap, previousWidth,
                                             rules, lastVisible[r], joiner);
                continue;
            }
        }
        const TJunction j = junctions[r];
        int lowest = INT_MAX;  // the lowest position changed
        int pairAt;            // the position of the right character of the pair
        if (j.First - j.Last - 1 >= 0) {
            // The columns to delete lie in one run of blanks between the two sides; taking them
            // from the right end of that run gives the same row.
            pairAt = j.First - gap;
            if (gap > 0) {
                row.erase(pairAt - 1, gap);
                lowest = pairAt;
            }
        } else {
            lowest = j.Last + 1;
            if (row.empty()) lowest = 1;
            DeleteGapCells(row, gap, j.Last + 1, rules.Hardblank);
            pairAt = FirstVisibleFrom(row, j.Last + 1);
        }
        if (pairAt >= 2) {
            const TJoinH join = joiner(row[pairAt - 2], row[pairAt - 1], previousWidth);
            if (join.Kind == TJoinH::Replace) {
                row[pairAt - 2] = static_cast<Cell>(join.Char);
                row.erase(pairAt - 1, 1);
                lowest = std::min(lowest, pairAt - 1);
            } else if (join.Kind == TJoinH::Spring && rules.HorizontalSpring > 0) {
                row.insert(pairAt - 1, rules.HorizontalSpring, static_cast<Cell>(kBlank));
                lowest = std::min(lowest, pairAt);
            }
        }
        const int unchanged = std::min(lowest == INT_MAX ? INT_MAX : lowest - 1, j.OldLength);
        lastVisible[r] = LastVisibleOf(row, unchanged, lastVisible[r]);
    }
}

// PlaceGlyph in full width for the codes of a line after its first, one after the other, as long
// as no row of their glyphs is longer than kCellSlack: each row is moved in one fixed-size copy.
// glyphOf answers a code's glyph, or null to stop there; previousWidth, the width of the
// character before, is kept. Answers how many codes were placed.
template <class Cell, class GlyphOf>
size_t PlaceFullWidthRun(TCellRow<Cell>* rows, int* lastVisible, size_t height,
                         const int32_t* codes, size_t count, const GlyphOf& glyphOf,
                         int& previousWidth) {
    size_t placed = 0;
    for (; placed < count; ++placed) {
        const TGlyph<Cell>* glyph = glyphOf(codes[placed]);
        if (glyph == nullptr || !glyph->Narrow) break;
        const typename TGlyph<Cell>::Row* g = glyph->Rows.data();
        const Cell* cells = glyph->Cells.data();
        for (size_t r = 0; r < height; ++r) {
            const size_t old = rows[r].size();
            rows[r].grow_to(old + g[r].Length + kCellSlack);
            std::memcpy(rows[r].data() + old, cells + g[r].Offset, kCellSlack * sizeof(Cell));
            rows[r].set_size(old + g[r].Length);
            if (g[r].Last > 0) lastVisible[r] = static_cast<int>(old) + g[r].Last;
        }
        previousWidth = glyph->Width;
    }
    return placed;
}

// The row read backwards, each bracket, slash and backslash turned to its partner.
template <class Cell>
void MirrorCells(Cell* cells, size_t count) {
    std::reverse(cells, cells + count);
    for (size_t i = 0; i < count; ++i) {
        switch (cells[i]) {
            case '/':
                cells[i] = '\\';
                break;
            case '\\':
                cells[i] = '/';
                break;
            case '[':
                cells[i] = ']';
                break;
            case ']':
                cells[i] = '[';
                break;
            case '{':
                cells[i] = '}';
                break;
            case '}':
                cells[i] = '{';
                break;
            case '(':
                cells[i] = ')';
                break;
            case ')':
                cells[i] = '(';
                break;
            case '<':
                cells[i] = '>';
                break;
            case '>':
                cells[i] = '<';
                break;
            default:
                break;
        }
    }
}

}  // namespace lettering::layout
