#pragma once
// The sound-effects units' sample bound and corner-frequency guard; the general guards
// are in SampleGuard.h.

#include "audio/SampleGuard.h"

namespace Kelvora::fx {

// Samples beyond +80 dBFS are treated as a fault, not as signal: the effects' feedback
// paths need a tighter bound than the general one.
constexpr float kMaxSample = 10000.0f;

inline float safeSample(float x) noexcept { return boundedSample(x, kMaxSample); }

inline void sanitize(float* data, int frames) noexcept
{
    for (int i = 0; i < frames; ++i)
        data[i] = safeSample(data[i]);
}

// A share of a mix or a depth, held to [0, 1]: stored presets are not clamped on reading,
// and a share beyond it would scale the voice by the stored number.
inline float share(float x, float fallback) noexcept { return clampFinite(x, 0.0f, 1.0f, fallback); }

// A filter corner that keeps the bilinear designs stable. Below the audio band the poles
// crowd towards z = 1, and once stored as floats they land on or beyond the unit circle
// (at 48 kHz already at 1 Hz): the section grows without input.
constexpr float kMinCornerHz = 20.0f;

inline float safeCornerHz(float hz, double sampleRate) noexcept
{
    return clampFinite(hz, kMinCornerHz, static_cast<float>(0.49 * sampleRate), 1000.0f);
}

} // namespace Kelvora::fx
