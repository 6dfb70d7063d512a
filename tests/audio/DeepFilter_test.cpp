/*
 * Tests DeepFilterChannel against a double library whose file comes from KELVORA_DF_DOUBLE_PATH.
 * The fixture opens that same file a second time to reach its dfdouble_* controls and counters,
 * then resets them. It writes a model file into a temporary directory and points
 * configureDeepFilter at the library and model, clearing the configuration in TearDown. Tests
 * create channels, drive them block by block through setParameters and process, and compare the
 * output with the double's halving of each sample and with the counters the double keeps. Other
 * tests check what the availability query reports and that processing neither allocates nor takes
 * a lock.
 */
#include "audio/DeepFilterApi.h"
#include "audio/DeepFilterChannel.h"

#include "support/ChildProcess.h"
#include "support/RealtimeGuard.h"
#include "support/Signals.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

// The expectations, such as output arriving 480 samples late, assume that one frame is 480
// samples.
constexpr int kFrame = DeepFilterChannel::kFrameSize;

// The stand-in library file, a full path as the module would hand the loader.
const std::string& doublePath()
{
    // Resolved once beside the test program and kept static, so the controls and
    // configureDeepFilter use the same string.
    static const std::string path = besideThisProgram(KELVORA_DF_DOUBLE_PATH);
    return path;
}

#ifdef _WIN32
// A library every system has that offers none of the four operations.
constexpr const char* kLibraryWithoutOperations = "kernel32.dll";

// A length of -1 makes n include the terminator. If the conversion fails, n is 0 and a
// one-character buffer is used.
void* openLibrary(const std::string& path)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), n);
    return LoadLibraryW(wide.c_str());
}
void* findSymbol(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void closeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
std::string libraryError() { return "LoadLibraryW failed with " + std::to_string(GetLastError()); }
#else
constexpr const char* kLibraryWithoutOperations = "libm.so.6";

// RTLD_NOW resolves every symbol at load time instead of at first call.
void* openLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW); }
void* findSymbol(void* library, const char* name) { return dlsym(library, name); }
void closeLibrary(void* library) { dlclose(library); }
// dlerror returns null when no error is pending; that case becomes an empty string.
std::string libraryError()
{
    const char* error = dlerror();
    return error ? error : "";
}
#endif

// The stand-in library's controls, resolved from the same loaded file as the driver uses.
struct DoubleControls {
    // Opening a path that is already loaded reuses the loaded module, so these controls act on the
    // same library state that the channel's calls change.
    void* lib = nullptr;
    void (*reset)() = nullptr;
    void (*failCreateCall)(int) = nullptr;
    void (*emitNonFinite)(int) = nullptr;
    int (*liveStates)() = nullptr;
    int (*createCalls)() = nullptr;
    int (*attenCalls)() = nullptr;
    float (*lastAtten)() = nullptr;
    float (*createdAtten)() = nullptr;
    const char* (*logLevel)() = nullptr;
    const char* (*modelPath)() = nullptr;
    // Holds the loader's message when opening fails; SetUp prints it.
    std::string error;

    DoubleControls()
    {
        lib = openLibrary(doublePath());
        if (!lib) {
            error = libraryError();
            return;
        }
        bind(reset, "dfdouble_reset");
        bind(failCreateCall, "dfdouble_fail_create_call");
        bind(emitNonFinite, "dfdouble_emit_non_finite");
        bind(liveStates, "dfdouble_live_states");
        bind(createCalls, "dfdouble_create_calls");
        bind(attenCalls, "dfdouble_atten_calls");
        bind(lastAtten, "dfdouble_last_atten");
        bind(createdAtten, "dfdouble_created_atten");
        bind(logLevel, "dfdouble_log_level");
        bind(modelPath, "dfdouble_model_path");
    }
    ~DoubleControls()
    {
        if (lib)
            closeLibrary(lib);
    }
    // A symbol that is not found leaves the pointer null. SetUp checks only reset.
    template <typename Fn>
    void bind(Fn& fn, const char* name)
    {
        fn = reinterpret_cast<Fn>(findSymbol(lib, name));
    }
};

class DeepFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(ctl.lib, nullptr) << ctl.error;
        ASSERT_NE(ctl.reset, nullptr);
        ctl.reset();
        // The model file must exist under this name for the availability query to report a model.
        model = utf8(dir.path() / "DeepFilterNet3_onnx.tar.gz");
        std::ofstream(dir.path() / "DeepFilterNet3_onnx.tar.gz") << "model";
        configureDeepFilter(doublePath(), model);
    }
    // Empty library and model paths leave no configuration behind for later tests.
    void TearDown() override { configureDeepFilter({}, {}); }

    // Sets the parameters before every block, the once-per-block hand-over that one test counts.
    // Processing is in place, and the last block may be shorter.
    static void runBlocks(DeepFilterChannel& ch, std::vector<float>& x, int block, float atten, float blend)
    {
        for (size_t at = 0; at < x.size(); at += static_cast<size_t>(block)) {
            ch.setParameters(atten, blend);
            ch.process(x.data() + at, static_cast<int>(std::min<size_t>(static_cast<size_t>(block), x.size() - at)));
        }
    }

    DoubleControls ctl;
    TempDir dir;
    std::string model;
};

} // namespace

TEST_F(DeepFilter, OutputIsTheBlendOfLibraryOutputAndDryInputOneFrameLate)
{
    // The stand-in halves each sample with no delay of its own: the filtered part arrives
    // 480 samples late, the dry part (the frame before) 960.
    for (float blend : {1.0f, 0.0f, 0.5f, 0.8f}) {
        SCOPED_TRACE(blend);
        DeepFilterChannel ch;
        ASSERT_TRUE(ch.create());
        const auto in = whiteNoise(0.5, 9600, 11);
        auto out = in;
        runBlocks(ch, out, 256, 40.0f, blend);
        // The first frame after creation is zero.
        for (int i = 0; i < kFrame; ++i)
            ASSERT_EQ(out[static_cast<size_t>(i)], 0.0f) << "the first frame after creation is silent";
        for (size_t i = kFrame; i < out.size(); ++i) {
            // Wet is half the input one frame back. Dry is the input two frames back, or zero
            // during the first two frames. With blend 0.8, out = 0.2*in[i-960] + 0.4*in[i-480].
            const float wet = 0.5f * in[i - kFrame];
            const float dry = i >= 2 * kFrame ? in[i - 2 * kFrame] : 0.0f;
            ASSERT_NEAR(out[i], (1.0f - blend) * dry + blend * wet, 1e-6f) << i;
        }
    }
}

TEST_F(DeepFilter, CreationHandsOverTheModelTheAttenuationAndTheLogLevel)
{
    EXPECT_TRUE(deepFilterAvailability().complete());
    DeepFilterChannel ch;
    ASSERT_TRUE(ch.create());
    EXPECT_EQ(std::string(ctl.modelPath()), model);
    EXPECT_EQ(std::string(ctl.logLevel()), "error");
    // Before any setParameters call, creation hands over 40 dB.
    EXPECT_EQ(ctl.createdAtten(), 40.0f);
    EXPECT_EQ(ctl.liveStates(), 1);
    ch.destroy();
    EXPECT_EQ(ctl.liveStates(), 0);
}

TEST_F(DeepFilter, AttenuationIsHandedOverOncePerBlock)
{
    DeepFilterChannel ch;
    ASSERT_TRUE(ch.create());
    std::vector<float> x(480 * 7, 0.1f);
    runBlocks(ch, x, 480, 25.0f, 1.0f); // 7 blocks
    // Seven blocks lead to seven hand-overs, even though the value stays 25 throughout.
    EXPECT_EQ(ctl.attenCalls(), 7);
    EXPECT_EQ(ctl.lastAtten(), 25.0f);

    // No new settings: nothing handed over.
    ch.process(x.data(), 480);
    // Without a setParameters call since the last block, process hands nothing over.
    EXPECT_EQ(ctl.attenCalls(), 7);

    // A broken value from a file keeps the library's limit finite.
    ch.setParameters(std::numeric_limits<float>::quiet_NaN(), 1.0f);
    ch.process(x.data(), 480);
    // A NaN attenuation is handed over as 40.
    EXPECT_EQ(ctl.lastAtten(), 40.0f);
}

