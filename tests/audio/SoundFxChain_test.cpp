/*
 * Tests the full effects chain. makeChain prepares a heap-held SoundFxChain, applyPreset publishes
 * a SoundFxPreset, and fxOn switches processing. process runs each block through the enabled
 * effects in the preset's effectOrder, with input and output gain. After a block the chain holds
 * input and output levels in inLevelDb and outLevelDb, which levels reads together. Tests cover
 * metering, ordering and repair of stored orders, clamping of stored values, and mono and null
 * planes. They also check realtime rules: no allocation or lock in process, and safe publishing
 * from another thread while blocks run.
 */
#include "audio/SoundFxChain.h"

#include "SoundFxTestSupport.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

using namespace KelvoraTest;
using Kelvora::SoundFxChain;
using Kelvora::SoundFxPreset;

namespace {

constexpr double kRate = 48000.0;

// Prepared with a second argument of a tenth of the rate, 4800 at 48 kHz.
std::unique_ptr<SoundFxChain> makeChain(double rate = kRate)
{
    auto chain = std::make_unique<SoundFxChain>();
    chain->prepare(rate, static_cast<uint32_t>(rate / 10));
    return chain;
}

void run(SoundFxChain& chain, Planes& signal, int block = 480)
{
    inBlocks(signal, block, [&](float* const* p, int c, int f) { chain.process(p, c, f); });
}

// Level of all samples of the planes together, as the chain meters it.
double levelDb(Planes& p)
{
    double sum = 0.0;
    size_t n = 0;
    for (auto& v : p.data) {
        for (float s : v)
            sum += static_cast<double>(s) * s;
        n += v.size();
    }
    return 20.0 * std::log10(std::sqrt(sum / static_cast<double>(n)));
}

// Sets depth 0.7 and wet 0.6 along with the type. The type is stored as its integer value.
void modulationOn(SoundFxPreset& p, Kelvora::ModType type)
{
    p.mod.enabled = true;
    p.mod.type = static_cast<int32_t>(type);
    p.mod.depth = 0.7f;
    p.mod.wetMix = 0.6f;
}

// Turns on all five effects with non-default values, plus 3 dB of input gain and -2 dB of output
// gain.
SoundFxPreset everyEffectOn()
{
    SoundFxPreset p;
    p.pitch.enabled = true;
    p.pitch.semitonesA = 5.0f;
    p.pitch.layerBEnabled = true;
    p.pitch.semitonesB = -7.0f;
    p.pitch.formantShiftA = 0.2f;
    p.pitch.formantEqEnabled = true;
    p.pitch.fband[1].gainDb = 6.0f;
    p.pitch.wetMix = 0.8f;
    p.mod.enabled = true;
    p.mod.type = static_cast<int32_t>(Kelvora::ModType::Flanger);
    p.radio.enabled = true;
    p.delay.enabled = true;
    p.reverb.enabled = true;
    p.reverb.lowCutHz = 200.0f;
    p.reverb.duckingAmount = 0.5f;
    p.inputGainDb = 3.0f;
    p.outputGainDb = -2.0f;
    return p;
}

TEST(SoundFxChain, FreshChainPassesAudioBitExactWithEqualMeters)
{
    auto chain = makeChain();
    // A new chain starts switched on.
    EXPECT_TRUE(chain->fxOn.load());
    const Planes in = stereo(sine(440.0, 0.5, 480), whiteNoise(0.2, 480, 3));
    Planes p = in;
    chain->process(p.planes(), 2, 480);
    EXPECT_EQ(p.data, in.data);
    float inDb = 0.0f, outDb = 1.0f;
    chain->levels(inDb, outDb);
    // With no effect enabled the block passes unchanged, so the input and output meters agree.
    EXPECT_EQ(inDb, outDb);
    EXPECT_NEAR(inDb, levelDb(p), 1e-3);
}

TEST(SoundFxChain, BypassStillMetersWithTheInputGainOnTheInputMeter)
{
    struct Case {
        const char* what;
        bool fxOn;
        bool delayOn;
    };
    // The bypass comes either from the switch or from no effect being enabled.
    const Case cases[] = {{"switched off", false, true}, {"nothing enabled", true, false}};
    for (const Case& k : cases) {
        auto chain = makeChain();
        SoundFxPreset preset;
        preset.inputGainDb = -6.0f;
        preset.outputGainDb = 4.0f;
        preset.delay.enabled = k.delayOn;
        chain->applyPreset(preset);
        chain->fxOn = k.fxOn;
        const Planes in = dual(sine(440.0, 0.5, 480));
        Planes p = in;
        chain->process(p.planes(), 2, 480);
        EXPECT_EQ(p.data, in.data) << k.what;
        // In both bypass cases the input meter reads the block 6 dB down, as if the input gain
        // were applied. The audio and the output meter stay untouched, with no trace of the 4 dB
        // output gain.
        EXPECT_NEAR(chain->inLevelDb.load(), levelDb(p) - 6.0, 1e-3) << k.what;
        EXPECT_NEAR(chain->outLevelDb.load(), levelDb(p), 1e-3) << k.what;
    }
}

TEST(SoundFxChain, ActiveChainMetersAfterInputGainAndAfterOutputGain)
{
    auto chain = makeChain();
    SoundFxPreset preset;
    preset.inputGainDb = 6.0f;
    preset.outputGainDb = -10.0f;
    preset.mod.enabled = true;
    preset.mod.type = static_cast<int32_t>(Kelvora::ModType::Tremolo);
    // Tremolo at depth 0 keeps the chain active without changing the sound, so only the two gains
    // show on the meters.
    preset.mod.depth = 0.0f;
    chain->applyPreset(preset);
    Planes in = dual(sine(440.0, 0.25, 480));
    const double measured = levelDb(in);
    chain->process(in.planes(), 2, 480);
    EXPECT_NEAR(chain->inLevelDb.load(), measured + 6.0, 1e-3);
    // The output meter traces as measured + 6 - 10 = measured - 4 dB.
    EXPECT_NEAR(chain->outLevelDb.load(), measured - 4.0, 1e-3);
}

TEST(SoundFxChain, EffectOrderChangesTheSound)
{
    SoundFxPreset preset;
    preset.radio.enabled = true;
    preset.radio.overdrive = 1.0f;
    preset.delay.enabled = true;
    preset.delay.timeMs = 5.0f;
    preset.delay.feedback = 0.6f;
    preset.delay.wetMix = 0.5f;
    auto runOrder = [&](std::array<int32_t, 5> order) {
        auto chain = makeChain();
        SoundFxPreset p = preset;
        p.effectOrder = order;
        chain->applyPreset(p);
        Planes sig = dual(sine(800.0, 0.9, 4800));
        run(*chain, sig);
        return sig;
    };
    // In effectOrder, id 2 is the radio and id 3 the delay, as these two orders show. Ids 0, 1 and
    // 4 name effects that are off here.
    const auto radioThenDelay = runOrder({2, 3, 0, 1, 4});
    const auto delayThenRadio = runOrder({3, 2, 0, 1, 4});
    double diff = 0.0;
    for (size_t i = 0; i < 4800; ++i)
        diff = std::max(diff, static_cast<double>(std::fabs(radioThenDelay.data[0][i] - delayThenRadio.data[0][i])));
    EXPECT_GT(diff, 0.05);
    // Saturation last keeps every sample under the drive's ceiling; echoes of a
    // saturated voice can add up beyond it.
    EXPECT_LT(peakAbs(delayThenRadio.data[0]), 0.317f);
    EXPECT_GT(peakAbs(radioThenDelay.data[0]), 0.317f);
}

TEST(SoundFxChain, OrderEntriesOutsideTheEffectsAreSkipped)
{
    SoundFxPreset preset;
    preset.delay.enabled = true;
    preset.delay.timeMs = 2.0f;
    auto runOrder = [&](std::array<int32_t, 5> order) {
        auto chain = makeChain();
        SoundFxPreset p = preset;
        p.effectOrder = order;
        chain->applyPreset(p);
        Planes sig = dual(whiteNoise(0.5, 2400, 8));
        run(*chain, sig);
        return sig;
    };
    const auto normal = runOrder({0, 1, 2, 3, 4});
    // Ids outside 0 to 4, the int32 extremes included, are ignored. With only the delay enabled,
    // each of these orders must match the plain order.
    EXPECT_EQ(runOrder({7, -1, 3, 99, 5}).data, normal.data);
    EXPECT_EQ(runOrder({-2147483647 - 1, 2147483647, 3, 5, 6}).data, normal.data);
    // An id that stands twice still runs its effect once.
    EXPECT_EQ(runOrder({3, 3, 9, 9, 9}).data, normal.data);
}

// A hand-edited or older file can store any five numbers; the editor shows them repaired,
// and the chain must play exactly that: every effect once, in the shown order.
TEST(SoundFxChain, DamagedStoredOrderPlaysEachEffectOnceInTheRepairedOrder)
{
    struct Case {
        std::array<int32_t, 5> stored;
        std::array<int32_t, 5> shown;
    };
    // Repair keeps the first occurrence of each valid id in place and then appends the missing ids
    // in ascending order. For example, {-3, 99, 1, 1, 0} keeps 1 and 0, then adds 2, 3 and 4.
    const Case cases[] = {
        {{4, 4, 4, 4, 4}, {4, 0, 1, 2, 3}},
        {{-3, 99, 1, 1, 0}, {1, 0, 2, 3, 4}},
        {{3, 3, 9, 9, 9}, {3, 0, 1, 2, 4}},
    };
    const Planes input = stereo(sine(330.0, 0.4, 9600), whiteNoise(0.1, 9600, 5));
    const auto play = [&](std::array<int32_t, 5> order, std::array<int32_t, 5>* published) {
        auto chain = makeChain();
        SoundFxPreset p = everyEffectOn();
        p.effectOrder = order;
        chain->applyPreset(p);
        if (published)
            *published = chain->preset().effectOrder;
        Planes sig = input;
        run(*chain, sig);
        return sig;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.stored));
        std::array<int32_t, 5> published{};
        const Planes stored = play(c.stored, &published);
        EXPECT_EQ(published, c.shown);
        // Playing the stored order must give exactly what playing its repaired form gives.
        EXPECT_EQ(stored.data, play(c.shown, nullptr).data);
    }
}

