// A whole guided diagnosis on synthetic voice through the real analyser: 48 kHz stereo
// audio, a snapshot every 16 ms of audio while the wizard controller ticks, then the
// evaluation and the recommended preset.

#include "audio/AudioAnalyzer.h"
#include "audio/Db.h"
#include "audio/Gate.h"
#include "diagnosis/DiagnosisCapture.h"
#include "diagnosis/Evaluate.h"
#include "diagnosis/RecommendedPreset.h"
#include "diagnosis/WizardFlow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Kelvora;

namespace {

constexpr double kRate = 48000.0;
constexpr int kTickFrames = 768; // 16 ms
constexpr double kTick = kTickFrames / kRate;
constexpr double kPi = 3.14159265358979323846;

// A talker in a quiet room. Every call to next() gives one tick of stereo audio; what it
// holds depends on what the talker is doing.
class Talker {
public:
    enum class Doing { Quiet, Speaking, Popping };

    void set(Doing d, float speechRmsDb)
    {
        doing_ = d;
        // The harmonic stack's mean square is about 1, so this is the level of a syllable.
        speechGain_ = dbToLinear(speechRmsDb);
    }

    // Appends one tick to `left` and `right`.
    void next(std::vector<float>& left, std::vector<float>& right)
    {
        left.resize(kTickFrames);
        right.resize(kTickFrames);
        for (int i = 0; i < kTickFrames; ++i, ++n_) {
            const double t = static_cast<double>(n_) / kRate;
            float s = static_cast<float>(noise_(rng_)) * kRoomNoise;
            if (doing_ == Doing::Speaking)
                s += speechGain_ * syllable(t) * voice(t);
            else if (doing_ == Doing::Popping)
                s += plosive(t);
            left[static_cast<size_t>(i)] = s;
            right[static_cast<size_t>(i)] = s * 0.98f;
        }
    }

private:
    // Room noise: Gaussian at about -66 dBFS RMS.
    static constexpr float kRoomNoise = 0.0005f;

    // Four syllables a second: 30 ms onset, 140 ms held, 30 ms decay, 50 ms pause.
    static float syllable(double t)
    {
        const double p = std::fmod(t, 0.25);
        if (p < 0.03)
            return static_cast<float>(p / 0.03);
        if (p < 0.17)
            return 1.0f;
        if (p < 0.2)
            return static_cast<float>((0.2 - p) / 0.03);
        return 0.0f;
    }

    // A voiced sound: 140 Hz with slow vibrato and harmonics falling about 3 dB per octave,
    // normalised to a mean square of about 1.
    float voice(double t)
    {
        const double f0 = 140.0 + 6.0 * std::sin(2.0 * kPi * 5.0 * t);
        phase_ += 2.0 * kPi * f0 / kRate;
        double v = 0.0;
        for (int h = 1; h <= 24; ++h)
            v += std::sin(h * phase_ + kHarmonicPhase[h % 8]) / std::sqrt(static_cast<double>(h));
        return static_cast<float>(v * kVoiceNorm);
    }
    static constexpr double kVoiceNorm = 0.728; // 1 / sqrt(sum of 1/(2h)) over 24 harmonics
    // Spread phases keep the waveform from being one sharp pulse per period, as in a voice.
    static constexpr double kHarmonicPhase[8] = {0.0, 2.1, 4.4, 1.3, 5.6, 3.0, 0.7, 3.9};

    // "pa pa pa": every 0.5 s a burst of breath on the capsule (a low thump near full
    // scale, decaying in 30 ms), then the vowel.
    float plosive(double t)
    {
        const double p = std::fmod(t, 0.5);
        float s = 0.0f;
        if (p < 0.06)
            s += 0.89f * static_cast<float>(std::exp(-p / 0.012) * std::sin(2.0 * kPi * 60.0 * p + 0.5 * kPi));
        if (p > 0.04 && p < 0.3)
            s += dbToLinear(-24.0f) * voice(t);
        return s;
    }

