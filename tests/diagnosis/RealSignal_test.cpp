// Whole guided diagnoses on synthetic voice through the real analyser: 48 kHz stereo
// audio, a snapshot every 16 ms of audio while the wizard controller ticks, then the
// evaluation and the recommended preset, which is run through the real sound-quality
// chain on the very audio it was measured from.

#include "audio/AudioAnalyzer.h"
#include "audio/Db.h"
#include "audio/EffectChain.h"
#include "audio/Gate.h"
#include "audio/SpectralDenoiser.h"
#include "diagnosis/DiagnosisCapture.h"
#include "diagnosis/Evaluate.h"
#include "diagnosis/RecommendedPreset.h"
#include "diagnosis/WizardFlow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// What the room's steady noise sounds like: white, or falling 3 dB per octave as the hum
// of fans, air conditioning and a microphone's own hiss mostly do.
enum class RoomNoise { White, Pink };

// A talker in a room with steady broadband noise. Every call to next() gives one tick of
// stereo audio; what it holds depends on what the talker is doing.
class Talker {
public:
    enum class Doing { Quiet, Speaking, Popping };

    explicit Talker(float roomNoiseRmsDb, RoomNoise colour = RoomNoise::White)
        : roomNoise_(dbToLinear(roomNoiseRmsDb)), colour_(colour)
    {
    }

    void set(Doing d, float speechRmsDb)
    {
        doing_ = d;
        // The harmonic stack's mean square is about 1, so this is the level of a syllable.
        speechGain_ = dbToLinear(speechRmsDb);
    }

    // Fills `left` and `right` with one tick, and `voice` with the voice alone.
    void next(std::vector<float>& left, std::vector<float>& right, std::vector<float>& voice)
    {
        left.resize(kTickFrames);
        right.resize(kTickFrames);
        voice.resize(kTickFrames);
        for (int i = 0; i < kTickFrames; ++i, ++n_) {
            const double t = static_cast<double>(n_) / kRate;
            float v = 0.0f;
            if (doing_ == Doing::Speaking)
                v = speechGain_ * syllable(t) * this->voice(t);
            else if (doing_ == Doing::Popping)
                v = plosive(t);
            const float s = room() * roomNoise_ + v;
            const auto at = static_cast<size_t>(i);
            voice[at] = v;
            left[at] = s;
            right[at] = s * 0.98f;
        }
    }

private:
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

    // Unit RMS either way; the pink one through Kellet's three-pole approximation.
    float room()
    {
        const double w = noise_(rng_);
        if (colour_ == RoomNoise::White)
            return static_cast<float>(w);
        pink_[0] = 0.99765 * pink_[0] + w * 0.0990460;
        pink_[1] = 0.96300 * pink_[1] + w * 0.2965164;
        pink_[2] = 0.57000 * pink_[2] + w * 1.0526913;
        return static_cast<float>((pink_[0] + pink_[1] + pink_[2] + w * 0.1848) / 2.975);
    }

    float roomNoise_;
    RoomNoise colour_;
    double pink_[3] = {};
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

// An ordinary voice: soft speech 10 dB under normal, loud 10 dB over.
constexpr StepPlan kVoice[5] = {
    {Talker::Doing::Speaking, -27.0f}, // normal
    {Talker::Doing::Speaking, -17.0f}, // loud
    {Talker::Doing::Speaking, -37.0f}, // soft
    {Talker::Doing::Popping, 0.0f},
    {Talker::Doing::Quiet, 0.0f}, // silence
};

// What the microphone heard in one step, from the prompt to the end of the measurement
// (left channel), the voice alone, and where the measurement began.
struct StepTake {
    std::vector<float> heard;
    std::vector<float> voice;
    size_t measuredFrom = 0;
};

// The window's diagnosis road without the window: the talker, the analyser at the end of
// the audio road, one snapshot per tick into the wizard controller, the evaluation on a
// copy of the record. With a chain the talker is heard through it, as in a compare run.
class RecordedDiagnosis {
public:
    explicit RecordedDiagnosis(float roomNoiseRmsDb, EffectChain* chain = nullptr,
                               RoomNoise colour = RoomNoise::White)
        : talker_(roomNoiseRmsDb, colour), chain_(chain)
    {
        analyzer_->prepare(kRate);
        flow_.onAnalyze = [this] {
            ++analyses_;
            const DiagnosisCapture copy = capture_; // what the window hands its background task
            result_ = DiagnosisEvaluator{}.evaluate(copy);
        };
    }

