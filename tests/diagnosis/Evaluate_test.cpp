/*
 * Tests DiagnosisEvaluator::evaluate on records built with snapshot and fillStep, where each step
 * holds frames at chosen levels. Single items are looked up by key, and their status, English
 * message and value are checked on both sides of each rating bound. goodRecord is a baseline in
 * which every item rates OK, and the verdict test spoils it one step at a time. Across the cases,
 * a step with four frames counts as unmeasured and one with five as measured. They also show that
 * the result lists six items in a fixed order and that the microphone type shifts the distance
 * value and picks its hints. Last come the summary wording, the soft-speech quartile and the
 * noise-spectrum median, and a check that evaluating a copy is unaffected by the live record being
 * reset.
 */
#include "DiagnosisTestSupport.h"
#include "diagnosis/Evaluate.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

using namespace Kelvora;
using KelvoraTest::fillStep;
using KelvoraTest::snapshot;

namespace {

// Linear search by key; on a miss it records a non-fatal failure and returns a static default
// item, so the calling test carries on.
const DiagnosisItem& item(const DiagnosisResult& r, const std::string& key)
{
    for (const auto& i : r.items)
        if (i.key == key)
            return i;
    static const DiagnosisItem none;
    ADD_FAILURE() << "no item " << key;
    return none;
}

// A record in which every item rates OK: speech at -20 dBFS with flat bands, a loud step
// 8 dB above it and a soft step 10 dB below, mild plosives and a quiet room.
DiagnosisCapture goodRecord()
{
    // The loud step is 8 dB above normal and the soft one 10 dB below it, giving an 18 dB range.
    // The plosive peak (-4) sits 6 dB above the normal peak (-10), and the highest peak overall is
    // -5. Because snapshot sets all bands equal, low minus mid is 0 dB.
    DiagnosisCapture c;
    AudioMetrics normal = snapshot(-20.0f);
    normal.peakDb = -10.0f;
    fillStep(c, DiagnosisStep::Normal, normal);
    AudioMetrics loud = snapshot(-12.0f);
    loud.peakDb = -5.0f;
    fillStep(c, DiagnosisStep::Loud, loud);
    fillStep(c, DiagnosisStep::Soft, snapshot(-30.0f));
    AudioMetrics plosive = snapshot(-18.0f);
    plosive.peakDb = -4.0f;
    fillStep(c, DiagnosisStep::Plosive, plosive);
    fillStep(c, DiagnosisStep::Silence, snapshot(-70.0f));
    return c;
}

// Expected outcome of one item: its status, English message and value.
struct Expect {
    ItemStatus status;
    const char* messageEn;
    float valueDb;
};

void checkItem(const DiagnosisItem& i, const Expect& e, const std::string& what)
{
    EXPECT_EQ(i.status, e.status) << what;
    EXPECT_EQ(i.messageEn, e.messageEn) << what;
    EXPECT_NEAR(i.valueDb, e.valueDb, 1e-4f) << what;
}

} // namespace

// With no frames at all, clipping is still OK because nothing was flagged, and the other five
// items are unmeasured Cautions. The result stays valid, with -96 dB or 0 as placeholder values.
TEST(DiagnosisEvaluation, EmptyRecordIsValidWithEveryMeasuredItemInCaution)
{
    DiagnosisCapture empty;
    const DiagnosisResult r = DiagnosisEvaluator{}.evaluate(empty);
    ASSERT_EQ(r.items.size(), 6u);
    const char* order[] = {"clipping", "volume", "noise", "distance", "dynamics", "pop"};
    const ItemStatus status[] = {ItemStatus::OK,      ItemStatus::Caution, ItemStatus::Caution,
                                 ItemStatus::Caution, ItemStatus::Caution, ItemStatus::Caution};
    const float value[] = {-96.0f, -96.0f, -96.0f, 0.0f, 0.0f, 0.0f};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(r.items[i].key, order[i]);
        EXPECT_EQ(r.items[i].status, status[i]) << order[i];
        EXPECT_FLOAT_EQ(r.items[i].valueDb, value[i]) << order[i];
    }
    EXPECT_EQ(r.items[1].message, "音が取れなかったかも");
    EXPECT_EQ(r.items[1].hintEn, "Please try again!");
    EXPECT_EQ(r.items[3].hint, "");
    EXPECT_EQ(r.items[4].hintEn, "");
    EXPECT_EQ(r.overall, ItemStatus::Caution);
    EXPECT_EQ(r.summary, "ちょっと気になるところがあるかも！");
    EXPECT_EQ(r.summaryEn, "A few small things to look at!");
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.micType, MicType::Unknown);
    EXPECT_EQ(r.speechSummary.frameCount, 0);
    EXPECT_FLOAT_EQ(r.softSpeechDb, -96.0f);
    for (float db : r.noiseSpectrum)
        EXPECT_FLOAT_EQ(db, -96.0f);
}

