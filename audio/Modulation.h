#pragma once
// The modulation unit: chorus, flanger or tremolo, chosen by the preset's type. Each
// type keeps its own state, so switching type and back resumes where it was.

#include "audio/ChorusEffect.h"
#include "audio/Presets.h"

#include <vector>

namespace Kelvora {

class Modulation {
public:
    static constexpr int kFlangerLength = 4800;

    Modulation();

    void prepare(double sampleRate);
    void process(float* const* planes, int channels, int frames, const ModSettings& s) noexcept;
    void reset() noexcept;

private:
    void processChorus(float* const* planes, int n, int frames, const ModSettings& s) noexcept;
    void processFlanger(float* const* planes, int n, int frames, const ModSettings& s) noexcept;
    void processTremolo(float* const* planes, int n, int frames, const ModSettings& s) noexcept;
    float phaseStep(float rateHz) const noexcept;

    double sampleRate_ = 48000.0;
    ChorusEffect chorus_[2];
    float tremoloPhase_ = 0.0f; // radians
    float flangerPhase_ = 0.0f; // radians
    std::vector<float> flangerLines_; // two lines, one after the other
    int flangerPos_ = 0;
};

} // namespace Kelvora
