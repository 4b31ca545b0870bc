// The window's coloured output: colouring a lettered text (the engine's runs of colour), building
// the output document with them and showing it in the output control, first screen drawn. Items
// are characters of the lettered text. Runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTextDocument>
#include <memory>

#include "BldEdit.h"
#include "LetteringJob.h"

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

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