TEST(DiagnosisEvaluation, GoodRecordRatesEveryItemOk)
{
    // The speech and silence summaries report the median levels of the normal and silence steps.
    const DiagnosisResult r = DiagnosisEvaluator{}.evaluate(goodRecord());
    for (const auto& i : r.items)
        EXPECT_EQ(i.status, ItemStatus::OK) << i.key;
    EXPECT_EQ(r.overall, ItemStatus::OK);
    EXPECT_EQ(r.summary, "いい感じ！このまま使えるよ！");
    EXPECT_EQ(r.summaryEn, "Sounds great! You're all set!");
    EXPECT_FLOAT_EQ(r.speechSummary.medianLevelDb, -20.0f);
    EXPECT_FLOAT_EQ(r.silenceSummary.medianLevelDb, -70.0f);
}

TEST(DiagnosisEvaluation, ClippingRatesTheHigherPeakOfNormalAndLoud)
{
    struct Case {
        float normalP95, loudP95;
        bool normalClipped, loudClipped;
        Expect e;
    };
    // The value is the higher 95th-percentile peak of the normal and loud steps. A clipped flag
    // means Warning whatever that value is; otherwise a peak above -1 is a Warning, above -3 up to
    // -1 a Caution, and -3 or lower is OK.
    const Case cases[] = {
        {-40.0f, -40.0f, true, false, {ItemStatus::Warning, "Sounds like it's clipping!", -40.0f}},
        {-40.0f, -40.0f, false, true, {ItemStatus::Warning, "Sounds like it's clipping!", -40.0f}},
        {-0.9f, -20.0f, false, false, {ItemStatus::Warning, "Getting very close to clipping!", -0.9f}},
        {-20.0f, -0.9f, false, false, {ItemStatus::Warning, "Getting very close to clipping!", -0.9f}},
        {-1.0f, -20.0f, false, false, {ItemStatus::Caution, "Peak level is a bit high", -1.0f}},
        {-2.9f, -20.0f, false, false, {ItemStatus::Caution, "Peak level is a bit high", -2.9f}},
        {-3.0f, -20.0f, false, false, {ItemStatus::OK, "No clipping — nice!", -3.0f}},
        {-30.0f, -3.0f, false, false, {ItemStatus::OK, "No clipping — nice!", -3.0f}},
    };
    for (const Case& c : cases) {
        DiagnosisCapture rec;
        AudioMetrics n = snapshot(-30.0f), l = snapshot(-30.0f);
        n.peakDb = c.normalP95;
        l.peakDb = c.loudP95;
        fillStep(rec, DiagnosisStep::Normal, n);
        fillStep(rec, DiagnosisStep::Loud, l);
        // One clipped snapshot among many is enough.
        if (c.normalClipped || c.loudClipped) {
            // The extra frame copies the step's own snapshot, so the percentile peak stays where
            // it was.
            AudioMetrics clip = c.normalClipped ? n : l;
            clip.clipped = true;
            fillStep(rec, c.normalClipped ? DiagnosisStep::Normal : DiagnosisStep::Loud, clip, 1);
        }
        checkItem(item(DiagnosisEvaluator{}.evaluate(rec), "clipping"), c.e,
                  std::to_string(c.normalP95) + "/" + std::to_string(c.loudP95));
    }
}

