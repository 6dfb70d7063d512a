#include "plugin/ObsFilterState.h"

#include "audio/DenormalGuard.h"

#include <cstring>
#include <iterator>
#include <new>
#include <utility>

namespace Kelvora {

ObsFilterState* createFilterState(obs_source* source, uint32_t sampleRate, uint32_t channels) noexcept
{
    // The host's create callback must never see an exception; every failure of
    // allocation becomes a null state.
    void* memory = ::operator new(sizeof(ObsFilterState), std::align_val_t{alignof(ObsFilterState)}, std::nothrow);
    if (!memory)
        return nullptr;
    std::memset(memory, 0, sizeof(ObsFilterState));
    ObsFilterState* state = nullptr;
    try {
        state = new (memory) ObsFilterState{};
        state->source = source;
        state->analyzer = std::make_unique<AudioAnalyzer>();
        state->settingsStore = std::make_unique<SettingsStore>(std::string());
        state->settingsStoreRef = state->settingsStore.get();
        state->sampleRate = sampleRate;
        state->channels = channels;
        // A tenth of a second as the usual block bound; the chains take longer blocks too.
        const double rate = static_cast<double>(sampleRate);
        state->analyzer->prepare(rate);
        state->effectChain.prepare(rate, sampleRate / 10);
        state->fxChain.prepare(rate, sampleRate / 10);
        return state;
    } catch (...) {
        if (state)
            state->~ObsFilterState();
        ::operator delete(memory, std::align_val_t{alignof(ObsFilterState)});
        return nullptr;
    }
}

void destroyFilterState(ObsFilterState* state) noexcept
{
    if (!state)
        return;
    // Members go in reverse order of declaration: the store, the settings block, the
    // effects chain, the sound-quality chain, then the analyser.
    state->~ObsFilterState();
    ::operator delete(static_cast<void*>(state), std::align_val_t{alignof(ObsFilterState)});
}

void processFilterBlock(ObsFilterState& state, float* const* planes, int planeCount, int frames) noexcept
{
    if (!state.analyzer || planeCount <= 0 || frames <= 0)
        return;
    DenormalGuard denormals;
    state.effectChain.process(planes, planeCount, frames);
    state.fxChain.process(planes, planeCount, frames);
    // Last, so that it measures what leaves the filter.
    state.analyzer->feed(planes, planeCount, frames);
}

void restorePublished(ObsFilterState& state, const PublishedState& published)
{
    state.effectChain.applyPreset(published.effectPreset);
    if (!published.effectEnabled)
        state.effectChain.chainOn.store(false);
    state.fxChain.applyPreset(published.soundFxPreset);
    state.fxChain.fxOn.store(published.fxEnabled && hasEffectOn(published.soundFxPreset));
}

void PublishedKeeper::link(Writer newWriter, std::string restored)
{
    std::lock_guard lock(mutex);
    writer = std::move(newWriter);
    text = std::move(restored);
}

void PublishedKeeper::keep(const std::string& json) noexcept
{
    std::lock_guard lock(mutex);
    try {
        text = json;
        if (writer)
            writer(text);
    } catch (...) {
        // Out of memory: the host keeps the text it had.
    }
}

void PublishedKeeper::writeAgain() noexcept
{
    std::lock_guard lock(mutex);
    if (!writer || text.empty())
        return;
    try {
        writer(text);
    } catch (...) {
        // Out of memory: the host keeps what it has until the next publish.
    }
}

void PublishedKeeper::unlink() noexcept
{
    std::lock_guard lock(mutex);
    writer = nullptr;
}

uint32_t channelsForSpeakerLayout(int layout) noexcept
{
    // Indexed by libobs' speaker_layout values; 7 is unused there.
    static constexpr uint32_t kChannels[] = {0, 1, 2, 3, 4, 5, 6, 0, 8};
    if (layout < 0 || layout >= static_cast<int>(std::size(kChannels)))
        return 0;
    return kChannels[layout];
}

} // namespace Kelvora
