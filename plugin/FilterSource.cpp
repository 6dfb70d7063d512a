// The filter source's callbacks. Each one is entered from C code in libobs, so none of
// them may let an exception out.

#include "plugin/FilterSource.h"
#include "plugin/ObsFilterState.h"

#include "settings/PublishedState.h"
#include "ui/WindowRegistry.h"

#include <obs-frontend-api.h>
#include <obs-module.h>

#include <QtGlobal>

#include <string>
#include <utility>

namespace Kelvora {
namespace {

constexpr const char* kRecordingModeKey = "is_recording_mode";
// What the window last published, kept with the scene collection (publishedStateToJson).
constexpr const char* kPublishedKey = "last_published";

// Only the fields set in registerAudioFilter are non-zero.
obs_source_info filterInfo{};

const char* filterGetName(void*) noexcept { return "Zumari"; }

// Any thread: the front end calls it on the GUI thread, a remote-control client on its own.
void filterUpdate(void* data, obs_data_t* settings) noexcept
{
    auto* state = static_cast<ObsFilterState*>(data);
    if (!state || !settings)
        return;
    state->appSettings.setRecordingMode(obs_data_get_bool(settings, kRecordingModeKey));
    // The processing belongs to the window (the only property is its button), so an update
    // keeps it: the front end's "Defaults" empties the settings before it calls update, and
    // its Undo writes back a text that may be older than what plays now.
    state->published.writeAgain();
}

void* filterCreate(obs_data_t* settings, obs_source_t* source) noexcept
{
    uint32_t sampleRate = 48000;
    uint32_t channels = 1;
    if (const audio_output_info* info = audio_output_get_info(obs_get_audio())) {
        if (info->samples_per_sec > 0)
            sampleRate = info->samples_per_sec;
        channels = channelsForSpeakerLayout(static_cast<int>(info->speakers));
    }
    ObsFilterState* state = createFilterState(source, sampleRate, channels);
    if (!state)
        return nullptr;
    try {
        std::string restored;
        if (settings) {
            std::string text = obs_data_get_string(settings, kPublishedKey);
            if (auto kept = publishedStateFromJson(text)) {
                restorePublished(*state, *kept);
                restored = std::move(text);
            }
        }
        // Written into the source's own settings object, not through an update: the host
        // saves it with the scene collection, and no update callback echoes it back.
        state->published.link(
            [source](const std::string& json) {
                if (obs_data_t* own = obs_source_get_settings(source)) {
                    obs_data_set_string(own, kPublishedKey, json.c_str());
                    obs_data_release(own);
                }
            },
            std::move(restored));
    } catch (...) {
        // Out of memory: the instance starts at its defaults and keeps nothing.
    }
    filterUpdate(state, settings);
    blog(LOG_INFO, "[Kelvora] filter created (sr=%u ch=%u)", state->sampleRate, state->channels);
    return state;
}

void logDestroyed() { blog(LOG_INFO, "[Kelvora] filter destroyed"); }

// libobs 29 calls this on its own destruction thread, not on the GUI thread; the window
// is detached and the state freed on the GUI thread (see WindowRegistry.h).
void filterDestroy(void* data) noexcept
{
    auto* state = static_cast<ObsFilterState*>(data);
    if (!state) {
        logDestroyed();
        return;
    }
    // The host frees the source as soon as this returns, but the window may publish until
    // the GUI thread has run the release: from here on nothing reaches the source.
    state->published.unlink();
    state->source = nullptr;
    try {
        releaseFilterInstance(state, logDestroyed);
    } catch (...) {
        // The hand-off to the GUI thread could not be made: a window may still point at
        // the state, so it is kept rather than freed under it.
        logDestroyed();
    }
}

void filterGetDefaults(obs_data_t* settings) noexcept { obs_data_set_default_bool(settings, kRecordingModeKey, false); }

// GUI thread. Returning false tells the host not to rebuild the properties view.
bool onOpenWizardClicked(obs_properties_t*, obs_property_t*, void* data) noexcept
{
    try {
        auto* state = static_cast<ObsFilterState*>(data);
        if (openWizardWindow(state, obs_frontend_get_main_window()) == OpenWindowResult::NoApplication) {
            // A widget made here would abort the whole host, live stream included.
            blog(LOG_WARNING,
                 "[Kelvora] cannot open the window: this OBS Studio runs no Qt %d application "
                 "(Zumari was built for Qt %s; rebuild it for the Qt of this OBS Studio)",
                 QT_VERSION_MAJOR, QT_VERSION_STR);
        }
    } catch (...) {
        // Out of memory building the window: nothing opens.
    }
    return false;
}

obs_properties_t* filterGetProperties(void*) noexcept
{
    obs_properties_t* props = obs_properties_create();
    obs_properties_add_button(props, "open_wizard", "Open", onOpenWizardClicked);
    return props;
}

// Audio thread: no allocation, lock, log or I/O from here down.
obs_audio_data* filterAudio(void* data, obs_audio_data* audio) noexcept
{
    auto* state = static_cast<ObsFilterState*>(data);
    if (!state || !state->analyzer || !audio)
        return audio;
    float* planes[MAX_AV_PLANES] = {};
    int planeCount = 0;
    while (planeCount < MAX_AV_PLANES && audio->data[planeCount]) {
        planes[planeCount] = reinterpret_cast<float*>(audio->data[planeCount]);
        ++planeCount;
    }
    if (planeCount == 0 || audio->frames == 0)
        return audio;
    processFilterBlock(*state, planes, planeCount, static_cast<int>(audio->frames));
    return audio;
}

} // namespace

void registerAudioFilter()
{
    filterInfo.id = "kelvora_filter";
    filterInfo.type = OBS_SOURCE_TYPE_FILTER;
    filterInfo.output_flags = OBS_SOURCE_AUDIO;
    filterInfo.get_name = filterGetName;
    filterInfo.create = filterCreate;
    filterInfo.destroy = filterDestroy;
    filterInfo.get_defaults = filterGetDefaults;
    filterInfo.get_properties = filterGetProperties;
    filterInfo.update = filterUpdate;
    filterInfo.filter_audio = filterAudio;
    // The record size the installed host headers give: a host rejects a record larger
    // than its own.
    obs_register_source(&filterInfo);
    blog(LOG_INFO, "[Kelvora] audio filter registered");
}

} // namespace Kelvora
