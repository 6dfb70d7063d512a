/*
 * Drives one channel of the neural filter. It gathers input into 480-sample frames, hands each
 * full frame to the library, and plays the result out sample by sample while the next frame fills,
 * blended by mix_. create and destroy own the library state on the GUI thread. setParameters
 * passes the attenuation and the blend through atomics, and process hands a changed attenuation to
 * the library at its next call. createDeepFilterChannels builds a set of channels all or nothing.
 */
#include "audio/DeepFilterChannel.h"

#include "audio/Presets.h"
#include "audio/SampleGuard.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Kelvora {

namespace {
constexpr const char* kLogLevel = "error";
}

DeepFilterChannel::~DeepFilterChannel() { destroy(); }

void DeepFilterChannel::destroy() noexcept
{
    if (handle_ && api_.free)
        api_.free(handle_);
    handle_ = nullptr;
}

bool DeepFilterChannel::create()
{
    // Positions are reset so that a new state never plays a frame left over from the old one.
    destroy();
    inputPosition_ = 0;
    outputPosition_ = 0;
    outputCount_ = 0;
    previousInput_.fill(0.0f);

    const std::string model = deepFilterModelPath();
    if (model.empty())
        return false;
    const DeepFilterApi api = loadDeepFilterApi();
    if (!api.complete())
        return false;
    api_ = api;
    // The attenuation is read once here; later changes reach the state through dirty_ in process.
    handle_ = api_.create(model.c_str(), attenuationDb_.load(std::memory_order_relaxed), kLogLevel);
    return handle_ != nullptr;
}

void DeepFilterChannel::setParameters(float attenuationDb, float blend) noexcept
{
    const AiNoiseSettings defaults;
    // A stored file can carry anything: keep the library's limit finite and the blend a share.
    attenuationDb_.store(std::isfinite(attenuationDb) ? attenuationDb : defaults.attenuationDb,
                         std::memory_order_relaxed);
    mix_.store(std::isnan(blend) ? defaults.blend : std::clamp(blend, 0.0f, 1.0f), std::memory_order_relaxed);
    // The release store pairs with the acquire exchange in process, so the attenuation stored just
    // before is seen there.
    dirty_.store(true, std::memory_order_release);
}

void DeepFilterChannel::process(float* samples, int frames) noexcept
{
    if (!handle_ || !samples)
        return;
    if (dirty_.exchange(false, std::memory_order_acquire))
        api_.setAttenLim(handle_, attenuationDb_.load(std::memory_order_relaxed));
    const float mix = mix_.load(std::memory_order_relaxed);

    for (int i = 0; i < frames; ++i) {
        const float x = samples[i];
        float y = 0.0f;
        // Until the first frame completes, outputCount_ is 0 and silence is played. With 256-frame
        // blocks, the second block reaches 480 at i=223, so only samples 224..255 carry
        // outputFrame_[0..31].
        if (outputCount_ > 0)
            y = outputFrame_[static_cast<size_t>(outputPosition_++)];
        if (outputPosition_ >= outputCount_)
            outputPosition_ = outputCount_ = 0;
        samples[i] = y;

        inputFrame_[static_cast<size_t>(inputPosition_++)] = boundedSample(x);
        if (inputPosition_ == kFrameSize) {
            api_.processFrame(handle_, inputFrame_.data(), outputFrame_.data());
            // Whatever the library returns, nothing non-finite stays in the driver.
            for (float& s : outputFrame_)
                s = boundedSample(s);
            // A blend of 1 skips the mix loop. A blend of 0.8 gives 0.2 of previousInput_ plus 0.8
            // of the filtered frame.
            if (mix < 1.0f)
                for (size_t k = 0; k < kFrameSize; ++k)
                    outputFrame_[k] = (1.0f - mix) * previousInput_[k] + mix * outputFrame_[k];
            previousInput_ = inputFrame_;
            outputCount_ = kFrameSize;
            outputPosition_ = 0;
            inputPosition_ = 0;
        }
    }
}

bool createDeepFilterChannels(std::span<DeepFilterChannel> channels)
{
    // An empty span counts as a failure. create() comes first in the && so every channel is tried
    // even after one fails.
    bool all = !channels.empty();
    for (DeepFilterChannel& c : channels)
        all = c.create() && all;
    if (!all)
        for (DeepFilterChannel& c : channels)
            c.destroy();
    return all;
}

} // namespace Kelvora
