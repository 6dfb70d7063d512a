/*
 * Turns a finished capture into a result. Each of the five recording steps is reduced to a
 * StepSummary, and six rating functions test those summaries against fixed decibel thresholds,
 * each building one item with Japanese and English texts. The overall status is the worst item
 * status, and it picks the two summary sentences. The softest-speech level and a per-band
 * room-noise profile are then derived from the raw snapshots rather than from the summaries.
 */
#include "diagnosis/Evaluate.h"

#include "diagnosis/StepSummary.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Kelvora {

namespace {

struct DistanceHints {
    const char* tooCloseJa;
    const char* tooCloseEn;
    const char* tooFarJa;
    const char* tooFarEn;
    const char* goodJa;
    const char* goodEn;
};

// The hint sets are function-local statics, so the returned reference stays valid for the whole
// run. Only the Unknown set has empty texts for a good distance.
const DistanceHints& distanceHints(MicType type)
{
    static const DistanceHints dynamic{
        "ダイナミックマイクの配信向け目安は口から5〜15cm",
        "For dynamic mics, aim for 5–15 cm from your mouth",
        "ダイナミックマイクは近めが基本！拳1個分（約10cm）を目安に",
        "Dynamic mics work best up close — aim for about 10 cm (a fist away)",
        "ダイナミックマイクとして理想的な距離感！",
        "Great positioning for a dynamic mic!",
    };
    static const DistanceHints condenser{
        "コンデンサーマイクは感度が高いので10〜20cmが配信向けの目安",
        "Condenser mics are sensitive — aim for 10–20 cm for streaming",
        "コンデンサーマイクでも配信なら20cm以内が目安！",
        "Even for streaming, keep it within 20 cm!",
        "コンデンサーマイクとして良い距離感！",
        "Great positioning for a condenser mic!",
    };
    static const DistanceHints usb{
        "USBマイクの目安は15〜25cm（手を伸ばした先くらい）",
        "For USB mics, try 15–25 cm (about arm's reach)",
        "USBマイクは机に置く場合でも20〜30cm以内が理想！",
        "Even on a desk, try to keep it within 20–30 cm!",
        "USBマイクとして良い距離感！",
        "Great positioning for a USB mic!",
    };
    static const DistanceHints unknown{
        "マイクを少し離してみて！",
        "Try moving the mic back a bit!",
        "マイクをもう少し近づけてみて！",
        "Try moving the mic a bit closer!",
        "",
        "",
    };
    switch (normalizedMicType(type)) {
    case MicType::Dynamic: return dynamic;
    case MicType::Condenser: return condenser;
    case MicType::USB: return usb;
    default: return unknown;
    }
}

// v is the higher of the two steps' 95th-percentile peaks, but any clipped snapshot in either step
// gives Warning before v is tested. For example, Normal at -4 and Loud at -2 give v = -2, which is
// above -3 but not above -1, so the result is Caution.
DiagnosisItem rateClipping(const StepSummary& normal, const StepSummary& loud)
{
    const float v = loud.p95PeakDb > normal.p95PeakDb ? loud.p95PeakDb : normal.p95PeakDb;
    if (normal.anyClipped || loud.anyClipped)
        return makeDiagnosisItem("clipping", ItemStatus::Warning, "音が割れてるかも", "ゲインを少し下げてみて！", v,
                                 "Sounds like it's clipping!", "Try lowering the gain a bit.");
    if (v > -1.0f)
        return makeDiagnosisItem("clipping", ItemStatus::Warning, "音が割れそうかも", "ゲインを少し下げると安心！", v,
                                 "Getting very close to clipping!", "A little less gain would help.");
    if (v > -3.0f)
        return makeDiagnosisItem("clipping", ItemStatus::Caution, "ピークが高めかも", "余裕を持たせると安心！", v,
                                 "Peak level is a bit high", "Leave some headroom to be safe!");
    return makeDiagnosisItem("clipping", ItemStatus::OK, "クリップはないよ！", "", v, "No clipping — nice!", "");
}

// The median speech level falls into five bands: above -6 is Warning, above -12 is Caution, -38 to
// -12 is OK, -45 up to -38 is Caution, and anything lower is Warning. For example, -20 dBFS is OK
// and -40 is Caution. An unmeasured step is a Caution carrying -96.
DiagnosisItem rateVolume(const StepSummary& normal)
{
    if (!normal.valid)
        return makeDiagnosisItem("volume", ItemStatus::Caution, "音が取れなかったかも", "もう一度試してみて！", -96.0f,
                                 "Couldn't capture audio", "Please try again!");
    const float v = normal.medianLevelDb;
    if (v > -6.0f)
        return makeDiagnosisItem(
            "volume", ItemStatus::Warning,
            "入力レベルが大きすぎます。OBSのマイク音量を下げるかマイクを少し遠ざけてください。",
            "割れ（クリップ）が起きると音が歪んで聴けなくなります", v,
            "Input is too loud. Lower the mic volume in OBS or move the mic back a bit.",
            "Clipping causes audio distortion and makes you sound bad.");
    if (v > -12.0f)
        return makeDiagnosisItem("volume", ItemStatus::Caution, "ちょっと大きいかも？", "音量を少し下げると安心！", v,
                                 "A bit loud?", "Try turning it down just a touch!");
    if (v >= -38.0f)
        return makeDiagnosisItem("volume", ItemStatus::OK, "いい感じ！音量バッチリ", "", v,
                                 "Sounds great! Volume is spot on.", "");
    if (v >= -45.0f)
        return makeDiagnosisItem("volume", ItemStatus::Caution, "ちょっと小さいかも？", "マイクに少し近づいてみて！", v,
                                 "A bit quiet?", "Try moving a little closer to the mic!");
    return makeDiagnosisItem(
        "volume", ItemStatus::Warning,
        "入力レベルが小さすぎます。OBSのマイク音量を上げるか、マイクのゲインを上げてください。",
        "目標は話しているとき -24〜-12 dBFS。コンデンサーマイクをお使いの場合、マイク本体の「PAD」スイッチがONになっていませんか？",
        v, "Input is too quiet. Raise the mic volume in OBS or increase the mic gain.",
        "Target: -24 to -12 dBFS when speaking. If using a condenser mic, check if the PAD switch is on.");
}

// Warning needs both the median level and the lowest floor above -42. OK needs both at or below
// -55. Every other mix is a Caution; for example, a level of -50 with a floor of -60 is a Caution.
DiagnosisItem rateNoise(const StepSummary& silence)
{
    if (!silence.valid)
        return makeDiagnosisItem("noise", ItemStatus::Caution, "無音が取れなかったかも", "もう一度静かに試してみて！",
                                 -96.0f, "Couldn't capture silence", "Try again in a quiet moment!");
    const float level = silence.medianLevelDb;
    const float floor = silence.minFloorDb;
    if (floor > -42.0f && level > -42.0f)
        return makeDiagnosisItem(
            "noise", ItemStatus::Warning,
            "バックグラウンドノイズが多いです。エアコン・PC・換気扇など近くにある？　静かな環境で録音しましょう。",
            "ノイズゲートで自動的に無音時をカットできます", level,
            "Lots of background noise. AC, PC fan, or ventilation nearby? Try a quieter space.",
            "A noise gate can automatically cut silence between sentences.");
    if (floor <= -55.0f && level <= -55.0f)
        return makeDiagnosisItem("noise", ItemStatus::OK, "ノイズは少ないよ！", "", level, "Nice and quiet!", "");
    return makeDiagnosisItem("noise", ItemStatus::Caution, "少しノイズがあるかも", "エアコンや PC ファンが近いかも！", level,
                             "A little background noise detected", "Could be an AC or PC fan nearby!");
}

// v is the mic type's offset plus the low band minus the mid band, so more low end reads as
// closer. For example, a dynamic mic (+4) with a low band of -20 and a mid band of -28 gives 12,
// which is above 10 and so a Warning for being too close. The too-close and too-far hints come
// from the mic type's set.
DiagnosisItem rateDistance(const StepSummary& normal, MicType type)
{
    if (!normal.valid)
        return makeDiagnosisItem("distance", ItemStatus::Caution, "距離が判定できなかったかも", "", 0.0f,
                                 "Couldn't determine mic distance", "");
    const DistanceHints& h = distanceHints(type);
    const float v = micDistanceOffset(type) + normal.medianLowDb - normal.medianMidDb;
    if (v > 10.0f)
        return makeDiagnosisItem("distance", ItemStatus::Warning,
                                 "マイクが近すぎるかも！「パ行」の息がマイクに当たっているかもしれません。", h.tooCloseJa,
                                 v, "Mic seems too close! Breath from P and B sounds might be hitting it.",
                                 h.tooCloseEn);
    if (v > 4.0f)
        return makeDiagnosisItem("distance", ItemStatus::Caution, "ちょっと近いかも？", h.tooCloseJa, v,
                                 "Maybe a touch too close?", h.tooCloseEn);
    if (v < -10.0f)
        return makeDiagnosisItem("distance", ItemStatus::Warning, "マイクが遠すぎるかも！声が届きにくくなっています。",
                                 h.tooFarJa, v, "Mic seems too far! Your voice isn't coming through clearly.",
                                 h.tooFarEn);
    if (v < -4.0f)
        return makeDiagnosisItem("distance", ItemStatus::Caution, "ちょっと遠いかも？", h.tooFarJa, v,
                                 "Maybe a bit too far?", h.tooFarEn);
    return makeDiagnosisItem("distance", ItemStatus::OK, "距離はいい感じ！", h.goodJa, v, "Distance looks great!",
                             h.goodEn);
}

// The range is the Loud median minus the Soft median. The formatted figures become the hint in
// both languages. For example, -14 and -26 give 12 dB, which falls between 5 and 30 and is OK.
// Below 2 is a Warning, below 5 is a Caution, and above 30 is a Caution.
DiagnosisItem rateDynamics(const StepSummary& loud, const StepSummary& soft)
{
    if (!loud.valid || !soft.valid)
        return makeDiagnosisItem("dynamics", ItemStatus::Caution, "強弱が判定できなかったかも", "", 0.0f,
                                 "Couldn't measure dynamics", "");
    const float r = loud.medianLevelDb - soft.medianLevelDb;
    char ja[128];
    char en[128];
    std::snprintf(ja, sizeof ja, "大きい声: %.0f dBFS / 小さい声: %.0f dBFS / 差: %.0f dB",
                  static_cast<double>(loud.medianLevelDb), static_cast<double>(soft.medianLevelDb),
                  static_cast<double>(r));
    std::snprintf(en, sizeof en, "Loud: %.0f dBFS / Soft: %.0f dBFS / Range: %.0f dB",
                  static_cast<double>(loud.medianLevelDb), static_cast<double>(soft.medianLevelDb),
                  static_cast<double>(r));
    if (r < 2.0f)
        return makeDiagnosisItem(
            "dynamics", ItemStatus::Warning,
            "声の強弱がほとんどありません。コンプレッサーで小さい声も聴き取りやすくできますよ。", ja, r,
            "Almost no volume variation. A compressor can make your quieter moments easier to hear.", en);
    if (r < 5.0f)
        return makeDiagnosisItem("dynamics", ItemStatus::Caution, "少し強弱が少ないかも", ja, r,
                                 "Volume variation is a bit flat", en);
    if (r > 30.0f)
        return makeDiagnosisItem("dynamics", ItemStatus::Caution, "強弱が大きめかも", ja, r,
                                 "Volume variation is quite wide", en);
    return makeDiagnosisItem("dynamics", ItemStatus::OK, "声の強弱がいい感じ！", ja, r, "Volume dynamics sound great!",
                             en);
}

// d is how far the Plosive step's largest peak rises above the Normal step's. For example, -2
// against -18 gives 16, which is above 12 and so a Caution. Above 20 is a Warning.
DiagnosisItem ratePop(const StepSummary& plosive, const StepSummary& normal)
{
    if (!plosive.valid || !normal.valid)
        return makeDiagnosisItem("pop", ItemStatus::Caution, "ポップノイズが判定できなかったかも", "", 0.0f,
                                 "Couldn't detect pop noise", "");
    const float d = plosive.maxPeakDb - normal.maxPeakDb;
    if (d > 20.0f)
        return makeDiagnosisItem(
            "pop", ItemStatus::Warning,
            "ポップノイズ（吹かれ）が強いです！マイクの正面ではなく少し横から話すか、ポップガードを使いましょう。",
            "「ぱ・ば・ぴ・び・ぷ・ぶ」などが原因になりやすい", d,
            "Strong plosive wind noise! Try speaking slightly off-axis or use a pop filter.",
            "P, B, and other plosive sounds are common culprits.");
    if (d > 12.0f)
        return makeDiagnosisItem("pop", ItemStatus::Caution, "ポップノイズがあるかも", "マイクを少し横に向けてみて！", d,
                                 "Some pop noise detected", "Try angling the mic slightly to the side!");
    return makeDiagnosisItem("pop", ItemStatus::OK, "ポップノイズは大丈夫！", "", d, "No pop noise issues!", "");
}

// A snapshot counts as speech when it stands this far above the room: the chunk level of
// steady room noise alone wanders by about a decibel, and a syllable's onset and fade
// below this line are not what decides whether a gate lets the voice through.
constexpr float kVoicedAboveRoomDb = 6.0f;
// The softer syllables, not the middle of the step, decide the gate: the level that all
// but this share of the voiced snapshots reach. A lower share would follow the fades and
// consonants of real speech, which the gate's hold carries anyway, down towards the room.
constexpr float kSoftestShare = 0.25f;
// As for a step: fewer voiced snapshots than this count as no speech heard.
constexpr size_t kMinVoicedFrames = 5;

// The room is the silence step's level when it was measured, otherwise the quietest chunk
// the analyser saw around the step itself (the countdown before it is quiet).
float softestSpeechDb(const std::vector<AudioMetrics>& frames, const StepSummary& step, const StepSummary& silence)
{
    // Without a valid silence step, the quietest floor of the speech step itself stands in for the
    // room.
    const float room = silence.valid ? silence.medianLevelDb : step.minFloorDb;
    std::vector<float> voiced;
    voiced.reserve(frames.size());
    for (const AudioMetrics& m : frames)
        if (m.blockRmsDb >= room + kVoicedAboveRoomDb)
            voiced.push_back(m.blockRmsDb);
    // Speech that never stood clear of the room is, for a gate, as loud as the room.
    if (voiced.size() < kMinVoicedFrames)
        return room;
    // This is the lower quartile of the voiced levels only, so quiet gaps between words do not
    // pull it down.
    return percentileOf(voiced, kSoftestShare);
}

// Counts only Warning items; the summary sentences use the count to choose between "one thing" and
// "several things".
int warningCount(const DiagnosisResult& result)
{
    return static_cast<int>(std::count_if(result.items.begin(), result.items.end(),
                                          [](const DiagnosisItem& i) { return i.status == ItemStatus::Warning; }));
}

} // namespace

