/*
 * Streams one channel through fixed 1024-sample frames. process() writes each input sample into
 * the second half of inputFrame_ and hands back one sample from outputHop_. Each time 512 new
 * samples have gathered, it calls processFrame(), which windows and transforms the frame, scales
 * every bin by a gain and overlap-adds the windowed inverse into accumulator_. The per-bin noise
 * power behind the gain is set only by setNoiseProfile(), and reset() leaves it as it is.
 * prevGain_ and prevMagnitude_ carry one frame of history into the next frame's prior estimate.
 */
#include "audio/SpectralDenoiser.h"

#include "audio/SampleGuard.h"
#include "audio/SpectrumBands.h"

#include <algorithm>
#include <cmath>

namespace Kelvora {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr float kMaxPosterior = 60.0f; // a-posteriori SNR cap
constexpr float kPriorWeight = 0.96f;  // decision-directed smoothing
constexpr float kMinPrior = 0.0001f;
// Beyond this the gain term xi/(1+xi) is 1 in single precision anyway; the cap keeps an
// absurd frame from turning it into inf/inf.
constexpr float kMaxPrior = 1.0e10f;
// The analyser's spectrum is power divided by 512^2; the filter's unscaled FFT is not.
constexpr float kProfileScale = 262144.0f;
} // namespace

float exponentialIntegralE1(float x) noexcept
{
    // The negated test also catches NaN, so NaN and every x <= 0 return the fixed 4.0 rather than
    // reaching the log.
    if (!(x > 0.0f))
        return 4.0f;
    if (x >= 1.0f) {
        const float num = (((x + 8.573329f) * x + 18.059017f) * x + 8.634761f) * x + 0.26777375f;
        const float den = (((x + 9.573322f) * x + 25.632956f) * x + 21.099653f) * x + 3.9584968f;
        return std::exp(-x) / x * (num / den);
    }
    const float series = ((((0.00107857f * x - 0.00976004f) * x + 0.05519968f) * x - 0.24991055f) * x
                          + 0.99999195f) * x;
    return -std::log(x) - 0.5772157f + series;
}

SpectralDenoiser::SpectralDenoiser() noexcept { prepare(sampleRate_); }

void SpectralDenoiser::prepare(double sampleRate) noexcept
{
    // A zero, negative or NaN rate falls back to 48 kHz, so the bin width in setNoiseProfile can
    // never be zero or NaN.
    sampleRate_ = sampleRate > 0.0 ? sampleRate : 48000.0;
    // The window is applied before the forward and after the inverse transform. Two frames 512
    // apart give sin^2 + cos^2 = 1 at every sample, so overlap-add restores the level.
    for (int k = 0; k < kFrameSize; ++k)
        window_[k] = static_cast<float>(std::sin(kPi * (k + 0.5) / kFrameSize));
    fft_.init();
    reset();
}

void SpectralDenoiser::reset() noexcept
{
    inputFrame_.fill(0.0f);
    accumulator_.fill(0.0f);
    outputHop_.fill(0.0f);
    // Gain 1 with magnitude 0 makes the first frame's carried-over term zero, so its prior rests
    // on the posterior alone.
    prevGain_.fill(1.0f);
    prevMagnitude_.fill(0.0f);
    position_ = 0;
}

void SpectralDenoiser::setStrength(float strength) noexcept
{
    if (std::isnan(strength))
        return;
    strength_ = std::clamp(strength, 0.0f, 1.0f);
}

void SpectralDenoiser::setNoiseProfile(const std::array<float, kSpectrumBands>& profileDb, double sampleRate) noexcept
{
    if (sampleRate > 0.0)
        sampleRate_ = sampleRate;
    const float sr = static_cast<float>(sampleRate_);
    // At 48 kHz each bin is 48000 / 1024 = 46.875 Hz wide.
    const float binWidth = sr / kFrameSize;

    auto bandPower = [&](int b) {
        float db = profileDb[static_cast<size_t>(b)];
        // A profile comes from a file or a recording: keep its power finite.
        db = std::isnan(db) ? -96.0f : std::clamp(db, -150.0f, 100.0f);
        return std::pow(10.0f, db / 10.0f) * kProfileScale;
    };

    for (int b = 0; b < kSpectrumBands; ++b) {
        const float loHz = static_cast<float>(spectrumBandEdgeHz(b, sampleRate_));
        const float hiHz = static_cast<float>(spectrumBandEdgeHz(b + 1, sampleRate_));
        // Each band's top bin is the next band's bottom bin, so the later band overwrites the
        // shared bin and no bin between the bands is skipped. At 48 kHz the last band's top edge,
        // 24000 Hz, maps to bin 512.
        const int lo = std::max(0, static_cast<int>(loHz / binWidth));
        const int hi = std::min(kBins - 1, static_cast<int>(hiHz / binWidth));
        const float power = bandPower(b);
        for (int k = lo; k <= hi; ++k)
            noisePower_[static_cast<size_t>(k)] = power;
    }
    // At 48 kHz, 20 / 46.875 truncates to 0, so this loop writes nothing and bin 0 already holds
    // band 0.
    const int below = std::min(kBins, static_cast<int>(20.0f / binWidth));
    for (int k = 0; k < below; ++k)
        noisePower_[static_cast<size_t>(k)] = bandPower(0);
    // At 48 kHz this starts at 512 + 1 = 513 = kBins, so nothing is written.
    for (int k = static_cast<int>((sr / 2.0f) / binWidth) + 1; k < kBins; ++k)
        noisePower_[static_cast<size_t>(k)] = bandPower(kSpectrumBands - 1);
}

