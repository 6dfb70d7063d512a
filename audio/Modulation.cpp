/*
 * Applies the chosen modulation in place to up to two planes, bounding each sample with
 * fx::safeSample first. Chorus hands each channel to its own ChorusEffect. The flanger reads two
 * delay lines at a swept, linearly interpolated delay and feeds part of the result back. The
 * tremolo scales by a sine-driven gain. Flanger and tremolo phases are shared by both channels,
 * and prepare() stores the rate before reset() hands it to the chorus units.
 */
#include "audio/Modulation.h"

#include "audio/FxSafety.h"

#include <algorithm>
#include <cmath>

namespace Kelvora {

namespace {
constexpr float kTwoPiF = 6.28318530717958647692f;

// One subtraction suffices because phaseStep() keeps the step at most π.
inline void advancePhase(float& phase, float step) noexcept
{
    phase += step;
    if (phase >= kTwoPiF)
        phase -= kTwoPiF;
}
} // namespace

Modulation::Modulation() : flangerLines_(2 * static_cast<size_t>(kFlangerLength), 0.0f) {}

void Modulation::prepare(double sampleRate)
{
    sampleRate_ = sampleRate;
    reset();
}

void Modulation::reset() noexcept
{
    tremoloPhase_ = 0.0f;
    flangerPhase_ = 0.0f;
    std::fill(flangerLines_.begin(), flangerLines_.end(), 0.0f);
    flangerPos_ = 0;
    for (auto& c : chorus_)
        c.init(sampleRate_);
}

float Modulation::phaseStep(float rateHz) const noexcept
{
    // Held below Nyquist so one subtraction of 2 pi always brings the phase back.
    const float rate = clampFinite(rateHz, 0.0f, static_cast<float>(0.5 * sampleRate_), 0.0f);
    // At 48 kHz a 5 Hz rate steps 2π·5/48000 ≈ 0.00065 radians per sample.
    return kTwoPiF * rate / static_cast<float>(sampleRate_);
}

void Modulation::process(float* const* planes, int channels, int frames, const ModSettings& s) noexcept
{
    const int n = std::min(channels, 2);
    if (n <= 0 || frames <= 0)
        return;
    switch (s.type) {
    case static_cast<int32_t>(ModType::Chorus):
        processChorus(planes, n, frames, s);
        break;
    case static_cast<int32_t>(ModType::Flanger):
        processFlanger(planes, n, frames, s);
        break;
    case static_cast<int32_t>(ModType::Tremolo):
        processTremolo(planes, n, frames, s);
        break;
    default:
        break; // an unknown type from a file runs nothing
    }
}

void Modulation::processChorus(float* const* planes, int n, int frames, const ModSettings& s) noexcept
{
    const float wet = fx::share(s.wetMix, 0.0f);
    for (int c = 0; c < n; ++c) {
        ChorusEffect& chorus = chorus_[c];
        chorus.setRate(s.rate);
        chorus.setDepth(s.depth);
        float* x = planes[c];
        for (int i = 0; i < frames; ++i) {
            const float in = fx::safeSample(x[i]);
            x[i] = (1.0f - wet) * in + wet * chorus.process(in);
        }
    }
}

void Modulation::processFlanger(float* const* planes, int n, int frames, const ModSettings& s) noexcept
{
    const float sr = static_cast<float>(sampleRate_);
    // Symmetric limit: a loop gain beyond 0.97 either way rings without end.
    const float fb = clampFinite(s.feedback, -0.97f, 0.97f, 0.0f);
    // Peak sweep in samples: depth 1 at 48 kHz gives 0.007·48000 = 336 samples on top of minDelay.
    const float sweep = fx::share(s.depth, 0.0f) * 0.007f * sr;
    const float step = phaseStep(s.rate);
    const float wet = fx::share(s.wetMix, 0.0f);
    // Below 10 kHz a tenth of a millisecond is less than a sample, and a read of the slot
    // about to be written returns the input of a whole line earlier.
    const float minDelay = std::max(0.0001f * sr, 1.0f);
    // The interpolation reads one sample beyond the integer delay.
    const float maxDelay = static_cast<float>(kFlangerLength - 2);
    float* line[2] = {flangerLines_.data(), flangerLines_.data() + kFlangerLength};
    int w = flangerPos_;
    for (int i = 0; i < frames; ++i) {
        // The sine, mapped to 0..1, picks the delay: 4.8 to 340.8 samples at 48 kHz and full
        // depth, held within the line.
        const float d = std::min((std::sin(flangerPhase_) * 0.5f + 0.5f) * sweep + minDelay, maxDelay);
        const int di = static_cast<int>(d);
        const float f = d - static_cast<float>(di);
        // r0 is the slot written di samples ago and r1 the one before it. With w = 3 and d = 5.25
        // they are 4798 and 4797, mixed 0.75 and 0.25.
        int r0 = w - di;
        if (r0 < 0)
            r0 += kFlangerLength;
        const int r1 = r0 == 0 ? kFlangerLength - 1 : r0 - 1;
        for (int c = 0; c < n; ++c) {
            const float x = fx::safeSample(planes[c][i]);
            const float delayed = (1.0f - f) * line[c][r0] + f * line[c][r1];
            // The delayed signal times fb goes back into the line with the input, which makes the
            // feedback loop.
            line[c][w] = delayed * fb + x;
            // At full wet the output is the average of input and delayed signal; wet 0 leaves the
            // bounded input.
            planes[c][i] = 0.5f * wet * (x + delayed) + (1.0f - wet) * x;
        }
        advancePhase(flangerPhase_, step);
        if (++w == kFlangerLength)
            w = 0;
    }
    // Saved so the next block continues the lines where this one stopped.
    flangerPos_ = w;
}

void Modulation::processTremolo(float* const* planes, int n, int frames, const ModSettings& s) noexcept
{
    const float step = phaseStep(s.rate);
    const float depth = fx::share(s.depth, 0.0f);
    const float wet = fx::share(s.wetMix, 0.0f);
    for (int i = 0; i < frames; ++i) {
        // The gain swings between 1 − depth and 1: depth 0.5 gives 0.5 to 1.
        const float g = (std::sin(tremoloPhase_) + 1.0f) * 0.5f * depth + (1.0f - depth);
        for (int c = 0; c < n; ++c) {
            const float x = fx::safeSample(planes[c][i]);
            // Equal to x·(wet·g + 1 − wet), so wet 0 leaves the bounded sample unchanged.
            planes[c][i] = x * g * wet + x * (1.0f - wet);
        }
        advancePhase(tremoloPhase_, step);
    }
}

} // namespace Kelvora
