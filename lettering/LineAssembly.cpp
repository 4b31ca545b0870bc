// Line assembly: letters a whole text, one big line per input line, and stacks the big lines.
#include <algorithm>
#include <new>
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
// Room for the line break of a row and a mark (" _[20]") past the widest row.
constexpr size_t kRowSlack = 2 + 6;

Text SpringMark(int n) {
    return FromAscii(" _[" + std::to_string(n) + "]");
}

// The stacked rows of the text, held end to end in the one text that becomes the result: the
// rows are never copied into a second text, and finishing pads them where they lie. Big lines and
// empty input lines arrive from top to bottom; each join only changes the rows at the end, so the
// text is built in one pass.
class TRowStack {
public:
    explicit TRowStack(const TBldEngine& engine) : engine_(engine) {}

    // How many codes of all have been lettered once the next line is added, to size the text for
    // the rest.
    void SetProgress(size_t done, size_t total) {
        done_ = done;
        total_ = total;
    }

    void AddEmptyLine() {
        // An empty input line right after a big line replaces that line's blank rows under its
        // last visible row; no vertical spring applies.
        if (separatorPending_ && RowCount() > 0) Truncate(LastVisibleRow() + 1);
        separatorPending_ = false;
        Append(Text());
    }

    void AddBigLine(const std::vector<Text>& lower) {
        for (const Text& row : lower) widest_ = std::max(widest_, row.size());
        if (separatorPending_ && RowCount() > 0)
            Join(lower);
        else
            for (const Text& row : lower) Append(row);
        separatorPending_ = true;
    }

    // The rows down to the last one that shows a character, each padded to the widest row of the
    // big lines and ended by CR LF, hardblanks and opacity characters turned to blanks.
    Text Finish() {
        const char32_t hardblank = engine_.FFontValues.Hardblank;
        const char32_t opacity = engine_.FFontValues.CharOpacity;
        const auto hidden = [&](char32_t c) { return c == hardblank || c == opacity; };
        size_t kept = RowCount();
        while (kept > 0 && std::all_of(Row(kept - 1).begin(), Row(kept - 1).end(),
                                       [&](char32_t c) { return c == kBlank || hidden(c); }))
            --kept;
        const size_t stored = text_.size();
        const auto rowEnd = [&](size_t r) {
            return r + 1 < starts_.size() ? starts_[r + 1] : stored;
        };
        const auto padding = [&](size_t size) {
            return size < widest_ ? std::min<size_t>(widest_ - size, kMaxPadding) : 0;
        };
        size_t length = 0;
        for (size_t r = 0; r < kept; ++r) {
            const size_t size = rowEnd(r) - starts_[r];
            length += size + padding(size) + 2;
        }
        // In place from the last row up: every row moves right or stays, never onto a row that
        // has still to move. Reserve has kept the room for that, unless rows gathered marks from
        // many joins; then the text moves once more here.
        text_.resize(std::max(length, stored));
        char32_t* const out = text_.data();
        for (size_t r = kept, at = length; r-- > 0;) {
            const size_t size = rowEnd(r) - starts_[r];
            const size_t pad = padding(size);
            at -= size + pad + 2;
            char32_t* row = out + at;
            Text::traits_type::move(row, out + starts_[r], size);
            std::replace_if(row, row + size, hidden, kBlank);
            std::fill_n(row + size, pad, kBlank);
            row[size + pad] = U'\r';
            row[size + pad + 1] = U'\n';
        }
        text_.resize(length);
        starts_.clear();
        visible_.clear();
        return std::move(text_);
    }

private:
    size_t RowCount() const { return starts_.size(); }
    size_t RowEnd(size_t r) const { return r + 1 < starts_.size() ? starts_[r + 1] : text_.size(); }
    std::u32string_view Row(size_t r) const {
        return std::u32string_view(text_).substr(starts_[r], RowEnd(r) - starts_[r]);
    }

    void Append(const Text& row) {
        Reserve(row.size());
        if (engine_.HasVisibleChar(row)) visible_.push_back(RowCount());
        starts_.push_back(text_.size());
        text_ += row;
    }

    // Keeps room for the rows so far as Finish leaves them, grown to what the whole input is likely
    // to need judged by the part lettered so far: about one growth instead of a doubling series,
    // each of which would copy the text into fresh memory. Room never written takes no memory.
    void Reserve(size_t adding) {
        const size_t rows = RowCount() + 1;
        const size_t stored = text_.size() + adding;
        // A row padded to the widest, by kMaxPadding at most, is min(widest, size + kMaxPadding)
        // long; taken for the average size, that is the most the rows can need together. Rows
        // longer than the widest, by a mark or two, get the slack.
        const size_t average = (stored + rows - 1) / rows;
        const size_t finished =
            std::max(stored, rows * std::min(widest_, average + kMaxPadding)) + rows * kRowSlack;
        if (finished <= text_.capacity()) return;
        const double ratio = std::min(
            static_cast<double>(total_) / static_cast<double>(std::max<size_t>(done_, 1)) * 1.25,
            1024.0);
        try {
            text_.reserve(std::max(finished, static_cast<size_t>(ratio * finished)));
        } catch (const std::bad_alloc&) {
            // The guess was too much for the system; the room for what is there may still do.
            text_.reserve(finished);
        }
    }

    void Truncate(size_t count) {
        if (count < RowCount()) {
            text_.resize(starts_[count]);
            starts_.resize(count);
        }
        while (!visible_.empty() && visible_.back() >= count) visible_.pop_back();
    }

    // The last row with a visible character; without one, the second row (the first when there
    // is only one), which keeps the rows above a text that starts with empty lines.
    size_t LastVisibleRow() const {
        if (!visible_.empty()) return visible_.back();
        return std::min<size_t>(1, RowCount() - 1);
    }

    void Join(const std::vector<Text>& lower) {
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
                const Text above(i == 0 ? Row(RowCount() - 1) : std::u32string_view(lower[i - 1]));
                merged[i] = engine_.MergeRowsV(Text(Row(firstUpper + i)), lower[i], above);
                if (mark) merged[i] += SpringMark(static_cast<int>(i + 1));
            }
            Truncate(firstUpper);
            for (const Text& row : merged) Append(row);
            for (size_t i = overlap; i < lower.size(); ++i) Append(lower[i]);
        } else {
            Truncate(upperEnd + 1);
            for (int n = std::max(spring, 0); n >= 1; --n) Append(mark ? SpringMark(n) : Text());
            for (const Text& row : lower) Append(row);
        }
    }

    const TBldEngine& engine_;
    Text text_;                    // the rows end to end
    std::vector<size_t> starts_;   // where each row begins in text_
    std::vector<size_t> visible_;  // indices of the rows with a visible character, ascending
    size_t widest_ = 0;            // the longest row of the big lines
    size_t done_ = 0;
    size_t total_ = 0;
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
        CharWidths.assign(1, 0);
        int32_t previous = 0;
        for (size_t i = 0; i < codes.size();) {
            if (codes[i] == kLineEnd && previous == kLineEnd) {
                stack.SetProgress(++i, codes.size());
                stack.AddEmptyLine();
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
            if (TextReverse())
                for (Text& row : rows) row = MirrorRow(row);
            stack.SetProgress(i, codes.size());
            stack.AddBigLine(rows);
        }

        Text result = stack.Finish();
        if (show) ShowResult(result);
        return result;
    } catch (const std::exception&) {
        ClearLineRows();
        return Text();
    }
}

}  // namespace lettering
