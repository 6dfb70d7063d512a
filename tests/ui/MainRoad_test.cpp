// The main road the way a user walks it: a filter instance hears a voice (espeak-ng)
// over a room-noise bed, fed through the real audio road at the host's pace from its own
// thread, while the window's wizard is clicked through every step; the results page
// shows the six ratings, and "Apply" switches the sound-quality chain on with the
// recommended preset, which audibly changes what leaves the filter.

#include "WindowTestSupport.h"

#include "diagnosis/RecommendedPreset.h"
#include "support/Signals.h"
#include "ui/Language.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 480; // 10 ms, as the host hands them

// A mono 16-bit WAV from espeak-ng, resampled linearly to 48 kHz; empty without espeak-ng.
std::vector<float> speak(const QString& text, const QString& folder)
{
    const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    if (espeak.isEmpty())
        return {};
    const QString wav = folder + QStringLiteral("/speech.wav");
    QProcess process;
    process.start(espeak, {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"), QStringLiteral("150"),
                           QStringLiteral("-w"), wav, text});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    QFile file(wav);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The canonical 44-byte header: format at 20, rate at 24, bits at 34, data from 44.
    if (bytes.size() < 44)
        return {};
    uint32_t sourceRate = 0;
    std::memcpy(&sourceRate, bytes.constData() + 24, 4);
    const auto* pcm = reinterpret_cast<const int16_t*>(bytes.constData() + 44);
    const size_t n = static_cast<size_t>(bytes.size() - 44) / 2;
    if (sourceRate == 0 || n == 0)
        return {};
    const double step = static_cast<double>(sourceRate) / kRate;
    std::vector<float> out(static_cast<size_t>(static_cast<double>(n - 1) / step));
    for (size_t i = 0; i < out.size(); ++i) {
        const double at = static_cast<double>(i) * step;
        const auto k = static_cast<size_t>(at);
        const double f = at - static_cast<double>(k);
        out[i] = static_cast<float>(((1.0 - f) * pcm[k] + f * pcm[k + 1]) / 32768.0);
    }
    return out;
}

// Scales a voice so that its speaking parts sit at the given level, dBFS RMS.
std::vector<float> atLevel(std::vector<float> voice, double levelDb)
{
    double sum = 0.0;
    size_t active = 0;
    for (float s : voice) {
        if (std::fabs(s) > 0.01f) {
            sum += static_cast<double>(s) * s;
            ++active;
        }
    }
    const double rmsNow = active ? std::sqrt(sum / static_cast<double>(active)) : 1.0;
    const auto gain = static_cast<float>(std::pow(10.0, levelDb / 20.0) / rmsNow);
    for (float& s : voice)
        s *= gain;
    return voice;
}

// What the microphone hears in each wizard step: the five recorded steps, then, after
// the run, speech with pauses for the measurement.
enum Scene : int { Quiet = 0, Normal, Loud, Soft, Plosive };

struct Microphone {
    std::array<std::vector<float>, 5> scenes;
    std::vector<float> noiseBed;
    std::atomic<int> scene{Quiet};
    std::atomic<bool> running{true};
    size_t position = 0;

    // One block of the current scene over the noise bed, looping.
    void fill(float* out, int frames)
    {
        const std::vector<float>& voice = scenes[static_cast<size_t>(scene.load())];
        for (int i = 0; i < frames; ++i, ++position) {
            const float v = voice.empty() ? 0.0f : voice[position % voice.size()];
            out[i] = v + noiseBed[position % noiseBed.size()];
        }
    }
};

// Runs blocks through the filter at the host's pace until told to stop.
void hostAudioThread(ObsFilterState* state, Microphone* mic)
{
    std::vector<float> left(kBlock), right(kBlock);
    auto next = std::chrono::steady_clock::now();
    while (mic->running.load()) {
        mic->fill(left.data(), kBlock);
        right = left;
        float* planes[2] = {left.data(), right.data()};
        processFilterBlock(*state, planes, 2, kBlock);
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
    }
}

QPushButton* buttonWithText(QWidget* root, const QString& text)
{
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        if (b->text() == text && b->isVisible())
            return b;
    }
    return nullptr;
}