TEST(SoundFxChain, PublishingNeverTouchesTheSwitch)
{
    auto chain = makeChain();
    chain->fxOn = false;
    chain->applyPreset(everyEffectOn());
    EXPECT_FALSE(chain->fxOn.load());
    chain->fxOn = true;
    chain->applyPreset(SoundFxPreset{});
    EXPECT_TRUE(chain->fxOn.load());
    // prepare at a new rate keeps both the switch and the default effect order.
    chain->prepare(44100.0, 4410);
    EXPECT_TRUE(chain->fxOn.load());
    EXPECT_EQ(chain->preset().effectOrder, SoundFxPreset{}.effectOrder);
}

TEST(SoundFxChain, MonoBlockTouchesPlaneZeroOnlyAndExtraPlanesStayAlone)
{
    auto chain = makeChain();
    chain->applyPreset(everyEffectOn());
    Planes mono({sine(300.0, 0.5, 4800)});
    run(*chain, mono);
    EXPECT_TRUE(allFinite(mono));
    // A mono block with every effect on must actually change plane 0.
    EXPECT_NE(mono.data[0], sine(300.0, 0.5, 4800));

    const auto third = whiteNoise(0.5, 4800, 11);
    Planes three({sine(300.0, 0.5, 4800), sine(500.0, 0.5, 4800), third});
    run(*chain, three);
    // With three planes only the first two are processed. The third is compared bit for bit with
    // its input.
    EXPECT_EQ(three.data[2], third);
}