TEST(DiagnosisEvaluation, ClippingNeedsNoValidStep)
{
    // A single clipped frame is rated even though no step reaches the five frames other items
    // need.
    DiagnosisCapture rec;
    AudioMetrics m = snapshot(-30.0f);
    m.clipped = true;
    fillStep(rec, DiagnosisStep::Loud, m, 1);
    EXPECT_EQ(item(DiagnosisEvaluator{}.evaluate(rec), "clipping").status, ItemStatus::Warning);
}

TEST(DiagnosisEvaluation, VolumeBounds)
{
    struct Case {
        float level;
        int frames;
        Expect e;
    };
    // Below five frames the item is unmeasured with value -96. Otherwise above -6 is a Warning,
    // -12 < level ≤ -6 a Caution, -38 to -12 inclusive OK, and -45 ≤ level < -38 a Caution. Below
    // -45 is a Warning.
    const Case cases[] = {
        {-20.0f, 4, {ItemStatus::Caution, "Couldn't capture audio", -96.0f}},
        {-5.9f, 5, {ItemStatus::Warning, "Input is too loud. Lower the mic volume in OBS or move the mic back a bit.", -5.9f}},
        {-6.0f, 5, {ItemStatus::Caution, "A bit loud?", -6.0f}},
        {-11.9f, 5, {ItemStatus::Caution, "A bit loud?", -11.9f}},
        {-12.0f, 5, {ItemStatus::OK, "Sounds great! Volume is spot on.", -12.0f}},
        {-38.0f, 5, {ItemStatus::OK, "Sounds great! Volume is spot on.", -38.0f}},
        {-38.1f, 5, {ItemStatus::Caution, "A bit quiet?", -38.1f}},
        {-45.0f, 5, {ItemStatus::Caution, "A bit quiet?", -45.0f}},
        {-45.1f, 5, {ItemStatus::Warning, "Input is too quiet. Raise the mic volume in OBS or increase the mic gain.", -45.1f}},
    };
    for (const Case& c : cases) {
        DiagnosisCapture rec;
        fillStep(rec, DiagnosisStep::Normal, snapshot(c.level), c.frames);
        checkItem(item(DiagnosisEvaluator{}.evaluate(rec), "volume"), c.e, std::to_string(c.level));
    }
}

TEST(DiagnosisEvaluation, VolumeWarningsCarryTheirFullAdvice)
{
    // The too-quiet Warning carries its Japanese message and its hints in both languages.
    DiagnosisCapture rec;
    fillStep(rec, DiagnosisStep::Normal, snapshot(-50.0f));
    const DiagnosisItem i = item(DiagnosisEvaluator{}.evaluate(rec), "volume");
    EXPECT_EQ(i.message, "入力レベルが小さすぎます。OBSのマイク音量を上げるか、マイクのゲインを上げてください。");
    EXPECT_EQ(i.hint, "目標は話しているとき -24〜-12 dBFS。コンデンサーマイクをお使いの場合、マイク本体の「PAD」スイッチがONになっていませんか？");
    EXPECT_EQ(i.hintEn, "Target: -24 to -12 dBFS when speaking. If using a condenser mic, check if the PAD switch is on.");
}

