#pragma once
// Guards shared by the sound-effects units. Presets come from files that are not clamped
// on reading and the audio can carry NaN or infinities from upstream; every unit passes
// its parameters and input samples through these before they touch its state, so no
// stored value or bad block can leave a delay line, filter or reverb loop non-finite.

#include <algorithm>
#include <cmath>

namespace Kelvora::fx {

// Samples beyond +80 dBFS are treated as a fault, not as signal: clamping them keeps
// every feedback path finite whatever arrives.
constexpr float kMaxSample = 10000.0f;

inline float safeSample(float x) noexcept
{
    if (std::fabs(x) <= kMaxSample)
        return x;
    if (x > 0.0f)
        return kMaxSample;
    if (x < 0.0f)
        return -kMaxSample;
    return 0.0f; // NaN
}

inline void sanitize(float* data, int frames) noexcept
{
    for (int i = 0; i < frames; ++i)
        data[i] = safeSample(data[i]);
}

inline float finiteOr(float x, float fallback) noexcept { return std::isfinite(x) ? x : fallback; }

// A non-finite value becomes `fallback`, then the result is held within [lo, hi].
inline float clampFinite(float x, float lo, float hi, float fallback) noexcept
{
    return std::clamp(finiteOr(x, fallback), lo, hi);
}

// A filter corner that keeps the bilinear designs stable at any sample rate.
inline float safeCornerHz(float hz, double sampleRate) noexcept
{
    return clampFinite(hz, 1.0f, static_cast<float>(0.49 * sampleRate), 1000.0f);
}

} // namespace Kelvora::fx
