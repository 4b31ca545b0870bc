// Horizontal layout: joins the big characters of one input line into the rows of one big line.
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "BldEngine.h"
#include "LayoutCore.h"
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
    layout::DeleteGapCells(row, count, position, FFontValues.Hardblank);
}

std::optional<Text> TBldEngine::JoinPairH(char32_t left, char32_t right, int previousWidth) const {
    const layout::TJoinH join =
        layout::JoinH(layout::TRules::Of(*this), left, right, previousWidth);
    switch (join.Kind) {
        case layout::TJoinH::Leave:
            return std::nullopt;
        case layout::TJoinH::Spring: {
            Text sprung(HorizontalSpring + 2, kBlank);
            sprung.front() = left;
            sprung.back() = right;
            return sprung;
        }
        case layout::TJoinH::Replace:
            break;
    }
    return Text(1, join.Char);
}

void TBldEngine::PlaceChar(int32_t code, int position) {
    if (position < 1) throw std::out_of_range("character positions start at 1");
    int slot = IndexOfCode(code);
    if (slot < 0 || CharTextAt(slot).empty()) slot = 0;
    if (CharTextAt(slot).empty()) throw std::runtime_error("the font has no fallback character");

    const size_t height = LineRows.size();
    layout::TGlyph<char32_t> glyph;
    glyph.Make(CharTextAt(slot), height);
    if (CharWidths.size() <= static_cast<size_t>(position)) CharWidths.resize(position + 1, 0);
    CharWidths[position] = glyph.Width;

    // The recorded row ends hold only while nothing else has changed the rows.
    FRowEnds.resize(height);
    std::vector<int> lastVisible(height);
    for (size_t r = 0; r < height; ++r) {
        if (FRowEnds[r].Length != LineRows[r].size()) {
            FRowEnds[r].LastVisible = LastVisibleFrom(LineRows[r], LineRows[r].size());
            FRowEnds[r].Length = LineRows[r].size();
        }
        lastVisible[r] = FRowEnds[r].LastVisible;
    }
    std::vector<layout::TJunction> junctions;
    const layout::TRules rules = layout::TRules::Of(*this);
    layout::PlaceGlyph(LineRows, lastVisible, glyph, position, CharWidths[position - 1], rules,
                       junctions, [&rules](char32_t left, char32_t right, int previousWidth) {
                           return layout::JoinH(rules, left, right, previousWidth);
                       });
    for (size_t r = 0; r < height; ++r) FRowEnds[r] = {LineRows[r].size(), lastVisible[r]};
}

}  // namespace lettering
