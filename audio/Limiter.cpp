/*
 * Applies one gain per block across up to two planes. The block's peak is measured, and the gain
 * drops at once so that peak sits at the ceiling; otherwise it recovers toward unity. process()
 * reads the cached release coefficient, so updateCoefficients() must run with the settings first.
 */
#include "audio/Limiter.h"

#include "audio/SampleGuard.h"
#include "audio/TimeConstant.h"

#include <cmath>

namespace Kelvora {

void Limiter::prepare(double sampleRate) noexcept
{
    sampleRate_ = sampleRate > 0.0 ? sampleRate : 48000.0;
    reset();
    cachedReleaseMs_ = 0.0f;
    releaseCoef_ = 0.0f;
}

void Limiter::updateCoefficients(const LimiterSettings& s) noexcept
{
    if (s.releaseMs == cachedReleaseMs_)
        return;
    releaseCoef_ = timeConstantCoefficient(s.releaseMs, sampleRate_);
    cachedReleaseMs_ = s.releaseMs;
}

float Limiter::gainReductionDb() const noexcept
{
    if (!(gain_ < 1.0f))
        return 0.0f;
    // Floored at 1e-6, so the reading tops out at 120 dB.
    return -20.0f * std::log10(gain_ > 1e-6f ? gain_ : 1e-6f);
}

void Limiter::process(float* const* planes, int planeCount, int frames, const LimiterSettings& s) noexcept
{
    if (!planes || planeCount <= 0 || frames <= 0)
        return;
    const int channels = planeCount > 1 ? 2 : 1;
    const float ceiling = std::pow(10.0f, finiteOr(s.ceilingDb, LimiterSettings{}.ceilingDb) / 20.0f);

    // NaN samples fail the comparison and do not count; an infinite one drives the gain
    // to 0 for this block, from which it releases as usual.
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i) {
            const float a = std::fabs(planes[c][i]);
            if (a > peak)
                peak = a;
        }

    const float target = (peak > ceiling && peak > 0.0f) ? ceiling / peak : 1.0f;
    if (gain_ > target)
        gain_ = target;
    else
        gain_ = target + (gain_ - target) * std::pow(releaseCoef_, static_cast<float>(frames));

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            planes[c][i] *= gain_;
}

} // namespace Kelvora