TEST(SoundFxChain, LongHostBlockWithEveryEffectStaysInsideItsBuffers)
{
    // 8192 frames: twice the pitch unit's scratch; AddressSanitizer checks every access.
    auto chain = makeChain();
    chain->applyPreset(everyEffectOn());
    Planes p = dual(sine(220.0, 0.5, 8192 * 4));
    // Each call to process gets one whole 8192-frame block.
    run(*chain, p, 8192);
    EXPECT_TRUE(allFinite(p));
    EXPECT_GT(rms(p[0], 8192 * 2), 0.01);
}

TEST(SoundFxChain, EveryEffectOnAllocatesAndLocksNothing)
{
    auto chain = makeChain();
    chain->applyPreset(everyEffectOn());
    Planes p = dual(whiteNoise(0.5, 8192, 13));
    // Mod types 0, 1 and 2 are each published before their guarded runs.
    for (int type = 0; type < 3; ++type) {
        SoundFxPreset preset = everyEffectOn();
        preset.mod.type = type;
        chain->applyPreset(preset);
        for (int block : {480, 1024, 64, 8192}) {
            // The guard spans only run, so allocations made by applyPreset are not counted.
            KelvoraTest::RealtimeGuard guard;
            run(*chain, p, block);
            EXPECT_EQ(guard.allocations(), 0u) << "mod type " << type << ", block " << block;
            EXPECT_EQ(guard.locks(), 0u) << "mod type " << type << ", block " << block;
        }
    }
}

