// The noise filters and dynamics as steps of the sound-quality chain: their place in the
// order, their meters, the neural filter's creation and the real-time rules with every
// section on.

#include "audio/DeepFilterApi.h"
#include "audio/EffectChain.h"

#include "support/RealtimeGuard.h"
#include "support/Signals.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

// Used for every prepare call and every time conversion in this file.
constexpr double kRate = 48000.0;

using Planes = std::vector<std::vector<float>>;

// Walks the planes in blocks, giving the chain pointers offset into each plane; the last block may
// be shorter than block.
void run(EffectChain& chain, Planes& planes, int block)
{
    const int frames = static_cast<int>(planes[0].size());
    // The fixed array allows at most eight planes.
    float* ptrs[8] = {}; // no allocation inside the measured calls
    for (int at = 0; at < frames; at += block) {
        const int n = std::min(block, frames - at);
        for (size_t c = 0; c < planes.size(); ++c)
            ptrs[c] = planes[c].data() + at;
        chain.process(ptrs, static_cast<int>(planes.size()), n);
    }
}

// Returns a default preset with only active set, which is enough for the chain to switch itself on
// when the preset is applied.
EffectPreset activePreset()
{
    EffectPreset p;
    p.active = true;
    return p;
}

// Every section on, with settings that all act on a voice-level signal.
EffectPreset everySectionOn(bool neural)
{
    // Input gain +3 dB and output gain -1 dB keep the gain stages active along with every filter
    // and dynamics section.
    EffectPreset p = activePreset();
    p.inputGainDb = 3.0f;
    p.outputGainDb = -1.0f;
    p.ambientNoise.enabled = true;
    p.ambientNoise.strength = 0.8f;
    // Every bin of the ambient noise profile is set to -70 dB.
    p.ambientNoise.noiseProfile.fill(-70.0f);
    p.aiNoise.enabled = neural;
    p.gate.enabled = true;
    p.gate.thresholdDb = -50.0f;
    p.eq.enabled = true;
    p.eq.lowCutEnabled = true;
    p.eq.highShelfEnabled = true;
    p.eq.highShelfGainDb = 3.0f;
    p.eq.highCutEnabled = true;
    for (auto& b : p.eq.notchBands) {
        b.enabled = true;
        b.gainDb = -4.0f;
    }
    p.comp.enabled = true;
    p.comp.kneeDb = 6.0f;
    p.comp.makeupGainDb = 4.0f;
    p.limiter.enabled = true;
    return p;
}

// The stand-in library's counters, from the same loaded file the chain uses.
struct DoubleControls {
    // Opening the same path that configureDeepFilter receives means the dynamic loader hands back
    // the already loaded library, so these counters are the ones the chain's calls change.
    void* lib = dlopen(KELVORA_DF_DOUBLE_PATH, RTLD_NOW);
    void reset() { call<void>("dfdouble_reset"); }
    // The index picks which create call the library fails; -1 is used below to mean none.
    void failCreateCall(int i) { reinterpret_cast<void (*)(int)>(dlsym(lib, "dfdouble_fail_create_call"))(i); }
    int liveStates() { return call<int>("dfdouble_live_states"); }
    int attenCalls() { return call<int>("dfdouble_atten_calls"); }
    template <typename R>
    R call(const char* name)
    {
        // Looks the symbol up by name on each call and calls it with no arguments.
        return reinterpret_cast<R (*)()>(dlsym(lib, name))();
    }
    ~DoubleControls()
    {
        if (lib)
            dlclose(lib);
    }
};

class ChainSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the library no counter can be read, so each test stops here with the loader's
        // error.
        ASSERT_NE(ctl.lib, nullptr) << dlerror();
        ctl.reset();
        model = (dir.path() / "DeepFilterNet3_onnx.tar.gz").string();
        // The file only has to exist at the model path; its content here is just a short string.
        std::ofstream(model) << "model";
        configureDeepFilter(KELVORA_DF_DOUBLE_PATH, model);
    }
    // Clears the library and model paths, so tests after this fixture start with no neural filter
    // configured.
    void TearDown() override { configureDeepFilter({}, {}); }

    // Chains are large (two spectral filters with their frames): keep them off the stack.
    static std::unique_ptr<EffectChain> prepared(const EffectPreset& p)
    {
        auto chain = std::make_unique<EffectChain>();
        // Prepared for 48 kHz with up to 4800 frames per call; the preset is applied after
        // prepare, since prepare discards any preset already applied.
        chain->prepare(kRate, 4800);
        chain->applyPreset(p);
        return chain;
    }

    DoubleControls ctl;
    TempDir dir;
    std::string model;
};

} // namespace

TEST_F(ChainSteps, CompressorMetersShowTheReductionWithoutTheMakeup)
{
    EffectPreset p = activePreset();
    p.comp.enabled = true;
    p.comp.thresholdDb = -20.0f;
    p.comp.ratio = 4.0f;
    p.comp.makeupGainDb = 6.0f;
    auto chain = prepared(p);
    // A constant -8 dB level is 12 dB over the -20 dB threshold, so 4:1 removes 9 dB and makeup
    // adds 6: the output sits 3 dB below the input.
    const float amp = std::pow(10.0f, -8.0f / 20.0f); // 12 dB over
    // The right plane carries the inverted signal, so the level follows magnitude, not sign.
    Planes planes{std::vector<float>(48000, amp), std::vector<float>(48000, -amp)};
    run(*chain, planes, 480);
    EXPECT_NEAR(chain->compEnvelopeDb.load(), -8.0f, 0.01f);
    EXPECT_NEAR(chain->compGainReductionDb.load(), 9.0f, 0.01f);
    EXPECT_NEAR(20.0f * std::log10(planes[0].back() / amp), 6.0f - 9.0f, 0.01f);

    // Switched off: the meters rest.
    p.comp.enabled = false;
    chain->applyPreset(p);
    run(*chain, planes, 480);
    // -96 dB is the envelope's resting floor and 0 dB the resting reduction.
    EXPECT_EQ(chain->compEnvelopeDb.load(), -96.0f);
    EXPECT_EQ(chain->compGainReductionDb.load(), 0.0f);
}

TEST_F(ChainSteps, LimiterMeterReadsSixDbAfterABlockAtTwiceTheCeiling)
{
    EffectPreset p = activePreset();
    p.limiter.enabled = true;
    p.limiter.ceilingDb = -6.0f;
    auto chain = prepared(p);
    // Twice the -6 dB ceiling, about 1.0024, so the block needs a gain of exactly 0.5 and the
    // meter reads about 6.02 dB.
    const float twice = 2.0f * std::pow(10.0f, -6.0f / 20.0f);
    Planes planes{sine(1000.0, twice, 480), sine(1000.0, 0.1, 480)};
    const auto in = planes;
    run(*chain, planes, 480);
    EXPECT_NEAR(chain->limiterGainReductionDb.load(), 6.02f, 0.01f);
    // The whole block, from its first sample, is scaled by one gain.
    for (size_t i = 0; i < 480; ++i)
        ASSERT_EQ(planes[0][i], 0.5f * in[0][i]) << i;

    p.limiter.enabled = false;
    chain->applyPreset(p);
    run(*chain, planes, 480);
    EXPECT_EQ(chain->limiterGainReductionDb.load(), 0.0f);
}

