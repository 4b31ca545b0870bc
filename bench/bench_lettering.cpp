// Font loading and lettering throughput of the engine. Letters with /usr/share/figlet/standard.flf
// when it is there (the font compare_figlet.sh uses), with a generated font of the same shape
// otherwise. Items are input characters.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "BldEngine.h"
#include "Text.h"
#include "BenchInput.h"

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

using bench::MakeInput;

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

// The three horizontal modes glyfor-letter is compared with figlet in, and vertical overlap.
enum class Mode { Smushing, Kerning, FullWidth, VerticalOverlap };

bool Prepare(benchmark::State& state, TBldEngine& engine, Mode mode) {
    if (!engine.LoadFontFile(FontPath())) {
        state.SkipWithError("font does not load");
        return false;
    }
    engine.SetColorizeText(false);
    engine.LetteringThreads = static_cast<int>(state.range(1));
    switch (mode) {
        case Mode::Smushing:
            engine.HorizontalSpring = -1;
            break;
        case Mode::Kerning:
            engine.Kerning = true;
            break;
        case Mode::FullWidth:
            engine.FullWidth = true;
            break;
        case Mode::VerticalOverlap:
            engine.HorizontalSpring = -1;
            engine.Fitting = false;
            engine.VerticalSpring = -1;
            break;
    }
    return true;
}

// The whole result as one text, as the window gets it (LetterText).
void BM_Letter(benchmark::State& state, Mode mode) {
    TBldEngine engine;
    if (!Prepare(state, engine, mode)) return;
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

// Rows streamed to a sink that only counts them, as glyfor-letter letters (StreamCodes, which
// reads the text twice: the rows are padded to the widest row of the whole text).
class CountingSink : public lettering::TRowSink {
public:
    bool PutRow(const lettering::TFinishedRow& row) override {
        bytes += row.Indent + row.Cells.size() + row.Padding + 1;
        return true;
    }
    size_t bytes = 0;
};

void BM_Stream(benchmark::State& state, Mode mode) {
    TBldEngine engine;
    if (!Prepare(state, engine, mode)) return;
    const std::string input = lettering::EncodeUtf8(MakeInput(static_cast<size_t>(state.range(0))));
    size_t outputSize = 0;
    for (auto _ : state) {
        CountingSink sink;
        lettering::TUtf8TextSource source(input, engine.FFontValues.Hardblank);
        if (engine.StreamCodes(source, sink) != lettering::TRunStatus::Done) {
            state.SkipWithError("lettering failed");
            return;
        }
        outputSize = sink.bytes;
    }
    if (outputSize == 0) state.SkipWithError("lettering gave no result");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel(std::filesystem::path(FontPath()).filename().string());
}

}  // namespace

BENCHMARK_CAPTURE(BM_LoadFont, standard, std::string(kStandardFont))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadFont, generated, GeneratedFontPath())->Unit(benchmark::kMillisecond);

namespace {

// Each lettering benchmark in each mode, for 10,000 input characters and each tenfold more up to
// largest (the ratio of neighbouring times is the engine's growth per tenfold input), on one
// thread and on up to two.
void RegisterModes(const std::string& name, void (*run)(benchmark::State&, Mode), int64_t largest) {
    const std::pair<const char*, Mode> modes[] = {{"smushing", Mode::Smushing},
                                                  {"kerning", Mode::Kerning},
                                                  {"full_width", Mode::FullWidth},
                                                  {"vertical_overlap", Mode::VerticalOverlap}};
    for (const auto& [label, mode] : modes)
        benchmark::RegisterBenchmark((name + "/" + label).c_str(), run, mode)
            ->ArgsProduct({benchmark::CreateRange(10000, largest, 10), {1, 2}})
            ->ArgNames({"chars", "threads"})
            // Wall-clock time: with threads:2 a large text is lettered on two threads.
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
}

}  // namespace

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
    // The whole result of 10,000,000 characters would be a text of 1.5 GB: the whole result is
    // measured up to 1,000,000, the stream, whose memory does not grow with the text, up to
    // 10,000,000.
    RegisterModes("BM_Letter", BM_Letter, 1000000);
    RegisterModes("BM_Stream", BM_Stream, 10000000);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
