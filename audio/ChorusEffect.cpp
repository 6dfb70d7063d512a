/*
 * Each engine writes its input plus 0.2 of its delayed output into a circular line, then reads
 * back at a delay that a triangle LFO sweeps around baseDelay, interpolating between two
 * neighbouring samples. The chorus weights the two engines' outputs 0.75 and 0.25 and halves the
 * sum. Engine::init stores the rate first because every setter converts to samples with it.
 */
#include "audio/ChorusEffect.h"

#include "audio/FxSafety.h"

#include <algorithm>
#include <cmath>

namespace Kelvora {

void ChorusEffect::Engine::init(float sr) noexcept
{
    sampleRate = sr;
    buffer.fill(0.0f);
    writePos = 0;
    intDelay = 1;
    sweep = 0.0f;
    feedback = 0.2f;
    // Must run before setDepth, which scales baseDelay: 0.75 gives 6.025 ms, about 289 samples at
    // 48 kHz.
    setDelay(0.75f);
    lfo = 0.0f;
    setRate(0.3f);
    setDepth(0.9f);
}

void ChorusEffect::Engine::setDelay(float v) noexcept
{
    const float ms = 7.9f * v + 0.1f;
    baseDelay = std::max(ms, 0.1f) * 0.001f * sampleRate;
    sweep = std::min(sweep, baseDelay);
}

void ChorusEffect::Engine::setRate(float hz) noexcept
{
    const float step = 4.0f * std::fabs(finiteOr(hz, 0.0f)) / sampleRate;
    // The triangle travels 4 units per cycle, so 0.3 Hz at 48 kHz steps 2.5e-5; the current
    // direction is kept.
    lfoIncrement = std::clamp(lfoIncrement < 0.0f ? -step : step, -0.25f, 0.25f);
}

void ChorusEffect::Engine::setDepth(float depth) noexcept
{
    // The 0.93 cap keeps the swept delay at least 7% of baseDelay.
    sweep = clampFinite(depth, 0.0f, 0.93f, 0.0f) * baseDelay;
}

float ChorusEffect::Engine::process(float x) noexcept
{
    lfo += lfoIncrement;
    if (lfo > 1.0f) {
        lfoIncrement = -lfoIncrement;
        // Reflects the overshoot so the LFO stays within -1 to 1.
        lfo = 2.0f - lfo;
    } else if (lfo < -1.0f) {
        lfoIncrement = -lfoIncrement;
        lfo = -2.0f - lfo;
    }
    const float delay = std::clamp(lfo * sweep + baseDelay, 0.0f, static_cast<float>(kLineLength - 1));
    intDelay = static_cast<uint64_t>(delay);
    fraction = delay - static_cast<float>(intDelay);
    // The line is written backwards, so reading ahead of the write position reads the past.
    const uint64_t r = writePos + intDelay;
    const float a = buffer[r % kLineLength];
    const float b = buffer[(r + 1) % kLineLength];
    const float y = a + (b - a) * fraction;
    buffer[writePos] = y * feedback + x;
    writePos = (writePos + kLineLength - 1) % kLineLength;
    return (y + x) * 0.5f;
}

void ChorusEffect::init(double sampleRate) noexcept
{
    for (auto& e : engines_)
        e.init(static_cast<float>(sampleRate));
    pan_[0] = std::clamp(0.25f, 0.0f, 1.0f);
    pan_[1] = std::clamp(0.75f, 0.0f, 1.0f);
    out_[0] = out_[1] = 0.0f;
    gain_ = 0.5f;
}

void ChorusEffect::setRate(float hz) noexcept
{
    for (auto& e : engines_)
        e.setRate(hz);
}

void ChorusEffect::setDepth(float depth) noexcept
{
    for (auto& e : engines_)
        e.setDepth(depth);
}

float ChorusEffect::process(float x) noexcept
{
    const float w0 = engines_[0].process(x);
    const float w1 = engines_[1].process(x);
    out_[0] = (1.0f - pan_[0]) * w0;
    out_[1] = (1.0f - pan_[1]) * w1;
    return gain_ * (out_[0] + out_[1]);
}

} // namespace Kelvora
