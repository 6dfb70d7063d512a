/*
 * Checks makeRecommendedPreset, which turns a DiagnosisResult into an EffectPreset, and
 * describePresetChanges, which builds a preset's summary text from what is switched on. Small
 * helpers build StepSummary and DiagnosisResult values by hand, so each test sets only the inputs
 * it is about: speech level, peaks, floor, band levels, softest speech, learned noise spectrum or
 * rated items. It then reads the preset fields that follow from them. The second argument of
 * makeRecommendedPreset selects recording mode and the third says whether the neural filter can
 * run; most tests pass false and true. Expected values are fixed tables, so any change to a tuning
 * rule shows up as a failing row.
 */
#include "DiagnosisTestSupport.h"
#include "diagnosis/Evaluate.h"
#include "diagnosis/RecommendedPreset.h"
#include "support/LearnedNoiseCases.h"

#include <gtest/gtest.h>

using namespace Kelvora;

namespace {

// Builds a summary whose median level also fills all three band medians, so the EQ sees a flat
// spectrum unless a test overrides them; the p95 and max peak share one value. A valid summary
// gets 100 frames and an invalid one 3, which is under the five snapshots summarizeStep needs for
// validity.
StepSummary summary(float level, float maxPeak, float minFloor, bool valid = true)
{
    StepSummary s;
    s.medianLevelDb = level;
    s.p95PeakDb = maxPeak;
    s.maxPeakDb = maxPeak;
    s.minFloorDb = minFloor;
    s.medianLowDb = level;
    s.medianMidDb = level;
    s.medianHighDb = level;
    s.frameCount = valid ? 100 : 3;
    s.valid = valid;
    return s;
}

// A valid result with speech and silence summaries and no items.
DiagnosisResult result(const StepSummary& speech, const StepSummary& silence)
{
    DiagnosisResult r;
    r.valid = true;
    r.speechSummary = speech;
    r.silenceSummary = silence;
    return r;
}

// A default StepSummary, used wherever a step was not measured, for a missing silence step or for
// a result with no speech either.
const StepSummary kUnmeasured{};

} // namespace

// Recording mode wins over everything else. With the second argument true, both a valid and an
// invalid result give the plain recording preset, with every processor off and no gain.
// describePresetChanges returns that preset's own description unchanged.
TEST(RecommendedPreset, RecordingModeGivesThePlainPresetWhateverTheResult)
{
    for (bool valid : {true, false}) {
        DiagnosisResult r = result(summary(-20.0f, -5.0f, -60.0f), summary(-70.0f, -60.0f, -72.0f));
        r.valid = valid;
        const EffectPreset p = makeRecommendedPreset(r, true, true);
        EXPECT_TRUE(p.recording);
        EXPECT_FALSE(p.active);
        EXPECT_EQ(p.name, "録音モード（エフェクトなし）");
        EXPECT_EQ(p.description, "録音用ならこのままがおすすめ！");
        EXPECT_FALSE(p.gate.enabled || p.comp.enabled || p.limiter.enabled || p.eq.enabled);
        EXPECT_FLOAT_EQ(p.inputGainDb, 0.0f);
        EXPECT_EQ(describePresetChanges(p), "録音用ならこのままがおすすめ！");
    }
}

// A default result is invalid and gives the undiagnosed preset. Its stored description differs
// from the text describePresetChanges builds, which falls back to the no-change text because
// nothing is switched on.
TEST(RecommendedPreset, InvalidResultAsksForADiagnosisFirst)
{
    const EffectPreset p = makeRecommendedPreset(DiagnosisResult{}, false, true);
    EXPECT_FALSE(p.recording);
    EXPECT_EQ(p.name, "未診断");
    EXPECT_EQ(p.description, "診断を先にやってみてね！");
    EXPECT_FALSE(p.gate.enabled || p.comp.enabled || p.limiter.enabled || p.eq.enabled);
    EXPECT_EQ(describePresetChanges(p), "いい感じ！特に調整は必要ないかも。");
}