TEST_F(DeepFilter, MissingLibraryOrModelPassesAudioThroughWithoutDelay)
{
    struct Case {
        const char* what;
        std::string library, model;
        bool libraryFound, modelFound; // what the availability query reports
    };
    // A real system library that lacks the entry points counts as no library.
    const Case cases[] = {
        {"no library file", utf8(dir.path() / "nowhere" / kDeepFilterLibraryFile), model, false, true},
        {"a library without the operations", kLibraryWithoutOperations, model, false, true},
        {"no model file", doublePath(), utf8(dir.path() / "models" / "missing.tar.gz"), true, false},
        {"no model path", doublePath(), "", true, false},
        {"neither", utf8(dir.path() / "nowhere" / kDeepFilterLibraryFile), "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        configureDeepFilter(c.library, c.model);
        const DeepFilterAvailability found = deepFilterAvailability();
        EXPECT_EQ(found.library, c.libraryFound);
        EXPECT_EQ(found.model, c.modelFound);
        EXPECT_FALSE(found.complete());
        DeepFilterChannel ch;
        EXPECT_FALSE(ch.create());
        EXPECT_FALSE(ch.ready());
        const auto in = whiteNoise(0.5, 2000, 4);
        auto out = in;
        runBlocks(ch, out, 480, 40.0f, 0.8f);
        // With no library or no model, audio passes through exactly, with no delay.
        EXPECT_EQ(out, in);
    }
    EXPECT_EQ(ctl.liveStates(), 0);
}

TEST_F(DeepFilter, OneFailedChannelLeavesBothOff)
{
    for (int failing : {0, 1}) {
        SCOPED_TRACE(failing);
        ctl.reset();
        // Makes the first (0) or second (1) create call fail.
        ctl.failCreateCall(failing);
        DeepFilterChannel pair[2];
        EXPECT_FALSE(createDeepFilterChannels(pair));
        EXPECT_FALSE(pair[0].ready());
        EXPECT_FALSE(pair[1].ready());
        // createDeepFilterChannels must free the state that was created before the failure.
        EXPECT_EQ(ctl.liveStates(), 0) << "the state that was created is freed";
    }
    ctl.reset();
    DeepFilterChannel pair[2];
    EXPECT_TRUE(createDeepFilterChannels(pair));
    EXPECT_TRUE(pair[0].ready() && pair[1].ready());
    EXPECT_EQ(ctl.liveStates(), 2);
}

TEST_F(DeepFilter, RecreatingFreesTheOldStateAndRestartsTheFrames)
{
    DeepFilterChannel ch;
    ASSERT_TRUE(ch.create());
    std::vector<float> x(700, 0.25f);
    // 700 samples stop partway through the second frame.
    runBlocks(ch, x, 700, 40.0f, 1.0f);
    ASSERT_TRUE(ch.create());
    EXPECT_EQ(ctl.liveStates(), 1);
    std::vector<float> y(480, 0.25f);
    runBlocks(ch, y, 480, 40.0f, 1.0f);
    // Recreating frees the old state, leaving one live state, and starts again with a silent first
    // frame.
    EXPECT_EQ(peakAbs(y), 0.0f) << "a fresh state starts with a silent frame";
}

TEST_F(DeepFilter, BadAudioOrABrokenLibraryLeavesNoStateNonFinite)
{
    DeepFilterChannel ch;
    ASSERT_TRUE(ch.create());
    std::vector<float> bad(kFrame, std::numeric_limits<float>::quiet_NaN());
    // Every third sample becomes 3e38 or infinity, alternating by index parity; the rest stay NaN.
    for (size_t i = 0; i < bad.size(); i += 3)
        bad[i] = i % 2 ? std::numeric_limits<float>::infinity() : 3e38f;
    // The double also emits non-finite output while the bad frame is processed.
    ctl.emitNonFinite(1);
    runBlocks(ch, bad, 480, 40.0f, 0.5f);
    ctl.emitNonFinite(0);

    const auto in = sine(440.0, 0.3, 4 * kFrame);
    auto out = in;
    runBlocks(ch, out, 480, 40.0f, 0.5f);
    EXPECT_TRUE(allFinite(out));
    // After two frames, with blend 0.5: out = 0.5*in[i-960] + 0.5*0.5*in[i-480]. No trace of the
    // bad frame may remain.
    for (size_t i = 2 * kFrame; i < out.size(); ++i)
        ASSERT_NEAR(out[i], 0.5f * in[i - 2 * kFrame] + 0.25f * in[i - kFrame], 1e-6f) << i;
}

TEST_F(DeepFilter, ProcessingAllocatesNothingAndTakesNoLock)
{
    DeepFilterChannel ch;
    ASSERT_TRUE(ch.create());
    auto x = whiteNoise(0.3, 4800, 9);
    RealtimeGuard guard;
    runBlocks(ch, x, 480, 30.0f, 0.8f);
    EXPECT_EQ(guard.allocations(), 0u);
    EXPECT_EQ(guard.locks(), 0u);
    // When locks are not counted, only the allocation count is checked.
    if (!RealtimeGuard::countsLocks())
        std::printf("note: mutex locks are not counted in this build; only allocations were checked\n");
}