void SpectralDenoiser::process(float* samples, int frames) noexcept
{
    if (!enabled_ || !samples)
        return;
    for (int i = 0; i < frames; ++i) {
        // The sample enters the frame's new half while the returned sample comes from a hop
        // finished one frame earlier, which yields the 1024-sample delay.
        inputFrame_[static_cast<size_t>(kHop + position_)] = boundedSample(samples[i]);
        samples[i] = outputHop_[static_cast<size_t>(position_)];
        if (++position_ == kHop) {
            position_ = 0;
            processFrame();
            // Order matters: the finished first half of accumulator_ becomes the next 512 outputs
            // before the second half slides down and is zeroed for the next overlap-add.
            std::copy_n(accumulator_.begin(), kHop, outputHop_.begin());
            std::copy_n(inputFrame_.begin() + kHop, kHop, inputFrame_.begin());
            std::copy_n(accumulator_.begin() + kHop, kHop, accumulator_.begin());
            std::fill_n(accumulator_.begin() + kHop, kHop, 0.0f);
        }
    }
}

void SpectralDenoiser::processFrame() noexcept
{
    for (size_t k = 0; k < kFrameSize; ++k) {
        re_[k] = inputFrame_[k] * window_[k];
        im_[k] = 0.0f;
    }
    fft_.transform(re_.data(), im_.data());

    const float strength = strength_;
    for (size_t k = 0; k < kBins; ++k) {
        const float power = re_[k] * re_[k] + im_[k] * im_[k];
        const float noise = noisePower_[k] + 1e-10f;
        const float posterior = std::min(power / noise, kMaxPosterior);
        const float cleanPrev = prevGain_[k] * prevMagnitude_[k];
        // This blends 4 % of the instantaneous estimate with 96 % of last frame's cleaned power
        // over noise. Example: posterior 10 with no history gives 0.04 * 9 = 0.36.
        float prior = (1.0f - kPriorWeight) * std::max(posterior - 1.0f, 0.0f)
                      + kPriorWeight * cleanPrev * cleanPrev / noise;
        prior = prior > kMinPrior ? (prior < kMaxPrior ? prior : kMaxPrior) : kMinPrior;
        const float wiener = prior / (1.0f + prior);
        const float v = wiener * posterior;
        // Continuing the example, prior 0.36 gives wiener about 0.265 and v about 2.65. E1 is then
        // near 0.025, so g is about 0.268; at strength 0.75, gain = 1 - 0.732 * 0.75, about 0.45.
        const float g = wiener * std::exp(exponentialIntegralE1(v) * 0.5f);
        const float bounded = g > kGainFloor ? (g < 1.0f ? g : 1.0f) : kGainFloor;
        const float gain = 1.0f - (1.0f - bounded) * strength;
        // The strength-blended gain is what is kept for the next frame, while the stored magnitude
        // is the unfiltered input's.
        prevGain_[k] = gain;
        prevMagnitude_[k] = std::sqrt(power);
        re_[k] *= gain;
        im_[k] *= gain;
    }
    // Conjugate-symmetric spectrum, then the inverse transform as the forward one of the
    // conjugate: only the real part is kept, so the final conjugation is not needed.
    for (size_t k = 1; k < kHop; ++k) {
        // Bins 513 to 1023 mirror 1 to 511, while bins 0 and 512 keep their gained values.
        re_[kFrameSize - k] = re_[k];
        im_[kFrameSize - k] = -im_[k];
    }
    for (float& v : im_)
        v = -v;
    fft_.transform(re_.data(), im_.data());

    // The unscaled transform leaves a factor of 1024, and the synthesis window is applied a second
    // time here.
    constexpr float scale = 1.0f / kFrameSize;
    for (size_t k = 0; k < kFrameSize; ++k)
        accumulator_[k] += re_[k] * scale * window_[k];
}

} // namespace Kelvora