TEST(DiagnosisEvaluation, NoiseNeedsBothLevelAndFloorPastEachBound)
{
    struct Case {
        float level, floor;
        int frames;
        Expect e;
    };
    const char* warning = "Lots of background noise. AC, PC fan, or ventilation nearby? Try a quieter space.";
    // The value is the silence step's level. Warning needs both level and floor above -42
    // (-41/-41), and OK needs both at or below -55; any other pair, e.g. -41/-42 or -56/-54, is a
    // Caution.
    const Case cases[] = {
        {-70.0f, -70.0f, 4, {ItemStatus::Caution, "Couldn't capture silence", -96.0f}},
        {-41.0f, -41.0f, 5, {ItemStatus::Warning, warning, -41.0f}},
        {-41.0f, -42.0f, 5, {ItemStatus::Caution, "A little background noise detected", -41.0f}},
        {-42.0f, -41.0f, 5, {ItemStatus::Caution, "A little background noise detected", -42.0f}},
        {-40.0f, -50.0f, 5, {ItemStatus::Caution, "A little background noise detected", -40.0f}},
        {-55.0f, -55.0f, 5, {ItemStatus::OK, "Nice and quiet!", -55.0f}},
        {-56.0f, -54.0f, 5, {ItemStatus::Caution, "A little background noise detected", -56.0f}},
        {-54.9f, -60.0f, 5, {ItemStatus::Caution, "A little background noise detected", -54.9f}},
    };
    for (const Case& c : cases) {
        DiagnosisCapture rec;
        AudioMetrics m = snapshot(c.level);
        m.noiseFloorDb = c.floor;
        fillStep(rec, DiagnosisStep::Silence, m, c.frames);
        checkItem(item(DiagnosisEvaluator{}.evaluate(rec), "noise"), c.e,
                  std::to_string(c.level) + "/" + std::to_string(c.floor));
    }
    DiagnosisCapture rec;
    // Silence at -30 dBFS is a Warning; its Japanese message is checked here.
    fillStep(rec, DiagnosisStep::Silence, snapshot(-30.0f));
    EXPECT_EQ(item(DiagnosisEvaluator{}.evaluate(rec), "noise").message,
              "バックグラウンドノイズが多いです。エアコン・PC・換気扇など近くにある？　静かな環境で録音しましょう。");
}

namespace {
// Mid band fixed at -24 dB with the low band offset from it, so low minus mid equals the argument
// before any microphone offset.
DiagnosisItem distanceItem(MicType type, float lowMinusMid, int frames = 10)
{
    DiagnosisCapture rec;
    rec.micType = type;
    AudioMetrics m = snapshot(-20.0f);
    m.midBandDb = -24.0f;
    m.lowBandDb = -24.0f + lowMinusMid;
    fillStep(rec, DiagnosisStep::Normal, m, frames);
    return item(DiagnosisEvaluator{}.evaluate(rec), "distance");
}
} // namespace

TEST(DiagnosisEvaluation, DistanceBoundsForAMicrophoneWithoutOffset)
{
    struct Case {
        float lowMinusMid;
        Expect e;
        const char* hintEn;
    };
    const char* close = "Try moving the mic back a bit!";
    const char* far = "Try moving the mic a bit closer!";
    // Above +10 dB is a Warning (too close), +4 < d ≤ +10 a Caution, -4 to +4 inclusive OK, and
    // -10 ≤ d < -4 a Caution (too far). Below -10 is a Warning. OK carries an empty hint.
    const Case cases[] = {
        {10.5f, {ItemStatus::Warning, "Mic seems too close! Breath from P and B sounds might be hitting it.", 10.5f}, close},
        {10.0f, {ItemStatus::Caution, "Maybe a touch too close?", 10.0f}, close},
        {4.5f, {ItemStatus::Caution, "Maybe a touch too close?", 4.5f}, close},
        {4.0f, {ItemStatus::OK, "Distance looks great!", 4.0f}, ""},
        {-4.0f, {ItemStatus::OK, "Distance looks great!", -4.0f}, ""},
        {-4.5f, {ItemStatus::Caution, "Maybe a bit too far?", -4.5f}, far},
        {-10.0f, {ItemStatus::Caution, "Maybe a bit too far?", -10.0f}, far},
        {-10.5f, {ItemStatus::Warning, "Mic seems too far! Your voice isn't coming through clearly.", -10.5f}, far},
    };
    for (const Case& c : cases) {
        const DiagnosisItem i = distanceItem(MicType::Unknown, c.lowMinusMid);
        checkItem(i, c.e, std::to_string(c.lowMinusMid));
        EXPECT_EQ(i.hintEn, c.hintEn) << c.lowMinusMid;
    }
    // With only four frames the distance is unmeasured: Caution, value 0, no hint, however large
    // the low end.
    const DiagnosisItem unmeasured = distanceItem(MicType::Dynamic, 20.0f, 4);
    checkItem(unmeasured, {ItemStatus::Caution, "Couldn't determine mic distance", 0.0f}, "unmeasured");
    EXPECT_EQ(unmeasured.hint, "");
}