TEST_F(ChainSteps, GateRunsOnTheSpectralFiltersDelayedOutput)
{
    // The spectral filter's 1024 silent samples reach the gate first: it must still be
    // closed (gain 0) until the delayed signal arrives, then open.
    EffectPreset p = activePreset();
    p.ambientNoise.enabled = true;
    // Strength 0 leaves the spectral filter delaying the signal by 1024 samples without changing
    // it.
    p.ambientNoise.strength = 0.0f;
    p.gate.enabled = true;
    p.gate.attackMs = 0.0f;
    auto chain = prepared(p);
    Planes planes{sine(440.0, 0.3, 9600), sine(440.0, 0.3, 9600)};
    const auto in = planes;
    run(*chain, planes, 480);
    // The first 1024 output samples are the filter's silent start, and the gate has not opened on
    // them.
    for (size_t i = 0; i < 1024; ++i)
        ASSERT_NEAR(planes[0][i], 0.0f, 1e-6f);
    // From 2048 on each output sample equals the input 1024 samples earlier; the 1024 samples in
    // between are not compared.
    for (size_t i = 2048; i < planes[0].size(); ++i)
        ASSERT_NEAR(planes[0][i], in[0][i - 1024], 1e-5f) << i;
}

TEST_F(ChainSteps, NewSpectralSettingsTakeEffectWithoutRestartingTheFrames)
{
    // Strength 0 only delays; switching to a tiny strength must not bring back the
    // 1024 silent samples of a fresh start, nor a click.
    EffectPreset p = activePreset();
    p.ambientNoise.enabled = true;
    p.ambientNoise.strength = 0.0f;
    p.ambientNoise.noiseProfile.fill(-90.0f);
    auto chain = prepared(p);
    Planes planes{sine(440.0, 0.3, 9600), sine(440.0, 0.3, 9600)};
    const auto in = planes;
    Planes first{std::vector<float>(planes[0].begin(), planes[0].begin() + 4800),
                 std::vector<float>(planes[1].begin(), planes[1].begin() + 4800)};
    run(*chain, first, 480);
    p.ambientNoise.strength = 0.01f;
    p.ambientNoise.noiseProfile[10] = -91.0f;
    chain->applyPreset(p);
    Planes second{std::vector<float>(planes[0].begin() + 4800, planes[0].end()),
                  std::vector<float>(planes[1].begin() + 4800, planes[1].end())};
    run(*chain, second, 480);
    // Every sample of the second half, including its first, must still equal the input delayed by
    // 1024 samples, so the change neither restarts the delay nor inserts a jump.
    for (size_t i = 0; i < second[0].size(); ++i)
        ASSERT_NEAR(second[0][i], in[0][4800 + i - 1024], 1e-3f) << i;
}

TEST_F(ChainSteps, NeuralFilterRunsOnBothChannelsWhenItsLibraryIsThere)
{
    EffectPreset p = activePreset();
    p.aiNoise.enabled = true;
    p.aiNoise.blend = 1.0f;
    p.aiNoise.attenuationDb = 30.0f;
    auto chain = prepared(p);
    // One state per channel, created when the preset is applied.
    EXPECT_EQ(ctl.liveStates(), 2);
    EXPECT_TRUE(chain->neuralFilterReady());
    Planes planes{whiteNoise(0.3, 4800, 1), whiteNoise(0.3, 4800, 2)};
    const auto in = planes;
    run(*chain, planes, 480);
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 480; i < 4800; ++i)
            ASSERT_NEAR(planes[c][i], 0.5f * in[c][i - 480], 1e-6f) << c << " " << i;
    // 4800 samples in blocks of 480 is 10 blocks, times 2 channels.
    EXPECT_EQ(ctl.attenCalls(), 2 * 10) << "once per block and channel";

    // A second prepare keeps the states: the chain creates them once.
    chain->prepare(kRate, 4800);
    EXPECT_EQ(ctl.liveStates(), 2);
    chain.reset();
    EXPECT_EQ(ctl.liveStates(), 0) << "destroying the chain frees both states";
}