TEST(RecommendedPreset, EmptyButValidResultGivesTheNeutralTuning)
{
    // Evaluating an empty capture still yields a result the preset builder accepts. With nothing
    // measured, the builder produces the neutral tuning checked below, which the later tests shift
    // away from.
    const EffectPreset p = makeRecommendedPreset(DiagnosisEvaluator{}.evaluate(DiagnosisCapture{}), false, true);
    EXPECT_EQ(p.name, "配信最適化プリセット");
    EXPECT_FALSE(p.active);
    EXPECT_FLOAT_EQ(p.inputGainDb, 0.0f);
    EXPECT_TRUE(p.gate.enabled);
    EXPECT_FLOAT_EQ(p.gate.thresholdDb, -50.0f);
    EXPECT_FLOAT_EQ(p.gate.holdMs, 60.0f);
    EXPECT_FLOAT_EQ(p.gate.releaseMs, 100.0f);
    EXPECT_FLOAT_EQ(p.gate.attackMs, 3.0f);
    EXPECT_FLOAT_EQ(p.gate.rangeDb, -60.0f);
    EXPECT_TRUE(p.eq.enabled);
    EXPECT_TRUE(p.eq.lowCutEnabled);
    EXPECT_FLOAT_EQ(p.eq.lowCutHz, 90.0f);
    // Centre, gain and Q of the five bands in slot order. Slot 4 sits below slot 3 in frequency
    // (5100 is 0.75 × 6800), so the order is by slot, not by Hz.
    const float bands[5][3] = {
        {300.0f, -1.5f, 3.0f}, {1200.0f, -1.5f, 1.2f}, {2800.0f, 1.5f, 1.4f}, {6800.0f, -4.55f, 3.25f}, {5100.0f, 1.5f, 0.9f}};
    for (size_t b = 0; b < 5; ++b) {
        EXPECT_TRUE(p.eq.notchBands[b].enabled);
        EXPECT_NEAR(p.eq.notchBands[b].centerHz, bands[b][0], 1e-3f) << b;
        EXPECT_NEAR(p.eq.notchBands[b].gainDb, bands[b][1], 1e-5f) << b;
        EXPECT_NEAR(p.eq.notchBands[b].q, bands[b][2], 1e-5f) << b;
    }
    EXPECT_FALSE(p.eq.highShelfEnabled || p.eq.highCutEnabled);
    EXPECT_FALSE(p.comp.enabled);
    EXPECT_TRUE(p.limiter.enabled);
    // With no clipping item the ceiling is -3.5 dBFS; LimiterCeilingFollowsTheClippingItem checks
    // the other cases.
    EXPECT_FLOAT_EQ(p.limiter.ceilingDb, -3.5f);
    EXPECT_FLOAT_EQ(p.limiter.releaseMs, 50.0f);
    EXPECT_FALSE(p.ambientNoise.enabled);
    EXPECT_FALSE(p.aiNoise.enabled);
    EXPECT_EQ(p.description, "環境ノイズをゲートでカット、声を5バンドEQで整えたよ、ピーク抑制ON！");
}

TEST(RecommendedPreset, InputGainAndCompressorFollowTheSpeechLevel)
{
    struct Case {
        float speech;
        float gain, threshold, makeup;
    };
    // Each row gives a speech level, then the expected input gain, compressor threshold and
    // make-up. At -20 dBFS the preset cuts 5 dB, so the voice reaches the compressor at -25. At -5
    // dBFS the same rule would cut 20 dB, but the cut stops at 12.
    const Case cases[] = {
        {-20.0f, -5.0f, -14.0f, 1.5f},
        {-5.0f, -12.0f, -12.0f, 0.0f}, // the cut stops at 12 dB
        {-25.0f, 0.0f, -19.0f, 1.5f},
        {-24.5f, 0.0f, -18.5f, 1.0f},  // within 1 dB of the target: no change
        {-50.0f, 2.0f, -38.0f, 24.0f}, // quiet room: a small raise; make-up does the rest
    };
    for (const Case& c : cases) {
        // The peak sits 10 dB over the speech and the room is very quiet, so the gain-raise limit
        // from room noise does not interfere with these values.
        const EffectPreset p =
            makeRecommendedPreset(result(summary(c.speech, c.speech + 10.0f, -80.0f), summary(-90.0f, -80.0f, -92.0f)), false, true);
        EXPECT_FLOAT_EQ(p.inputGainDb, c.gain) << c.speech;
        EXPECT_TRUE(p.comp.enabled);
        EXPECT_FLOAT_EQ(p.comp.thresholdDb, c.threshold) << c.speech;
        EXPECT_FLOAT_EQ(p.comp.makeupGainDb, c.makeup) << c.speech;
        // Ratio, attack and release stay the same at every speech level.
        EXPECT_FLOAT_EQ(p.comp.ratio, 3.5f);
        EXPECT_FLOAT_EQ(p.comp.attackMs, 15.0f);
        EXPECT_FLOAT_EQ(p.comp.releaseMs, 80.0f);
    }
}

