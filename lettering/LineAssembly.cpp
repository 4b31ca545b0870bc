// Line assembly: letters a whole text, one big line per input line, and stacks the big lines.
#include <algorithm>
#include <stdexcept>

#include "BldEngine.h"
#include "SmushRules.h"
#include "TextUtil.h"

namespace lettering {

namespace {

constexpr char32_t kBlank = U' ';
constexpr int32_t kLineEnd = 13;
constexpr int kMaxPadding = 255;
constexpr int kMaxOverlap = 20;

Text SpringMark(int n) {
    return FromAscii(" _[" + std::to_string(n) + "]");
}

// The stacked rows of the text. Big lines and empty input lines arrive from top to bottom; each
// join only changes the rows at the end, so the text is built in one pass.
class TRowStack {
public:
    explicit TRowStack(const TBldEngine& engine) : engine_(engine) {}

    void AddEmptyLine() {
        // An empty input line right after a big line replaces that line's blank rows under its
        // last visible row; no vertical spring applies.
        if (separatorPending_ && !rows_.empty()) Truncate(LastVisibleRow() + 1);
        separatorPending_ = false;
        Append(Text());
    }

    void AddBigLine(std::vector<Text>& lower) {
        if (separatorPending_ && !rows_.empty())
            Join(lower);
        else
            for (Text& row : lower) Append(std::move(row));
        separatorPending_ = true;
    }

    const std::vector<Text>& Rows() const { return rows_; }

private:
    void Append(Text row) {
        if (engine_.HasVisibleChar(row)) visible_.push_back(rows_.size());
        rows_.push_back(std::move(row));
    }

    void Truncate(size_t count) {
        rows_.resize(count);
        while (!visible_.empty() && visible_.back() >= count) visible_.pop_back();
    }

    // The last row with a visible character; without one, the second row (the first when there
    // is only one), which keeps the rows above a text that starts with empty lines.
    size_t LastVisibleRow() const {
        if (!visible_.empty()) return visible_.back();
        return std::min<size_t>(1, rows_.size() - 1);
    }

    void Join(std::vector<Text>& lower) {
        const size_t upperEnd = LastVisibleRow();
        const int spring = engine_.Fitting ? 0 : engine_.VerticalSpring;
        const bool mark = engine_.MarkInsertedLines;
        if (spring < 0 && spring >= -kMaxOverlap) {
            // The lower big line cannot overlap by more rows than it has.
            const size_t overlap = std::min<size_t>(-spring, lower.size());
            if (overlap > upperEnd + 1)
                throw std::runtime_error("the overlap reaches above the first row");
            const size_t firstUpper = upperEnd + 1 - overlap;
            std::vector<Text> merged(overlap);
            for (size_t i = 0; i < overlap; ++i) {
                const Text& above = i == 0 ? rows_.back() : lower[i - 1];
                merged[i] = engine_.MergeRowsV(rows_[firstUpper + i], lower[i], above);
                if (mark) merged[i] += SpringMark(static_cast<int>(i + 1));
            }
            Truncate(firstUpper);
            for (Text& row : merged) Append(std::move(row));
            for (size_t i = overlap; i < lower.size(); ++i) Append(std::move(lower[i]));
        } else {
            Truncate(upperEnd + 1);
            for (int n = std::max(spring, 0); n >= 1; --n) Append(mark ? SpringMark(n) : Text());
            for (Text& row : lower) Append(std::move(row));
        }
    }

