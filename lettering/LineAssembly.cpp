// Line assembly: letters a whole text, one big line per input line, and stacks the big lines.
#include <algorithm>

#include "BldEngine.h"
#include "LayoutCore.h"
#include "TextUtil.h"

namespace lettering {

namespace {

constexpr char32_t kBlank = U' ';
constexpr int32_t kLineEnd = 13;
constexpr int kMaxPadding = 255;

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
    return layout::JoinV(layout::TRules::Of(*this), upper, lower,
                         above ? static_cast<int64_t>(*above) : -1);
}

Text TBldEngine::MergeRowsV(const Text& upper, const Text& lower, const Text& above) const {
    const layout::TRules rules = layout::TRules::Of(*this);
    const Text& longer = upper.size() >= lower.size() ? upper : lower;
    const size_t common = std::min(upper.size(), lower.size());
    Text merged = longer;
    for (size_t c = 0; c < common; ++c) {
        const int64_t a = c < above.size() ? static_cast<int64_t>(above[c]) : -1;
        merged[c] = layout::JoinV(rules, upper[c], lower[c], a);
    }
    return merged;
}

TTextUnicode TBldEngine::TextCodes(const Text& text) const {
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
    return codes;
}

Text TBldEngine::LetterText(const Text& text, bool show) {
    if (!FFontLoaded || text.empty() || !HasVisibleChar(text)) return Text();
    if (!Letterize()) {
        if (show) ShowResult(text);
        return text;
    }
    return LetterCodes(TextCodes(text), show);
}

Text TBldEngine::LetterCodes(const TTextUnicode& codes, bool show) {
    ClearLineRows();
    if (codes.empty()) {
        if (FOutput) FOutput->ClearText();
        return Text();
    }
    // A failing run ends with an empty result and leaves the output as it is.
    Text result;
    if (LetterCodesTo(codes, result) != TRunStatus::Done) return Text();
    if (show) ShowResult(result);
    return result;
}

}  // namespace lettering