// When an English text is absent, the Japanese one is used. The English fields are filled before
// message and hint are moved from; reversing that order would copy the strings after they were
// moved from.
DiagnosisItem makeDiagnosisItem(std::string key, ItemStatus status, std::string message, std::string hint,
                                float valueDb, std::optional<std::string> messageEn, std::optional<std::string> hintEn)
{
    DiagnosisItem item;
    item.key = std::move(key);
    item.status = status;
    item.messageEn = messageEn ? std::move(*messageEn) : message;
    item.hintEn = hintEn ? std::move(*hintEn) : hint;
    item.message = std::move(message);
    item.hint = std::move(hint);
    item.valueDb = valueDb;
    return item;
}

// This relies on ItemStatus being ordered by severity, so the maximum is the worst. A result with
// no items is OK.
ItemStatus worstStatus(const DiagnosisResult& result)
{
    ItemStatus worst = ItemStatus::OK;
    for (const DiagnosisItem& item : result.items)
        worst = std::max(worst, item.status);
    return worst;
}

// The default branch covers Warning. An overall Warning guarantees at least one warning item, so
// fewer than two means exactly one.
std::string overallSummaryJa(ItemStatus overall, const DiagnosisResult& result)
{
    switch (overall) {
    case ItemStatus::OK: return "いい感じ！このまま使えるよ！";
    case ItemStatus::Caution: return "ちょっと気になるところがあるかも！";
    default:
        return warningCount(result) < 2 ? "1 つ気になるところがあるかも！" : "いくつか調整してみると良くなるかも！";
    }
}