    Doing doing_ = Doing::Quiet;
    float speechGain_ = 0.0f;
    long n_ = 0;
    double phase_ = 0.0;
    std::mt19937 rng_{7};
    std::normal_distribution<double> noise_{0.0, 1.0};
};

struct StepPlan {
    Talker::Doing doing;
    float levelDb; // speech RMS while speaking
};

class RealSignalDiagnosis : public ::testing::Test {
protected:
    void SetUp() override { analyzer->prepare(kRate); }

    // One UI tick: 16 ms of audio through the analyser, a snapshot, the controller.
    void tick()
    {
        talker.next(left, right);
        if (recordSoft)
            softAudio.insert(softAudio.end(), left.begin(), left.end());
        for (int done = 0; done < kTickFrames; done += kHostBlock) {
            float* planes[2] = {left.data() + done, right.data() + done};
            analyzer->feed(planes, 2, kHostBlock);
        }
        flow.tick(kTick, analyzer->snapshot());
    }

    void tickWhile(WizardMode m)
    {
        for (int guard = 0; flow.currentMode() == m && guard < 10000; ++guard)
            tick();
    }

    // The user reads the prompt for a moment, presses start, keeps quiet through the
    // countdown, then does what the step asks until it is done, and goes on.
    void runStep(const StepPlan& plan, bool keepSoft)
    {
        talker.set(Talker::Doing::Quiet, 0.0f);
        for (int i = 0; i < 30; ++i)
            tick();
        flow.start();
        tickWhile(WizardMode::Countdown);
        talker.set(plan.doing, plan.levelDb);
        recordSoft = keepSoft;
        tickWhile(WizardMode::Measuring);
        recordSoft = false;
        ASSERT_EQ(flow.currentMode(), WizardMode::StepDone);
        flow.next();
    }

    static constexpr int kHostBlock = 384; // two host blocks per tick

    std::unique_ptr<AudioAnalyzer> analyzer = std::make_unique<AudioAnalyzer>();
    DiagnosisCapture capture;
    WizardFlow flow{&capture};
    Talker talker;
    std::vector<float> left, right;
    bool recordSoft = false;
    std::vector<float> softAudio;
};

// Energy kept by a gate after the input gain, in dB (0 = all of it).
float gatedLossDb(const std::vector<float>& audio, float inputGainDb, const GateSettings& gate)
{
    std::vector<float> a = audio;
    const float g = dbToLinear(inputGainDb);
    for (float& s : a)
        s *= g;
    std::vector<float> b = a;
    Gate unit;
    unit.prepare(kRate);
    for (size_t at = 0; at < b.size(); at += 256) {
        const int n = static_cast<int>(std::min<size_t>(256, b.size() - at));
        float* planes[2] = {b.data() + at, b.data() + at};
        unit.process(planes, 1, n, gate);
    }
    double in = 0.0, out = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        in += static_cast<double>(a[i]) * a[i];
        out += static_cast<double>(b[i]) * b[i];
    }
    return static_cast<float>(10.0 * std::log10(out / in));
}

} // namespace

