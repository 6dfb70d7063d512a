#pragma once
// The per-instance state of the filter source: what the host hands back to every
// callback and what the main window points to. It owns the analyser, both chains and
// the settings store; everything the audio callback touches is allocated here, in create.

#include "audio/AudioAnalyzer.h"
#include "audio/EffectChain.h"
#include "audio/SoundFxChain.h"
#include "settings/SettingsDocument.h"
#include "settings/PublishedState.h"
#include "settings/SettingsStore.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

struct obs_source;

namespace Kelvora {

static_assert(alignof(AudioAnalyzer) >= 64);

// The instance's application settings block. Its recording flag is shared: the host's
// update writes it from whichever thread calls it (a remote-control client's, say) while
// the window reads it on the GUI thread. The rest of the block is the window's.
class InstanceAppSettings {
public:
    bool isRecordingMode() const noexcept { return recordingMode.load(); }
    void setRecordingMode(bool on) noexcept { recordingMode.store(on); }
    // The block as the settings file keeps it, with the flag as it is now.
    AppSettings block() const
    {
        AppSettings out = rest;
        out.isRecordingMode = isRecordingMode();
        return out;
    }

private:
    AppSettings rest;
    std::atomic<bool> recordingMode{false};
};

// What the window last published, kept in the filter's own host settings so that it
// comes back after a restart. The host frees its source right after the destroy callback,
// while the window may stay attached to the state until the GUI thread runs the release:
// destroy unlinks under the lock that every write holds, so a write in flight ends before
// the source goes and none starts after. Without a link (tests, tools) nothing is written.
class PublishedKeeper {
public:
    using Writer = std::function<void(const std::string& json)>;

    // At create. `restored` is the text the host's settings held, when it was usable.
    void link(Writer writer, std::string restored);
    // GUI thread: remembers the text and writes it to the host while linked.
    void keep(const std::string& json) noexcept;
    // The host's update, on any thread: writes the remembered text again, so that an
    // update which cleared the host's settings (its "Defaults") parts nothing that plays
    // from what a restart brings back.
    void writeAgain() noexcept;
    // The host's destroy: after it returns, nothing reaches the host.
    void unlink() noexcept;

private:
    std::mutex mutex;
    Writer writer;
    std::string text;
};

struct ObsFilterState {
    // The filter's own source; kept, not used further, and cleared when the host destroys it.
    obs_source* source = nullptr;
    // Its own 64-byte-aligned allocation (the type is over-aligned), so the state itself
    // needs no more than ordinary alignment for it.
    std::unique_ptr<AudioAnalyzer> analyzer;
    EffectChain effectChain;
    SoundFxChain fxChain;
    // Only the recording flag is written here (by update); the main window owns the rest.
    InstanceAppSettings appSettings;
    std::unique_ptr<SettingsStore> settingsStore;
    SettingsStore* settingsStoreRef = nullptr; // the store the main window uses
    uint32_t sampleRate = 48000;               // of the host's audio output, Hz
    uint32_t channels = 1; // of the host's audio output; recorded and logged only
    // The window's last published presets and switches (publishedStateToJson), linked by
    // the host glue to the instance's host settings.
    PublishedKeeper published;
};

// A prepared state for the host's output format, with its store on the user's default
// settings folder; null when any part of it cannot be made. Never throws.
ObsFilterState* createFilterState(obs_source* source, uint32_t sampleRate, uint32_t channels) noexcept;
void destroyFilterState(ObsFilterState* state) noexcept;

// Audio thread: one block through the sound-quality chain, the sound-effects chain and
// then the analyser, which so measures what leaves the filter. In place on planes 0 and 1;
// further planes pass unchanged. Never allocates, locks or throws.
void processFilterBlock(ObsFilterState& state, float* const* planes, int planeCount, int frames) noexcept;

// Before the first block: puts a kept published state into both chains, with their
// switches as the window had them.
void restorePublished(ObsFilterState& state, const PublishedState& published);

// Channel count of a libobs speaker layout value; 0 for unknown or unused values.
uint32_t channelsForSpeakerLayout(int layout) noexcept;

} // namespace Kelvora
