// What the open window costs the streamer's machine: one 16 ms tick (snapshot, wizard,
// meters, spectrum, EQ and compressor displays) and the whole repaint it asks for (the
// animated background under every page), on the pages a user leaves open. Offscreen, so
// it measures our drawing, not a display server. The `frame_share` counter is the cost as
// a share of the 16 ms between ticks (printed like a time: "250ms" is a quarter).

#include "plugin/ObsFilterState.h"
#include "ui/Language.h"
#include "ui/WizardDialog.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Kelvora;

namespace {

// Live-looking meters: a few blocks of a tone through the real audio road.
void feed(ObsFilterState* state)
{
    std::vector<float> left(480), right(480);
    for (int b = 0; b < 20; ++b) {
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = 0.1f * static_cast<float>(std::sin(0.057 * static_cast<double>(b * 480 + i)));
        float* planes[2] = {left.data(), right.data()};
        processFilterBlock(*state, planes, 2, 480);
    }
}

void tickAndPaint(benchmark::State& bench, int tab)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    ObsFilterState* state = createFilterState(nullptr, 48000, 2);
    {
        WizardDialog window(nullptr, state);
        window.show();
        window.showMainPage(tab);
        feed(state);
        QPixmap frame(window.size());
        for (auto _ : bench) {
            window.onTimerTick();
            window.render(&frame);
        }
        const double frameSeconds = 0.016 * static_cast<double>(bench.iterations());
        bench.counters["frame_share"] =
            benchmark::Counter(frameSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    destroyFilterState(state);
}

void BM_WindowTickHome(benchmark::State& s) { tickAndPaint(s, 0); }
void BM_WindowTickSound(benchmark::State& s) { tickAndPaint(s, 2); }
void BM_WindowTickEffects(benchmark::State& s) { tickAndPaint(s, 3); }

} // namespace

BENCHMARK(BM_WindowTickHome)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowTickSound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowTickEffects)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
