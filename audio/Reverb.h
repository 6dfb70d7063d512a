#pragma once
// The reverb step of the sound-effects chain: maps room size and damping onto the delay
// network, cuts the lows of the reverberation and ducks it under the dry voice.

#include "audio/Biquad.h"
#include "audio/FdnReverb.h"
#include "audio/Presets.h"

namespace Kelvora {

class Reverb {
public:
    void prepare(double sampleRate);
    void process(float* const* planes, int channels, int frames, const ReverbSettings& s) noexcept;
    // Clears the low cut and the ducking envelope and empties the network.
    void reset() noexcept;

    const FdnReverb& network() const noexcept { return fdn_; }

private:
    double sampleRate_ = 48000.0;
    FdnReverb fdn_;
    Biquad lowCut_[2];
    float lowCutCache_ = -1.0f;
    float envelope_ = 0.0f;
};

} // namespace Kelvora
