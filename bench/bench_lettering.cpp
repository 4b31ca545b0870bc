// Font loading and lettering throughput of the engine. Letters with /usr/share/figlet/standard.flf
// when it is there (the font compare_figlet.sh uses), with a generated font of the same shape
// otherwise. Items are input characters.
#include <benchmark/benchmark.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "BldEngine.h"
#include "Text.h"

namespace {

using lettering::TBldEngine;
using lettering::Text;

constexpr const char* kStandardFont = "/usr/share/figlet/standard.flf";

// A FIGfont of height 6 with the 102 required characters, each glyph drawn with slashes,
// brackets and its own character so that the smushing rules have work to do.
std::string GeneratedFontPath() {
    static const std::string path = [] {
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / "glyfor-bench-generated.flf";
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "flf2a$ 6 5 12 15 0 0 24463 0\n";
        const auto glyph = [&out](char c) {
            const std::string d(1, c == '@' ? '#' : c);
            const std::string rows[6] = {" ___ ",         "/ " + d + " \\", "|" + d + d + d + "|",
                                         "|_" + d + "_|", "\\___/",         "  $  "};
            for (int r = 0; r < 6; ++r) out << rows[r] << (r == 5 ? "@@\n" : "@\n");
        };
        for (char c = ' '; c <= '~'; ++c) glyph(c);
        for (int i = 0; i < 7; ++i) glyph('#');
        return file.string();
    }();
    return path;
}

std::string FontPath() {
    return std::filesystem::exists(kStandardFont) ? kStandardFont : GeneratedFontPath();
}

// Printable ASCII words in lines of about 60 characters, the same text on every run.
Text MakeInput(size_t characters) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> letter(33, 126);
    std::uniform_int_distribution<int> wordLength(1, 9);
    Text text;
    text.reserve(characters);
    size_t lineLength = 0;
    while (text.size() < characters) {
        if (lineLength >= 60) {
            text += U'\n';
            lineLength = 0;
            continue;
        }
        if (lineLength > 0) {
            text += U' ';
            ++lineLength;
        }
        for (int n = wordLength(random); n > 0 && text.size() < characters; --n, ++lineLength)
            text += static_cast<char32_t>(letter(random));
    }
    text.resize(characters);
    return text;
}

void BM_LoadFont(benchmark::State& state, const std::string& path) {
    if (!std::filesystem::exists(path)) {
        state.SkipWithError("font file not found");
        return;
    }
    TBldEngine engine;
    for (auto _ : state) {
        if (!engine.LoadFontFile(path)) {
            state.SkipWithError("font does not load");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * engine.CharCount());
    state.SetLabel(std::filesystem::path(path).filename().string() + ", items = characters");
}

enum class Mode { Fitting, Smushing, VerticalOverlap };

void BM_Letter(benchmark::State& state, Mode mode) {
    TBldEngine engine;
    if (!engine.LoadFontFile(FontPath())) {
        state.SkipWithError("font does not load");
        return;
    }
    engine.SetColorizeText(false);
    switch (mode) {
        case Mode::Fitting:
            engine.HorizontalSpring = 0;
            break;
        case Mode::Smushing:
            engine.HorizontalSpring = -1;
            break;
        case Mode::VerticalOverlap:
            engine.HorizontalSpring = -1;
            engine.Fitting = false;
            engine.VerticalSpring = -1;
            break;
    }
    const Text input = MakeInput(static_cast<size_t>(state.range(0)));
    // One run untimed, so that every size is measured in a heap that already holds the memory a
    // run needs (main keeps it there).
    size_t outputSize = engine.LetterText(input, false).size();
    for (auto _ : state) {
        const Text result = engine.LetterText(input, false);
        outputSize = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    if (outputSize == 0) state.SkipWithError("lettering gave no result");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel(std::filesystem::path(FontPath()).filename().string());
}

}  // namespace

BENCHMARK_CAPTURE(BM_LoadFont, standard, std::string(kStandardFont))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadFont, generated, GeneratedFontPath())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Letter, fitting, Mode::Fitting)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Letter, smushing, Mode::Smushing)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Letter, vertical_overlap, Mode::VerticalOverlap)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // The result of 1,000,000 characters is a text of about 150 MB. glibc serves blocks that
    // large with mmap and unmaps them when they are freed, so each iteration of the largest
    // sizes would fault its memory in afresh, while the smaller sizes reuse their heap: comparing
    // sizes would then measure the kernel's page faults, which grow with the block size, not the
    // lettering. Served from the heap and never handed back, every size is measured alike, as in
    // a program that letters again and again. The first touch that a fresh process pays is in
    // what compare_figlet.sh measures.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