TEST(SoundFxChain, BadAudioLeavesNoStateNonFinite)
{
    for (int modType = 0; modType < 3; ++modType) {
        auto chain = makeChain();
        SoundFxPreset preset = everyEffectOn();
        preset.mod.type = modType;
        // Feedback 1 and room 1 keep whatever enters the delay and the reverb circulating, so any
        // non-finite value kept there would reach the good block.
        preset.delay.feedback = 1.0f;
        preset.reverb.roomSize = 1.0f;
        chain->applyPreset(preset);
        Planes bad(2, 480);
        for (size_t i = 0; i < 480; ++i) {
            bad[0][i] = i % 2 ? NAN : INFINITY;
            // 3e38 is finite but close to the float limit, so any gain or filtering can overflow
            // it.
            bad[1][i] = i % 2 ? -INFINITY : 3e38f;
        }
        run(*chain, bad);
        Planes good = dual(sine(440.0, 0.5, 48000));
        run(*chain, good);
        EXPECT_TRUE(allFinite(good)) << "mod type " << modType;
        EXPECT_TRUE(std::isfinite(chain->inLevelDb.load()));
        EXPECT_TRUE(std::isfinite(chain->outLevelDb.load()));
    }
}

TEST(SoundFxChain, EmptyBlockMetersSilence)
{
    auto chain = makeChain();
    chain->applyPreset(everyEffectOn());
    Planes p(2, 0);
    // Neither zero frames nor a null plane array may leave a stale level: both meters must read
    // the -96 dB floor.
    chain->process(p.planes(), 2, 0);
    chain->process(nullptr, 0, 480);
    EXPECT_EQ(chain->inLevelDb.load(), -96.0f);
    EXPECT_EQ(chain->outLevelDb.load(), -96.0f);
}

