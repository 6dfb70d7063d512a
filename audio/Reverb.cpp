#include "audio/Reverb.h"

#include "audio/BiquadDesign.h"
#include "audio/FxSafety.h"

#include <algorithm>
#include <cmath>

namespace Kelvora {

namespace {
// The low cut stays off up to this corner: the default of 20 Hz means "no low cut".
constexpr float kLowCutOffHz = 30.0f;
} // namespace

void Reverb::prepare(double sampleRate)
{
    sampleRate_ = sampleRate;
    reset();
}

void Reverb::reset() noexcept
{
    lowCutCache_ = -1.0f;
    for (auto& s : lowCut_)
        s.clearState();
    envelope_ = 0.0f;
    fdn_.init(sampleRate_);
    // The first processed block sets both from the preset.
    fdn_.setFeedback(0.85f);
    fdn_.setLowPassHz(10000.0f);
}

void Reverb::process(float* const* planes, int channels, int frames, const ReverbSettings& s) noexcept
{
    const int n = std::min(channels, 2);
    if (n <= 0 || frames <= 0)
        return;
    const double sr = sampleRate_;

    const float lowCutHz = clampFinite(s.lowCutHz, 0.0f, static_cast<float>(0.49 * sr), 0.0f);
    if (lowCutHz != lowCutCache_) {
        lowCutCache_ = lowCutHz;
        if (lowCutHz > kLowCutOffHz) {
            for (auto& hp : lowCut_) {
                designHighPass(hp, lowCutHz, sr);
                hp.z1 = 0.0f;
            }
        }
    }
    const bool lowCutOn = lowCutCache_ > kLowCutOffHz;

    const float attack = static_cast<float>(std::exp(-1.0 / (0.001 * sr)));
    const float release = static_cast<float>(std::exp(-1.0 / (0.15 * sr)));

    // Outside [0, 1] the loop gain would pass 1 and the damping corner leave the audio band.
    const float room = clampFinite(s.roomSize, 0.0f, 1.0f, 0.5f);
    const float damping = clampFinite(s.damping, 0.0f, 1.0f, 0.5f);
    fdn_.setFeedback(room * 0.97f + 0.01f);
    fdn_.setLowPassHz(20000.0f - damping * 19000.0f);

    // A negative ducking amount would lift the reverberation instead.
    const float ducking = fx::share(s.duckingAmount, 0.0f);
    const float wetMix = fx::share(s.wetMix, 0.0f);
    float* left = planes[0];
    float* right = n == 2 ? planes[1] : planes[0];
    float env = envelope_;
    for (int i = 0; i < frames; ++i) {
        const float inL = fx::safeSample(left[i]);
        const float inR = fx::safeSample(right[i]);
        const float level = std::fabs((inL + inR) * 0.5f);
        env = level > env ? (1.0f - attack) * level + attack * env : (1.0f - release) * level + release * env;
        const float duck = std::min(env / 0.3f, 1.0f) * ducking;
        const float wet = std::max(1.0f - duck, 0.0f) * wetMix;

        float wetL, wetR;
        fdn_.process(inL, inR, wetL, wetR);
        if (lowCutOn) {
            wetL = lowCut_[0].processSample(wetL);
            wetR = n == 2 ? lowCut_[1].processSample(wetR) : wetL;
        }
        // With one plane both writes land on plane 0 and the second stands.
        left[i] = (1.0f - wet) * inL + wet * wetL;
        right[i] = (1.0f - wet) * inR + wet * wetR;
    }
    envelope_ = env;
}

} // namespace Kelvora
