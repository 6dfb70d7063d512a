#pragma once
// Guards at the point of use. Presets come from files that are not clamped on reading and
// audio can carry NaN or infinities from upstream; every unit passes its parameters and
// the samples it keeps through these, so no stored value or broken block can leave a
// filter, delay line or envelope non-finite once finite audio resumes.

#include <algorithm>
#include <cmath>

namespace Kelvora {

// 10^6 is 120 dB over full scale: far beyond any real signal, yet its squares summed
// over a frame stay well inside a float. Units with feedback paths use a tighter limit.
constexpr float kSampleLimit = 1.0e6f;

// NaN becomes 0, anything beyond +-limit is held at the limit.
inline float boundedSample(float x, float limit = kSampleLimit) noexcept
{
    if (x >= -limit && x <= limit)
        return x;
    if (x > limit)
        return limit;
    if (x < -limit)
        return -limit;
    return 0.0f; // NaN
}

// How many planes a block really has: at most `maxPlanes`, never below zero, and ending
// at the first null plane (a caller may size its array larger than it fills).
inline int leadingPlanes(float* const* planes, int planeCount, int maxPlanes) noexcept
{
    const int n = planes ? std::clamp(planeCount, 0, maxPlanes) : 0;
    for (int c = 0; c < n; ++c)
        if (!planes[c])
            return c;
    return n;
}

// A settings value that is not finite falls back to `fallback`.
inline float finiteOr(float value, float fallback) noexcept { return std::isfinite(value) ? value : fallback; }

// A non-finite value becomes `fallback`, then the result is held within [lo, hi].
inline float clampFinite(float x, float lo, float hi, float fallback) noexcept
{
    return std::clamp(finiteOr(x, fallback), lo, hi);
}

} // namespace Kelvora
