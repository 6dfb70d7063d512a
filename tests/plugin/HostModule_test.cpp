// The module in the real host: libobs, started in this process, loads the built module
// file and drives the filter source only through the host's own interface, as OBS
// Studio does. libobs is process-global, so one fixture starts it once for the checks,
// in whatever order they run, and shuts it down after the last.

#include "HostTestSupport.h"
#include "support/TempDir.h"

#include <obs.h>
#include <obs-nix-platform.h>
#include <util/base.h>
#include <util/platform.h>

#include <gtest/gtest.h>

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
#include <tuple>
#include <vector>

namespace {

using namespace KelvoraHost;

const std::string kDestroyed = "[Kelvora] filter destroyed";

// Every file below a folder with its size and modification time; empty when the folder
// does not exist.
using Listing = std::vector<std::tuple<std::string, std::uintmax_t, std::filesystem::file_time_type>>;

Listing listFiles(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    Listing out;
    std::error_code ec;
    if (!fs::exists(folder, ec))
        return out;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const auto size = it->is_regular_file(ec) ? it->file_size(ec) : 0;
        out.emplace_back(it->path().string(), size, it->last_write_time(ec));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The settings folder of the user running the test, as the store would find it without
// the test's own configuration folder.
std::filesystem::path realUserSettingsFolder(const std::string& xdgConfigHome, const std::string& home)
{
    if (!xdgConfigHome.empty() && xdgConfigHome[0] == '/')
        return std::filesystem::path(xdgConfigHome) / "Kelvora";
    return std::filesystem::path(home) / ".config" / "Kelvora";
}

// --- the fixture: one host for the whole suite ----------------------------------------

class HostModule : public ::testing::Test {
protected:
    static inline HostProcess host;

    static void SetUpTestSuite() { host.start(KELVORA_MODULE_FILE, KELVORA_MODULE_DATA); }

    // Shutting the host down unloads the module. No check can run after that, so it is
    // checked here, once every check has run.
    static void TearDownTestSuite()
    {
        if (host.up) {
            host.shutdown();
            EXPECT_EQ(countLine("[Kelvora] Plugin unloaded"), 1u);
        }
        host.stop();
    }

    void SetUp() override
    {
        if (!host.skipReason.empty())
            GTEST_SKIP() << host.skipReason;
        ASSERT_TRUE(host.up) << "the host did not start";
        ASSERT_TRUE(host.loaded);
    }
};

TEST_F(HostModule, LoadLogsRegistrationThenLoaded)
{
    const auto all = lines();
    const auto registered = std::find(all.begin(), all.end(), "[Kelvora] audio filter registered");
    const auto loaded = std::find(all.begin(), all.end(), "[Kelvora] Plugin loaded (v1.0.0)");
    ASSERT_NE(registered, all.end());
    ASSERT_NE(loaded, all.end());
    EXPECT_EQ(std::next(registered), loaded) << "registration is logged right before the load line";
}

TEST_F(HostModule, LoadLogsOnceWhichPieceOfTheNeuralFilterIsMissing)
{
    // Neither piece ships: the test's data folder has no model, and no library lies beside
    // the module. Should either be installed on this machine, the line names the other.
    namespace fs = std::filesystem;
    const fs::path model = fs::path(KELVORA_MODULE_DATA) / "models" / "DeepFilterNet3_onnx.tar.gz";
    const bool modelFound = fs::exists(model);
    void* installed = os_dlopen("libdf.so");
    const bool libraryFound = installed || fs::exists(fs::path(KELVORA_MODULE_FILE).parent_path() / "libdf.so");
    if (installed)
        os_dlclose(installed);
    if (modelFound && libraryFound)
        GTEST_SKIP() << "the neural filter is installed here";

    const std::string library = "the DeepFilterNet library (libdf.so beside the module or on the library path)";
    const std::string itsModel = "its model (" + model.string() + ")";
    const std::string missing = !libraryFound && !modelFound ? library + " and " + itsModel
                                : !libraryFound              ? library
                                                             : itsModel;
    const std::string line = "[Kelvora] AI Noise Filter not available: " + missing + " not found";
    EXPECT_EQ(countLine(line), 1u) << line;
    EXPECT_EQ(levelOf(line), LOG_INFO);
    const auto all = lines();
    const auto loaded = std::find(all.begin(), all.end(), "[Kelvora] Plugin loaded (v1.0.0)");
    ASSERT_NE(loaded, all.end());
    EXPECT_EQ(std::find(all.begin(), all.end(), line), std::next(loaded)) << "logged at load, after the load line";
}

TEST_F(HostModule, ModuleExportsItsEntryPointsByName)
{
    void* lib = obs_get_module_lib(host.module);
    ASSERT_NE(lib, nullptr);
    for (const char* name : {"obs_module_load", "obs_module_unload", "obs_module_set_locale",
                             "obs_module_free_locale", "obs_module_get_string", "obs_module_set_pointer",
                             "obs_module_ver", "obs_module_name", "obs_module_description"})
        EXPECT_NE(os_dlsym(lib, name), nullptr) << name;

    auto version = reinterpret_cast<uint32_t (*)()>(os_dlsym(lib, "obs_module_ver"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), static_cast<uint32_t>(LIBOBS_API_VER));
    EXPECT_STREQ(obs_get_module_name(host.module), "Zumari");
    EXPECT_STREQ(obs_get_module_description(host.module), "Voice quality diagnosis for streamers");
}

// The host hands the module its interface language at load and whenever it changes; each
// language the module ships its texts for loads without a complaint in the log.
TEST_F(HostModule, LocaleLookupReadsTheModuleTextsInEachShippedLanguage)
{
    void* lib = obs_get_module_lib(host.module);
    auto getString = reinterpret_cast<bool (*)(const char*, const char**)>(os_dlsym(lib, "obs_module_get_string"));
    ASSERT_NE(getString, nullptr);
    for (const std::string locale : {"ja-JP", "en-US"}) {
        SCOPED_TRACE(locale);
        obs_set_locale(locale.c_str());
        for (const std::string& line : lines())
            EXPECT_EQ(line.find("Failed to load '" + locale + "' text"), std::string::npos) << line;
        const char* text = nullptr;
        EXPECT_TRUE(getString("Zumari", &text));
        EXPECT_STREQ(text, "Zumari");
        EXPECT_FALSE(getString("no such key", &text));
    }
}

TEST_F(HostModule, FilterIsListedAsZumari)
{
    bool listed = false;
    const char* id = nullptr;
    for (size_t i = 0; obs_enum_filter_types(i, &id); ++i)
        listed = listed || std::string(id) == "kelvora_filter";
    EXPECT_TRUE(listed);
    EXPECT_STREQ(obs_source_get_display_name("kelvora_filter"), "Zumari");
    EXPECT_TRUE(obs_get_source_output_flags("kelvora_filter") & OBS_SOURCE_AUDIO);
}

// The create line carries the host output's rate and channel count; destroy logs its line.
TEST_F(HostModule, CreateLogsTheOutputFormatAndDestroyLogsItsLine)
{
    struct Case {
        uint32_t sampleRate;
        speaker_layout speakers;
        const char* line;
    };
    const Case cases[] = {
        {44100, SPEAKERS_STEREO, "[Kelvora] filter created (sr=44100 ch=2)"},
        {48000, SPEAKERS_5POINT1, "[Kelvora] filter created (sr=48000 ch=6)"},
        {48000, SPEAKERS_MONO, "[Kelvora] filter created (sr=48000 ch=1)"},
        {48000, SPEAKERS_7POINT1, "[Kelvora] filter created (sr=48000 ch=8)"},
        {32000, SPEAKERS_2POINT1, "[Kelvora] filter created (sr=32000 ch=3)"},
        {48000, SPEAKERS_4POINT0, "[Kelvora] filter created (sr=48000 ch=4)"},
        {96000, SPEAKERS_4POINT1, "[Kelvora] filter created (sr=96000 ch=5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(resetAudio(c.sampleRate, c.speakers));
        const size_t created = countLine(c.line);
        const size_t destroyed = countLine(kDestroyed);
        {
            SourcePtr filter = createFilter();
            ASSERT_NE(filter, nullptr);
            ASSERT_NE(stateOf(filter.get()), nullptr);
            EXPECT_EQ(countLine(c.line), created + 1);
            EXPECT_EQ(stateOf(filter.get())->sampleRate, c.sampleRate);
        }
        EXPECT_TRUE(waitForLineCount(kDestroyed, destroyed + 1));
    }
    ASSERT_TRUE(resetAudio(44100, SPEAKERS_STEREO));
}

TEST_F(HostModule, PropertiesHoldTheOpenButtonWhichRebuildsNothing)
{
    SourcePtr filter = createFilter();
    ASSERT_NE(filter, nullptr);
    obs_properties_t* props = obs_source_properties(filter.get());
    ASSERT_NE(props, nullptr);
    obs_property_t* button = obs_properties_get(props, "open_wizard");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(obs_property_get_type(button), OBS_PROPERTY_BUTTON);
    EXPECT_STREQ(obs_property_description(button), "Open");
    // No Qt application in this host: a widget would abort it, so the button only says so,
    // once per press.
    const auto warnings = [] {
        size_t n = 0;
        for (const std::string& line : lines())
            n += line.rfind("[Kelvora] cannot open the window", 0) == 0;
        return n;
    };
    const size_t before = warnings();
    EXPECT_FALSE(obs_property_button_clicked(button, filter.get()));
    EXPECT_EQ(warnings(), before + 1);

    // The only property.
    obs_property_t* first = obs_properties_first(props);
    EXPECT_EQ(first, button);
    EXPECT_FALSE(obs_property_next(&first));
    obs_properties_destroy(props);
}

TEST_F(HostModule, RecordingModeDefaultsFalseAndUpdateCopiesIt)
{
    DataPtr defaults(obs_get_source_defaults("kelvora_filter"));
    ASSERT_NE(defaults, nullptr);
    EXPECT_TRUE(obs_data_has_default_value(defaults.get(), "is_recording_mode"));
    EXPECT_FALSE(obs_data_get_bool(defaults.get(), "is_recording_mode"));

    SourcePtr filter = createFilter();
    ASSERT_NE(filter, nullptr);
    Kelvora::ObsFilterState* state = stateOf(filter.get());
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->appSettings.isRecordingMode());

    for (bool value : {true, false}) {
        DataPtr change(obs_data_create());
        obs_data_set_bool(change.get(), "is_recording_mode", value);
        obs_source_update(filter.get(), change.get());
        EXPECT_EQ(state->appSettings.isRecordingMode(), value);
    }

    // Settings given at creation are applied as update applies them.
    DataPtr recording(obs_data_create());
    obs_data_set_bool(recording.get(), "is_recording_mode", true);
    SourcePtr second = createFilter("Zumari recording", recording.get());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(stateOf(second.get())->appSettings.isRecordingMode());
}

// With the default presets the filter hands back exactly what came in, on every plane
// of the host's layout, and both chains and the analyser still measure the blocks.
TEST_F(HostModule, DefaultPresetsPassAudioBitExact)
{
    struct Case {
        uint32_t sampleRate;
        speaker_layout speakers;
        int channels;
    };
    for (const Case& c : {Case{44100, SPEAKERS_STEREO, 2}, Case{48000, SPEAKERS_5POINT1, 6}}) {
        SCOPED_TRACE(c.channels);
        ASSERT_TRUE(resetAudio(c.sampleRate, c.speakers));
        Pipeline pipeline(c.sampleRate, c.speakers, c.channels);
        ASSERT_TRUE(pipeline.ok());
        const auto sent = voicePlanes(c.channels, 480 * 20, c.sampleRate);
        const auto got = pipeline.run(sent, 480);
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_TRUE(bitEqual(got[static_cast<size_t>(ch)], sent[static_cast<size_t>(ch)])) << "plane " << ch;
        EXPECT_GT(pipeline.state().effectChain.inLevelDb.load(), -20.0f) << "the sound-quality chain saw no audio";
        EXPECT_GT(pipeline.state().fxChain.inLevelDb.load(), -20.0f) << "the effects chain saw no audio";
        EXPECT_GT(pipeline.state().analyzer->snapshot().blockRmsDb, -20.0f) << "the analyser saw no audio";
    }
    ASSERT_TRUE(resetAudio(44100, SPEAKERS_STEREO));
}

// A preset handed to the sound-quality chain reaches the host's output: planes 0 and 1
// take the gain, the others pass untouched, and the analyser reads the result. Blocks longer than the prepared tenth of a
// second, as an input may push, are processed whole.
TEST_F(HostModule, ChainPresetShapesTheFirstTwoPlanesOnly)
{
    ASSERT_TRUE(resetAudio(48000, SPEAKERS_5POINT1));
    Pipeline pipeline(48000, SPEAKERS_5POINT1, 6);
    ASSERT_TRUE(pipeline.ok());
    Kelvora::EffectPreset half;
    half.active = true;
    half.inputGainDb = -6.0206f;
    pipeline.state().effectChain.applyPreset(half);

    const auto sent = voicePlanes(6, 48000, 48000);
    for (int blockFrames : {480, 1024, 12000}) {
        SCOPED_TRACE(blockFrames);
        const auto got = pipeline.run(sent, blockFrames);
        for (size_t ch = 0; ch < 2; ++ch) {
            ASSERT_EQ(got[ch].size(), sent[ch].size());
            EXPECT_NEAR(KelvoraTest::rms(got[ch]) / KelvoraTest::rms(sent[ch]), 0.5, 1e-3) << "plane " << ch;
        }
        for (size_t ch = 2; ch < 6; ++ch)
            EXPECT_TRUE(bitEqual(got[ch], sent[ch])) << "plane " << ch;

        // The analyser measures what leaves the filter: its last chunk is the mean of
        // the processed planes 0 and 1 over the block's last chunk.
        const int total = static_cast<int>(sent[0].size());
        const int lastBlock = total % blockFrames ? total % blockFrames : blockFrames;
        const int lastChunk = lastBlock % 512 ? lastBlock % 512 : 512;
        std::vector<float> mean(static_cast<size_t>(lastChunk));
        for (size_t i = 0; i < mean.size(); ++i) {
            const size_t at = got[0].size() - mean.size() + i;
            mean[i] = 0.5f * (got[0][at] + got[1][at]);
        }
        EXPECT_NEAR(pipeline.state().analyzer->snapshot().blockRmsDb, KelvoraTest::rmsDb(mean), 0.05);
    }
    ASSERT_TRUE(resetAudio(44100, SPEAKERS_STEREO));
}

// An effects preset reaches the host's output too, after the sound-quality chain: the
// radio voice changes planes 0 and 1 and leaves the others alone.
TEST_F(HostModule, EffectsPresetShapesTheFirstTwoPlanesOnly)
{
    ASSERT_TRUE(resetAudio(48000, SPEAKERS_5POINT1));
    Pipeline pipeline(48000, SPEAKERS_5POINT1, 6);
    ASSERT_TRUE(pipeline.ok());
    Kelvora::SoundFxPreset radio;
    radio.radio.enabled = true;
    pipeline.state().fxChain.applyPreset(radio);

    const auto sent = voicePlanes(6, 9600, 48000);
    const auto got = pipeline.run(sent, 480);
    for (size_t ch = 0; ch < 2; ++ch) {
        EXPECT_FALSE(bitEqual(got[ch], sent[ch])) << "plane " << ch << " passed unchanged";
        EXPECT_TRUE(KelvoraTest::allFinite(got[ch])) << "plane " << ch;
    }
    for (size_t ch = 2; ch < 6; ++ch)
        EXPECT_TRUE(bitEqual(got[ch], sent[ch])) << "plane " << ch;
    ASSERT_TRUE(resetAudio(44100, SPEAKERS_STEREO));
}

// Each instance owns a store on the per-user settings folder, which the test points at
// its own temporary home; creating, updating and destroying instances writes nothing,
// neither there nor in the real user's settings folder.
TEST_F(HostModule, InstancesLeaveTheUsersSettingsAlone)
{
    const auto testFolder = host.home->path() / ".config" / "Kelvora";
    const auto userFolder = realUserSettingsFolder(host.userXdgConfigHome, host.userHome);
    const Listing userBefore = listFiles(userFolder);
    const Listing testHomeBefore = listFiles(host.home->path());
    const size_t destroyed = countLine(kDestroyed);

    DataPtr recording(obs_data_create());
    obs_data_set_bool(recording.get(), "is_recording_mode", true);
    for (int i = 0; i < 3; ++i) {
        SourcePtr filter = createFilter("Zumari settings", i == 1 ? recording.get() : nullptr);
        ASSERT_NE(filter, nullptr);
        Kelvora::ObsFilterState* state = stateOf(filter.get());
        ASSERT_NE(state, nullptr);
        ASSERT_NE(state->settingsStore, nullptr);
        EXPECT_EQ(state->settingsStoreRef, state->settingsStore.get());
        EXPECT_EQ(std::filesystem::path(state->settingsStore->folder()), testFolder);
        obs_source_update(filter.get(), recording.get());
    }
    ASSERT_TRUE(waitForLineCount(kDestroyed, destroyed + 3));

    EXPECT_EQ(listFiles(host.home->path()), testHomeBefore);
    EXPECT_FALSE(std::filesystem::exists(testFolder));
    EXPECT_EQ(listFiles(userFolder), userBefore) << userFolder;
}

} // namespace
