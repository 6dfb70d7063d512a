/*
 * Runs an eight-line stereo reverb one frame at a time. init() carves every line out of one shared
 * buffer and places each read point a starting delay behind its write point. Each frame, the
 * filtered line outputs are mixed at a junction and written back with the input. The lines are
 * then read through a moving fractional read point with cubic interpolation, scaled by the
 * feedback gain and low-passed. startSegment() picks each line's next random delay and the read
 * speed that reaches it.
 */
#include "audio/FdnReverb.h"

#include <algorithm>
#include <cmath>

namespace Kelvora {

namespace {

struct LineParams {
    double delay;     // s
    double variation; // s
    double rate;      // Hz, segments per second
    double seed;
};

constexpr LineParams kParams[FdnReverb::kLines] = {
    {2473.0 / 48000.0, 0.0010, 3.100, 1966.0},  {2767.0 / 48000.0, 0.0011, 3.500, 29491.0},
    {3217.0 / 48000.0, 0.0017, 1.110, 22937.0}, {3557.0 / 48000.0, 0.0006, 3.973, 9830.0},
    {3907.0 / 48000.0, 0.0010, 2.341, 20643.0}, {4127.0 / 48000.0, 0.0011, 1.897, 22937.0},
    {2143.0 / 48000.0, 0.0017, 0.891, 29491.0}, {1933.0 / 48000.0, 0.0006, 3.221, 14417.0},
};

constexpr int kFracBits = 28;
constexpr int32_t kFracOne = 1 << kFracBits;
constexpr int32_t kFracMask = kFracOne - 1;
constexpr double kFracScale = 268435456.0; // 2^28

} // namespace

FdnReverb::FdnReverb() : storage_(static_cast<size_t>(kStorage), 0.0f) {}

bool FdnReverb::init(double sampleRate) noexcept
{
    // Cleared first, so a failed init leaves process() silent. prevLowPassHz_ at 0 makes the first
    // process() compute dampFactor_ for the default 10 kHz corner.
    initialised_ = false;
    feedback_ = 0.97f;
    lowPassHz_ = 10000.0f;
    sampleRate_ = static_cast<float>(sampleRate);
    pitchMod_ = 1.0f;
    dampFactor_ = 1.0f;
    prevLowPassHz_ = 0.0f;
    // The negated test also rejects NaN, for which every comparison is false.
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate))
        return false;

    const double s = sampleRate_;
    // Sizes first: nothing is laid out unless all eight lines fit.
    int32_t sizes[kLines];
    double total = 0.0;
    for (int i = 0; i < kLines; ++i) {
        const double size = std::trunc((kParams[i].delay + kParams[i].variation * 1.125) * s + 16.5);
        total += size;
        // Returns before any line is touched, so lines_ keep their old layout while initialised_
        // stays false.
        if (total > kStorage)
            return false;
        sizes[i] = static_cast<int32_t>(size);
    }

    float* next = storage_.data();
    for (int i = 0; i < kLines; ++i) {
        Line& l = lines_[static_cast<size_t>(i)];
        l.size = sizes[i];
        l.samples = next;
        next += l.size;
        l.writePos = 0;
        l.seed = static_cast<int32_t>(std::trunc(kParams[i].seed + 0.5));
        const double p = l.size - (kParams[i].delay + l.seed * kParams[i].variation / 32768.0 * pitchMod_) * s;
        l.readPos = static_cast<int32_t>(std::trunc(p));
        l.readFrac = static_cast<int32_t>(std::trunc((p - l.readPos) * kFracScale + 0.5));
        // Needs writePos, readPos and readFrac set above, because it measures the present delay
        // from them.
        startSegment(i);
        l.filterState = 0.0f;
        std::fill(l.samples, l.samples + l.size, 0.0f);
    }
    initialised_ = true;
    return true;
}

