#include "audio/RadioEffect.h"

#include "audio/BiquadDesign.h"
#include "audio/FxSafety.h"

#include <algorithm>
#include <cmath>

namespace Kelvora {

void RadioEffect::prepare(double sampleRate)
{
    sampleRate_ = sampleRate;
    reset();
}

void RadioEffect::reset() noexcept
{
    for (int c = 0; c < 2; ++c) {
        highPass_[c].clearState();
        lowPass_[c].clearState();
    }
    lowCutCache_ = -1.0f;
    highCutCache_ = -1.0f;
}

void RadioEffect::updateFilters(const RadioSettings& s) noexcept
{
    // Both channels are remade whatever the block holds: a mono block must not leave the
    // second channel on old coefficients for when stereo blocks come back.
    const float lowCut = fx::safeCornerHz(s.lowCutHz, sampleRate_);
    if (lowCut != lowCutCache_) {
        lowCutCache_ = lowCut;
        for (auto& hp : highPass_) {
            designHighPass(hp, lowCut, sampleRate_);
            hp.z1 = 0.0f;
        }
    }
    const float highCut = fx::safeCornerHz(s.highCutHz, sampleRate_);
    if (highCut != highCutCache_) {
        highCutCache_ = highCut;
        for (auto& lp : lowPass_) {
            designLowPass(lp, highCut, 0.707, sampleRate_);
            lp.z1 = 0.0f;
        }
    }
}

void RadioEffect::process(float* const* planes, int channels, int frames, const RadioSettings& s) noexcept
{
    const int n = std::min(channels, 2);
    if (n <= 0 || frames <= 0)
        return;
    updateFilters(s);
    // A negative overdrive would make the root of the drive imaginary; a huge one only
    // saturates harder, so the upper limit is generous.
    const float drive = 9.0f * clampFinite(s.overdrive, 0.0f, 1000.0f, 0.0f) + 1.0f;
    const float norm = 1.0f / std::sqrt(drive);
    for (int c = 0; c < n; ++c) {
        float* x = planes[c];
        Biquad& hp = highPass_[c];
        Biquad& lp = lowPass_[c];
        for (int i = 0; i < frames; ++i) {
            const float y = lp.processSample(hp.processSample(fx::safeSample(x[i])));
            x[i] = std::tanh(y * drive) * norm;
        }
    }
}

} // namespace Kelvora
