/*
 * Checks the feedback-delay-network core directly, and the Reverb unit through runReverb.
 * runReverb prepares a fresh Reverb at the given rate, processes a copy of the signal in blocks
 * and returns it. Because each call starts from a new unit, two calls with equal settings and
 * input compare bit for bit. Several tests use that to show that out-of-range settings act as
 * their clamped values.
 */
#include "audio/FdnReverb.h"
#include "audio/Reverb.h"

#include "SoundFxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace KelvoraTest;
using Kelvora::FdnReverb;
using Kelvora::Reverb;
using Kelvora::ReverbSettings;

namespace {

constexpr double kRate = 48000.0;

// lowCut defaults to 20 Hz, which the low-cut test shows has no effect, and ducking defaults to 0.
ReverbSettings reverb(float room, float damping, float wet, float lowCut = 20.0f, float ducking = 0.0f)
{
    ReverbSettings s;
    s.enabled = true;
    s.roomSize = room;
    s.damping = damping;
    s.wetMix = wet;
    s.lowCutHz = lowCut;
    s.duckingAmount = ducking;
    return s;
}

// Takes the signal by value, so the caller's planes are left unchanged.
Planes runReverb(const ReverbSettings& s, Planes signal, double rate = kRate, int block = 480)
{
    Reverb r;
    r.prepare(rate);
    inBlocks(signal, block, [&](float* const* p, int c, int f) { r.process(p, c, f, s); });
    return signal;
}

TEST(FdnReverb, LinesAreSizedForTheSampleRate)
{
    const struct {
        double rate;
        int sizes[8];
    } cases[] = {
        {48000.0, {2543, 2842, 3325, 3605, 3977, 4202, 2251, 1981}},
        {44100.0, {2338, 2613, 3056, 3314, 3655, 3862, 2069, 1822}},
    };
    // The expected sizes of the eight lines differ per rate, so init must scale them with the
    // rate.
    for (const auto& k : cases) {
        FdnReverb fdn;
        ASSERT_TRUE(fdn.init(k.rate));
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(fdn.lineSize(i), k.sizes[i]) << k.rate << " Hz, line " << i;
    }
}

TEST(FdnReverb, StaysSilentWhenItsLinesDoNotFit)
{
    FdnReverb fdn;
    // 192 kHz still fits. 384 kHz fails, and the network reports itself uninitialised even though
    // the earlier init succeeded.
    EXPECT_TRUE(fdn.init(192000.0));
    EXPECT_FALSE(fdn.init(384000.0));
    EXPECT_FALSE(fdn.initialised());
    float l = 1.0f, r = 1.0f;
    for (int i = 0; i < 1000; ++i) {
        // An uninitialised network must write zeros to both outputs rather than leave the starting
        // values of 1.0 in l and r.
        fdn.process(1.0f, -1.0f, l, r);
        ASSERT_EQ(l, 0.0f);
        ASSERT_EQ(r, 0.0f);
    }
    // Through the chain step: full wet then means silence, never a read of an unset line.
    const auto out = runReverb(reverb(0.5f, 0.5f, 1.0f), dual(whiteNoise(0.5, 4800, 3)), 384000.0);
    EXPECT_EQ(peakAbs(out.data[0]), 0.0f);
}

TEST(Reverb, SmallRoomDecaysFasterThanLargeRoom)
{
    auto tailDb = [](float room) {
        Planes p = dual(impulse(72000));
        // A full-wet impulse response 1.5 s long. Its tail level is compared between the smallest
        // and the largest room.
        const auto out = runReverb(reverb(room, 0.5f, 1.0f), p);
        return rmsDb(out.data[0], 24000); // from half a second on
    };
    const double small = tailDb(0.0f);
    const double large = tailDb(1.0f);
    // The smallest room's tail must sit more than 40 dB below the largest room's.
    EXPECT_LT(small, large - 40.0);
    EXPECT_GT(large, -80.0) << "a large room still rings after half a second";
}

TEST(Reverb, MinuteOfNoiseAtLargestRoomStaysFiniteAndBounded)
{
    Reverb r;
    r.prepare(kRate);
    const ReverbSettings s = reverb(1.0f, 0.0f, 1.0f);
    Planes block(2, 480);
    float peak = 0.0f;
    // 6000 blocks of 480 samples make 2,880,000 samples, one minute at 48 kHz. A fresh seed per
    // block and channel keeps the two inputs different.
    for (int b = 0; b < 6000; ++b) {
        block[0] = whiteNoise(0.5, 480, static_cast<uint32_t>(2 * b + 1));
        block[1] = whiteNoise(0.5, 480, static_cast<uint32_t>(2 * b + 2));
        block.refresh();
        r.process(block.planes(), 2, 480, s);
        ASSERT_TRUE(allFinite(block)) << "block " << b;
        peak = std::max({peak, peakAbs(block[0]), peakAbs(block[1])});
    }
    // Room 1 with damping 0 gives the longest decay, yet the peak must stay below 20.
    EXPECT_LT(peak, 20.0f);
}

TEST(Reverb, LoudVoiceDucksTheReverberation)
{
    // A steady voice well above 0.3 drives the envelope to full ducking: the output is the
    // dry input again, while without ducking the reverberation is mixed in.
    const auto in = dual(sine(300.0, 0.8, 24000));
    const auto ducked = runReverb(reverb(0.8f, 0.5f, 0.5f, 20.0f, 1.0f), in);
    const auto open = runReverb(reverb(0.8f, 0.5f, 0.5f, 20.0f, 0.0f), in);
    double duckedErr = 0.0, openErr = 0.0;
    // Only the second half is compared, after the ducking envelope has settled.
    for (size_t i = 12000; i < 24000; ++i) {
        duckedErr = std::max(duckedErr, static_cast<double>(std::fabs(ducked.data[0][i] - in.data[0][i])));
        openErr = std::max(openErr, static_cast<double>(std::fabs(open.data[0][i] - in.data[0][i])));
    }
    EXPECT_LT(duckedErr, 1e-5);
    EXPECT_GT(openErr, 0.05);
}

TEST(Reverb, LowCutActsOnlyAboveThirtyHertz)
{
    const auto in = dual(sine(100.0, 0.5, 48000));
    const auto none = runReverb(reverb(0.7f, 0.3f, 1.0f, 0.0f), in);
    // Cut frequencies of 0, 20 and 30 Hz give identical output. 31 Hz is the first tested value
    // that changes it.
    EXPECT_EQ(runReverb(reverb(0.7f, 0.3f, 1.0f, 20.0f), in).data, none.data);
    EXPECT_EQ(runReverb(reverb(0.7f, 0.3f, 1.0f, 30.0f), in).data, none.data);
    EXPECT_NE(runReverb(reverb(0.7f, 0.3f, 1.0f, 31.0f), in).data, none.data);

    // A 1 kHz cut takes the 100 Hz reverberation down by well over 20 dB.
    const auto cut = runReverb(reverb(0.7f, 0.3f, 1.0f, 1000.0f), in);
    const double before = toneAmplitude(none.data[0], 100.0, kRate, 24000);
    const double after = toneAmplitude(cut.data[0], 100.0, kRate, 24000);
    EXPECT_LT(20.0 * std::log10(after / before), -20.0);
}

TEST(Reverb, MonoBlockUsesPlaneZeroForBothInputs)
{
    const auto in = whiteNoise(0.3, 9600, 4);
    Planes mono({in});
    // A one-plane block runs as if plane 0 fed both reverb inputs.
    const auto out = runReverb(reverb(0.6f, 0.4f, 0.5f), mono);
    auto copy = out;
    EXPECT_TRUE(allFinite(copy));
    EXPECT_NE(out.data[0], in);
    // Same as a stereo block with the voice on both sides, read from the right output.
    const auto st = runReverb(reverb(0.6f, 0.4f, 0.5f), dual(in));
    // The mono block's single output must equal the right channel of the stereo run.
    EXPECT_EQ(out.data[0], st.data[1]);
}

TEST(Reverb, RoomSizeAndDampingAreHeldWithinZeroToOne)
{
    const auto in = dual(whiteNoise(0.5, 24000, 9));
    // Room 50 with damping -3 must match room 1 with damping 0. Room -2 with damping 7 must match
    // room 0 with damping 1.
    EXPECT_EQ(runReverb(reverb(50.0f, -3.0f, 0.5f), in).data, runReverb(reverb(1.0f, 0.0f, 0.5f), in).data);
    EXPECT_EQ(runReverb(reverb(-2.0f, 7.0f, 0.5f), in).data, runReverb(reverb(0.0f, 1.0f, 0.5f), in).data);
}

TEST(Reverb, BadAudioAndSettingsLeaveItFinite)
{
    Reverb r;
    r.prepare(kRate);
    // Room, damping, low cut and ducking are NaN or infinite, and the first block is all infinity
    // and NaN. Five seconds of noise afterwards must still come out finite.
    const ReverbSettings s = reverb(NAN, INFINITY, 0.5f, NAN, INFINITY);
    Planes bad(2, 480);
    bad[0].assign(480, INFINITY);
    bad[1].assign(480, NAN);
    r.process(bad.planes(), 2, 480, s);
    Planes good = dual(whiteNoise(0.5, 48000 * 5, 9));
    inBlocks(good, 480, [&](float* const* p, int c, int f) { r.process(p, c, f, s); });
    EXPECT_TRUE(allFinite(good));
}

} // namespace