// Lets the window's own timer tick until the condition holds or the time is up.
template <class Condition>
bool waitFor(Condition condition, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace

TEST(MainRoad, DiagnosisWithSpeechThenApplyChangesTheProcessedSound)
{
    TempDir audioFolder;
    std::vector<float> voice = speak(
        QStringLiteral("Hello everyone, welcome back to the stream. Today we are going to play something new, "
                       "so grab a drink and stay a while."),
        QString::fromStdString(audioFolder.str()));
    if (voice.empty())
        GTEST_SKIP() << "espeak-ng is not installed";
    std::vector<float> pops = speak(QStringLiteral("pa pa pa, pa pa pa, pa pa pa"), QString::fromStdString(audioFolder.str()));
    ASSERT_FALSE(pops.empty());

    Microphone mic;
    // A quiet, broadband room: fan and air at about -68 dBFS RMS, far enough under the soft
    // voice for the recommended gate (a room close to the soft voice gets no gate).
    mic.noiseBed = whiteNoise(0.0007, kRate * 3, 7);
    mic.scenes[Normal] = atLevel(voice, -22.0);
    mic.scenes[Loud] = atLevel(voice, -10.0);
    mic.scenes[Soft] = atLevel(voice, -36.0);
    mic.scenes[Plosive] = atLevel(pops, -12.0);

    setLanguage("en");
    Instance instance;
    WizardDialog window(nullptr, instance.state); // on its real 16 ms clock
    window.show();
    std::thread host(hostAudioThread, instance.state, &mic);
    // Also when a check below gives up early.
    struct StopHost {
        Microphone& mic;
        std::thread& host;
        ~StopHost()
        {
            mic.running = false;
            if (host.joinable())
                host.join();
        }
    } stopHost{mic, host};

    // Home: start the diagnosis.
    QPushButton* start = buttonWithText(&window, QStringLiteral("🔎 Start Diagnosis"));
    ASSERT_TRUE(start);
    start->click();
    ASSERT_EQ(window.currentMainPage(), 1);
    EXPECT_FALSE(instance.state->effectChain.chainOn.load()); // measured untreated

    QPushButton* dynamic = nullptr;
    ASSERT_TRUE(waitFor([&] { return (dynamic = buttonWithText(&window, QStringLiteral("🎵 Dynamic"))); }, 5));
    dynamic->click();

    const Scene steps[] = {Normal, Loud, Soft, Plosive, Quiet};
    for (Scene scene : steps) {
        QPushButton* go = nullptr;
        ASSERT_TRUE(waitFor([&] { return (go = buttonWithText(&window, QStringLiteral("Start"))); }, 5)) << scene;
        mic.scene = scene;
        go->click();
        QPushButton* next = nullptr;
        ASSERT_TRUE(waitFor([&] { return (next = buttonWithText(&window, QStringLiteral("Next"))); }, 15)) << scene;
        mic.scene = Quiet;
        next->click();
    }

    // The evaluation runs in the background; the results tab follows.
    ASSERT_TRUE(waitFor([&] { return window.currentMainPage() == 0 && window.currentTab() == 1; }, 15));
    ASSERT_TRUE(window.lastDiagnosis());
    const DiagnosisResult result = *window.lastDiagnosis();
    EXPECT_TRUE(result.valid);
    EXPECT_EQ(result.items.size(), 6u);
    EXPECT_EQ(window.resultsContent->findChildren<QWidget*>(QStringLiteral("adviceCard")).size(), 6);
    // The voice was heard at the levels it was given.
    EXPECT_NEAR(result.speechSummary.medianLevelDb, -24.0, 8.0);
    EXPECT_LT(result.silenceSummary.medianLevelDb, -55.0f);
    EXPECT_TRUE(instance.state->effectChain.chainOn.load()); // back on after the run

    // Apply: the recommended preset reaches the chain, active.
    mic.running = false;
    host.join();
    const std::vector<float> probe = [&] {
        std::vector<float> p(static_cast<size_t>(kRate) * 2);
        mic.scene = Normal;
        mic.fill(p.data(), kRate);
        mic.scene = Quiet;
        mic.fill(p.data() + kRate, kRate);
        return p;
    }();
    window.applyButton->click();
    EXPECT_EQ(window.currentTab(), 2);
    const EffectPreset applied = instance.state->effectChain.preset();
    const EffectPreset expected = makeRecommendedPreset(result, false, false);
    EXPECT_TRUE(applied.active);
    EXPECT_TRUE(instance.state->effectChain.chainOn.load());
    EXPECT_TRUE(applied.gate.enabled);
    EXPECT_FLOAT_EQ(applied.gate.thresholdDb, expected.gate.thresholdDb);
    EXPECT_FLOAT_EQ(applied.inputGainDb, expected.inputGainDb);
    // No neural filter runs here: the recommendation is the one made for that.
    EXPECT_EQ(applied.aiNoise.enabled, expected.aiNoise.enabled);
    EXPECT_EQ(applied.ambientNoise.enabled, expected.ambientNoise.enabled);

    // The room noise between words is gated away; the voice still comes through.
    std::vector<float> left = probe, right = probe;
    for (size_t at = 0; at < left.size(); at += kBlock) {
        float* planes[2] = {left.data() + at, right.data() + at};
        processFilterBlock(*instance.state, planes, 2, kBlock);
    }
    const auto segment = [](const std::vector<float>& v, size_t from, size_t n) {
        return std::vector<float>(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(from + n));
    };
    const double noiseIn = rmsDb(segment(probe, kRate + kRate / 2, kRate / 2));
    const double noiseOut = rmsDb(segment(left, kRate + kRate / 2, kRate / 2));
    const double voiceIn = rmsDb(segment(probe, kRate / 4, kRate / 2));
    const double voiceOut = rmsDb(segment(left, kRate / 4, kRate / 2));
    EXPECT_LT(noiseOut, noiseIn - 20.0) << "noise in " << noiseIn << " out " << noiseOut;
    EXPECT_GT(voiceOut, voiceIn - 12.0) << "voice in " << voiceIn << " out " << voiceOut;
    setLanguage(g_languageAtStart);
}
