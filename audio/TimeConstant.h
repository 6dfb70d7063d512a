#pragma once
// Per-sample smoothing coefficient of a time constant: exp(-1 / (t[ms] * 0.001 * rate)).
// A time of 0 (or anything not positive, or not a number, as a stored file may carry)
// means "at once" and gives 0, so the unit follows its target within one sample and no
// NaN can reach its state.

#include <cmath>

namespace Kelvora {

inline float timeConstantCoefficient(float ms, double sampleRate) noexcept
{
    const float samples = ms * 0.001f * static_cast<float>(sampleRate);
    if (!(samples > 0.0f) || !std::isfinite(samples))
        return 0.0f;
    return std::exp(-1.0f / samples);
}

} // namespace Kelvora