TEST(DiagnosisEvaluation, DistanceOffsetAndHintsFollowTheMicrophoneType)
{
    struct Case {
        MicType type;
        float offset;
        ItemStatus status; // at low minus mid = 6 dB
        const char* hintJa;
    };
    // Each type's offset is added to low minus mid. At 6 dB, Dynamic gives 10 (Caution), Condenser
    // 4 (OK), USB 7 (Caution) and Unknown 6 (Caution). Enum values outside the known ones behave
    // like Unknown.
    const Case cases[] = {
        {MicType::Dynamic, 4.0f, ItemStatus::Caution, "ダイナミックマイクの配信向け目安は口から5〜15cm"},
        {MicType::Condenser, -2.0f, ItemStatus::OK, "コンデンサーマイクとして良い距離感！"},
        {MicType::USB, 1.0f, ItemStatus::Caution, "USBマイクの目安は15〜25cm（手を伸ばした先くらい）"},
        {MicType::Unknown, 0.0f, ItemStatus::Caution, "マイクを少し離してみて！"},
        {static_cast<MicType>(7), 0.0f, ItemStatus::Caution, "マイクを少し離してみて！"},
        {static_cast<MicType>(-1), 0.0f, ItemStatus::Caution, "マイクを少し離してみて！"},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(micDistanceOffset(c.type), c.offset);
        const DiagnosisItem i = distanceItem(c.type, 6.0f);
        EXPECT_FLOAT_EQ(i.valueDb, 6.0f + c.offset);
        EXPECT_EQ(i.status, c.status) << static_cast<int>(c.type);
        EXPECT_EQ(i.hint, c.hintJa) << static_cast<int>(c.type);
    }
    // The condenser's offset brings 12 dB of low end down to exactly the Warning bound.
    EXPECT_EQ(distanceItem(MicType::Condenser, 12.0f).status, ItemStatus::Caution);
    // For USB, -20 + 1 = -19 dB is past the far Warning bound, which yields the desk hint.
    EXPECT_EQ(distanceItem(MicType::USB, -20.0f).hintEn, "Even on a desk, try to keep it within 20–30 cm!");
    // For Dynamic, 0 + 4 = 4 dB is the inclusive OK bound.
    EXPECT_EQ(distanceItem(MicType::Dynamic, 0.0f).hintEn, "Great positioning for a dynamic mic!");
}

TEST(DiagnosisEvaluation, ResultKeepsOnlyKnownMicrophoneTypes)
{
    // The record's type is copied into the result, and an unknown enum value comes back as
    // Unknown.
    DiagnosisCapture rec;
    rec.micType = MicType::Condenser;
    EXPECT_EQ(DiagnosisEvaluator{}.evaluate(rec).micType, MicType::Condenser);
    rec.micType = static_cast<MicType>(42);
    EXPECT_EQ(DiagnosisEvaluator{}.evaluate(rec).micType, MicType::Unknown);
}