TEST(SoundFxChain, StoredValuesOutsideTheirRangeSoundAsTheNearestValidOne)
{
    // Stored presets reach the chain unclamped. Each hostile value must sound exactly as
    // the edge of its range does, so a real voice stays bounded and finite.
    using Field = float& (*)(SoundFxPreset&);
    using Setup = void (*)(SoundFxPreset&);
    struct Case {
        const char* what;
        Setup setup;
        Field field;
        float hostile;
        float actsAs;
    };
    const Setup pitchLayers = [](SoundFxPreset& p) {
        p.pitch.enabled = true;
        p.pitch.semitonesA = 5.0f;
        p.pitch.layerBEnabled = true;
        p.pitch.semitonesB = -7.0f;
        p.pitch.wetMix = 0.7f;
    };
    const Setup chorus = [](SoundFxPreset& p) { modulationOn(p, Kelvora::ModType::Chorus); };
    const Setup flanger = [](SoundFxPreset& p) { modulationOn(p, Kelvora::ModType::Flanger); };
    const Setup tremolo = [](SoundFxPreset& p) { modulationOn(p, Kelvora::ModType::Tremolo); };
    const Setup delay = [](SoundFxPreset& p) {
        p.delay.enabled = true;
        p.delay.timeMs = 20.0f;
        p.delay.feedback = 0.5f;
    };
    const Setup reverb = [](SoundFxPreset& p) {
        p.reverb.enabled = true;
        p.reverb.wetMix = 0.5f;
        p.reverb.duckingAmount = 0.5f;
    };
    const Setup radio = [](SoundFxPreset& p) { p.radio.enabled = true; };
    const Setup formantEq = [](SoundFxPreset& p) {
        p.pitch.enabled = true;
        p.pitch.formantEqEnabled = true;
        p.pitch.fband[0] = {20.0f, 24.0f, 10.0f};
    };
    const Field mixAB = [](SoundFxPreset& p) -> float& { return p.pitch.mixAB; };
    const Field pitchWet = [](SoundFxPreset& p) -> float& { return p.pitch.wetMix; };
    const Field modWet = [](SoundFxPreset& p) -> float& { return p.mod.wetMix; };
    const Field modDepth = [](SoundFxPreset& p) -> float& { return p.mod.depth; };
    const Field delayWet = [](SoundFxPreset& p) -> float& { return p.delay.wetMix; };
    const Field reverbWet = [](SoundFxPreset& p) -> float& { return p.reverb.wetMix; };
    const Field ducking = [](SoundFxPreset& p) -> float& { return p.reverb.duckingAmount; };
    const Field radioLowCut = [](SoundFxPreset& p) -> float& { return p.radio.lowCutHz; };
    const Field radioHighCut = [](SoundFxPreset& p) -> float& { return p.radio.highCutHz; };
    const Field formantHz = [](SoundFxPreset& p) -> float& { return p.pitch.fband[0].hz; };
    std::vector<Case> cases;
    const struct {
        const char* what;
        Setup setup;
        Field field;
    } shares[] = {
        {"pitch A:B mix", pitchLayers, mixAB},   {"pitch wet mix", pitchLayers, pitchWet},
        {"chorus wet mix", chorus, modWet},      {"flanger wet mix", flanger, modWet},
        {"tremolo wet mix", tremolo, modWet},    {"tremolo depth", tremolo, modDepth},
        {"delay wet mix", delay, delayWet},      {"reverb wet mix", reverb, reverbWet},
        {"reverb ducking", reverb, ducking},
    };
    for (const auto& s : shares) {
        // For each share, 1e30 must sound as 1 and -1e30 as 0.
        cases.push_back({s.what, s.setup, s.field, 1e30f, 1.0f});
        cases.push_back({s.what, s.setup, s.field, -1e30f, 0.0f});
    }
    // Filter corners below the audio band: single-precision sections there sit on or
    // beyond the unit circle and grow without input.
    cases.push_back({"radio low cut", radio, radioLowCut, 1.0f, 20.0f});
    cases.push_back({"radio high cut", radio, radioHighCut, 1.0f, 20.0f});
    cases.push_back({"formant band centre", formantEq, formantHz, 1.0f, 20.0f});

    const Planes voice = dual(speechLike(9600));
    // Builds a fresh chain each time, so the hostile and the reference render start from identical
    // state and compare bit for bit.
    auto render = [&](const Case& k, float value) {
        auto chain = makeChain();
        SoundFxPreset p;
        k.setup(p);
        k.field(p) = value;
        chain->applyPreset(p);
        Planes out = voice;
        run(*chain, out);
        return out;
    };
    for (const Case& k : cases) {
        Planes hostile = render(k, k.hostile);
        ASSERT_TRUE(allFinite(hostile)) << k.what << " " << k.hostile;
        // Besides matching the edge value, the hostile render must stay finite with a peak under
        // 4.
        EXPECT_LT(peakAbs(hostile.data[0]), 4.0f) << k.what << " " << k.hostile;
        EXPECT_EQ(hostile.data, render(k, k.actsAs).data) << k.what << " " << k.hostile << " acts as " << k.actsAs;
    }
}

