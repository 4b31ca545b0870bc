// The window's output. Two kinds of measure, run offscreen:
//
// - google-benchmark items (the default): colouring a lettered text (the engine's runs of
//   colour), building the output document with them and showing it in the output control, first
//   screen drawn. Items are characters of the lettered text.
// - `--window-run CHARACTERS plain|rainbow1`: one run as the window makes it, in a process of
//   its own so that its peak memory is its own: CHARACTERS of text (words in lines of about 60
//   characters) lettered with /usr/share/figlet/standard.flf (or a generated font where it is
//   missing), coloured or not, shown in the output control and its first screen drawn. Prints the
//   wall time, the rows and characters shown, and the process's peak resident memory; then the
//   same for saving the output as an HTML page and as RTF.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "AppContext.h"
#include "BldEdit.h"
#include "LetteringJob.h"
#include "OutputFiles.h"
#include "BenchInput.h"

namespace {

// A lettering-like block: lines of 100 columns of slashes, bars and blanks.
lettering::Text MakeLettering(size_t characters) {
    const lettering::Text row = U" _  /_/  |__|  \\_\\  ";
    lettering::Text text;
    text.reserve(characters + characters / 100 * 2);
    while (text.size() < characters) {
        for (int i = 0; i < 5; ++i) text += row;
        text += U"\r\n";
    }
    return text;
}

void ColourAndShow(benchmark::State& state, lettering::TGradientStyle style) {
    const auto characters = static_cast<size_t>(state.range(0));
    TLetteringJob job;
    auto engine = std::make_shared<lettering::TBldEngine>();
    engine->SetColorizeText(true);
    engine->SetLetterize(true);
    engine->SetGradientStyle(style);
    job.Engine = engine;
    job.Source = TLetteringJob::TSource::Picture;
    job.Colour = true;
    job.Text = MakeLettering(characters);
    TBldEdit output;
    output.resize(800, 600);
    output.show();
    for (auto _ : state) {
        TRunControl control;
        TRunOutcome outcome = job.Run(control);
        output.ShowOutputDocument(std::move(outcome.Document));
        output.viewport()->repaint();
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(job.Text.size()));
}

void BM_ColourRegularGradient(benchmark::State& state) {
    ColourAndShow(state, lettering::TGradientStyle::gsGradientRegular);
}
void BM_ColourRainbowAtRandom(benchmark::State& state) {
    ColourAndShow(state, lettering::TGradientStyle::gsRainbow2);
}

BENCHMARK(BM_ColourRegularGradient)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourRainbowAtRandom)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

constexpr const char* StandardFont = "/usr/share/figlet/standard.flf";

// A FIGfont of height 6 with the required characters, for machines without figlet's fonts.
std::string GeneratedFont() {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "glyfor-bench-window.flf";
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
}

using bench::MakeInput;

int WindowRun(size_t characters, bool coloured) {
    auto engine = std::make_shared<lettering::TBldEngine>();
    const std::string font =
        std::filesystem::exists(StandardFont) ? std::string(StandardFont) : GeneratedFont();
    if (!engine->LoadFontFile(font)) {
        std::fprintf(stderr, "cannot load %s\n", font.c_str());
        return 1;
    }
    engine->SetLetterize(true);
    if (coloured) {
        engine->SetColorizeText(true);
        engine->SetGradientStyle(lettering::TGradientStyle::gsRainbow1);
    }
    TBldEdit output;
    output.resize(1000, 700);
    output.show();
    QCoreApplication::processEvents();

    TLetteringJob job;
    job.Engine = engine;
    job.Source = TLetteringJob::TSource::Text;
    job.Colour = coloured;
    job.Text = MakeInput(characters);
    QElapsedTimer wall;
    wall.start();
    TRunControl control;
    TRunOutcome outcome = job.Run(control);
    if (!outcome.Document) {
        std::fprintf(stderr, "lettering failed: %s\n", qPrintable(outcome.Failure));
        return 1;
    }
    job.Text.clear();
    job.Text.shrink_to_fit();
    output.ShowOutputDocument(std::move(outcome.Document));
    output.viewport()->repaint();
    QCoreApplication::processEvents();
    const qint64 elapsed = wall.elapsed();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%zu characters, %s: %.2f s wall, %lld rows, %lld characters shown, peak %.0f MiB\n",
                characters, coloured ? "rainbow1" : "plain", elapsed / 1000.0,
                static_cast<long long>(output.Document().RowCount()),
                static_cast<long long>(output.Document().CharacterCount()),
                usage.ru_maxrss / 1024.0);
    // Then the output saved as an HTML page and as RTF, as the window saves them.
    for (const bool html : {true, false}) {
        const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                           (html ? "glyfor-bench-window.html" : "glyfor-bench-window.rtf");
        wall.restart();
        SaveOutputFile(QString::fromStdString(file.string()), [&](const TByteSink& sink) {
            return html ? WriteOutputHtml(output.Document(), engine->FHtmlPage,
                                          QStringLiteral("Glyfor Classic"), sink)
                        : WriteOutputRtf(output.Document(), output.FontName(), output.FontSize(),
                                         output.FontBold(), sink);
        }, TMessageTexts());
        const qint64 saving = wall.elapsed();
        getrusage(RUSAGE_SELF, &usage);
        std::printf("saved as %s: %.2f s wall, %.0f MB, peak %.0f MiB\n", html ? "HTML page" : "RTF",
                    saving / 1000.0, std::filesystem::file_size(file) / 1e6,
                    usage.ru_maxrss / 1024.0);
        std::filesystem::remove(file);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--window-run") == 0)
        return WindowRun(std::stoull(argv[2]), argc >= 4 && std::strcmp(argv[3], "rainbow1") == 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
