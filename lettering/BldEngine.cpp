// The engine's published properties, its output and the margin of a finished text.
#include "BldEngine.h"

#include <algorithm>

#include "TextUtil.h"

namespace lettering {

namespace {

constexpr int kMaxMargin = 255;

template <typename T>
void Store(T& field, const T& value) {
    if (field != value) field = value;
}

}  // namespace

TBldEngine::TBldEngine() {
    SetColorHtmlBegin(U"#00FFFF");
    SetColorHtmlEnd(U"#0000FF");
    SetColorizeText(true);
    SetColorizeHtml(true);
    SetColorReverse(false);
    SetLetterize(true);
    SetGradientDirection(TGradientDirection::gdHorizontal);
    SetGradientStyle(TGradientStyle::gsGradientRegular);
    SetTextReverse(false);
}

void TBldEngine::SetColorHtmlBegin(const Text& value) {
    // A text that is no colour would only fail later, in the middle of a coloured run.
    HtmlToRGB(value);
    Store(FColorHtmlBegin, value);
}
void TBldEngine::SetColorHtmlEnd(const Text& value) {
    HtmlToRGB(value);
    Store(FColorHtmlEnd, value);
}
void TBldEngine::SetColorizeHtml(bool value) {
    Store(FColorizeHtml, value);
}
void TBldEngine::SetColorizeText(bool value) {
    Store(FColorizeText, value);
}
void TBldEngine::SetLetterize(bool value) {
    Store(FLetterize, value);
}
void TBldEngine::SetGradientDirection(TGradientDirection value) {
    Store(FGradientDirection, value);
}
void TBldEngine::SetGradientStyle(TGradientStyle value) {
    Store(FGradientStyle, value);
}
void TBldEngine::SetTextReverse(bool value) {
    Store(FTextReverse, value);
}

void TBldEngine::SetColorReverse(bool value) {
    if (FColorReverse == value) return;
    FColorReverse = value;
    // The colours change places; the end colour keeps the form #RRGGBB at most.
    Text begin = FColorHtmlBegin;
    FColorHtmlBegin = FColorHtmlEnd;
    FColorHtmlEnd = begin.substr(0, 7);
}

void TBldEngine::ShowResult(const Text& text) {
    // Coloured output takes the result here once it exists; until then it is written plain.
    if (FOutput) FOutput->ReplaceText(text);
}

Text TBldEngine::AddMargin(const Text& text, int margin) {
    std::vector<Text> lines = SplitLines(text);
    int leftmost = 0;
    for (const Text& line : lines)
        if (!line.empty())
            leftmost =
                leftmost == 0 ? FirstNonBlank(line, 1) : std::min(leftmost, FirstNonBlank(line, 1));
    const size_t cut = leftmost > 1 ? static_cast<size_t>(leftmost - 1) : 0;
    const Text indent(margin > 0 ? std::min(margin, kMaxMargin) : 0, U' ');
    Text result;
    for (Text& line : lines) {
        line.erase(0, std::min(cut, line.size()));
        result += indent + line + U"\r\n";
    }
    return result;
}

}  // namespace lettering