// Makes the same choice as the Japanese sentence, so both languages always describe the same case.
std::string overallSummaryEn(ItemStatus overall, const DiagnosisResult& result)
{
    switch (overall) {
    case ItemStatus::OK: return "Sounds great! You're all set!";
    case ItemStatus::Caution: return "A few small things to look at!";
    default:
        return warningCount(result) < 2 ? "One thing to keep an eye on!" : "A few adjustments could really help!";
    }
}

// Any value outside 0 to 2, including one read from a file, collapses to Unknown.
MicType normalizedMicType(MicType type)
{
    switch (type) {
    case MicType::Dynamic:
    case MicType::Condenser:
    case MicType::USB: return type;
    default: return MicType::Unknown;
    }
}

// Offsets added to the low-minus-mid difference in rateDistance; Unknown adds nothing.
float micDistanceOffset(MicType type)
{
    switch (normalizedMicType(type)) {
    case MicType::Dynamic: return 4.0f;
    case MicType::Condenser: return -2.0f;
    case MicType::USB: return 1.0f;
    default: return 0.0f;
    }
}

// The raw mic type is passed to rateDistance, which normalizes it through distanceHints and
// micDistanceOffset; the result stores the normalized value.
DiagnosisResult DiagnosisEvaluator::evaluate(const DiagnosisCapture& capture) const
{
    DiagnosisResult r;
    r.micType = normalizedMicType(capture.micType);

    const StepSummary normal = summarizeStep(capture.framesOfStep(DiagnosisStep::Normal));
    const StepSummary loud = summarizeStep(capture.framesOfStep(DiagnosisStep::Loud));
    const StepSummary soft = summarizeStep(capture.framesOfStep(DiagnosisStep::Soft));
    const StepSummary plosive = summarizeStep(capture.framesOfStep(DiagnosisStep::Plosive));
    const StepSummary silence = summarizeStep(capture.framesOfStep(DiagnosisStep::Silence));

    // The items always come in this fixed order of six, with one per key.
    r.items.reserve(6);
    r.items.push_back(rateClipping(normal, loud));
    r.items.push_back(rateVolume(normal));
    r.items.push_back(rateNoise(silence));
    r.items.push_back(rateDistance(normal, capture.micType));
    r.items.push_back(rateDynamics(loud, soft));
    r.items.push_back(ratePop(plosive, normal));

    // The overall status must be set before the summaries, which read it and count warnings.
    r.overall = worstStatus(r);
    r.summary = overallSummaryJa(r.overall, r);
    r.summaryEn = overallSummaryEn(r.overall, r);
    r.valid = true;
    r.speechSummary = normal;
    r.silenceSummary = silence;
    // The Soft step is preferred and Normal is the fallback; with neither valid, softSpeechDb
    // keeps its default of -96.
    if (soft.valid)
        r.softSpeechDb = softestSpeechDb(capture.framesOfStep(DiagnosisStep::Soft), soft, silence);
    else if (normal.valid)
        r.softSpeechDb = softestSpeechDb(capture.framesOfStep(DiagnosisStep::Normal), normal, silence);

    // The room-noise profile needs no valid silence step: a short one still beats nothing.
    const auto& quiet = capture.framesOfStep(DiagnosisStep::Silence);
    // Each band's value is the median of that band over every silence snapshot, even fewer than
    // five; with no snapshots, all bands stay at -96. The band buffer is cleared and reused for
    // each band.
    if (!quiet.empty()) {
        std::vector<float> band;
        band.reserve(quiet.size());
        for (int b = 0; b < kSpectrumBands; ++b) {
            band.clear();
            for (const AudioMetrics& m : quiet)
                band.push_back(m.spectrumDb[static_cast<size_t>(b)]);
            r.noiseSpectrum[static_cast<size_t>(b)] = medianOf(band);
        }
    }
    return r;
}

} // namespace Kelvora
