#pragma once
// One channel's chorus: two identical engines, each a 2400-sample line read at a delay
// swept by a triangle LFO, panned 0.25 and 0.75 and summed at half gain.

#include <array>
#include <cstdint>

namespace Kelvora {

class ChorusEffect {
public:
    static constexpr int kLineLength = 2400;

    void init(double sampleRate) noexcept;
    void setRate(float hz) noexcept;
    void setDepth(float depth) noexcept;
    float process(float x) noexcept;

private:
    struct Engine {
        float sampleRate = 48000.0f;
        float lfo = 0.0f;          // triangle, -1 .. 1
        float lfoIncrement = 0.0f; // per sample, signed
        float sweep = 0.0f;        // samples
        float feedback = 0.2f;
        float baseDelay = 0.0f;    // samples
        float fraction = 0.0f;
        uint64_t writePos = 0;
        uint64_t intDelay = 1;
        std::array<float, kLineLength> buffer{};

        void init(float sr) noexcept;
        void setDelay(float v) noexcept;
        void setRate(float hz) noexcept;
        void setDepth(float depth) noexcept;
        float process(float x) noexcept;
    };

    Engine engines_[2];
    float gain_ = 0.5f;
    float pan_[2] = {0.25f, 0.75f};
    float out_[2] = {0.0f, 0.0f};
};

} // namespace Kelvora
