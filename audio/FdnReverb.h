#pragma once
// Eight-line feedback delay network whose read positions wander along random line
// segments (fixed-point, 28 fractional bits), joined at a scattering junction, each loop
// with a feedback gain and a one-pole low pass. Even lines feed the left output, odd
// lines the right.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kelvora {

class FdnReverb {
public:
    static constexpr int kLines = 8;
    static constexpr int kStorage = 98936;

    FdnReverb();

    // Lays the lines out for the sample rate. Returns false (and stays uninitialised,
    // producing silence) when they would not fit into the storage.
    bool init(double sampleRate) noexcept;
    bool initialised() const noexcept { return initialised_; }

    void setFeedback(float f) noexcept { feedback_ = f; }
    void setLowPassHz(float hz) noexcept { lowPassHz_ = hz; }
    float feedback() const noexcept { return feedback_; }
    float lowPassHz() const noexcept { return lowPassHz_; }

    void process(float inL, float inR, float& outL, float& outR) noexcept;

    // Size in samples of line i after init (0 when not initialised).
    int lineSize(int i) const noexcept { return initialised_ ? lines_[static_cast<size_t>(i)].size : 0; }

private:
    struct Line {
        int32_t writePos = 0;
        int32_t size = 0;
        int32_t readPos = 0;
        int32_t readFrac = 0;  // 28-bit fixed point
        int32_t fracStep = 0;  // 28-bit fixed point
        int32_t seed = 0;
        int32_t segmentLeft = 0;
        float filterState = 0.0f;
        float* samples = nullptr;
    };

    void startSegment(int i) noexcept;

    float feedback_ = 0.97f;
    float lowPassHz_ = 10000.0f;
    float pitchMod_ = 1.0f;
    float sampleRate_ = 48000.0f;
    float dampFactor_ = 1.0f;
    float prevLowPassHz_ = 0.0f;
    bool initialised_ = false;
    std::array<Line, kLines> lines_{};
    std::vector<float> storage_;
};

} // namespace Kelvora
