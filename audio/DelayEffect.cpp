#include "audio/DelayEffect.h"

#include "audio/FxSafety.h"

#include <algorithm>

namespace Kelvora {

DelayEffect::DelayEffect() : lines_(2 * static_cast<size_t>(kLineLength), 0.0f) {}

void DelayEffect::prepare(double sampleRate)
{
    sampleRate_ = sampleRate;
    reset();
}

void DelayEffect::reset() noexcept
{
    std::fill(lines_.begin(), lines_.end(), 0.0f);
    writePos_ = 0;
}

int DelayEffect::delaySamples(float timeMs) const noexcept
{
    // Limited while still a float: a stored time of 1e30 ms or NaN must never reach the
    // integer conversion.
    const float d = timeMs * 0.001f * static_cast<float>(sampleRate_);
    if (!(d >= 1.0f)) // also NaN
        return 1;
    return static_cast<int>(std::min(d, static_cast<float>(kMaxDelay)));
}

void DelayEffect::process(float* const* planes, int channels, int frames, const DelaySettings& s) noexcept
{
    const int n = std::min(channels, 2);
    if (n <= 0 || frames <= 0)
        return;
    const int d = delaySamples(s.timeMs);
    // Above 1 every pass round the loop would grow the echo without end.
    const float feedback = clampFinite(s.feedback, -1.0f, 1.0f, 0.0f);
    const float wet = fx::share(s.wetMix, 0.0f);
    const float dry = 1.0f - wet;
    float* line[2] = {lines_.data(), lines_.data() + kLineLength};
    int w = writePos_;
    for (int i = 0; i < frames; ++i) {
        int r = w - d;
        if (r < 0)
            r += kLineLength;
        for (int c = 0; c < n; ++c) {
            const float x = fx::safeSample(planes[c][i]);
            const float delayed = line[c][r];
            line[c][w] = delayed * feedback + x;
            planes[c][i] = x * dry + delayed * wet;
        }
        if (++w == kLineLength)
            w = 0;
    }
    writePos_ = w;
}

} // namespace Kelvora
