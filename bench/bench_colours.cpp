// Colouring the lettering of 100,000 input characters: the colours as runs, and the coloured HTML
// page. Letters with /usr/share/figlet/standard.flf. Items are input characters.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "BldEngine.h"
#include "Text.h"

namespace {

using lettering::TBldEngine;
using lettering::Text;
using lettering::TGradientDirection;
using lettering::TGradientStyle;

// An absolute path, so the benchmarks do not depend on the folder they are started from.
constexpr const char* kFont = "/usr/share/figlet/standard.flf";
constexpr size_t kCharacters = 100000;

// Printable ASCII in lines of 60 characters, the same text on every run.
Text MakeInput() {
    // The fixed seed repeats the same sequence. The range 33 to 126 leaves out the blank, so each
    // line is one unbroken word.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> letter(33, 126);
    Text text;
    // Every 61st character is a line break: indexes 0 to 59 are letters, 60 is the break, 61
    // starts the next line. The breaks count towards kCharacters, so 100,000 characters hold 1,639
    // of them and end in a line of 21 letters.
    for (size_t i = 0; i < kCharacters; ++i)
        text += i % 61 == 60 ? U'\n' : static_cast<char32_t>(letter(random));
    return text;
}

// The engine with the font loaded and the lettering to colour; false when the font is missing.
bool Prepare(benchmark::State& state, TBldEngine& engine, Text& lettering, TGradientStyle style,
             TGradientDirection direction) {
    // The existence check runs first, so loading is tried only on a file that is there. Either
    // failure marks the benchmark as skipped with this message.
    if (!std::filesystem::exists(kFont) || !engine.LoadFontFile(kFont)) {
        state.SkipWithError("standard.flf (package figlet) is not there");
        return false;
    }
    engine.SetColorizeText(false);
    engine.HorizontalSpring = -1;
    // Lettered once, before the caller's timed loop, so the figures cover the colouring alone.
    lettering = engine.LetterText(MakeInput(), false);
    engine.SetGradientStyle(style);
    engine.SetGradientDirection(direction);
    // The size of the lettering is shown beside the result because the rate counts input
    // characters, which are far fewer.
    state.SetLabel(std::to_string(lettering.size()) + " characters of lettering");
    return true;
}

void BM_ColouredLines(benchmark::State& state, TGradientStyle style, TGradientDirection direction) {
    TBldEngine engine;
    Text lettering;
    if (!Prepare(state, engine, lettering, style, direction)) return;
    for (auto _ : state) {
        // The result lives for one iteration, so building and freeing it are both timed.
        const lettering::TColouredText coloured = engine.ColouredLines(lettering);
        // Keeps the compiler from dropping a result that nothing else reads.
        benchmark::DoNotOptimize(coloured.data());
    }
    // The same input is coloured in each iteration, so the total is the iterations times its
    // length.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCharacters));
}

void BM_HtmlPage(benchmark::State& state, TGradientStyle style) {
    TBldEngine engine;
    Text lettering;
    // The direction is fixed here; only the style varies between the runs of this benchmark.
    if (!Prepare(state, engine, lettering, style, TGradientDirection::gdHorizontal)) return;
    for (auto _ : state) {
        const Text page = engine.MakeHtmlPage(lettering);
        benchmark::DoNotOptimize(page.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCharacters));
}

}  // namespace

// The word after the function names the run, as in BM_ColouredLines/regular, and the rest is
// passed on after the state.
BENCHMARK_CAPTURE(BM_ColouredLines, regular, TGradientStyle::gsGradientRegular,
                  TGradientDirection::gdHorizontal)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ColouredLines, rainbow2, TGradientStyle::gsRainbow2,
                  TGradientDirection::gdHorizontal)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ColouredLines, mirror_vertical, TGradientStyle::gsGradientMirror,
                  TGradientDirection::gdVertical)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HtmlPage, regular, TGradientStyle::gsGradientRegular)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HtmlPage, plain, TGradientStyle::gsNone)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
