#pragma once
// The radio voice: a band limit (high pass, then low pass, Q 0.707) followed by a soft
// tanh saturation whose level is normalised by the drive.

#include "audio/Biquad.h"
#include "audio/Presets.h"

namespace Kelvora {

class RadioEffect {
public:
    void prepare(double sampleRate);
    void process(float* const* planes, int channels, int frames, const RadioSettings& s) noexcept;
    void reset() noexcept;

private:
    void updateFilters(const RadioSettings& s) noexcept;

    double sampleRate_ = 48000.0;
    Biquad highPass_[2];
    Biquad lowPass_[2];
    float lowCutCache_ = -1.0f;
    float highCutCache_ = -1.0f;
};

} // namespace Kelvora
