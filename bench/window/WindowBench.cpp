// What the open window costs the streamer's machine.
//
// The equaliser display alone (BM_EqDisplayLiveSpectrum): one repaint under a spectrum
// that moves, as on every tick of the Sound tab, with the equaliser flat (/0) or on (/1).
//
// Per tick: one 16 ms tick (snapshot, wizard, meters, spectrum, EQ and compressor
// displays) and a whole repaint of the window (the animated background under every
// page), on the pages a user leaves open. The `frame_share` counter is the cost as a
// share of the 16 ms between ticks (printed like a time: "250ms" is a quarter).
//
// GUI-thread share (BM_GuiShare): the window left alone for a few seconds of real time,
// its own 16 ms timer running in the event loop and Qt painting only what it was asked
// to, as in the host. An audio thread feeds the instance in 10 ms blocks, as the host
// does, with silence or with a speech-like voice. `gui_cpu_pct` is the GUI thread's CPU
// time over the wall time, in percent of one core; `ui_cpu_pct` adds Qt's helper threads
// (the raster engine fills large areas on a thread pool) but not the audio thread;
// `paints_per_s` counts the window's own paint events. KELVORA_SHARE_SECONDS sets the span (5 s by default). Offscreen by
// default; under a display server (QT_QPA_PLATFORM=xcb in Xvfb) it includes handing the
// pixels to X.

#include "plugin/ObsFilterState.h"
#include "ui/Language.h"
#include "ui/WizardDialog.h"
#include "ui/widgets/EqCurveDisplay.h"

#include "WindowBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <ctime>
#include <pthread.h>
#include <thread>
#include <vector>

using namespace Kelvora;

namespace {

constexpr int kSampleRate = 48000;
constexpr int kBlockFrames = 480; // 10 ms, the host's usual block

// Live-looking meters: a few blocks of a tone through the real audio road.
void feed(ObsFilterState* state)
{
    std::vector<float> left(kBlockFrames), right(kBlockFrames);
    for (int b = 0; b < 20; ++b) {
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = 0.1f * static_cast<float>(std::sin(0.057 * static_cast<double>(b * kBlockFrames + i)));
        float* planes[2] = {left.data(), right.data()};
        processFilterBlock(*state, planes, 2, kBlockFrames);
    }
}

void tickAndPaint(benchmark::State& bench, int tab)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    ObsFilterState* state = createFilterState(nullptr, kSampleRate, 2);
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

// The Sound tab's equaliser display on its own: a spectrum that moves on every tick,
// as a voice's does, with every section off (argument 0) or under a low cut, a shelf
// and one band (1).
void BM_EqDisplayLiveSpectrum(benchmark::State& bench)
{
    EqCurveDisplay display;
    display.resize(472, 166);
    if (bench.range(0) != 0) {
        EqSettings& eq = display.eq;
        eq.enabled = eq.lowCutEnabled = eq.highShelfEnabled = true;
        eq.lowCutHz = 100.0f;
        eq.highShelfHz = 6000.0f;
        eq.highShelfGainDb = 3.0f;
        eq.notchBands[0] = {true, 300.0f, -4.0f, 1.0f};
    }
    QImage frame(display.size(), QImage::Format_ARGB32_Premultiplied);
    float bands[kSpectrumBands];
    int tick = 0;
    for (auto _ : bench) {
        for (int i = 0; i < kSpectrumBands; ++i)
            bands[i] = -30.0f - 0.5f * static_cast<float>(i)
                       + 8.0f * std::sin(0.3f * static_cast<float>(i) + 0.2f * static_cast<float>(tick));
        ++tick;
        display.setSpectrum(bands);
        display.render(&frame);
    }
}

void BM_WindowTickHome(benchmark::State& s) { tickAndPaint(s, 0); }
void BM_WindowTickSound(benchmark::State& s) { tickAndPaint(s, 2); }
void BM_WindowTickEffects(benchmark::State& s) { tickAndPaint(s, 3); }

// Three seconds of a voice, looped: a glottal buzz (harmonics falling 6 dB an octave)
// whose pitch glides between 110 and 180 Hz, shaped into syllables of about 4 a second
// with a pause every two seconds, around -20 dBFS, over a faint room noise.
std::vector<float> speechLikeVoice()
{
    std::vector<float> out(static_cast<size_t>(3 * kSampleRate));
    double phase = 0.0;
    uint32_t noise = 12345u;
    for (size_t n = 0; n < out.size(); ++n) {
        const double t = static_cast<double>(n) / kSampleRate;
        const double f0 = 145.0 + 35.0 * std::sin(2.0 * std::numbers::pi * 0.7 * t);
        phase += 2.0 * std::numbers::pi * f0 / kSampleRate;
        double buzz = 0.0;
        for (int k = 1; k <= 24; ++k)
            buzz += std::sin(k * phase) / k;
        const double syllable = std::pow(std::abs(std::sin(std::numbers::pi * 4.0 * t)), 1.5);
        const double talking = std::fmod(t, 2.0) < 1.6 ? 1.0 : 0.0;
        noise = noise * 1664525u + 1013904223u;
        const double hiss = (static_cast<double>(noise >> 8) / 8388608.0 - 1.0) * 0.001;
        out[n] = static_cast<float>(0.06 * buzz * syllable * talking + hiss);
    }
    return out;
}

// The host's audio thread: a block every 10 ms of wall time.
class AudioFeeder {
public:
    AudioFeeder(ObsFilterState* state, std::vector<float> source)
        : state_(state), source_(std::move(source)), thread_([this] { run(); })
    {
    }
    ~AudioFeeder()
    {
        stop_ = true;
        thread_.join();
    }
    AudioFeeder(const AudioFeeder&) = delete;
    AudioFeeder& operator=(const AudioFeeder&) = delete;