    // Walks the five steps; false (with a test failure) when the controller went astray.
    bool run(const StepPlan (&plan)[5], MicType mic = MicType::Condenser)
    {
        flow_.selectMicType(static_cast<int>(mic));
        for (int step = 1; step <= 5; ++step)
            if (!runStep(plan[step - 1], takes_[static_cast<size_t>(step)]))
                return false;
        EXPECT_EQ(analyses_, 1);
        EXPECT_EQ(flow_.currentMode(), WizardMode::Analyzing);
        flow_.onResult(result_);
        EXPECT_EQ(flow_.currentMode(), WizardMode::Result);
        return analyses_ == 1;
    }

    const DiagnosisResult& result() const { return result_; }
    const DiagnosisCapture& capture() const { return capture_; }
    const StepTake& take(int step) const { return takes_[static_cast<size_t>(step)]; }

private:
    static constexpr int kHostBlock = 384; // two host blocks per tick

    void tick(StepTake& take)
    {
        talker_.next(left_, right_, voice_);
        take.heard.insert(take.heard.end(), left_.begin(), left_.end());
        take.voice.insert(take.voice.end(), voice_.begin(), voice_.end());
        for (int done = 0; done < kTickFrames; done += kHostBlock) {
            float* planes[2] = {left_.data() + done, right_.data() + done};
            if (chain_)
                chain_->process(planes, 2, kHostBlock);
            analyzer_->feed(planes, 2, kHostBlock);
        }
        flow_.tick(kTick, analyzer_->snapshot());
    }

    void tickWhile(WizardMode m, StepTake& take)
    {
        for (int guard = 0; flow_.currentMode() == m && guard < 10000; ++guard)
            tick(take);
    }

    // The user reads the prompt for a moment, presses start, keeps quiet through the
    // countdown, then does what the step asks until it is done, and goes on.
    bool runStep(const StepPlan& plan, StepTake& take)
    {
        talker_.set(Talker::Doing::Quiet, 0.0f);
        for (int i = 0; i < 30; ++i)
            tick(take);
        flow_.start();
        tickWhile(WizardMode::Countdown, take);
        talker_.set(plan.doing, plan.levelDb);
        take.measuredFrom = take.heard.size();
        tickWhile(WizardMode::Measuring, take);
        EXPECT_EQ(flow_.currentMode(), WizardMode::StepDone);
        if (flow_.currentMode() != WizardMode::StepDone)
            return false;
        flow_.next();
        return true;
    }

