#pragma once
// The pitch and formant unit: two pitch-shifted layers (SoundTouch, one processor per
// layer and channel), a spectral tilt suggesting a formant shift, an optional five-band
// formant equaliser and a dry/wet blend.
//
// SoundTouch buffers its input: a block receives at most as many samples as it put, and
// while the processor holds fewer the tail of the block is silent (layer A) or unmixed
// (layer B). What is not received stays inside and comes out in later blocks.

#include "audio/Biquad.h"
#include "audio/Presets.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace Kelvora {

class PitchShifter {
public:
    // Frames per channel of each scratch area; longer blocks run in slices of this size.
    static constexpr int kScratchFrames = 4096;
    // Beyond two octaves SoundTouch's buffers would grow past what prepare reserved.
    static constexpr float kMaxSemitones = 24.0f;

    PitchShifter();
    ~PitchShifter();
    PitchShifter(const PitchShifter&) = delete;
    PitchShifter& operator=(const PitchShifter&) = delete;

    // Sets the four processors up and runs silence through them at the extreme pitches,
    // so that their buffers have grown to full size before the audio thread uses them.
    void prepare(double sampleRate);
    // Audio thread. Uses the pitches last given to setPitches; the semitones in `s` are
    // not read here.
    void process(float* const* planes, int channels, int frames, const PitchSettings& s) noexcept;
    // GUI thread. Retunes the processors. SoundTouch designs a new filter (with new[]) on
    // every pitch change, so the change is made here, never on the audio thread: this
    // waits until the audio thread is outside the unit (at most one block), and a block
    // that starts meanwhile comes out silent. Values are held within +-kMaxSemitones.
    void setPitches(float semitonesA, float semitonesB);
    // Empties the processors and clears the filter states; parameters stay. GUI thread,
    // while the audio thread is not running (as prepare).
    void reset() noexcept;

    // False when the processors could not be set up; the unit then passes audio unchanged.
    bool ready() const noexcept { return ready_; }

private:
    void processSlice(float* const* planes, int n, int frames, const PitchSettings& s);
    int runLayer(int layer, int channel, const float* in, float* out, int frames);
    void updateTilt(float shift) noexcept;
    void updateFormantBands(const PitchSettings& s) noexcept;
    float* scratch(int area, int channel) noexcept
    {
        return scratch_.data() + (static_cast<size_t>(area) * 2 + static_cast<size_t>(channel)) * kScratchFrames;
    }

    double sampleRate_ = 48000.0;
    bool ready_ = false;
    // [layer][channel]: layer 0 is A, layer 1 is B.
    std::array<std::array<std::unique_ptr<soundtouch::SoundTouch>, 2>, 2> proc_;
    std::array<float, 2> semitones_{}; // per layer, as last set on the processors
    // Who may touch the processors: kFree, kAudio (a block is inside) or kGui (retuning).
    std::atomic<int> owner_{0};

    Biquad lowShelf_[2];
    Biquad highShelf_[2];
    float tiltCache_ = -99.0f;

    Biquad formant_[2][5];
    std::array<float, 5> bandHz_{};
    std::array<float, 5> bandGainDb_{};
    std::array<float, 5> bandQ_{};

    // Areas: 0 layer output, 1 layer B input, 2 dry copy; each [2][kScratchFrames].
    std::vector<float> scratch_;
};

} // namespace Kelvora
