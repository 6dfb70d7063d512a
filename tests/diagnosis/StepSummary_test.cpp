/*
 * Checks how a diagnosis is recorded and summarised. DiagnosisCapture keeps metric snapshots per
 * step, only in steps 1 to 5 and only the first 512 of each. It moves on with nextStep, which
 * stops at Done, and clears with reset. medianOf and percentileOf provide the statistics that
 * summarizeStep uses to reduce one step's snapshots to a StepSummary, which becomes valid from
 * five snapshots on.
 */
#include "DiagnosisTestSupport.h"
#include "diagnosis/DiagnosisCapture.h"
#include "diagnosis/StepSummary.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Kelvora;
using KelvoraTest::snapshot;

TEST(DiagnosisCapture, RecordsOnlyInTheFiveRecordingSteps)
{
    DiagnosisCapture c;
    for (int step = 0; step < kDiagnosisStepCount; ++step) {
        c.step = step;
        // Step 0 and every step after 5 accept no frames, and addFrame returns whether the frame
        // was kept.
        const bool records = step >= 1 && step <= 5;
        EXPECT_EQ(DiagnosisCapture::stepRecords(step), records) << step;
        EXPECT_EQ(c.addFrame(snapshot(-20.0f)), records) << step;
        EXPECT_EQ(c.framesOfStep(step).size(), records ? 1u : 0u) << step;
    }
    EXPECT_FALSE(DiagnosisCapture::stepRecords(-1));
    EXPECT_FALSE(DiagnosisCapture::stepRecords(9));
}

TEST(DiagnosisCapture, KeepsTheFirst512SnapshotsOfAStep)
{
    DiagnosisCapture c;
    c.step = DiagnosisStep::Loud;
    for (int i = 0; i < kMaxFramesPerStep; ++i)
        ASSERT_TRUE(c.addFrame(snapshot(static_cast<float>(-i) * 0.1f)));
    // The 513th frame is refused rather than replacing an older one. The kept frames are therefore
    // the first 512, the last at -511 × 0.1 = -51.1 dB.
    EXPECT_FALSE(c.addFrame(snapshot(0.0f)));
    const auto& frames = c.framesOfStep(DiagnosisStep::Loud);
    ASSERT_EQ(frames.size(), 512u);
    EXPECT_FLOAT_EQ(frames.back().blockRmsDb, -51.1f);
}

TEST(DiagnosisCapture, NextStepStopsAtDoneAndResetForgetsEverything)
{
    DiagnosisCapture c;
    c.micType = MicType::USB;
    // Twenty advances are more than the steps need, so the step must clamp at Done instead of
    // running past it.
    for (int i = 0; i < 20; ++i) {
        c.addFrame(snapshot(-30.0f));
        c.nextStep();
    }
    EXPECT_EQ(c.step, DiagnosisStep::Done);
    c.reset();
    EXPECT_EQ(c.step, DiagnosisStep::MicSelect);
    EXPECT_EQ(c.micType, MicType::Unknown);
    for (int s = 0; s < kDiagnosisStepCount; ++s)
        EXPECT_TRUE(c.framesOfStep(s).empty()) << s;
}

TEST(DiagnosisCapture, CopyIsIndependentOfTheOriginal)
{
    DiagnosisCapture c;
    c.step = DiagnosisStep::Normal;
    c.addFrame(snapshot(-20.0f));
    // The copy owns its frames: resetting the original leaves the copy's frame and step unchanged.
    const DiagnosisCapture copy = c;
    c.reset();
    ASSERT_EQ(copy.framesOfStep(DiagnosisStep::Normal).size(), 1u);
    EXPECT_EQ(copy.step, DiagnosisStep::Normal);
}

