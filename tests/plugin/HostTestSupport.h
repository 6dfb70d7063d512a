#pragma once
// The real libobs in this process for the host suites: its log captured, a tiny audio
// input the test pushes blocks through, and a pipeline of that input with the filter on
// it whose output comes back through the host's audio capture.

#include "plugin/ObsFilterState.h"
#include "support/Signals.h"

#include "support/TempDir.h"

#include <obs-nix-platform.h>
#include <obs.h>
#include <util/base.h>
#include <util/platform.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros (None, Bool, Status) collide with GoogleTest; these two calls are all
// the test needs from it.
extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char* name);
int XCloseDisplay(_XDisplay* display);
}

namespace KelvoraHost {

// --- the host's log, captured ---------------------------------------------------------

inline std::mutex logMutex;
inline std::vector<std::string> logLines;
inline std::vector<int> logLevels; // beside logLines, the level of each

inline void captureLog(int level, const char* format, va_list args, void*)
{
    char text[4096];
    vsnprintf(text, sizeof text, format, args);
    std::lock_guard lock(logMutex);
    logLines.emplace_back(text);
    logLevels.push_back(level);
    if (std::getenv("KELVORA_HOST_TEST_LOG"))
        std::fprintf(stderr, "[host %d] %s\n", level, text);
}

inline std::vector<std::string> lines()
{
    std::lock_guard lock(logMutex);
    return logLines;
}

// The level of the first line with that text, or -1 when there is none.
inline int levelOf(const std::string& line)
{
    std::lock_guard lock(logMutex);
    for (size_t i = 0; i < logLines.size(); ++i)
        if (logLines[i] == line)
            return logLevels[i];
    return -1;
}

inline size_t countLine(const std::string& line)
{
    const auto all = lines();
    return static_cast<size_t>(std::count(all.begin(), all.end(), line));
}

// Destroy runs on the host's destruction thread; wait for its line.
inline bool waitForLineCount(const std::string& line, size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (countLine(line) < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        obs_wait_for_destroy_queue();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// --- a tiny audio input the test pushes blocks through --------------------------------

constexpr const char* kTestInputId = "kelvora_test_input";

inline obs_source_info testInputInfo()
{
    obs_source_info info{};
    info.id = kTestInputId;
    info.type = OBS_SOURCE_TYPE_INPUT;
    info.output_flags = OBS_SOURCE_AUDIO;
    info.get_name = [](void*) { return "Test input"; };
    info.create = [](obs_data_t*, obs_source_t* source) -> void* { return source; };
    info.destroy = [](void*) {};
    return info;
}

// Collects what leaves a source after its filters, plane by plane.
struct Capture {
    std::mutex mutex;
    std::vector<std::vector<float>> planes;

    static void onAudio(void* param, obs_source_t*, const audio_data* audio, bool)
    {
        auto* self = static_cast<Capture*>(param);
        std::lock_guard lock(self->mutex);
        for (size_t p = 0; p < self->planes.size(); ++p) {
            if (!audio->data[p])
                continue;
            const auto* samples = reinterpret_cast<const float*>(audio->data[p]);
            self->planes[p].insert(self->planes[p].end(), samples, samples + audio->frames);
        }
    }
};

// libobs counts references with atomics the race checker cannot see. When its audio
// thread drops a filter's last reference, nothing visible orders the test's last look at
// the filter's state before the destroy on the host's destruction thread, and the checker
// reports a race that libobs rules out. The filter's "destroy" signal, sent before its
// state is freed, takes the lock the test passes through before letting go: the order
// libobs keeps becomes visible to the checker.
inline std::mutex lastLookBeforeDestroy;

inline void onFilterDestroy(void*, calldata_t*)
{
    std::lock_guard lock(lastLookBeforeDestroy);
}

struct SourceRelease {
    void operator()(obs_source_t* s) const
    {
        { std::lock_guard lock(lastLookBeforeDestroy); }
        obs_source_release(s);
    }
};
using SourcePtr = std::unique_ptr<obs_source_t, SourceRelease>;

struct DataRelease {
    void operator()(obs_data_t* d) const { obs_data_release(d); }
};
using DataPtr = std::unique_ptr<obs_data_t, DataRelease>;

inline SourcePtr createFilter(const char* name = "Zumari test", obs_data_t* settings = nullptr)
{
    SourcePtr filter(obs_source_create_private("kelvora_filter", name, settings));
    if (filter)
        signal_handler_connect(obs_source_get_signal_handler(filter.get()), "destroy", onFilterDestroy, nullptr);
    return filter;
}

inline Kelvora::ObsFilterState* stateOf(obs_source_t* filter)
{
    return static_cast<Kelvora::ObsFilterState*>(obs_obj_get_data(filter));
}

inline bool resetAudio(uint32_t sampleRate, speaker_layout speakers)
{
    const obs_audio_info info{sampleRate, speakers};
    return obs_reset_audio(&info);
}

// A test input with one filter on it: blocks pushed into the input come back, after the
// filter, through the host's audio capture.
class Pipeline {
public:
    Pipeline(uint32_t sampleRate, speaker_layout speakers, int channels, obs_data_t* filterSettings = nullptr)
        : sampleRate_(sampleRate), speakers_(speakers), channels_(channels),
          input_(obs_source_create_private(kTestInputId, "input", nullptr)),
          filter_(createFilter("Zumari test", filterSettings))
    {
        capture_.planes.resize(static_cast<size_t>(channels));
        if (!input_ || !filter_)
            return;
        obs_source_filter_add(input_.get(), filter_.get());
        obs_source_add_audio_capture_callback(input_.get(), Capture::onAudio, &capture_);
    }
    ~Pipeline() { removeFilter(); }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    bool ok() const { return input_ && filter_ && stateOf(filter_.get()); }
    obs_source_t* filter() const { return filter_.get(); }
    // Takes the filter off its input and lets go of it: the host destroys it later, on
    // its own thread.
    void removeFilter()
    {
        if (!input_ || !filter_)
            return;
        obs_source_remove_audio_capture_callback(input_.get(), Capture::onAudio, &capture_);
        obs_source_filter_remove(input_.get(), filter_.get());
        filter_.reset();
    }
    Kelvora::ObsFilterState& state() const { return *stateOf(filter_.get()); }

    // Pushes the planes in blocks of blockFrames and returns what came out.
    std::vector<std::vector<float>> run(const std::vector<std::vector<float>>& planes, int blockFrames)
    {
        {
            std::lock_guard lock(capture_.mutex);
            for (auto& p : capture_.planes)
                p.clear();
        }
        const int frames = static_cast<int>(planes[0].size());
        uint64_t timestamp = os_gettime_ns();
        for (int at = 0; at < frames; at += blockFrames) {
            const int n = std::min(blockFrames, frames - at);
            obs_source_audio block{};
            for (int ch = 0; ch < channels_; ++ch)
                block.data[ch] = reinterpret_cast<const uint8_t*>(planes[static_cast<size_t>(ch)].data() + at);
            block.frames = static_cast<uint32_t>(n);
            block.speakers = speakers_;
            block.format = AUDIO_FORMAT_FLOAT_PLANAR;
            block.samples_per_sec = sampleRate_;
            block.timestamp = timestamp;
            timestamp += audio_frames_to_ns(sampleRate_, static_cast<uint64_t>(n));
            obs_source_output_audio(input_.get(), &block);
        }
        std::lock_guard lock(capture_.mutex);
        return capture_.planes;
    }

private:
    uint32_t sampleRate_;
    speaker_layout speakers_;
    int channels_;
    SourcePtr input_;
    SourcePtr filter_;
    Capture capture_;
};

// A voice-like test signal: a tone plus noise, different on every plane.
inline std::vector<std::vector<float>> voicePlanes(int channels, int frames, uint32_t sampleRate)
{
    std::vector<std::vector<float>> planes;
    for (int ch = 0; ch < channels; ++ch) {
        auto tone = KelvoraTest::sine(220.0 * (ch + 1), 0.4, frames, sampleRate);
        const auto noise = KelvoraTest::whiteNoise(0.1, frames, static_cast<uint32_t>(ch + 7));
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] += noise[i];
        planes.push_back(std::move(tone));
    }
    return planes;
}

inline bool bitEqual(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// libobs started once for a suite, with this process's home pointed at a temporary
// folder, the test input registered and the module loaded from the build.
struct HostProcess {
    std::string skipReason; // set when there is no X display to start the host on
    bool up = false;
    bool loaded = false; // the module opened and initialised
    _XDisplay* display = nullptr;
    obs_module_t* module = nullptr;
    std::unique_ptr<KelvoraTest::TempDir> home;
    obs_source_info inputInfo{};
    std::string userXdgConfigHome;
    std::string userHome;

    // Returns false with skipReason set, or with a host that failed to start.
    bool start(const char* moduleFile, const char* moduleData)
    {
        const char* displayName = std::getenv("DISPLAY");
        if (!displayName || !*displayName) {
            skipReason = "no X display: libobs needs one; run under xvfb-run -a (scripts/test.sh does)";
            return false;
        }
        display = XOpenDisplay(nullptr);
        if (!display) {
            skipReason = std::string("cannot open X display ") + displayName;
            return false;
        }
        // Whatever the host or the module writes for the user goes into this folder.
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        userXdgConfigHome = xdg ? xdg : "";
        const char* h = std::getenv("HOME");
        userHome = h ? h : "";
        home = std::make_unique<KelvoraTest::TempDir>();
        setenv("HOME", home->str().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home->path() / ".config").c_str(), 1);

        // A host started again in this process (--gtest_repeat) counts only its own lines.
        {
            std::lock_guard lock(logMutex);
            logLines.clear();
            logLevels.clear();
        }
        base_set_log_handler(captureLog, nullptr);
        obs_set_nix_platform(OBS_NIX_PLATFORM_X11_EGL);
        obs_set_nix_platform_display(display);
        if (!obs_startup("en-US", (home->path() / "obs-module-config").c_str(), nullptr))
            return false;
        up = true;
        if (!resetAudio(44100, SPEAKERS_STEREO))
            return false;
        inputInfo = testInputInfo();
        obs_register_source(&inputInfo);
        loaded = obs_open_module(&module, moduleFile, moduleData) == MODULE_SUCCESS && obs_init_module(module);
        return loaded;
    }

    void shutdown()
    {
        if (up)
            obs_shutdown();
        up = false;
    }

    void stop()
    {
        shutdown();
        base_set_log_handler(nullptr, nullptr);
        if (display)
            XCloseDisplay(display);
        display = nullptr;
        if (home) {
            restoreVariable("HOME", userHome);
            restoreVariable("XDG_CONFIG_HOME", userXdgConfigHome);
        }
        home.reset();
    }

private:
    static void restoreVariable(const char* name, const std::string& value)
    {
        if (value.empty())
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }
};

} // namespace KelvoraHost
