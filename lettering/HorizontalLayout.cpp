// Horizontal layout: joins the big characters of one input line into the rows of one big line.
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "BldEngine.h"
#include "SmushRules.h"
#include "TextUtil.h"

namespace lettering {

namespace {

constexpr char32_t kBlank = U' ';

// The gap between the two sides of one row: the blank columns between the last visible position
// left of the junction and the first one right of it.
int GapOf(const std::pair<int, int>& junction) {
    return junction.second - junction.first - 1;
}

// The blank columns between the two sides where they come closest. A row whose sides overlap
// (a row shorter than the junction) has nothing to close and does not count; 0 when no row
// counts.
int SmallestGap(const std::vector<std::pair<int, int>>& junctions) {
    int smallest = std::numeric_limits<int>::max();
    for (const auto& j : junctions)
        if (GapOf(j) >= 0) smallest = std::min(smallest, GapOf(j));
    return smallest == std::numeric_limits<int>::max() ? 0 : smallest;
}

int LastVisibleFrom(const Text& row, int from) {
    for (int p = std::min(from, static_cast<int>(row.size())); p >= 1; --p)
        if (row[p - 1] != kBlank) return p;
    return 0;
}

}  // namespace

int LastNonBlank(const Text& row, int from) {
    return std::max(LastVisibleFrom(row, from), 1);
}

int FirstNonBlank(const Text& row, int from) {
    const int length = static_cast<int>(row.size());
    for (int p = std::max(from, 1); p <= length; ++p)
        if (row[p - 1] != kBlank) return p;
    return length;
}

void TBldEngine::ClearLineRows() {
    LineRows.assign(FFontValues.Height, Text());
    FRowEnds.assign(LineRows.size(), TRowEnd());
}

int TBldEngine::MinGap(int column) const {
    std::vector<std::pair<int, int>> junctions;
    junctions.reserve(LineRows.size());
    for (const Text& row : LineRows)
        junctions.push_back({LastNonBlank(row, column), FirstNonBlank(row, column + 1)});
    return SmallestGap(junctions);
}

void TBldEngine::DeleteGap(Text& row, int count, int position) const {
    if (row.empty()) {
        row = Text(1, kBlank);
        return;
    }
    const char32_t hardblank = FFontValues.Hardblank;
    size_t at = static_cast<size_t>(std::max(position, 1) - 1);
    int remaining = count;
    // The characters up to the next hardblank go in one erase; a hardblank takes a turn of its
    // own and stays.
    while (remaining > 0 && at < row.size()) {
        const auto end = row.begin() + std::min(row.size(), at + remaining);
        const size_t run = std::find(row.begin() + at, end, hardblank) - (row.begin() + at);
        row.erase(at, run);
        remaining -= static_cast<int>(run);
        if (remaining > 0 && at < row.size()) {
            ++at;
            --remaining;
        }
    }
}

std::optional<Text> TBldEngine::JoinPairH(char32_t left, char32_t right, int previousWidth) const {
    const char32_t hardblank = FFontValues.Hardblank;
    char32_t joined = left;
    if (left == kBlank) joined = right;
    if (right == kBlank) joined = left;

    if (previousWidth < 2 || Kerning) return std::nullopt;

    if (HorizontalSpring >= 0 && HorizontalSpring <= 20) {
        Text sprung(HorizontalSpring + 2, kBlank);
        sprung.front() = left;
        sprung.back() = right;
        return sprung;
    }
    if (HorizontalSpring != -1) return Text(1, joined);

    // The hardblank rule may ask to leave the pair; a later rule that matches overrides that.
    bool leave = false;
    const auto set = [&](char32_t c) {
        joined = c;
        leave = false;
    };
    if (UniversalSmushH) {
        if (left == kBlank) set(right);
        if (right == kBlank) set(left);
        if (left == hardblank) set(right);
        if (right == hardblank) set(left);
        // Of two visible characters the one that came first in the user's text stays.
        if (FFontValues.PrintDirection == 1) {
            set(right);
            if (right == kBlank || right == hardblank) set(left);
        }
    }
    if (HardblankH) {
        if (left == hardblank && right == hardblank)
            set(hardblank);
        else if (right == hardblank)
            leave = true;
    }
    if (EqualH && left == right) set(left);
    if (LowlineH)
        if (auto c = smush::Lowline(left, right)) set(*c);
    if (HierarchyH)
        if (auto c = smush::Hierarchy(left, right)) set(*c);
    if (PairH) {
        static constexpr std::u32string_view kPairs[] = {U"[]", U"][", U"{}", U"}{", U"()", U")("};
        for (std::u32string_view pair : kPairs)
            if (left == pair[0] && right == pair[1]) set(U'|');
    }
    if (BigXH) {
        if (left == U'/' && right == U'\\') set(U'|');
        if (left == U'\\' && right == U'/') set(U'Y');
        if (left == U'>' && right == U'<') set(U'X');
    }
    if (leave) return std::nullopt;
    return Text(1, joined);
}

int TBldEngine::RowLastNonBlank(size_t row, int column) const {
    const Text& text = LineRows[row];
    const TRowEnd& end = FRowEnds[row];
    int p = std::min(column, static_cast<int>(text.size()));
    // What lies past the recorded length was appended since and is scanned; before it the
    // recorded end answers.
    for (; p > static_cast<int>(end.Length); --p)
        if (text[p - 1] != kBlank) return p;
    if (p < 1) return 1;
    if (end.LastVisible <= p) return std::max(end.LastVisible, 1);
    return LastNonBlank(text, p);
}

void TBldEngine::UpdateRowEnd(size_t row, int firstChanged) {
    const Text& text = LineRows[row];
    TRowEnd& end = FRowEnds[row];
    // Positions before "unchanged" are as they were when the end was recorded.
    const int unchanged = std::min(firstChanged, static_cast<int>(end.Length) + 1);
    int p = static_cast<int>(text.size());
    while (p >= unchanged && p >= 1 && text[p - 1] == kBlank) --p;
    if (p >= unchanged && p >= 1)
        end.LastVisible = p;
    else if (end.LastVisible >= unchanged)
        end.LastVisible = LastVisibleFrom(text, unchanged - 1);
    end.Length = text.size();
}

const TBldEngine::TGlyphRows& TBldEngine::GlyphRows(int slot, size_t height) {
    TGlyphRows& glyph = FGlyphCache[slot];
    if (glyph.Source.empty() || glyph.Source != CharTextAt(slot) || glyph.Rows.size() != height) {
        glyph.Source = CharTextAt(slot);
        glyph.Rows = SplitCharacterRows(glyph.Source);
        glyph.Width = glyph.Rows.empty() ? 0 : glyph.Rows.front().size();
        // Rows a glyph lacks are blank rows of its width.
        glyph.Rows.resize(height, Text(glyph.Width, kBlank));
    }
    return glyph;
}

void TBldEngine::PlaceChar(int32_t code, int position) {
    if (position < 1) throw std::out_of_range("character positions start at 1");
    int slot = IndexOfCode(code);
    if (slot < 0 || CharTextAt(slot).empty()) slot = 0;
    if (CharTextAt(slot).empty()) throw std::runtime_error("the font has no fallback character");

    const size_t height = LineRows.size();
    const TGlyphRows& cached = GlyphRows(slot, height);
    const std::vector<Text>& glyph = cached.Rows;
    const size_t width = cached.Width;
    if (CharWidths.size() <= static_cast<size_t>(position)) CharWidths.resize(position + 1, 0);
    CharWidths[position] = static_cast<uint16_t>(std::min<size_t>(width, UINT16_MAX));

    // The recorded row ends hold only while nothing else has changed the rows.
    FRowEnds.resize(height);
    for (size_t r = 0; r < height; ++r) {
        if (FRowEnds[r].Length != LineRows[r].size()) {
            FRowEnds[r].LastVisible = LastVisibleFrom(LineRows[r], LineRows[r].size());
            FRowEnds[r].Length = LineRows[r].size();
        }
    }

    if (FullWidth) {
        for (size_t r = 0; r < height; ++r) {
            LineRows[r] += glyph[r];
            UpdateRowEnd(r, std::numeric_limits<int>::max());
        }
        return;
    }

    int column = height > 0 ? static_cast<int>(LineRows[0].size()) : 0;
    // The first character keeps everything but the blank columns that all its rows have just
    // before its last column.
    if (position == 1 && height > 1) column = static_cast<int>(glyph[1].size()) - 1;

    FJunctions.resize(height);
    for (size_t r = 0; r < height; ++r) {
        LineRows[r] += glyph[r];
        FJunctions[r] = {RowLastNonBlank(r, column), FirstNonBlank(LineRows[r], column + 1)};
    }
    const int gap = SmallestGap(FJunctions);
    const int previousWidth = CharWidths[position - 1];

    for (size_t r = 0; r < height; ++r) {
        Text& row = LineRows[r];
        const auto [last, first] = FJunctions[r];
        int firstChanged;
        int pairAt;  // position of the right character of the pair
        if (GapOf(FJunctions[r]) >= 0) {
            // The columns to delete lie in one run of blanks between the two sides; taking them
            // from the right end of that run gives the same row and keeps the erase at its end.
            pairAt = first - gap;
            firstChanged = gap > 0 ? pairAt : std::numeric_limits<int>::max();
            DeleteGap(row, gap, pairAt);
        } else {
            firstChanged = row.empty() ? 1 : last + 1;
            DeleteGap(row, gap, last + 1);
            pairAt = FirstNonBlank(row, last + 1);
        }
        if (pairAt >= 2) {
            if (auto joined = JoinPairH(row[pairAt - 2], row[pairAt - 1], previousWidth)) {
                row.replace(pairAt - 2, 2, *joined);
                firstChanged = std::min(firstChanged, pairAt - 1);
            }
        }
        UpdateRowEnd(r, firstChanged);
    }
}

}  // namespace lettering