void FdnReverb::startSegment(int i) noexcept
{
    Line& l = lines_[static_cast<size_t>(i)];
    const LineParams& p = kParams[i];
    const double s = sampleRate_;
    // Maps the signed seed back to 0..65535 before stepping the 16-bit linear congruential
    // generator; seed·15625 stays below 2^31.
    if (l.seed < 0)
        l.seed += 65536;
    l.seed = (l.seed * 15625 + 1) % 65536;
    // Back to −32768..32767, so the next delay lies within the line's variation either side of its
    // base delay.
    if (l.seed >= 32768)
        l.seed -= 65536;
    l.segmentLeft = static_cast<int32_t>(std::trunc(s / p.rate + 0.5));
    double current = l.writePos - (l.readPos + l.readFrac / kFracScale);
    while (current < 0.0)
        current += l.size;
    current /= s;
    const double next = p.delay + l.seed * p.variation / 32768.0 * pitchMod_;
    // Read speed in samples per sample, as 28-bit fixed point. It is 1 plus the delay change
    // spread over the segment, so shrinking the delay by 3 samples over 15484 gives 1 + 3/15484.
    l.fracStep = static_cast<int32_t>(std::trunc(((current - next) / l.segmentLeft * s + 1.0) * kFracScale + 0.5));
}

void FdnReverb::process(float inL, float inR, float& outL, float& outR) noexcept
{
    outL = outR = 0.0f;
    if (!initialised_)
        return;
    // Recomputed only when the corner changes. At 10 kHz and 48 kHz, c ≈ 1.741 and dampFactor_ ≈
    // 0.316; a corner of 0 gives 1, which freezes the filter.
    if (lowPassHz_ != prevLowPassHz_) {
        prevLowPassHz_ = lowPassHz_;
        const double c = 2.0 - std::cos(6.283185307179586 * lowPassHz_ / sampleRate_);
        dampFactor_ = static_cast<float>(c - std::sqrt(c * c - 1.0));
    }

    float junction = 0.0f;
    for (const Line& l : lines_)
        junction += l.filterState;
    // Each line gets a quarter of the sum minus its own output. That is the matrix 0.25·ones − I,
    // orthogonal for eight lines, so the junction neither adds nor removes energy.
    junction *= 0.25f;

    for (int i = 0; i < kLines; ++i) {
        Line& l = lines_[static_cast<size_t>(i)];
        const bool odd = (i & 1) != 0;
        l.samples[l.writePos] = junction + (odd ? inR : inL) - l.filterState;
        if (++l.writePos >= l.size)
            l.writePos -= l.size;

        // Whole samples gathered in readFrac move into readPos, keeping readFrac below 2^28.
        if (l.readFrac >= kFracOne) {
            l.readPos += l.readFrac >> kFracBits;
            l.readFrac &= kFracMask;
        }
        while (l.readPos >= l.size)
            l.readPos -= l.size;

        const float f = static_cast<float>(l.readFrac) * (1.0f / static_cast<float>(kFracOne));
        const int32_t n = l.readPos;
        const float vm1 = l.samples[n == 0 ? l.size - 1 : n - 1];
        const float v0 = l.samples[n];
        const float v1 = l.samples[n + 1 < l.size ? n + 1 : n + 1 - l.size];
        const float v2 = l.samples[n + 2 < l.size ? n + 2 : n + 2 - l.size];
        const float a2 = (f * f - 1.0f) * (1.0f / 6.0f);
        const float a1p = (f + 1.0f) * 0.5f;
        const float a0p = 3.0f * a2;
        // Cubic interpolation in Horner form over the four wrapped neighbours; it gives v0 at f =
        // 0 and v1 at f = 1.
        float value = ((a1p - 1.0f - a2) * vm1 + (a0p - f) * v0 + (a1p - a0p) * v1 + a2 * v2) * f + v0;
        l.readFrac += l.fracStep;

        value *= feedback_;
        // One-pole low pass: state = damp·state + (1 − damp)·value.
        l.filterState = (l.filterState - value) * dampFactor_ + value;
        (odd ? outR : outL) += l.filterState;

        if (--l.segmentLeft <= 0)
            startSegment(i);
    }
    outL *= 0.35f;
    outR *= 0.35f;
}

} // namespace Kelvora