TEST(RecommendedPreset, GainRaiseNeverLiftsRoomNoiseIntoTheGate)
{
    // Speech at -35 dBFS asks for 10 dB more; the room noise decides how much is given.
    struct Case {
        const char* what;
        StepSummary silence;
        float speechFloor;
        float gain;
    };
    // The raise shrinks as the room's noise nears the gate. A -61 peak allows 1 dB, and a -60.3
    // peak would allow only 0.3 dB, which is dropped to 0 rather than applied. A -20 plosive peak
    // over a -90 median still allows the full 2 dB, because the reference caps the peak at median
    // + 12. When the silence step is invalid, the speech floor takes its place, so a -71.5 floor
    // allows 1.5 dB.
    const Case cases[] = {
        {"quiet room", summary(-90.0f, -80.0f, -92.0f), -80.0f, 2.0f},
        {"noise peak at -61 dBFS", summary(-72.0f, -61.0f, -74.0f), -80.0f, 1.0f},
        {"raise of 0.3 dB is not worth it", summary(-72.0f, -60.3f, -74.0f), -80.0f, 0.0f},
        {"noisy room", summary(-60.0f, -50.0f, -62.0f), -80.0f, 0.0f},
        {"plosive tail in the silence peak", summary(-90.0f, -20.0f, -92.0f), -80.0f, 2.0f},
        {"no silence, quiet speech floor", summary(-90.0f, -80.0f, -92.0f, false), -80.0f, 2.0f},
        {"no silence, speech floor -71.5", summary(-90.0f, -80.0f, -92.0f, false), -71.5f, 1.5f},
        {"no silence, noisy speech floor", summary(-90.0f, -80.0f, -92.0f, false), -60.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const EffectPreset p = makeRecommendedPreset(result(summary(-35.0f, -20.0f, c.speechFloor), c.silence), false, true);
        EXPECT_NEAR(p.inputGainDb, c.gain, 1e-5f) << c.what;
        // The make-up after the gate brings the speech to the target whatever the raise.
        EXPECT_NEAR(p.comp.makeupGainDb, 11.5f - c.gain, 1e-5f) << c.what;
    }
    const EffectPreset raised =
        makeRecommendedPreset(result(summary(-35.0f, -20.0f, -80.0f), summary(-90.0f, -80.0f, -92.0f)), false, true);
    // rfind with position 0 tests that the description starts with the gain phrase; a match
    // anywhere else would not return 0.
    EXPECT_EQ(raised.description.rfind("入力ゲインを上げたよ、", 0), 0u) << raised.description;
}

TEST(RecommendedPreset, GateFollowsTheRoomNoiseReference)
{
    struct Case {
        const char* what;
        StepSummary speech, silence;
        float threshold, hold, release;
    };
    const StepSummary speech = summary(-20.0f, -5.0f, -60.0f);
    // For steady noise the -62 peak is the reference and the threshold lands 3 dB above it, at
    // -59. Thresholds are held between -70 and -20. Hold grows as the threshold rises, from 60 ms
    // at -70 to 150 ms at -20. Release drops from 100 ms to 60 ms only in the rows that end at the
    // -70 floor. With nothing measured at all, the gate falls back to -50 with 60 ms hold.
    const Case cases[] = {
        {"steady noise", speech, summary(-70.0f, -62.0f, -72.0f), -59.0f, 69.0f, 100.0f},
        {"peaky noise, capped at median + 12", speech, summary(-70.0f, -50.0f, -72.0f), -53.0f, 81.0f, 100.0f},
        {"decaying plosive in the peak hold", speech, summary(-60.0f, -20.0f, -62.0f), -43.0f, 111.0f, 100.0f},
        {"loud room stops at -20", speech, summary(-30.0f, -10.0f, -32.0f), -20.0f, 150.0f, 100.0f},
        {"digital silence stops at -70", speech, summary(-96.0f, -96.0f, -96.0f), -70.0f, 60.0f, 60.0f},
        {"no silence: speech floor", speech, kUnmeasured, -48.0f, 75.0f, 100.0f},
        {"no silence, very low floor", summary(-20.0f, -5.0f, -90.0f), kUnmeasured, -70.0f, 60.0f, 60.0f},
        {"nothing measured", kUnmeasured, kUnmeasured, -50.0f, 60.0f, 100.0f},
    };
    for (const Case& c : cases) {
        const EffectPreset p = makeRecommendedPreset(result(c.speech, c.silence), false, true);
        EXPECT_TRUE(p.gate.enabled) << c.what;
        EXPECT_NEAR(p.gate.thresholdDb, c.threshold, 1e-4f) << c.what;
        EXPECT_NEAR(p.gate.holdMs, c.hold, 1e-3f) << c.what;
        EXPECT_NEAR(p.gate.releaseMs, c.release, 1e-3f) << c.what;
        EXPECT_FLOAT_EQ(p.gate.attackMs, 3.0f);
        EXPECT_FLOAT_EQ(p.gate.rangeDb, -60.0f);
    }
    // The reference is the silence peak limited to median + 12. A -50 peak over a -70 median reads
    // as -58, while a -62 peak is already under that limit and is used as it is.
    EXPECT_FLOAT_EQ(roomNoiseReferenceDb(summary(-70.0f, -50.0f, -72.0f)), -58.0f);
    EXPECT_FLOAT_EQ(roomNoiseReferenceDb(summary(-70.0f, -62.0f, -72.0f)), -62.0f);
}

TEST(RecommendedPreset, GateStaysUnderTheSoftestSpeechOrStaysOff)
{
    struct Case {
        const char* what;
        float speech;     // normal step level; sets the input gain (-5 dB at -20, none at -25)
        StepSummary silence;
        float speechFloor;
        float soft;       // the softest speech level of the result
        bool on;
        float threshold;
    };
    // Steady noise with its peak reference at -62 dBFS: the room alone puts the gate at -59.
    const StepSummary room = summary(-70.0f, -62.0f, -72.0f);
    // When the softest speech, after the input gain, leaves less headroom than the room's
    // threshold, the threshold goes 3 dB under that speech. For example, soft -57 with a 5 dB cut
    // arrives at -62 and gives -65, while the same soft level with no cut gives -60. At -57.5 the
    // cut voice arrives at -62.5, and the gate is switched off instead of going lower. A soft
    // level of -96 counts as no voice measured, and the room alone decides.
    const Case cases[] = {
        {"soft speech far above the room: the room decides", -20.0f, room, -60.0f, -40.0f, true, -59.0f},
        {"no voice measured: the room decides", -20.0f, room, -60.0f, -96.0f, true, -59.0f},
        {"soft speech near the room: 3 dB under it", -25.0f, room, -60.0f, -57.0f, true, -60.0f},
        {"the input cut lowers the voice at the gate", -20.0f, room, -60.0f, -55.0f, true, -63.0f},
        {"just room enough", -20.0f, room, -60.0f, -57.0f, true, -65.0f},
        {"too little room", -20.0f, room, -60.0f, -57.5f, false, 0.0f},
        {"soft speech under the room's peaks", -20.0f, room, -60.0f, -65.0f, false, 0.0f},
        {"noise about as loud as the voice", -20.0f, summary(-30.0f, -10.0f, -32.0f), -60.0f, -30.0f, false, 0.0f},
        {"no silence: room peak from the speech floor", -20.0f, kUnmeasured, -60.0f, -44.0f, true, -52.0f},
        {"no silence, too little room", -20.0f, kUnmeasured, -60.0f, -46.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        // The peak is 10 dB over the speech; the speech floor matters only in the rows with no
        // silence step.
        DiagnosisResult r = result(summary(c.speech, c.speech + 10.0f, c.speechFloor), c.silence);
        r.softSpeechDb = c.soft;
        const EffectPreset p = makeRecommendedPreset(r, false, true);
        EXPECT_EQ(p.gate.enabled, c.on) << c.what;
        if (c.on) {
            EXPECT_NEAR(p.gate.thresholdDb, c.threshold, 1e-4f) << c.what;
            EXPECT_NE(p.description.find("環境ノイズをゲートでカット"), std::string::npos) << c.what;
        } else {
            // When the gate is off, the description must not mention it at all.
            EXPECT_EQ(p.description.find("ゲート"), std::string::npos) << c.what;
        }
        // The rest of the preset does not depend on the gate.
        EXPECT_TRUE(p.comp.enabled && p.limiter.enabled && p.eq.enabled) << c.what;
    }
}

TEST(RecommendedPreset, EqualiserFollowsTheSpectralTilt)
{
    struct Band {
        float hz, gain, q;
    };
    struct Case {
        const char* what;
        float lo, mi, hi;
        float lowCut;
        Band b[5];
    };
    // The low, mid and high medians set the low cut and move the bands. A bass-heavy, dull voice
    // (-20/-30/-40) raises the low cut to 120 Hz and lowers every band centre. A thin, bright
    // voice (-40/-20/-10) drops the cut to 60 Hz and raises them. In every row, slot 4's centre is
    // 0.75 times slot 3's, for example 3750 against 5000.
    const Case cases[] = {
        {"bass heavy, dull",
         -20.0f, -30.0f, -40.0f, 120.0f,
         {{200.0f, -4.5f, 5.5f}, {700.0f, -1.74f, 1.32f}, {2200.0f, 2.7f, 1.1f}, {5000.0f, -3.5f, 2.5f}, {3750.0f, 2.5f, 0.7f}}},
        {"thin, bright",
         -40.0f, -20.0f, -10.0f, 60.0f,
         {{400.0f, -1.0f, 1.5f}, {1700.0f, -2.94f, 1.92f}, {3400.0f, 1.5f, 1.4f}, {9300.0f, -8.0f, 5.5f}, {6975.0f, 1.5f, 0.9f}}},
        {"slightly bass heavy",
         -25.0f, -30.0f, -33.0f, 105.0f,
         {{250.0f, -3.25f, 4.25f}, {950.0f, -1.74f, 1.32f}, {2500.0f, 1.86f, 1.31f}, {5750.0f, -3.5f, 2.5f}, {4312.5f, 1.8f, 0.84f}}},
        {"loud mids, no highs",
         -10.0f, 0.0f, -60.0f, 60.0f,
         {{400.0f, -1.0f, 1.5f}, {1700.0f, -4.0f, 2.5f}, {3400.0f, 4.5f, 0.7f}, {8000.0f, -3.5f, 2.5f}, {6000.0f, 4.0f, 0.5f}}},
    };
    for (const Case& c : cases) {
        StepSummary s = summary(-20.0f, -5.0f, -60.0f);
        s.medianLowDb = c.lo;
        s.medianMidDb = c.mi;
        s.medianHighDb = c.hi;
        // The silence step is left unmeasured; only the three band medians differ between rows.
        const EffectPreset p = makeRecommendedPreset(result(s, kUnmeasured), false, true);
        EXPECT_TRUE(p.eq.enabled);
        EXPECT_NEAR(p.eq.lowCutHz, c.lowCut, 1e-3f) << c.what;
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_TRUE(p.eq.notchBands[i].enabled);
            EXPECT_NEAR(p.eq.notchBands[i].centerHz, c.b[i].hz, 1e-2f) << c.what << " band " << i;
            EXPECT_NEAR(p.eq.notchBands[i].gainDb, c.b[i].gain, 1e-4f) << c.what << " band " << i;
            EXPECT_NEAR(p.eq.notchBands[i].q, c.b[i].q, 1e-4f) << c.what << " band " << i;
        }
    }
}

TEST(RecommendedPreset, LimiterCeilingFollowsTheClippingItem)
{
    struct Case {
        bool hasItem;
        ItemStatus status;
        float ceiling;
    };
    // Always under the clipping rating's Caution line (-3 dBFS), so that the limiter's own
    // work never reads as a high peak.
    for (const Case c : {Case{true, ItemStatus::Warning, -4.5f}, Case{true, ItemStatus::Caution, -3.5f},
                         Case{true, ItemStatus::OK, -3.5f}, Case{false, ItemStatus::Warning, -3.5f}}) {
        // Only a Warning rating lowers the ceiling, to -4.5. Caution, OK and having no clipping
        // item at all leave it at -3.5.
        DiagnosisResult r = result(summary(-20.0f, -5.0f, -60.0f), kUnmeasured);
        if (c.hasItem)
            r.items.push_back(makeDiagnosisItem("clipping", c.status, "", "", 0.0f, "", ""));
        const EffectPreset p = makeRecommendedPreset(r, false, true);
        EXPECT_TRUE(p.limiter.enabled);
        EXPECT_FLOAT_EQ(p.limiter.ceilingDb, c.ceiling) << static_cast<int>(c.status) << c.hasItem;
        EXPECT_FLOAT_EQ(p.limiter.releaseMs, 50.0f);
    }
}

TEST(RecommendedPreset, SpectralFilterLearnsTheRoomAndSwitchesOnByNoiseStatus)
{
    struct Case {
        bool learned;
        bool hasItem;
        ItemStatus status;
        bool on;
        float strength;
    };
    // The room counts as learned when a band of the noise spectrum is above -95 dB. The spectral
    // filter then copies that spectrum and switches on only for a noise item rated Caution
    // (strength 0.6) or Warning (0.85). In every other row it stays off at 0.75, and its profile
    // keeps -96 where nothing was learned.
    const Case cases[] = {
        {true, true, ItemStatus::Warning, true, 0.85f},
        {true, true, ItemStatus::Caution, true, 0.6f},
        {true, true, ItemStatus::OK, false, 0.75f},
        {true, false, ItemStatus::Warning, false, 0.75f},
        {false, true, ItemStatus::Warning, false, 0.75f},
    };
    for (const Case& c : cases) {
        DiagnosisResult r = result(summary(-20.0f, -5.0f, -60.0f), summary(-50.0f, -40.0f, -52.0f));
        if (c.learned)
            r.noiseSpectrum[10] = -94.0f; // one band above -95 counts as learned
        if (c.hasItem)
            r.items.push_back(makeDiagnosisItem("noise", c.status, "", "", 0.0f, "", ""));
        const EffectPreset p = makeRecommendedPreset(r, false, true);
        EXPECT_EQ(p.ambientNoise.enabled, c.on) << static_cast<int>(c.status);
        EXPECT_FLOAT_EQ(p.ambientNoise.strength, c.strength) << static_cast<int>(c.status);
        EXPECT_FLOAT_EQ(p.ambientNoise.noiseProfile[10], c.learned ? -94.0f : -96.0f);
        EXPECT_FLOAT_EQ(p.ambientNoise.noiseProfile[11], -96.0f);
    }
}

// A room counts as learned when a band stands above -95 dB, as the editor's label says;
// a recording that only reaches the analyser's -96 floor is not a room to filter.
TEST(RecommendedPreset, ARoomIsLearnedOnlyAboveMinus95dB)
{
    // The shared cases lie on both sides of the -95 line. Under a Warning, a learned case switches
    // the filter on and copies its level into the profile; the other cases leave -96 there.
    for (const KelvoraTest::LearnedNoiseCase& c : KelvoraTest::kLearnedNoiseCases) {
        DiagnosisResult r = result(summary(-20.0f, -5.0f, -60.0f), summary(-50.0f, -40.0f, -52.0f));
        r.noiseSpectrum[10] = c.loudestDb;
        r.items.push_back(makeDiagnosisItem("noise", ItemStatus::Warning, "", "", 0.0f, "", ""));
        const EffectPreset p = makeRecommendedPreset(r, false, true);
        EXPECT_EQ(p.ambientNoise.enabled, c.learned) << c.loudestDb;
        EXPECT_FLOAT_EQ(p.ambientNoise.noiseProfile[10], c.learned ? c.loudestDb : -96.0f) << c.loudestDb;
    }
}

TEST(RecommendedPreset, NeuralFilterOnlyWhenSpeechIsLessThan30dBAboveTheRoom)
{
    struct Case {
        float speech, silence;
        bool silenceValid;
        bool on;
        float attenuation;
    };
    // Speech is at -20, so the silence level sets the gap. A 25 dB gap turns the neural filter on
    // at 30 dB attenuation, and a 10 dB gap turns it on at 60. Gaps of 30 and 40 dB leave it off
    // at the default 40. An invalid silence step leaves it off even at 25 dB. Blend is 1 when the
    // filter is on and 0.8 when it is off.
    const Case cases[] = {
        {-20.0f, -45.0f, true, true, 30.0f},
        {-20.0f, -50.0f, true, false, 40.0f},
        {-20.0f, -60.0f, true, false, 40.0f},
        {-20.0f, -30.0f, true, true, 60.0f},
        {-20.0f, -45.0f, false, false, 40.0f},
    };
    for (const Case& c : cases) {
        const EffectPreset p = makeRecommendedPreset(
            result(summary(c.speech, c.speech + 10.0f, -60.0f), summary(c.silence, c.silence + 8.0f, c.silence - 2.0f, c.silenceValid)),
            false, true);
        EXPECT_EQ(p.aiNoise.enabled, c.on) << c.silence;
        EXPECT_FLOAT_EQ(p.aiNoise.attenuationDb, c.attenuation) << c.silence;
        EXPECT_FLOAT_EQ(p.aiNoise.blend, c.on ? 1.0f : 0.8f) << c.silence;
    }
}

TEST(RecommendedPreset, WithoutTheNeuralFilterTheSpectralFilterTakesItsShareOfTheRoom)
{
    // Speech at -20 dBFS; the room's level sets the signal-to-noise figure.
    struct Case {
        const char* what;
        float silence;
        bool neural;     // the neural filter runs on this system
        bool learned;    // the room's spectrum was learned
        ItemStatus noise; // the room's own rating
        bool ai, ambient;
        float strength; // of the spectral filter, when it is on
    };
    // When the neural filter cannot run, a learned room gives the spectral filter a strength set
    // by the gap: 25 dB gives 0.9781, 29 dB gives 0.9299 and 15 dB gives 1.0. A 30 dB gap, or no
    // learned spectrum, leaves both filters off. A noise rating only sets a lower bound on the
    // strength, so Warning at 29 dB keeps 0.9299 rather than 0.85. With the neural filter
    // available, it takes the room, and the spectral filter joins only under a Warning, at 0.85.
    const Case cases[] = {
        {"neural filter available: it takes the room", -45.0f, true, true, ItemStatus::OK, true, false, 0.0f},
        {"25 dB: as deep as a 30 dB limit", -45.0f, false, true, ItemStatus::OK, false, true, 0.9781f},
        {"29 dB: as deep as a 22 dB limit", -49.0f, false, true, ItemStatus::OK, false, true, 0.9299f},
        {"15 dB: full strength", -35.0f, false, true, ItemStatus::OK, false, true, 1.0f},
        {"30 dB: neither filter", -50.0f, false, true, ItemStatus::OK, false, false, 0.0f},
        {"nothing learned: nothing to filter with", -45.0f, false, false, ItemStatus::OK, false, false, 0.0f},
        {"rated Caution: the stronger setting", -45.0f, false, true, ItemStatus::Caution, false, true, 0.9781f},
        {"rated Warning at 0.85, 29 dB asks 0.93", -49.0f, false, true, ItemStatus::Warning, false, true, 0.9299f},
        {"neural filter available, rated Warning", -45.0f, true, true, ItemStatus::Warning, true, true, 0.85f},
    };
    for (const Case& c : cases) {
        DiagnosisResult r = result(summary(-20.0f, -10.0f, -60.0f), summary(c.silence, c.silence + 8.0f, c.silence - 2.0f));
        if (c.learned)
            r.noiseSpectrum.fill(c.silence - 20.0f);
        r.items.push_back(makeDiagnosisItem("noise", c.noise, "", "", c.silence, "", ""));
        const EffectPreset p = makeRecommendedPreset(r, false, c.neural);
        EXPECT_EQ(p.aiNoise.enabled, c.ai) << c.what;
        EXPECT_EQ(p.ambientNoise.enabled, c.ambient) << c.what;
        if (c.ambient) {
            EXPECT_NEAR(p.ambientNoise.strength, c.strength, 1e-4f) << c.what;
            // The whole learned spectrum, not just one band, is copied into the profile.
            EXPECT_EQ(p.ambientNoise.noiseProfile, r.noiseSpectrum) << c.what;
        }
        // The description names the filters the preset switches on, and only those.
        EXPECT_EQ(p.description.find("ノイズリダクションで環境ノイズを除去") != std::string::npos, c.ambient) << c.what;
        EXPECT_EQ(p.description.find("AIノイズフィルター") != std::string::npos, c.ai) << c.what;
    }
}

TEST(RecommendedPreset, DescriptionNamesWhatIsSwitchedOnInOrder)
{
    // Speech at -15 makes the preset cut the gain, and the learned room rated Caution switches the
    // spectral filter on. The phrases come in a fixed order: gain, noise filter, EQ, compressor,
    // limiter. No gate phrase appears while the spectral filter is on.
    DiagnosisResult r = result(summary(-15.0f, -3.0f, -60.0f), summary(-50.0f, -40.0f, -52.0f));
    r.noiseSpectrum.fill(-70.0f);
    r.items.push_back(makeDiagnosisItem("noise", ItemStatus::Caution, "", "", 0.0f, "", ""));
    EXPECT_EQ(makeRecommendedPreset(r, false, true).description,
              "入力ゲインを下げたよ、ノイズリダクションで環境ノイズを除去、声を5バンドEQで整えたよ、声の強弱をコンプで均した、ピーク抑制ON！");

    struct Case {
        void (*set)(EffectPreset&);
        const char* text;
    };
    // Each row starts from a default preset and switches parts on by hand. The gain phrase appears
    // only next to another change and not for the -1 dB row. The EQ phrase needs EQ on plus at
    // least one section enabled. The gate phrase gives way when the spectral filter is on, but not
    // when the neural filter is.
    const Case cases[] = {
        {[](EffectPreset&) {}, "いい感じ！特に調整は必要ないかも。"},
        {[](EffectPreset& p) { p.eq.enabled = true; }, "いい感じ！特に調整は必要ないかも。"}, // EQ on but empty
        {[](EffectPreset& p) { p.eq.lowCutEnabled = true; }, "いい感じ！特に調整は必要ないかも。"}, // section but EQ off
        {[](EffectPreset& p) { p.inputGainDb = 5.0f; }, "いい感じ！特に調整は必要ないかも。"},
        {[](EffectPreset& p) { p.comp.enabled = true; }, "声の強弱をコンプで均した！"},
        {[](EffectPreset& p) { p.eq.enabled = true; p.eq.highCutEnabled = true; }, "声を5バンドEQで整えたよ！"},
        {[](EffectPreset& p) { p.limiter.enabled = true; p.inputGainDb = 1.5f; }, "入力ゲインを上げたよ、ピーク抑制ON！"},
        {[](EffectPreset& p) { p.gate.enabled = true; p.inputGainDb = -1.0f; }, "環境ノイズをゲートでカット！"},
        {[](EffectPreset& p) { p.gate.enabled = true; p.ambientNoise.enabled = true; }, "ノイズリダクションで環境ノイズを除去！"},
        {[](EffectPreset& p) { p.gate.enabled = true; p.aiNoise.enabled = true; },
         "環境ノイズをゲートでカット、AIノイズフィルターで声以外の音を除去！"},
        {[](EffectPreset& p) { p.limiter.enabled = true; p.ambientNoise.enabled = true; p.aiNoise.enabled = true; },
         "ノイズリダクションで環境ノイズを除去、AIノイズフィルターで声以外の音を除去、ピーク抑制ON！"},
    };
    for (const Case& c : cases) {
        // The default preset has every checked processor off, so the first row yields the
        // no-change text.
        EffectPreset p;
        c.set(p);
        EXPECT_EQ(describePresetChanges(p), c.text);
    }
}