TEST(DiagnosisEvaluation, DynamicsBoundsAndFormattedHints)
{
    struct Case {
        float range;
        Expect e;
    };
    // Range is the loud level minus the soft level. Below 2 dB is a Warning, 2 ≤ r < 5 a flat
    // Caution, 5 to 30 inclusive OK, and above 30 a wide Caution.
    const Case cases[] = {
        {1.5f, {ItemStatus::Warning, "Almost no volume variation. A compressor can make your quieter moments easier to hear.", 1.5f}},
        {2.0f, {ItemStatus::Caution, "Volume variation is a bit flat", 2.0f}},
        {4.5f, {ItemStatus::Caution, "Volume variation is a bit flat", 4.5f}},
        {5.0f, {ItemStatus::OK, "Volume dynamics sound great!", 5.0f}},
        {30.0f, {ItemStatus::OK, "Volume dynamics sound great!", 30.0f}},
        {31.0f, {ItemStatus::Caution, "Volume variation is quite wide", 31.0f}},
    };
    for (const Case& c : cases) {
        DiagnosisCapture rec;
        fillStep(rec, DiagnosisStep::Loud, snapshot(-10.0f));
        fillStep(rec, DiagnosisStep::Soft, snapshot(-10.0f - c.range));
        checkItem(item(DiagnosisEvaluator{}.evaluate(rec), "dynamics"), c.e, std::to_string(c.range));
    }

    DiagnosisCapture rec;
    fillStep(rec, DiagnosisStep::Loud, snapshot(-12.0f));
    // -12 minus -30.4 gives 18.4 dB; the hints print the levels and the range as whole numbers,
    // -30 and 18.
    fillStep(rec, DiagnosisStep::Soft, snapshot(-30.4f));
    const DiagnosisItem i = item(DiagnosisEvaluator{}.evaluate(rec), "dynamics");
    EXPECT_EQ(i.hint, "大きい声: -12 dBFS / 小さい声: -30 dBFS / 差: 18 dB");
    EXPECT_EQ(i.hintEn, "Loud: -12 dBFS / Soft: -30 dBFS / Range: 18 dB");

    // Whichever of the two steps has only four frames, dynamics is unmeasured with value 0 and
    // empty hints.
    for (int missing : {DiagnosisStep::Loud, DiagnosisStep::Soft}) {
        DiagnosisCapture partial;
        fillStep(partial, DiagnosisStep::Loud, snapshot(-10.0f), missing == DiagnosisStep::Loud ? 4 : 10);
        fillStep(partial, DiagnosisStep::Soft, snapshot(-30.0f), missing == DiagnosisStep::Soft ? 4 : 10);
        const DiagnosisItem u = item(DiagnosisEvaluator{}.evaluate(partial), "dynamics");
        checkItem(u, {ItemStatus::Caution, "Couldn't measure dynamics", 0.0f}, "unmeasured");
        EXPECT_EQ(u.hint, "");
        EXPECT_EQ(u.hintEn, "");
    }
}

TEST(DiagnosisEvaluation, PopComparesPlosivePeakWithNormalPeak)
{
    struct Case {
        float difference;
        int plosiveFrames, normalFrames;
        Expect e;
    };
    // The value is the plosive peak minus the normal peak. Above 20 dB is a Warning, 12 < d ≤ 20 a
    // Caution, and 12 or less is OK; either step short of five frames leaves it unmeasured with
    // value 0.
    const Case cases[] = {
        {20.5f, 10, 10, {ItemStatus::Warning, "Strong plosive wind noise! Try speaking slightly off-axis or use a pop filter.", 20.5f}},
        {20.0f, 10, 10, {ItemStatus::Caution, "Some pop noise detected", 20.0f}},
        {12.5f, 10, 10, {ItemStatus::Caution, "Some pop noise detected", 12.5f}},
        {12.0f, 10, 10, {ItemStatus::OK, "No pop noise issues!", 12.0f}},
        {-3.0f, 10, 10, {ItemStatus::OK, "No pop noise issues!", -3.0f}},
        {30.0f, 4, 10, {ItemStatus::Caution, "Couldn't detect pop noise", 0.0f}},
        {30.0f, 10, 4, {ItemStatus::Caution, "Couldn't detect pop noise", 0.0f}},
    };
    for (const Case& c : cases) {
        DiagnosisCapture rec;
        AudioMetrics n = snapshot(-30.0f), p = snapshot(-30.0f);
        n.peakDb = -25.0f;
        p.peakDb = -25.0f + c.difference;
        fillStep(rec, DiagnosisStep::Normal, n, c.normalFrames);
        fillStep(rec, DiagnosisStep::Plosive, p, c.plosiveFrames);
        checkItem(item(DiagnosisEvaluator{}.evaluate(rec), "pop"), c.e, std::to_string(c.difference));
    }
}

