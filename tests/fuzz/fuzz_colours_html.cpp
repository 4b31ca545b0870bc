// The colours of a text and its HTML page, with the colour settings and page values the input
// chooses: the runs must cover every line, and the page must be well-formed, valid UTF-8 and show
// the text.
#include <cstdint>
#include <string>

#include "EngineError.h"
#include "FuzzCommon.h"
#include "ColourLines.h"
#include "Gradient.h"
#include "HtmlCheck.h"
#include "HtmlPage.h"

namespace {

using lettering::Text;

// A colour text from three bytes, or now and then one that is not a colour at all.
Text Colour(fuzz::TBytes& in) {
    const uint8_t kind = in.Next();
    if (kind == 0xFF) return U"";
    if (kind == 0xFE) return U"#12345";
    const uint32_t rgb = static_cast<uint32_t>(in.Next()) << 16 | in.Next() << 8 | in.Next();
    return lettering::RGBToHtml(rgb);
}

// A short page value: up to 7 characters, any of them.
Text Value(fuzz::TBytes& in) {
    Text value;
    for (uint8_t n = in.Next() % 8; n > 0; --n) value += static_cast<char32_t>(in.Next());
    return value;
}

// The page's text as the browser shows it: tags left out, the entities read.
Text ShownText(const std::string& html) {
    Text shown;
    const Text page = lettering::DecodeUtf8(html);
    const size_t start = page.find(U'>', page.find(U"<pre")) + 1;
    const size_t end = page.find(U"</pre>");
    for (size_t i = start; i < end; ++i) {
        if (page[i] == U'<') {
            i = page.find(U'>', i);
            continue;
        }
        if (page[i] == U'&') {
            const size_t semi = page.find(U';', i);
            const Text entity = page.substr(i, semi - i + 1);
            shown += entity == U"&amp;" ? U'&' : entity == U"&lt;" ? U'<' : U'>';
            fuzz::Check(entity == U"&amp;" || entity == U"&lt;" || entity == U"&gt;",
                        "an unknown entity in the text");
            i = semi;
            continue;
        }
        shown += page[i];
    }
    return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TBytes in(data, size);
    lettering::TColourSettings settings;
    settings.ColorHtmlBegin = Colour(in);
    settings.ColorHtmlEnd = Colour(in);
    settings.GradientStyle = static_cast<lettering::TGradientStyle>(in.Next() % 13);
    const uint8_t flags = in.Next();
    settings.GradientDirection = flags & 1u ? lettering::TGradientDirection::gdVertical
                                            : lettering::TGradientDirection::gdHorizontal;
    settings.ColorReverse = flags & 2u;
    settings.Letterize = flags & 4u;
    const bool colorizeHtml = flags & 8u;
    lettering::THtmlPage page;
    for (Text* value :
         {&page.Width, &page.BorderWidth, &page.BorderStyle, &page.FontFamily, &page.FontSize,
          &page.BorderColor, &page.BackgroundColor, &page.PaddingTop, &page.PaddingBottom,
          &page.Align, &page.TextAlign, &page.MarqueeBehavior, &page.MarqueeDirection,
          &page.MarqueeScrollAmount, &page.MarqueeScrollDelay, &page.MarqueeHeight})
        *value = Value(in);
    page.Bold = flags & 16u;
    page.Framed = flags & 32u;
    page.Marquee = flags & 64u;
    // The text itself, or its lettering with the harness's font.
    Text text = lettering::DecodeUtf8(in.Rest());
    if (flags & 128u) text = fuzz::OwnFontEngine().LetterText(text, false);
    // The colours are text: NUL and the like are not checked here.
    const bool colours = lettering::IsHtmlColor(settings.ColorHtmlBegin) &&
                         lettering::IsHtmlColor(settings.ColorHtmlEnd);

    lettering::TGradient gradient;
    if (colours) {
        const lettering::TColouredText coloured = lettering::ColourText(gradient, settings, text);
        for (const auto& line : coloured) {
            size_t next = 0;
            for (const auto& run : line.Runs) {
                fuzz::Check(run.Start == next && run.Length > 0,
                            "the runs do not follow each other");
                next += run.Length;
            }
            fuzz::Check(next == line.Line.size(), "the runs do not cover the line");
        }
    }

    Text fragment;
    try {
        fragment = lettering::MakeHtmlPage(gradient, settings, colorizeHtml, page, text);
    } catch (const lettering::TEngineError&) {
        fuzz::Check(!colours, "a page with sound colours fails");
        return 0;
    }
    const std::string html = lettering::EncodeUtf8(lettering::HtmlDocument(fragment, U"fuzz"));
    fuzz::Check(lettering::IsValidUtf8(html), "the page is not valid UTF-8");
    const std::string problem = fixtures::HtmlProblem(html);
    if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
    fuzz::Check(problem.empty(), "the page is not well-formed");
    if (text.empty()) return 0;
    // Every visible character of the text stands in the page, in order, as typed.
    Text visible, shown;
    for (char32_t c : text)
        if (c != U' ' && c != U'\r' && c != U'\n') visible += c;
    for (char32_t c : ShownText(html))
        if (c != U' ' && c != U'\r' && c != U'\n') shown += c;
    fuzz::Check(shown == visible, "the page does not show the text");
    return 0;
}