TEST_F(RealSignalDiagnosis, RatesAVoiceAndRecommendsAGateThatLetsSoftSpeechThrough)
{
    DiagnosisResult result;
    int analyses = 0;
    flow.onAnalyze = [&] {
        ++analyses;
        const DiagnosisCapture copy = capture; // what the window hands its background task
        result = DiagnosisEvaluator{}.evaluate(copy);
    };

    flow.selectMicType(static_cast<int>(MicType::Condenser));
    const StepPlan plan[] = {
        {Talker::Doing::Speaking, -27.0f}, // normal
        {Talker::Doing::Speaking, -17.0f}, // loud
        {Talker::Doing::Speaking, -37.0f}, // soft
        {Talker::Doing::Popping, 0.0f},
        {Talker::Doing::Quiet, 0.0f}, // silence
    };
    for (int step = 0; step < 5; ++step) {
        runStep(plan[step], step == 2);
        if (HasFatalFailure())
            return;
    }
    ASSERT_EQ(analyses, 1);
    ASSERT_EQ(flow.currentMode(), WizardMode::Analyzing);
    flow.onResult(result);
    ASSERT_EQ(flow.currentMode(), WizardMode::Result);

    // About 190 snapshots per 3-second step, 125 for the 2-second plosive step.
    for (int s = 1; s <= 5; ++s)
        EXPECT_NEAR(static_cast<double>(capture.framesOfStep(s).size()), s == 4 ? 125.0 : 188.0, 1.0) << s;

    auto item = [&](const char* key) {
        for (const auto& i : result.items)
            if (i.key == key)
                return i;
        ADD_FAILURE() << key;
        return DiagnosisItem{};
    };
    const auto clipping = item("clipping"), volume = item("volume"), noise = item("noise"),
               distance = item("distance"), dynamics = item("dynamics"), pop = item("pop");
    EXPECT_EQ(clipping.status, ItemStatus::OK) << clipping.valueDb;
    EXPECT_EQ(volume.status, ItemStatus::OK) << volume.valueDb;
    EXPECT_NEAR(volume.valueDb, -27.0f, 1.5f);
    EXPECT_EQ(noise.status, ItemStatus::OK) << noise.valueDb;
    EXPECT_NEAR(noise.valueDb, -66.0f, 3.0f);
    EXPECT_EQ(distance.status, ItemStatus::OK) << distance.valueDb;
    EXPECT_EQ(dynamics.status, ItemStatus::OK) << dynamics.valueDb;
    EXPECT_NEAR(dynamics.valueDb, 20.0f, 2.5f);
    EXPECT_NE(pop.status, ItemStatus::OK) << pop.valueDb; // the bursts stand well above speech peaks
    EXPECT_GT(pop.valueDb, 12.0f);
    EXPECT_EQ(result.micType, MicType::Condenser);
    EXPECT_TRUE(result.valid);
    EXPECT_EQ(result.overall, ItemStatus::Caution);
    // White room noise spreads thin over the upper bands; the lowest bands hold no bin.
    EXPECT_GT(*std::max_element(result.noiseSpectrum.begin(), result.noiseSpectrum.end()), -95.0f);
    EXPECT_LT(*std::max_element(result.noiseSpectrum.begin(), result.noiseSpectrum.end()), -80.0f);

    // The trap: the silence step's peak hold still carries the last plosive.
    const StepSummary& quiet = result.silenceSummary;
    EXPECT_GT(quiet.maxPeakDb, -30.0f) << "the test no longer shows the plosive tail";
    EXPECT_LT(roomNoiseReferenceDb(quiet), -45.0f);

    const EffectPreset p = makeRecommendedPreset(result, false);
    EXPECT_EQ(p.name, "配信最適化プリセット");
    // Speech a little under the target, but raising it would lift the room noise into the gate.
    EXPECT_FLOAT_EQ(p.inputGainDb, 0.0f);
    EXPECT_TRUE(p.gate.enabled);
    EXPECT_LT(p.gate.thresholdDb, -45.0f);
    EXPECT_GT(p.gate.thresholdDb, -60.0f);
    EXPECT_TRUE(p.comp.enabled);
    EXPECT_NEAR(p.comp.thresholdDb, volume.valueDb + 6.0f, 1e-4f);
    EXPECT_NEAR(p.comp.makeupGainDb, -23.5f - volume.valueDb, 1e-4f);
    EXPECT_FLOAT_EQ(p.limiter.ceilingDb, -2.0f);
    EXPECT_FALSE(p.ambientNoise.enabled); // the room is quiet; its profile is still learned
    EXPECT_EQ(p.ambientNoise.noiseProfile, result.noiseSpectrum);
    EXPECT_FALSE(p.aiNoise.enabled);
    EXPECT_EQ(p.description, "環境ノイズをゲートでカット、声を5バンドEQで整えたよ、声の強弱をコンプで均した、ピーク抑制ON！");

    // The recommended gate keeps the soft voice; a gate set from the raw peak hold would
    // have cut most of it.
    ASSERT_FALSE(softAudio.empty());
    EXPECT_GT(gatedLossDb(softAudio, p.inputGainDb, p.gate), -1.0f);
    GateSettings fromRawPeak = p.gate;
    fromRawPeak.thresholdDb = std::clamp(std::clamp(quiet.maxPeakDb + 5.0f, -70.0f, -15.0f), -80.0f, -20.0f);
    EXPECT_LT(gatedLossDb(softAudio, p.inputGainDb, fromRawPeak), -10.0f);
}