    double cpuSeconds()
    {
        clockid_t clock{};
        timespec ts{};
        if (pthread_getcpuclockid(thread_.native_handle(), &clock) != 0 || clock_gettime(clock, &ts) != 0)
            return 0.0;
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }

private:
    void run()
    {
        std::vector<float> left(kBlockFrames), right(kBlockFrames);
        size_t at = 0;
        auto next = std::chrono::steady_clock::now();
        while (!stop_) {
            for (size_t i = 0; i < left.size(); ++i) {
                left[i] = right[i] = source_[at];
                at = (at + 1) % source_.size();
            }
            float* planes[2] = {left.data(), right.data()};
            processFilterBlock(*state_, planes, 2, kBlockFrames);
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
    }

    ObsFilterState* state_;
    std::vector<float> source_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class CountingWindow : public WizardDialog {
public:
    using WizardDialog::WizardDialog;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        WizardDialog::paintEvent(event);
    }
};

double cpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void runEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

enum class Shown { Home, Sound, Effects, Hidden };
enum class Voice { Silence, Speech };

void BM_GuiShare(benchmark::State& bench, Shown shown, Voice voice)
{
    const double seconds = qEnvironmentVariableIsSet("KELVORA_SHARE_SECONDS")
                               ? qEnvironmentVariable("KELVORA_SHARE_SECONDS").toDouble()
                               : 5.0;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    ObsFilterState* state = createFilterState(nullptr, kSampleRate, 2);
    {
        AudioFeeder feeder(state, voice == Voice::Speech ? speechLikeVoice()
                                                         : std::vector<float>(kBlockFrames, 0.0f));
        CountingWindow window(nullptr, state);
        window.show();
        window.showMainPage(shown == Shown::Sound ? 2 : shown == Shown::Effects ? 3 : 0);
        // The first frames lay out, load fonts and fill caches: not what an open window costs.
        runEventLoop(700);
        if (shown == Shown::Hidden) {
            window.hide();
            runEventLoop(200);
        }
        for (auto _ : bench) {
            window.paints = 0;
            QElapsedTimer wall;
            wall.start();
            const double gui0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            const double all0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - feeder.cpuSeconds();
            runEventLoop(static_cast<int>(seconds * 1000.0));
            const double gui = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - gui0;
            const double all = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - feeder.cpuSeconds() - all0;
            const double elapsed = static_cast<double>(wall.nsecsElapsed()) * 1e-9;
            bench.SetIterationTime(gui);
            bench.counters["gui_cpu_pct"] = 100.0 * gui / elapsed;
            bench.counters["ui_cpu_pct"] = 100.0 * all / elapsed;
            bench.counters["paints_per_s"] = window.paints / elapsed;
        }
    }
    destroyFilterState(state);
}

} // namespace

BENCHMARK(BM_EqDisplayLiveSpectrum)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowTickHome)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowTickSound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowTickEffects)->Unit(benchmark::kMillisecond);

// The time column is the GUI thread's CPU time over the whole span.
#define KELVORA_SHARE(name, shown, voice)                                                     \
    BENCHMARK_CAPTURE(BM_GuiShare, name, shown, voice)                                           \
        ->Iterations(1)                                                                       \
        ->UseManualTime()                                                                     \
        ->Unit(benchmark::kMillisecond)
KELVORA_SHARE(home_silence, Shown::Home, Voice::Silence);
KELVORA_SHARE(home_speech, Shown::Home, Voice::Speech);
KELVORA_SHARE(sound_silence, Shown::Sound, Voice::Silence);
KELVORA_SHARE(sound_speech, Shown::Sound, Voice::Speech);
KELVORA_SHARE(effects_silence, Shown::Effects, Voice::Silence);
KELVORA_SHARE(effects_speech, Shown::Effects, Voice::Speech);
KELVORA_SHARE(hidden_silence, Shown::Hidden, Voice::Silence);
KELVORA_SHARE(hidden_speech, Shown::Hidden, Voice::Speech);

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv);
}