    const TBldEngine& engine_;
    std::vector<Text> rows_;
    std::vector<size_t> visible_;  // indices of the rows with a visible character, ascending
    bool separatorPending_ = false;
};

}  // namespace

Text MirrorRow(const Text& row) {
    static constexpr std::u32string_view kFrom = U"/\\[]{}()<>";
    static constexpr std::u32string_view kTo = U"\\/][}{)(><";
    Text mirrored(row.rbegin(), row.rend());
    for (char32_t& c : mirrored) {
        const size_t at = kFrom.find(c);
        if (at != std::u32string_view::npos) c = kTo[at];
    }
    return mirrored;
}

Text PadRight(const Text& row, int width) {
    const int missing = width - static_cast<int>(row.size());
    if (missing <= 0) return row;
    return row + Text(std::min(missing, kMaxPadding), kBlank);
}

bool TBldEngine::HasVisibleChar(const Text& text) const {
    // Without the blanks, pairs of hardblanks merged once, the text must be more than one
    // hardblank: so any other character counts, and three hardblanks or more do.
    const char32_t hardblank = FFontValues.Hardblank;
    int hardblanks = 0;
    for (char32_t c : text) {
        if (c == kBlank) continue;
        if (c != hardblank || ++hardblanks >= 3) return true;
    }
    return false;
}

char32_t TBldEngine::JoinCellV(char32_t upper, char32_t lower,
                               std::optional<char32_t> above) const {
    const char32_t hardblank = FFontValues.Hardblank;
    char32_t joined = lower;
    if (lower == kBlank) joined = upper;
    if (UniversalSmushV) {
        if (upper == kBlank) joined = lower;
        if (lower == kBlank) joined = upper;
        if (upper == hardblank) joined = lower;
        if (lower == hardblank) joined = upper;
    }
    if (EqualV && lower == upper) joined = upper;
    if (LowlineV)
        if (auto c = smush::Lowline(upper, lower)) joined = *c;
    if (HierarchyV)
        if (auto c = smush::Hierarchy(upper, lower)) joined = *c;
    if (MiddleLowV) {
        if ((upper == U'-' && lower == U'_') || (upper == U'_' && lower == U'-')) joined = U'=';
    }
    if (SupersmushV) {
        if (smush::In(upper, U"/\\[]{}()<>")) joined = U'|';
        if ((upper == U'-' || upper == U'_') && lower == kBlank) joined = kBlank;
    }
    // An underscore under a bracket or another underscore stays, and the opacity character
    // hides what is above it, whatever the flags.
    if (above && smush::In(*above, U"_[]{}()<>") && lower == U'_') joined = lower;
    if (lower == FFontValues.CharOpacity) joined = lower;
    return joined;
}

Text TBldEngine::MergeRowsV(const Text& upper, const Text& lower, const Text& above) const {
    const Text& longer = upper.size() >= lower.size() ? upper : lower;
    const size_t common = std::min(upper.size(), lower.size());
    Text merged = longer;
    for (size_t c = 0; c < common; ++c) {
        const auto a = c < above.size() ? std::optional<char32_t>(above[c]) : std::nullopt;
        merged[c] = JoinCellV(upper[c], lower[c], a);
    }
    return merged;
}

Text TBldEngine::LetterText(const Text& text, bool show) {
    if (!FFontLoaded || text.empty() || !HasVisibleChar(text)) return Text();
    TTextUnicode codes;
    codes.reserve(text.size() + 2);
    bool visibleLineSeen = false;
    for (const Text& line : SplitLines(text)) {
        if (HasVisibleChar(line)) {
            codes.insert(codes.end(), line.begin(), line.end());
            codes.push_back(kLineEnd);
            visibleLineSeen = true;
        } else {
            codes.push_back(kLineEnd);
            if (!visibleLineSeen) codes.push_back(kLineEnd);
        }
    }
    if (Letterize()) return LetterCodes(codes, show);
    if (show) ShowResult(text);
    return text;
}

Text TBldEngine::LetterCodes(const TTextUnicode& input, bool show) {
    ClearLineRows();
    FGlyphCache.clear();
    if (input.empty()) {
        if (FOutput) FOutput->ClearText();
        return Text();
    }
    // A failing run (no font, an empty fallback slot, an overlap above the first row) ends with
    // an empty result and leaves the output as it is.
    try {
        if (!FFontLoaded) return Text();
        TTextUnicode codes = input;
        if (codes.back() != kLineEnd) codes.push_back(kLineEnd);
        if (FFontValues.PrintDirection == 1) {
            for (auto start = codes.begin(); start != codes.end();) {
                const auto stop = std::find(start, codes.end(), kLineEnd);
                std::reverse(start, stop);
                start = stop + 1;
            }
        }

        TRowStack stack(*this);
        size_t widest = 0;
        CharWidths.assign(1, 0);
        int32_t previous = 0;
        for (size_t i = 0; i < codes.size();) {
            if (codes[i] == kLineEnd && previous == kLineEnd) {
                stack.AddEmptyLine();
                ++i;
                continue;
            }
            // A big line, possibly of no character at all.
            int position = 0;
            for (; codes[i] != kLineEnd; ++i) {
                CharWidths.push_back(0);
                PlaceChar(codes[i], ++position);
            }
            previous = codes[i++];
            std::vector<Text> rows = std::move(LineRows);
            ClearLineRows();
            // The next big line is likely about as wide: room for it saves regrowing its rows.
            for (Text& row : LineRows) row.reserve(rows.empty() ? 0 : rows[0].size() + 16);
            for (Text& row : rows) {
                if (TextReverse()) row = MirrorRow(row);
                widest = std::max(widest, row.size());
            }
            stack.AddBigLine(rows);
        }

        const std::vector<Text>& rows = stack.Rows();
        const char32_t hardblank = FFontValues.Hardblank;
        const char32_t opacity = FFontValues.CharOpacity;
        const auto shown = [&](char32_t c) {
            return c != kBlank && c != hardblank && c != opacity;
        };
        size_t kept = rows.size();
        while (kept > 0 && std::none_of(rows[kept - 1].begin(), rows[kept - 1].end(), shown))
            --kept;

        Text result;
        size_t length = 0;
        for (size_t r = 0; r < kept; ++r) length += std::max(rows[r].size(), widest) + 2;
        result.reserve(length);
        for (size_t r = 0; r < kept; ++r) {
            const size_t start = result.size();
            if (rows[r].size() < widest)
                result += PadRight(rows[r], static_cast<int>(widest));
            else
                result += rows[r];
            for (size_t c = start; c < result.size(); ++c)
                if (result[c] == hardblank || result[c] == opacity) result[c] = kBlank;
            result += U"\r\n";
        }
        if (show) ShowResult(result);
        return result;
    } catch (const std::exception&) {
        ClearLineRows();
        return Text();
    }
}

}  // namespace lettering