TEST(DiagnosisEvaluation, VerdictIsTheWorstItemAndCountsWarnings)
{
    struct Case {
        const char* what;
        void (*spoil)(DiagnosisCapture&);
        ItemStatus overall;
        const char* ja;
        const char* en;
    };
    // Clearing the plosive step makes pop an unmeasured Caution, silence at -30 makes noise a
    // Warning, and a clipped normal frame makes clipping a Warning. The overall status is the
    // worst item, and the wording depends on the Warning count: none, one, or two or more.
    const Case cases[] = {
        {"all ok", [](DiagnosisCapture&) {}, ItemStatus::OK, "いい感じ！このまま使えるよ！", "Sounds great! You're all set!"},
        {"one caution",
         [](DiagnosisCapture& c) { c.clearStep(DiagnosisStep::Plosive); },
         ItemStatus::Caution, "ちょっと気になるところがあるかも！", "A few small things to look at!"},
        {"one warning",
         [](DiagnosisCapture& c) {
             c.clearStep(DiagnosisStep::Silence);
             fillStep(c, DiagnosisStep::Silence, snapshot(-30.0f));
         },
         ItemStatus::Warning, "1 つ気になるところがあるかも！", "One thing to keep an eye on!"},
        {"one warning and a caution",
         [](DiagnosisCapture& c) {
             c.clearStep(DiagnosisStep::Silence);
             fillStep(c, DiagnosisStep::Silence, snapshot(-30.0f));
             c.clearStep(DiagnosisStep::Plosive);
         },
         ItemStatus::Warning, "1 つ気になるところがあるかも！", "One thing to keep an eye on!"},
        {"two warnings",
         [](DiagnosisCapture& c) {
             c.clearStep(DiagnosisStep::Silence);
             fillStep(c, DiagnosisStep::Silence, snapshot(-30.0f));
             AudioMetrics clip = snapshot(-20.0f);
             clip.clipped = true;
             fillStep(c, DiagnosisStep::Normal, clip, 1);
         },
         ItemStatus::Warning, "いくつか調整してみると良くなるかも！", "A few adjustments could really help!"},
    };
    for (const Case& c : cases) {
        DiagnosisCapture rec = goodRecord();
        c.spoil(rec);
        const DiagnosisResult r = DiagnosisEvaluator{}.evaluate(rec);
        EXPECT_EQ(r.overall, c.overall) << c.what;
        EXPECT_EQ(worstStatus(r), c.overall) << c.what;
        EXPECT_EQ(r.summary, c.ja) << c.what;
        EXPECT_EQ(r.summaryEn, c.en) << c.what;
    }
    // A result with no items rates OK.
    EXPECT_EQ(worstStatus(DiagnosisResult{}), ItemStatus::OK);
}

TEST(DiagnosisEvaluation, NoiseSpectrumIsTheBandMedianOfEvenAShortSilence)
{
    // Only three silence frames, too few for the noise item, yet each band of the spectrum is the
    // median of the three (-70, -50, -60 give -60 at band 0).
    DiagnosisCapture rec;
    const float base[] = {-70.0f, -50.0f, -60.0f};
    for (float b : base) {
        AudioMetrics m = snapshot(-60.0f);
        for (int band = 0; band < kSpectrumBands; ++band)
            m.spectrumDb[static_cast<size_t>(band)] = b - static_cast<float>(band) * 0.5f;
        rec.stepFrames[DiagnosisStep::Silence].push_back(m);
    }
    const DiagnosisResult r = DiagnosisEvaluator{}.evaluate(rec);
    EXPECT_EQ(item(r, "noise").messageEn, "Couldn't capture silence");
    for (int band = 0; band < kSpectrumBands; ++band)
        EXPECT_FLOAT_EQ(r.noiseSpectrum[static_cast<size_t>(band)], -60.0f - static_cast<float>(band) * 0.5f) << band;
    EXPECT_EQ(r.silenceSummary.frameCount, 3);
}