    Talker talker_;
    EffectChain* chain_;
    std::unique_ptr<AudioAnalyzer> analyzer_ = std::make_unique<AudioAnalyzer>();
    DiagnosisCapture capture_;
    WizardFlow flow_{&capture_};
    DiagnosisResult result_;
    int analyses_ = 0;
    std::array<StepTake, 6> takes_;
    std::vector<float> left_, right_, voice_;
};

const DiagnosisItem& item(const DiagnosisResult& r, const std::string& key)
{
    for (const DiagnosisItem& i : r.items)
        if (i.key == key)
            return i;
    static const DiagnosisItem none;
    ADD_FAILURE() << key;
    return none;
}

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

// The audio through a fresh chain running the preset, one plane (the gate reads the
// louder channel, and the talker's right channel is the left a little softer).
std::vector<float> throughChain(const std::vector<float>& audio, EffectPreset preset)
{
    preset.active = true;
    auto chain = std::make_unique<EffectChain>();
    chain->prepare(kRate, 480);
    chain->applyPreset(preset);
    std::vector<float> out = audio;
    for (size_t at = 0; at < out.size(); at += 480) {
        float* planes[1] = {out.data() + at};
        chain->process(planes, 1, static_cast<int>(std::min<size_t>(480, out.size() - at)));
    }
    return out;
}

double energy(const std::vector<float>& v, size_t from, size_t n)
{
    double e = 0.0;
    for (size_t i = from; i < from + n && i < v.size(); ++i)
        e += static_cast<double>(v[i]) * v[i];
    return e;
}

constexpr size_t kFrame = 480; // 10 ms

// How the preset's gate treats the voiced 10 ms frames of one step: a frame is voiced
// when the voice alone is within 10 dB of the step's syllable level, and gated when the
// chain with the gate leaves it more than 6 dB under the same chain without the gate.
struct VoicedFrames {
    int voiced = 0;
    int gated = 0;
    int longestGatedRun = 0; // in voiced frames in a row: a whole syllable is about 17
    double keptShare() const { return voiced ? 1.0 - static_cast<double>(gated) / voiced : 0.0; }
};

VoicedFrames voicedFramesThroughPreset(const StepTake& take, float levelDb, const EffectPreset& preset)
{
    EffectPreset open = preset;
    open.gate.enabled = false;
    const std::vector<float> gated = throughChain(take.heard, preset);
    const std::vector<float> ungated = throughChain(take.heard, open);
    const size_t latency = preset.ambientNoise.enabled ? static_cast<size_t>(SpectralDenoiser::kLatency) : 0;
    const double voicedEnergy = std::pow(10.0, (levelDb - 10.0) / 10.0) * kFrame;
    VoicedFrames f;
    int run = 0;
    for (size_t at = take.measuredFrom; at + kFrame + latency <= take.heard.size(); at += kFrame) {
        if (energy(take.voice, at, kFrame) < voicedEnergy)
            continue;
        ++f.voiced;
        const bool lost = energy(gated, at + latency, kFrame) < 0.25 * energy(ungated, at + latency, kFrame);
        f.gated += lost ? 1 : 0;
        run = lost ? run + 1 : 0;
        f.longestGatedRun = std::max(f.longestGatedRun, run);
    }
    return f;
}

// The speech steps through the preset keep their voiced frames: a few may dip in the
// softest syllables, but no run of them as long as a third of a syllable goes missing.
// Where the gate is on, it shuts on the room in the silence step.
void expectVoiceKept(const RecordedDiagnosis& d, const EffectPreset& p, const std::string& what)
{
    for (int step : {DiagnosisStep::Normal, DiagnosisStep::Loud, DiagnosisStep::Soft}) {
        const VoicedFrames f = voicedFramesThroughPreset(d.take(step), kVoice[step - 1].levelDb, p);
        EXPECT_GT(f.voiced, 150) << what << " step " << step;
        EXPECT_GE(f.keptShare(), step == DiagnosisStep::Soft ? 0.95 : 0.99) << what << " step " << step;
        EXPECT_LE(f.longestGatedRun, 5) << what << " step " << step;
    }
    if (!p.gate.enabled)
        return;
    const StepTake& quiet = d.take(DiagnosisStep::Silence);
    EffectPreset open = p;
    open.gate.enabled = false;
    const size_t n = quiet.heard.size() - quiet.measuredFrom;
    const double shut = energy(throughChain(quiet.heard, p), quiet.measuredFrom, n) /
                        energy(throughChain(quiet.heard, open), quiet.measuredFrom, n);
    EXPECT_LT(shut, 0.01) << what;
}

} // namespace

