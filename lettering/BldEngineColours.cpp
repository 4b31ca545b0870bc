// The control's coloured output and HTML page, from its colour properties.
#include "BldEngine.h"

namespace lettering {

TColourSettings TBldEngine::ColourSettings() const {
    return {FColorHtmlBegin,    FColorHtmlEnd, FGradientStyle,
            FGradientDirection, FColorReverse, FLetterize};
}

TColouredText TBldEngine::ColouredLines(const Text& text) {
    return ColourText(Gradient, ColourSettings(), text);
}

Text TBldEngine::MakeHtmlPage(const Text& text) {
    return lettering::MakeHtmlPage(Gradient, ColourSettings(), FColorizeHtml, FHtmlPage, text);
}

}  // namespace lettering