TEST(SoundFxChain, NullPlaneEndsThePlanes)
{
    const auto left = speechLike(4800);
    Planes monoRef({left});
    {
        auto chain = makeChain();
        chain->applyPreset(everyEffectOn());
        // The reference is the same voice as a one-plane block, through a chain configured the
        // same way.
        run(*chain, monoRef);
    }
    auto chain = makeChain();
    chain->applyPreset(everyEffectOn());
    std::vector<float> plane = left;
    for (int at = 0; at < 4800; at += 480) {
        // A null second plane ends the plane list, so each block is processed as mono and must
        // match the reference exactly.
        float* p[2] = {plane.data() + at, nullptr};
        chain->process(p, 2, 480);
    }
    EXPECT_EQ(plane, monoRef.data[0]);

    float* none[2] = {nullptr, plane.data()};
    // A null first plane leaves no planes at all, and both meters fall to -96 dB.
    chain->process(none, 2, 480);
    EXPECT_EQ(chain->inLevelDb.load(), -96.0f);
    EXPECT_EQ(chain->outLevelDb.load(), -96.0f);
}

TEST(SoundFxChain, PublishingWhileProcessingIsRaceFree)
{
    // ThreadSanitizer runs this in CI: presets (with pitch changes, which retune the
    // processors on the publishing thread) and the switch fly while blocks are processed.
    auto chain = makeChain();
    std::atomic<bool> stop{false};
    std::thread gui([&] {
        for (int i = 0; i < 400; ++i) {
            SoundFxPreset p = everyEffectOn();
            // A runs from -12 to 12 and B mirrors it over each 25 presets, so every publish
            // retunes both layers.
            p.pitch.semitonesA = static_cast<float>(i % 25 - 12);
            p.pitch.semitonesB = static_cast<float>(12 - i % 25);
            p.mod.type = i % 3;
            p.delay.timeMs = static_cast<float>(1 + i % 300);
            // Rotations of 0 to 4, so every order is valid and changes with each publish.
            p.effectOrder = {i % 5, (i + 1) % 5, (i + 2) % 5, (i + 3) % 5, (i + 4) % 5};
            p.name = "preset " + std::to_string(i);
            chain->applyPreset(p);
            // Flips the switch every 50 presets while blocks are running.
            if (i % 50 == 0)
                chain->fxOn = !chain->fxOn.load();
            float in = 0.0f, out = 0.0f;
            chain->levels(in, out);
            std::this_thread::yield();
        }
        stop = true;
    });
    Planes p = dual(sine(330.0, 0.5, 480));
    long blocks = 0;
    // Keeps processing until the publishing thread ends, and for at least 200 blocks in any case.
    while (!stop.load() || blocks < 200) {
        chain->process(p.planes(), 2, 480);
        ASSERT_TRUE(allFinite(p));
        ++blocks;
    }
    gui.join();
    // The last published preset is the one the chain keeps.
    EXPECT_EQ(chain->preset().name, "preset 399");
}

TEST(SoundFxPreset, AnyOfTheFiveEffectsCountsAsOn)
{
    EXPECT_FALSE(hasEffectOn(SoundFxPreset{}));
    for (int i = 0; i < 5; ++i) {
        SoundFxPreset p;
        // Each case sets exactly one enable flag, and hasEffectOn must see any of them.
        bool* flags[] = {&p.pitch.enabled, &p.reverb.enabled, &p.delay.enabled, &p.radio.enabled, &p.mod.enabled};
        *flags[i] = true;
        EXPECT_TRUE(hasEffectOn(p)) << i;
    }
}

} // namespace