TEST(RealSignalDiagnosis, RatesAVoiceAndTheAppliedRecommendationPassesItsOwnCompareRun)
{
    // Room noise at about -66 dBFS RMS.
    RecordedDiagnosis d(-66.0f);
    ASSERT_TRUE(d.run(kVoice));
    const DiagnosisResult& result = d.result();

    // About 190 snapshots per 3-second step, 125 for the 2-second plosive step.
    for (int s = 1; s <= 5; ++s)
        EXPECT_NEAR(static_cast<double>(d.capture().framesOfStep(s).size()), s == 4 ? 125.0 : 188.0, 1.0) << s;

    const auto clipping = item(result, "clipping"), volume = item(result, "volume"), noise = item(result, "noise"),
               distance = item(result, "distance"), dynamics = item(result, "dynamics"), pop = item(result, "pop");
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
    // The softest syllables' level: a little under the held syllables at -37 dBFS, well
    // over the fades and the room.
    EXPECT_LT(result.softSpeechDb, -37.0f);
    EXPECT_GT(result.softSpeechDb, -44.0f);

    // The trap: the silence step's peak hold still carries the last plosive.
    const StepSummary& quiet = result.silenceSummary;
    EXPECT_GT(quiet.maxPeakDb, -30.0f) << "the test no longer shows the plosive tail";
    EXPECT_LT(roomNoiseReferenceDb(quiet), -45.0f);

    const EffectPreset p = makeRecommendedPreset(result, false, false);
    EXPECT_EQ(p.name, "配信最適化プリセット");
    // Speech a little under the target, but raising it would lift the room noise into the gate.
    EXPECT_FLOAT_EQ(p.inputGainDb, 0.0f);
    EXPECT_TRUE(p.gate.enabled);
    EXPECT_LT(p.gate.thresholdDb, -45.0f);
    EXPECT_GT(p.gate.thresholdDb, -60.0f);
    EXPECT_TRUE(p.comp.enabled);
    EXPECT_NEAR(p.comp.thresholdDb, volume.valueDb + 6.0f, 1e-4f);
    EXPECT_NEAR(p.comp.makeupGainDb, -23.5f - volume.valueDb, 1e-4f);
    EXPECT_LT(p.limiter.ceilingDb, -3.0f);
    EXPECT_FALSE(p.ambientNoise.enabled); // the room is quiet; its profile is still learned
    EXPECT_EQ(p.ambientNoise.noiseProfile, result.noiseSpectrum);
    EXPECT_FALSE(p.aiNoise.enabled);
    EXPECT_EQ(p.description, "環境ノイズをゲートでカット、声を5バンドEQで整えたよ、声の強弱をコンプで均した、ピーク抑制ON！");

    // The recommended gate keeps the soft voice; a gate set from the raw peak hold would
    // have cut most of it.
    const StepTake& soft = d.take(DiagnosisStep::Soft);
    const std::vector<float> softAudio(soft.heard.begin() + static_cast<long>(soft.measuredFrom), soft.heard.end());
    EXPECT_GT(gatedLossDb(softAudio, p.inputGainDb, p.gate), -1.0f);
    GateSettings fromRawPeak = p.gate;
    fromRawPeak.thresholdDb = std::clamp(std::clamp(quiet.maxPeakDb + 5.0f, -70.0f, -15.0f), -80.0f, -20.0f);
    EXPECT_LT(gatedLossDb(softAudio, p.inputGainDb, fromRawPeak), -10.0f);
    expectVoiceKept(d, p, "quiet room");

    // "Apply", then the compare run: the same voice heard through the chain. Its limiter
    // holds the loud step's peaks at the ceiling, which the clipping rating must not
    // take for a peak the user has to fix.
    auto chain = std::make_unique<EffectChain>();
    chain->prepare(kRate, 384);
    EffectPreset applied = p;
    applied.active = true;
    chain->applyPreset(applied);
    RecordedDiagnosis compare(-66.0f, chain.get());
    ASSERT_TRUE(compare.run(kVoice));
    const DiagnosisItem& after = item(compare.result(), "clipping");
    EXPECT_EQ(after.status, ItemStatus::OK) << after.valueDb;
    EXPECT_GT(after.valueDb, p.limiter.ceilingDb - 1.0f) << "the loud step no longer reaches the limiter";
}

