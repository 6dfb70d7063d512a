#include "diagnosis/RecommendedPreset.h"

#include "audio/Db.h"
#include "audio/SpectralDenoiser.h"

#include <algorithm>

namespace Kelvora {

namespace {

constexpr float kTargetSpeechDb = -25.0f;

// Sample peaks of steady room noise sit about 12 dB above its chunk RMS level.
constexpr float kNoiseCrestDb = 12.0f;

// Raising the input gain lifts the room noise as well, ahead of the gate, whose threshold
// is set only 3 to 5 dB above the noise peak. The raise therefore stays within that margin
// (less 1 dB) and keeps the noise peak below -60 dBFS; the compressor's make-up, after the
// gate, brings quiet speech the rest of the way.
constexpr float kRaiseNoiseCeilingDb = -60.0f;
constexpr float kRaiseGateMarginDb = 2.0f;
constexpr float kMaxRaiseDb = 6.0f;

// The gate opens on sample peaks and holds through the dips between them, so a threshold
// at the lower quartile of the softest speech's chunk levels already lets every syllable
// through: measured with the real gate on a synthetic voice and on espeak-ng speech, the
// highest threshold that still kept 99 % of the soft step's voiced 10 ms frames sat 8 to
// 15 dB above that quartile whenever the room left space for a gate. The threshold stays
// a further 3 dB under it for voices with less crest than those.
constexpr float kGateVoiceMarginDb = 3.0f;
// Measured with the same gate on steady noise: it only stays shut on the room once the
// threshold is 2 dB over the room's peak reference. Softer speech than that margin plus
// the one above leaves no threshold that passes the voice and stops the room, and the
// gate stays off; the noise filters and the advice deal with such a room.
constexpr float kGateShutAboveNoiseDb = 2.0f;

// The Caution line of the clipping rating is a peak above -3 dBFS. The block limiter holds
// every block's peak at its ceiling, so a ceiling on that line would have a compare run
// after "Apply" rate the system's own limiting as a high peak; half a decibel under it
// keeps the shown value (one decimal) clearly on the OK side.
constexpr float kLimiterCeilingDb = -3.5f;
// A voice that already clipped gets one decibel more headroom.
constexpr float kClippedLimiterCeilingDb = -4.5f;

float clampf(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }

// The neural noise filter is recommended for speech less than this far over the room.
constexpr float kNeuralFilterBelowSnrDb = 30.0f;

// How deep the neural filter may cut the room, dB: deeper the closer the voice is to it.
float neuralAttenuationDb(float snrDb)
{
    return clampf(2.0f * (kNeuralFilterBelowSnrDb - snrDb) + 20.0f, 20.0f, 60.0f);
}

// The spectral filter's strength that cuts steady noise as deep as the neural filter's
// limit would, as far as the spectral filter's own deepest cut reaches. The compressor's
// make-up lifts whatever room noise is left with the voice: measured on a synthetic voice
// over pink room noise, 0.85 left rooms 15 to 20 dB under the voice rated worse after
// "Apply" than before, and this strength (0.96 to 1) did not.
float spectralStrengthForSnr(float snrDb)
{
    const float keep = dbToLinear(-neuralAttenuationDb(snrDb));
    return clampf((1.0f - keep) / (1.0f - SpectralDenoiser::kGainFloor), 0.0f, 1.0f);
}

// The room's peak level, from the silence step or, without one, from the quietest chunks
// of the speech step.
float roomNoisePeakDb(const StepSummary& q, const StepSummary& s)
{
    return q.valid ? roomNoiseReferenceDb(q) : s.minFloorDb + 10.0f;
}

void tuneInputGain(EffectPreset& p, const StepSummary& s, const StepSummary& q)
{
    if (!s.valid)
        return;
    const float d = kTargetSpeechDb - s.medianLevelDb;
    if (d < -1.0f) {
        p.inputGainDb = clampf(d, -12.0f, 24.0f);
    } else if (d > 1.0f) {
        const float ref = roomNoisePeakDb(q, s);
        const float allowance = std::max(0.0f, std::min(kRaiseNoiseCeilingDb - ref, kRaiseGateMarginDb));
        const float raise = std::min({allowance, kMaxRaiseDb, d});
        if (raise > 0.5f)
            p.inputGainDb = clampf(raise, -12.0f, 24.0f);
    }
}

// softSpeechDb is the level of the softest recorded speech (-96: none was measured). The
// gate sits after the input gain, so the voice reaches it that much louder or softer.
void tuneGate(EffectPreset& p, const StepSummary& q, const StepSummary& s, float softSpeechDb)
{
    const bool voiceMeasured = softSpeechDb > kFloorDb;
    if (voiceMeasured && (q.valid || s.valid) &&
        softSpeechDb - roomNoisePeakDb(q, s) < kGateVoiceMarginDb + kGateShutAboveNoiseDb)
        return;

    float t;
    float ref;
    if (q.valid) {
        ref = roomNoiseReferenceDb(q);
        t = ref + 3.0f;
        if (ref - q.medianLevelDb > 10.0f)
            t += 2.0f;
        t = clampf(t, -70.0f, -15.0f);
    } else if (s.valid) {
        t = clampf(s.minFloorDb + 12.0f, -70.0f, -15.0f);
        ref = s.minFloorDb;
    } else {
        t = -50.0f;
        ref = -65.0f;
    }
    const float r = ref + 65.0f;
    p.gate.enabled = true;
    p.gate.attackMs = 3.0f;
    p.gate.rangeDb = -60.0f;
    if (voiceMeasured)
        t = std::min(t, softSpeechDb + p.inputGainDb - kGateVoiceMarginDb);
    p.gate.thresholdDb = clampf(t, -80.0f, -20.0f);
    p.gate.holdMs = clampf(3.0f * r + 60.0f, 60.0f, 150.0f);
    p.gate.releaseMs = clampf(2.0f * r + 100.0f, 60.0f, 100.0f);
}

// Uses the speech summary whether or not it is valid: an unmeasured step reads -96 in all
// three bands, which gives a neutral tilt.
void tuneEq(EffectPreset& p, const StepSummary& s)
{
    const float lo = s.medianLowDb;
    const float mi = s.medianMidDb;
    const float hi = s.medianHighDb;
    const float tilt = clampf((lo - mi) / 10.0f, -1.0f, 1.0f);
    const float mh = std::max(mi - hi, 0.0f);
    const float m = std::max(mi + 32.0f, 0.0f);
    const float hm = std::max(hi - mi + 3.0f, 0.0f);

    p.eq.lowCutEnabled = true;
    p.eq.lowCutHz = clampf(90.0f + 30.0f * tilt, 60.0f, 180.0f);

    auto& b = p.eq.notchBands;
    for (auto& band : b)
        band.enabled = true;
    b[0].centerHz = clampf(300.0f - 100.0f * tilt, 200.0f, 430.0f);
    b[0].gainDb = tilt > 0.0f ? std::max(-(2.5f * tilt + 2.0f), -4.5f) : std::max(-(2.0f + tilt), -1.5f);
    b[0].q = clampf(2.5f * tilt + 3.0f, 1.5f, 6.0f);

    b[1].centerHz = clampf(1200.0f - 500.0f * tilt, 700.0f, 2000.0f);
    b[1].gainDb = std::max(-(0.12f * m + 1.5f), -4.0f);
    b[1].q = clampf(0.06f * m + 1.2f, 0.8f, 2.5f);

    b[2].centerHz = clampf(2800.0f - 600.0f * tilt, 2200.0f, 4000.0f);
    b[2].gainDb = std::min(0.12f * mh + 1.5f, 4.5f);
    b[2].q = clampf(1.4f - 0.03f * mh, 0.7f, 1.8f);

    b[3].centerHz = std::min(clampf(6500.0f - 1500.0f * tilt, 4500.0f, 8500.0f) + 100.0f * hm, 10000.0f);
    b[3].gainDb = std::max(-(0.35f * hm + 3.5f), -8.0f);
    b[3].q = clampf(0.25f * hm + 2.5f, 1.5f, 5.5f);

    b[4].centerHz = 0.75f * b[3].centerHz;
    b[4].gainDb = std::min(0.1f * mh + 1.5f, 4.0f);
    b[4].q = std::max(0.9f - 0.02f * mh, 0.5f);
}

void tuneCompressor(EffectPreset& p, const StepSummary& s)
{
    if (!s.valid)
        return;
    const float lv = s.medianLevelDb;
    p.comp.enabled = true;
    p.comp.thresholdDb = clampf(lv + 6.0f, -38.0f, -12.0f);
    p.comp.ratio = 3.5f;
    p.comp.attackMs = 15.0f;
    p.comp.releaseMs = 80.0f;
    p.comp.makeupGainDb = clampf(kTargetSpeechDb - lv + 1.5f - p.inputGainDb, 0.0f, 24.0f);
}

void tuneLimiter(EffectPreset& p, const DiagnosisItem& clipping)
{
    if (clipping.status == ItemStatus::OK)
        return;
    const float target = clipping.status == ItemStatus::Warning ? kClippedLimiterCeilingDb : kLimiterCeilingDb;
    if (!p.limiter.enabled || target < p.limiter.ceilingDb) {
        p.limiter.enabled = true;
        p.limiter.ceilingDb = clampf(target, -6.0f, -1.0f);
    }
}

const DiagnosisItem* findItem(const DiagnosisResult& r, const std::string& key)
{
    for (const DiagnosisItem& item : r.items)
        if (item.key == key)
            return &item;
    return nullptr;
}

void tuneNoiseReduction(EffectPreset& p, const DiagnosisResult& r)
{
    if (!noiseProfileLearned(r.noiseSpectrum))
        return;
    p.ambientNoise.noiseProfile = r.noiseSpectrum;
    const DiagnosisItem* noise = findItem(r, "noise");
    const ItemStatus status = noise ? noise->status : ItemStatus::OK;
    if (status == ItemStatus::Caution) {
        p.ambientNoise.enabled = true;
        p.ambientNoise.strength = 0.6f;
    } else if (status == ItemStatus::Warning) {
        p.ambientNoise.enabled = true;
        p.ambientNoise.strength = 0.85f;
    }
}

// The neural filter's share of the room: speech less than 30 dB over the room noise.
// Where the neural filter cannot run, the spectral filter takes that share with the
// learned room profile; without one it has nothing to work from and stays as it is.
void tuneAiNoiseFilter(EffectPreset& p, const StepSummary& s, const StepSummary& q, bool neuralFilterAvailable,
                       bool learned)
{
    if (!s.valid || !q.valid)
        return;
    const float snr = s.medianLevelDb - q.medianLevelDb;
    if (snr >= kNeuralFilterBelowSnrDb)
        return;
    if (neuralFilterAvailable) {
        p.aiNoise.enabled = true;
        p.aiNoise.blend = 1.0f;
        p.aiNoise.attenuationDb = neuralAttenuationDb(snr);
    } else if (learned) {
        // The noise rating may already have switched it on; the stronger setting stays.
        const float strength = spectralStrengthForSnr(snr);
        p.ambientNoise.strength = p.ambientNoise.enabled ? std::max(p.ambientNoise.strength, strength) : strength;
        p.ambientNoise.enabled = true;
    }
}

bool anyEqSection(const EqSettings& eq)
{
    return eq.lowCutEnabled || eq.highShelfEnabled || eq.highCutEnabled ||
           std::any_of(eq.notchBands.begin(), eq.notchBands.end(), [](const NotchBand& b) { return b.enabled; });
}

} // namespace

float roomNoiseReferenceDb(const StepSummary& silence)
{
    return std::min(silence.maxPeakDb, silence.medianLevelDb + kNoiseCrestDb);
}

EffectPreset makeRecommendedPreset(const DiagnosisResult& result, bool recordingMode, bool neuralFilterAvailable)
{
    EffectPreset p;
    p.recording = recordingMode;
    p.active = false;
    if (recordingMode) {
        p.name = "録音モード（エフェクトなし）";
        p.description = "録音用ならこのままがおすすめ！";
        return p;
    }
    if (!result.valid) {
        p.name = "未診断";
        p.description = "診断を先にやってみてね！";
        return p;
    }

    const StepSummary& s = result.speechSummary;
    const StepSummary& q = result.silenceSummary;
    tuneInputGain(p, s, q);
    tuneGate(p, q, s, result.softSpeechDb);
    tuneEq(p, s);
    tuneCompressor(p, s);
    p.limiter.enabled = true;
    p.limiter.ceilingDb = kLimiterCeilingDb;
    p.limiter.releaseMs = 50.0f;
    if (const DiagnosisItem* clipping = findItem(result, "clipping"))
        tuneLimiter(p, *clipping);
    tuneNoiseReduction(p, result);
    tuneAiNoiseFilter(p, s, q, neuralFilterAvailable, noiseProfileLearned(result.noiseSpectrum));

    p.eq.enabled = anyEqSection(p.eq);
    p.name = "配信最適化プリセット";
    p.description = describePresetChanges(p);
    return p;
}

std::string describePresetChanges(const EffectPreset& p)
{
    if (p.recording)
        return "録音用ならこのままがおすすめ！";
    const bool changed = (p.eq.enabled && anyEqSection(p.eq)) || p.comp.enabled || p.limiter.enabled || p.gate.enabled;
    if (!changed)
        return "いい感じ！特に調整は必要ないかも。";

    std::string text;
    auto add = [&text](const char* part) {
        if (!text.empty())
            text += "、";
        text += part;
    };
    if (p.inputGainDb > 1.0f)
        add("入力ゲインを上げたよ");
    else if (p.inputGainDb < -1.0f)
        add("入力ゲインを下げたよ");
    if (p.ambientNoise.enabled)
        add("ノイズリダクションで環境ノイズを除去");
    else if (p.gate.enabled)
        add("環境ノイズをゲートでカット");
    if (p.aiNoise.enabled)
        add("AIノイズフィルターで声以外の音を除去");
    if (p.eq.enabled)
        add("声を5バンドEQで整えたよ");
    if (p.comp.enabled)
        add("声の強弱をコンプで均した");
    if (p.limiter.enabled)
        add("ピーク抑制ON");
    return text + "！";
}

} // namespace Kelvora