TEST(DiagnosisEvaluation, SoftSpeechIsTheLowerQuartileOfWhatStandsClearOfTheRoom)
{
    // Twenty syllable chunks from -50 to -31 dBFS between pauses at the room's level:
    // the lower quartile of the syllables is -45.25, whatever the pauses.
    auto speech = [](DiagnosisCapture& c, int step, float room) {
        for (int i = 0; i < 20; ++i) {
            AudioMetrics m = snapshot(-50.0f + static_cast<float>(i));
            m.noiseFloorDb = room;
            c.stepFrames[static_cast<size_t>(step)].push_back(m);
        }
        AudioMetrics pause = snapshot(room + 2.0f);
        pause.noiseFloorDb = room;
        fillStep(c, step, pause, 30);
    };
    struct Case {
        const char* what;
        int speechStep;     // where the speech was recorded (the other steps stay empty)
        int softFrames;     // frames recorded in the soft step when speech went elsewhere
        float room;         // the room's level
        bool silence;       // a silence step at the room's level
        float expected;
    };
    // The lower quartile of -50 … -31 sits at position 0.25·19 = 4.75, i.e. -45.25. With a room at
    // -51, chunks up to 5 dB above it are dropped and one 6 dB above is kept, leaving -45 … -31
    // with quartile -45 + 3.5 = -41.5. If no chunk clears the room, the room's level is returned,
    // and a soft step of four frames makes the evaluator use the normal step instead.
    const Case cases[] = {
        {"soft step in a quiet room", DiagnosisStep::Soft, 0, -70.0f, true, -45.25f},
        {"pauses at -55 lie under the speech line", DiagnosisStep::Soft, 0, -57.0f, true, -45.25f},
        {"no silence: the step's quietest chunk is the room", DiagnosisStep::Soft, 0, -70.0f, false, -45.25f},
        {"a room at -51 hides the five softest syllables", DiagnosisStep::Soft, 0, -51.0f, true, -41.5f},
        {"speech never clear of the room: the room's level", DiagnosisStep::Soft, 0, -40.0f, true, -40.0f},
        {"soft step too short: the normal step", DiagnosisStep::Normal, 4, -70.0f, true, -45.25f},
    };
    for (const Case& c : cases) {
        DiagnosisCapture rec;
        speech(rec, c.speechStep, c.room);
        // With a count of 0 this adds nothing, so only the last case has frames in the soft step.
        fillStep(rec, DiagnosisStep::Soft, snapshot(-20.0f), c.softFrames);
        if (c.silence)
            fillStep(rec, DiagnosisStep::Silence, snapshot(c.room));
        EXPECT_NEAR(DiagnosisEvaluator{}.evaluate(rec).softSpeechDb, c.expected, 1e-4f) << c.what;
    }
}

TEST(DiagnosisItemMaker, FillsAbsentEnglishFromJapanese)
{
    // English texts left out take the Japanese ones, while an English hint passed explicitly as
    // empty stays empty.
    const DiagnosisItem a = makeDiagnosisItem("volume", ItemStatus::Caution, "メッセージ", "ヒント", -20.0f);
    EXPECT_EQ(a.messageEn, "メッセージ");
    EXPECT_EQ(a.hintEn, "ヒント");
    const DiagnosisItem b = makeDiagnosisItem("pop", ItemStatus::OK, "m", "", 1.0f, "msg", "");
    EXPECT_EQ(b.messageEn, "msg");
    EXPECT_EQ(b.hintEn, "");
    EXPECT_EQ(b.key, "pop");
    EXPECT_FLOAT_EQ(b.valueDb, 1.0f);
}

TEST(DiagnosisEvaluation, RunsOnItsOwnCopyWhileTheRecordStartsOver)
{
    DiagnosisCapture live = goodRecord();
    const DiagnosisResult expected = DiagnosisEvaluator{}.evaluate(live);
    // The async task evaluates its own captured copy, while the loop below empties the live record
    // and refills its normal step to the frame limit fifty times; the copy's result must match the
    // one computed before.
    auto task = std::async(std::launch::async, [copy = live] { return DiagnosisEvaluator{}.evaluate(copy); });
    // Meanwhile the window cancels and starts a new run on the same record.
    for (int i = 0; i < 50; ++i) {
        live.reset();
        live.step = DiagnosisStep::Normal;
        for (int k = 0; k < kMaxFramesPerStep; ++k)
            live.addFrame(snapshot(-80.0f));
    }
    const DiagnosisResult r = task.get();
    ASSERT_EQ(r.items.size(), expected.items.size());
    for (size_t i = 0; i < r.items.size(); ++i) {
        EXPECT_EQ(r.items[i].status, expected.items[i].status) << r.items[i].key;
        EXPECT_FLOAT_EQ(r.items[i].valueDb, expected.items[i].valueDb) << r.items[i].key;
    }
    EXPECT_EQ(r.summary, expected.summary);
}