TEST(RealSignalDiagnosis, RecommendedGateNeverSilencesTheVoiceItWasMeasuredFrom)
{
    // Steady room noise at several distances under the normal speech (-27 dBFS RMS); the
    // soft step speaks 10 dB under that. Where the room is too close to the soft voice
    // for a gate to tell them apart, the gate stays off.
    struct Case {
        float underSpeechDb;
        bool gate;
    };
    const Case cases[] = {{35.0f, true}, {25.0f, false}, {15.0f, false}, {0.0f, false}};
    for (const Case& c : cases) {
        const std::string what = "noise " + std::to_string(static_cast<int>(c.underSpeechDb)) + " dB under the speech";
        RecordedDiagnosis d(kVoice[0].levelDb - c.underSpeechDb);
        ASSERT_TRUE(d.run(kVoice)) << what;
        const EffectPreset p = makeRecommendedPreset(d.result(), false, false);
        EXPECT_EQ(p.gate.enabled, c.gate) << what;
        // A gate that is off takes nothing from the voice.
        if (p.gate.enabled)
            expectVoiceKept(d, p, what);
    }
}

TEST(RealSignalDiagnosis, WithoutTheNeuralFilterApplyDoesNotRaiseTheRoomNoiseRating)
{
    // Rooms where the voice is less than 30 dB over steady pink noise, the neural filter's
    // share. Without it the compressor's make-up lifted these rooms from OK to Caution or
    // Warning; the spectral filter with the learned room takes its place.
    struct Case {
        const char* what;
        float voiceDb; // normal speech; loud 10 dB over, soft 10 dB under
        float roomDb;
    };
    const Case cases[] = {
        {"a fan at -55 dBFS and a quiet voice", -40.0f, -55.0f},
        {"a fan at -55 dBFS", -35.0f, -55.0f},
        {"a quiet microphone at -75 dBFS", -50.0f, -75.0f},
        {"a distant microphone at -72 dBFS", -45.0f, -72.0f},
        {"a loud room, rated Warning already", -20.0f, -38.0f},
    };
    for (const Case& c : cases) {
        const StepPlan plan[5] = {{Talker::Doing::Speaking, c.voiceDb},
                                  {Talker::Doing::Speaking, c.voiceDb + 10.0f},
                                  {Talker::Doing::Speaking, c.voiceDb - 10.0f},
                                  {Talker::Doing::Popping, 0.0f},
                                  {Talker::Doing::Quiet, 0.0f}};
        RecordedDiagnosis d(c.roomDb, nullptr, RoomNoise::Pink);
        ASSERT_TRUE(d.run(plan)) << c.what;
        const DiagnosisItem before = item(d.result(), "noise");
        const DiagnosisItem voiceBefore = item(d.result(), "volume");

        EffectPreset p = makeRecommendedPreset(d.result(), false, false);
        EXPECT_FALSE(p.aiNoise.enabled) << c.what;
        EXPECT_TRUE(p.ambientNoise.enabled) << c.what;
        EXPECT_EQ(p.ambientNoise.noiseProfile, d.result().noiseSpectrum) << c.what;
        EXPECT_NE(p.description.find("ノイズリダクションで環境ノイズを除去"), std::string::npos) << c.what;
        EXPECT_EQ(p.description.find("AI"), std::string::npos) << c.what;

        auto chain = std::make_unique<EffectChain>();
        chain->prepare(kRate, 384);
        p.active = true;
        chain->applyPreset(p);
        RecordedDiagnosis compare(c.roomDb, chain.get(), RoomNoise::Pink);
        ASSERT_TRUE(compare.run(plan)) << c.what;
        const DiagnosisItem after = item(compare.result(), "noise");
        const DiagnosisItem voiceAfter = item(compare.result(), "volume");
        EXPECT_LE(after.status, before.status)
            << c.what << ": " << before.valueDb << " dBFS before, " << after.valueDb << " after";
        // The filter takes the room, not the voice: the make-up still brings it to the target.
        EXPECT_GT(voiceAfter.valueDb, -26.0f) << c.what << ": " << voiceBefore.valueDb << " dBFS before";
    }
}
