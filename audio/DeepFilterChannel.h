#pragma once
// Driver of the neural noise filter ("AI Noise Filter") for one channel: cuts the stream
// into 480-sample frames for the DeepFilterNet library, plays each result out one frame
// later and blends it with the dry frame that went in. The processed signal leaves 480
// samples after it entered, on top of the library's own delay. Without a library state
// the unit passes audio unchanged and without delay.

#include "audio/DeepFilterApi.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

namespace Kelvora {

class DeepFilterChannel {
public:
    static constexpr int kFrameSize = 480;

    DeepFilterChannel() = default;
    ~DeepFilterChannel();
    DeepFilterChannel(const DeepFilterChannel&) = delete;
    DeepFilterChannel& operator=(const DeepFilterChannel&) = delete;

    // GUI thread: frees a state already there, then creates one from the configured
    // library and model with the current attenuation; clears the frame positions and the
    // previous input. False when the library, the model or the library's own creation fails.
    bool create();
    // GUI thread: frees the library state; the unit then passes audio unchanged.
    void destroy() noexcept;
    bool ready() const noexcept { return handle_ != nullptr; }

    // Audio thread, once per block before process: the attenuation limit (dB) is handed
    // to the library at the next process call; the blend is the share of the filtered signal.
    void setParameters(float attenuationDb, float blend) noexcept;
    void process(float* samples, int frames) noexcept;

private:
    DeepFilterApi api_{};
    DFState* handle_ = nullptr;
    std::atomic<bool> dirty_{false};
    std::array<float, kFrameSize> inputFrame_{};
    int32_t inputPosition_ = 0;
    std::array<float, kFrameSize> previousInput_{};
    std::array<float, kFrameSize> outputFrame_{};
    int32_t outputPosition_ = 0;
    int32_t outputCount_ = 0;
    std::atomic<float> attenuationDb_{40.0f};
    std::atomic<float> mix_{0.8f};
};

// Creates the library state of every channel, or of none: when one fails the others are
// freed too, since a single filtered channel would play 480 samples behind its partner.
bool createDeepFilterChannels(std::span<DeepFilterChannel> channels);

} // namespace Kelvora
