#pragma once
// Units that keep past samples (frames, overlap buffers, a library's history) take them
// through this guard, so one broken block cannot leave NaN or infinity in their state
// once finite audio resumes. 10^6 is 120 dB over full scale: far beyond any real signal,
// yet its squares summed over a frame stay well inside a float.

namespace Kelvora {

constexpr float kSampleLimit = 1.0e6f;

inline float boundedSample(float x) noexcept
{
    if (x >= -kSampleLimit && x <= kSampleLimit)
        return x;
    if (x > kSampleLimit)
        return kSampleLimit;
    if (x < -kSampleLimit)
        return -kSampleLimit;
    return 0.0f; // NaN
}

} // namespace Kelvora
