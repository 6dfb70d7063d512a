#include "audio/Compressor.h"

#include "audio/SampleGuard.h"
#include "audio/TimeConstant.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Kelvora {

namespace {
constexpr float kDbPerNeper = 8.685889638f; // 20 / ln 10
// Makeup is a gain like the chain's own: bounded so that no setting can overflow a
// float signal by itself.
constexpr float kMaxMakeupDb = 96.0f;

// Level of a sample in dB with the -96 dB floor, so that a near-zero sample cannot drag
// the envelope to -600 dB. An infinite sample counts as the largest float, keeping the
// envelope finite; it then releases like after any very loud burst.
inline float levelDb(float level) noexcept
{
    if (!(level > 1.5848932e-5f)) // 10^(-96/20)
        return Compressor::kEnvelopeFloorDb;
    return 20.0f * std::log10(level < FLT_MAX ? level : FLT_MAX);
}

struct Curve {
    float thresholdDb, kneeDb, slope, makeupDb;
};

// The unit guards its own settings: a stored file can carry anything.
inline Curve curveOf(const CompressorSettings& s) noexcept
{
    const CompressorSettings d;
    float ratio = finiteOr(s.ratio, d.ratio);
    if (ratio < 1.0f)
        ratio = 1.0f; // below 1:1 the curve would expand upward without bound
    return {finiteOr(s.thresholdDb, d.thresholdDb), finiteOr(s.kneeDb, d.kneeDb), 1.0f - 1.0f / ratio,
            std::clamp(finiteOr(s.makeupGainDb, d.makeupGainDb), -kMaxMakeupDb, kMaxMakeupDb)};
}

inline float reductionDb(float envelopeDb, const Curve& c) noexcept
{
    const float over = envelopeDb - c.thresholdDb;
    if (2.0f * over < -c.kneeDb)
        return 0.0f;
    if (c.kneeDb > 0.0f && 2.0f * over <= c.kneeDb) {
        // Inside the knee x lies in [0, knee], so x / (2 knee) stays within [0, 0.5]:
        // dividing before the second product keeps a knee wider than a float can square
        // from reading an infinite reduction.
        const float x = over + c.kneeDb * 0.5f;
        return c.slope * x * (x / (2.0f * c.kneeDb));
    }
    return c.slope * over;
}
} // namespace

void Compressor::prepare(double sampleRate) noexcept
{
    sampleRate_ = sampleRate > 0.0 ? sampleRate : 48000.0;
    reset();
    cachedAttackMs_ = cachedReleaseMs_ = 0.0f;
    attackCoef_ = releaseCoef_ = 0.0f; // matches the 0 ms the caches stand for
}

void Compressor::updateCoefficients(const CompressorSettings& s) noexcept
{
    if (s.attackMs == cachedAttackMs_ && s.releaseMs == cachedReleaseMs_)
        return;
    attackCoef_ = timeConstantCoefficient(s.attackMs, sampleRate_);
    releaseCoef_ = timeConstantCoefficient(s.releaseMs, sampleRate_);
    cachedAttackMs_ = s.attackMs;
    cachedReleaseMs_ = s.releaseMs;
}

float Compressor::staticReductionDb(float envelopeDb, const CompressorSettings& s) noexcept
{
    return reductionDb(envelopeDb, curveOf(s));
}

float Compressor::gainReductionDb(const CompressorSettings& s) const noexcept
{
    return reductionDb(envelopeDb_, curveOf(s));
}

void Compressor::process(float* const* planes, int planeCount, int frames, const CompressorSettings& s) noexcept
{
    if (!planes || planeCount <= 0 || frames <= 0)
        return;
    const Curve c = curveOf(s);
    float* left = planes[0];
    float* right = planeCount > 1 ? planes[1] : nullptr;
    float env = envelopeDb_;

    for (int i = 0; i < frames; ++i) {
        // NaN fails the comparisons, so it never enters the envelope.
        float level = 0.0f;
        const float l = std::fabs(left[i]);
        if (l > level)
            level = l;
        if (right) {
            const float r = std::fabs(right[i]);
            if (r > level)
                level = r;
        }
        const float db = levelDb(level);
        env = db > env ? (1.0f - attackCoef_) * db + attackCoef_ * env
                       : (1.0f - releaseCoef_) * db + releaseCoef_ * env;
        const float gain = std::exp((c.makeupDb - reductionDb(env, c)) / kDbPerNeper);
        left[i] *= gain;
        if (right)
            right[i] *= gain;
    }
    envelopeDb_ = env;
}

} // namespace Kelvora