TEST(MedianAndPercentile, FollowTheirDefinitionsOnSmallLists)
{
    struct Case {
        std::vector<float> values;
        float median;
        float p95;
    };
    // An empty list gives -96 for both values. The percentile interpolates between sorted
    // neighbours at p × (n - 1). For {1, 2, 3} that index is 1.9, giving 2.9. For the six-value
    // row it is 4.75, between -20 and -10, giving -12.5.
    const Case cases[] = {
        {{}, -96.0f, -96.0f},
        {{7.0f}, 7.0f, 7.0f},
        {{3.0f, 1.0f, 2.0f}, 2.0f, 2.9f},
        {{4.0f, 1.0f, 3.0f, 2.0f}, 2.5f, 3.85f}, // even count: mean of the two middle values
        {{0.0f, 10.0f}, 5.0f, 9.5f},
        {{5.0f, 5.0f, 1.0f, 9.0f}, 5.0f, 8.4f},
        {{-40.0f, -20.0f, -30.0f, -10.0f, -50.0f, -60.0f}, -35.0f, -12.5f},
    };
    for (const Case& c : cases) {
        std::vector<float> a = c.values, b = c.values;
        EXPECT_FLOAT_EQ(medianOf(a), c.median) << c.values.size();
        EXPECT_NEAR(percentileOf(b, 0.95f), c.p95, 1e-4f) << c.values.size();
    }
}

TEST(StepSummary, SummarisesEachFieldRobustly)
{
    std::vector<AudioMetrics> frames;
    // The -90 frame is an outlier that the medians and the 95th percentile pass over. The peaks
    // sort to -80, -20, -15, -12, -11, -10, and the minimum floor comes from the first frame at
    // -60.
    const float levels[] = {-30.0f, -20.0f, -25.0f, -90.0f, -22.0f, -21.0f};
    for (int i = 0; i < 6; ++i) {
        AudioMetrics m = snapshot(levels[i]);
        m.peakDb = levels[i] + 10.0f;
        m.noiseFloorDb = -60.0f + static_cast<float>(i);
        m.lowBandDb = levels[i] - 3.0f;
        m.midBandDb = levels[i] - 1.0f;
        m.highBandDb = levels[i] - 12.0f;
        m.clipped = i == 4;
        frames.push_back(m);
    }
    const StepSummary s = summarizeStep(frames);
    EXPECT_FLOAT_EQ(s.medianLevelDb, -23.5f); // -25 and -22
    EXPECT_FLOAT_EQ(s.maxPeakDb, -10.0f);
    EXPECT_NEAR(s.p95PeakDb, -10.25f, 1e-4f); // between -11 and -10 at 0.75
    EXPECT_FLOAT_EQ(s.minFloorDb, -60.0f);
    // Low bands are the levels minus 3, so the two middle values -28 and -25 give -26.5.
    EXPECT_FLOAT_EQ(s.medianLowDb, -26.5f);
    EXPECT_FLOAT_EQ(s.medianMidDb, -24.5f);
    EXPECT_FLOAT_EQ(s.medianHighDb, -35.5f);
    EXPECT_TRUE(s.anyClipped);
    EXPECT_EQ(s.frameCount, 6);
    EXPECT_TRUE(s.valid);
}

TEST(StepSummary, NeedsFiveSnapshotsToBeValid)
{
    struct Case {
        int count;
        bool valid;
        float level;
    };
    // With fewer than five snapshots, every field is still filled from the frames, but the summary
    // is marked invalid. With zero snapshots, every field is -96.
    for (const Case c : {Case{0, false, -96.0f}, Case{1, false, -18.0f}, Case{4, false, -18.0f},
                         Case{5, true, -18.0f}, Case{512, true, -18.0f}}) {
        const std::vector<AudioMetrics> frames(static_cast<size_t>(c.count), snapshot(-18.0f));
        const StepSummary s = summarizeStep(frames);
        EXPECT_EQ(s.valid, c.valid) << c.count;
        EXPECT_EQ(s.frameCount, c.count);
        for (float v : {s.medianLevelDb, s.p95PeakDb, s.maxPeakDb, s.minFloorDb, s.medianLowDb, s.medianMidDb,
                        s.medianHighDb})
            EXPECT_FLOAT_EQ(v, c.level) << c.count;
        EXPECT_FALSE(s.anyClipped);
    }
}