TEST_F(ChainSteps, NeuralFilterWithoutBothStatesPassesAudioUntouched)
{
    struct Case {
        const char* what;
        bool library, model;
        int failingCreate;
    };
    // The failing index picks which create call fails: 1 the second channel's, 0 the first's, -1
    // none; the path cases point to files that do not exist in the temp dir.
    const Case cases[] = {{"library missing", false, true, -1},
                          {"model missing", true, false, -1},
                          {"second channel failed", true, true, 1},
                          {"first channel failed", true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctl.reset();
        // Every case ends with no live state, so when the second create fails, the state made for
        // the first channel is also gone.
        ctl.failCreateCall(c.failingCreate);
        configureDeepFilter(c.library ? KELVORA_DF_DOUBLE_PATH : (dir.path() / "libdf.so").string(),
                            c.model ? model : (dir.path() / "none.tar.gz").string());
        EffectPreset p = activePreset();
        p.aiNoise.enabled = true;
        auto chain = prepared(p);
        EXPECT_EQ(ctl.liveStates(), 0);
        EXPECT_FALSE(chain->neuralFilterReady());
        Planes planes{whiteNoise(0.3, 4800, 1), whiteNoise(0.3, 4800, 2)};
        const auto in = planes;
        run(*chain, planes, 480);
        // With no neural filter the active chain passes the noise unchanged, compared element by
        // element.
        EXPECT_EQ(planes, in);
    }
}

TEST_F(ChainSteps, BadAudioWithEverySectionOnLeavesNoStateNonFinite)
{
    const EffectPreset p = everySectionOn(true);
    auto hit = prepared(p);
    auto clean = prepared(p);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The left plane is all NaN and the right all 1e30, with every seventh sample replaced by +inf
    // and -3e38.
    Planes bad{std::vector<float>(480, nan), std::vector<float>(480, 1e30f)};
    for (size_t i = 0; i < 480; i += 7) {
        bad[0][i] = inf;
        bad[1][i] = -3e38f;
    }
    run(*hit, bad, 480);
    Planes silence{std::vector<float>(480, 0.0f), std::vector<float>(480, 0.0f)};
    // The clean chain gets one silent block instead, so both chains have processed the same number
    // of samples.
    run(*clean, silence, 480);

    // Three seconds of a voice-level tone; by the end both chains play the same.
    Planes a{sine(300.0, 0.2, 144000), sine(500.0, 0.2, 144000)};
    Planes b = a;
    run(*hit, a, 480);
    run(*clean, b, 480);
    for (size_t c = 0; c < 2; ++c) {
        EXPECT_TRUE(allFinite(a[c]));
        // Only the last 4800 samples (100 ms) must match between the two chains.
        const size_t from = a[c].size() - 4800;
        for (size_t i = from; i < a[c].size(); ++i)
            ASSERT_NEAR(a[c][i], b[c][i], 1e-3f) << c << " " << i;
    }
    EXPECT_TRUE(std::isfinite(hit->compEnvelopeDb.load()));
    EXPECT_NEAR(hit->compEnvelopeDb.load(), clean->compEnvelopeDb.load(), 0.01f);
    EXPECT_NEAR(hit->limiterGainReductionDb.load(), clean->limiterGainReductionDb.load(), 0.01f);
}

TEST_F(ChainSteps, EverySectionOnAllocatesNothingAndTakesNoLock)
{
    EffectPreset p = everySectionOn(true);
    auto chain = prepared(p);
    ASSERT_EQ(ctl.liveStates(), 2);
    Planes planes{whiteNoise(0.2, 9600, 1), whiteNoise(0.2, 9600, 2)};
    // The first blocks are run outside the guard so the chain has taken up the preset before
    // counting starts.
    run(*chain, planes, 480); // first blocks hand the settings over
    p.ambientNoise.noiseProfile[5] = -60.0f;
    p.comp.attackMs = 3.0f;
    p.limiter.releaseMs = 80.0f;
    p.gate.holdMs = 50.0f;
    // The new preset is applied before the guard; the guarded calls must pick it up without
    // allocating.
    chain->applyPreset(p);

    RealtimeGuard guard;
    run(*chain, planes, 480);
    // The second pass uses 1024-frame blocks, larger than those before but within the 4800 given
    // to prepare.
    run(*chain, planes, 1024);
    EXPECT_EQ(guard.allocations(), 0u);
    EXPECT_EQ(guard.locks(), 0u);
}
