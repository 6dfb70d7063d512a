/*
 * Feeds synthetic mono or stereo planes into a prepared AudioAnalyzer and checks what snapshot()
 * reports afterwards. The checks cover RMS level, peak decay, the noise floor, the three level
 * bands, the spectrum bands, short-term loudness against a libebur128 reference, recovery after
 * non-finite input, and the absence of allocation and locking inside feed. Every test builds its
 * own analyser, so no analyser state passes between tests. On glibc builds without a sanitizer,
 * the file also replaces malloc, calloc and realloc so that C allocations made on a watching
 * thread can be counted.
 */
#include "audio/AudioAnalyzer.h"

#include "support/RealtimeGuard.h"
#include "support/Signals.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The loudness library is C: its allocations bypass operator new, so this binary also
// counts malloc/calloc/realloc made by a watching thread (glibc, no sanitizer, which
// interposes the same calls).
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define KELVORA_COUNT_C_ALLOCS 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#undef KELVORA_COUNT_C_ALLOCS
#endif
#endif

#ifdef KELVORA_COUNT_C_ALLOCS
namespace {
// Only the real-time test sets this flag, and only around its feed loop. Both variables are
// thread_local, so allocations made by other threads are never counted.
thread_local bool tWatchC = false;
thread_local size_t tCAllocs = 0;
} // namespace
extern "C" {
// glibc's own allocator entry points: the replacements below forward to these, so calling them
// cannot recurse into the replacements.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
// Each replacement adds one to the count when the current thread is watching, then always forwards
// the request unchanged, so allocation behaviour is the same as without the counting.
void* malloc(size_t n)
{
    if (tWatchC)
        ++tCAllocs;
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size)
{
    if (tWatchC)
        ++tCAllocs;
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n)
{
    if (tWatchC)
        ++tCAllocs;
    return __libc_realloc(p, n);
}
}
#endif

namespace {

using Kelvora::AudioAnalyzer;
using Kelvora::AudioMetrics;
using namespace KelvoraTest;

// Sample rate shared by every test and signal builder. The loudness reference below is initialised
// with a literal 48000, so the two values must stay equal.
constexpr double kRate = 48000.0;

// Returns a heap analyser on which prepare has already been called with the given rate.
std::unique_ptr<AudioAnalyzer> prepared(double rate = kRate)
{
    auto a = std::make_unique<AudioAnalyzer>();
    a->prepare(rate);
    return a;
}

// Feeds two planes in blocks of `block` frames.
void feedStereo(AudioAnalyzer& a, std::vector<float> left, std::vector<float> right, int block = 1024)
{
    // The frame count comes from the left plane, so the right plane must be at least as long. The
    // final call gets the remainder: 2000 frames in blocks of 480 gives four calls of 480 and one
    // of 80. The planes are taken by value so that feed gets the non-const pointers it takes while
    // the caller's vectors stay untouched.
    const int frames = static_cast<int>(left.size());
    for (int at = 0; at < frames; at += block) {
        float* planes[2] = {left.data() + at, right.data() + at};
        a.feed(planes, 2, std::min(block, frames - at));
    }
}

std::vector<float> constant(float value, int frames) { return std::vector<float>(static_cast<size_t>(frames), value); }

// Used for the opposite-phase case: the analyser hears the mean of the two planes, so a plane plus
// its negation should read as silence.
std::vector<float> negated(std::vector<float> v)
{
    for (auto& s : v)
        s = -s;
    return v;
}

// True only if every scalar level and every spectrum band is finite. The boolean clipped flag is
// not checked.
bool allFiniteMetrics(const AudioMetrics& m)
{
    bool ok = std::isfinite(m.blockRmsDb) && std::isfinite(m.peakDb) && std::isfinite(m.noiseFloorDb) &&
              std::isfinite(m.lowBandDb) && std::isfinite(m.midBandDb) && std::isfinite(m.highBandDb) &&
              std::isfinite(m.shortTermLufs);
    for (float b : m.spectrumDb)
        ok = ok && std::isfinite(b);
    return ok;
}

// Without prepare or feed, every level must read -96 dB, loudness must read -70 LUFS and nothing
// may show as clipped.
TEST(AudioAnalyzer, StartsAtTheFloorBeforeAnythingIsFed)
{
    AudioAnalyzer unprepared;
    const AudioMetrics m = unprepared.snapshot();
    EXPECT_EQ(m.blockRmsDb, -96.0f);
    EXPECT_EQ(m.shortTermLufs, -70.0f);
    EXPECT_FALSE(m.clipped);
    for (float b : m.spectrumDb)
        EXPECT_EQ(b, -96.0f);
    // The analyser type is expected to be 64-byte aligned, and a stack instance must honour that.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&unprepared) % 64, 0u);
}

TEST(AudioAnalyzer, MeasuresATableOfSignals)
{
    const int frames = static_cast<int>(4 * kRate); // past the 3 s short-term window
    struct Case {
        const char* name;
        std::vector<float> left, right;
        std::function<void(const AudioMetrics&)> check;
    };
    // Shared by the silence case and the opposite-phase case: every level sits exactly at its
    // floor.
    const auto silenceChecks = [](const AudioMetrics& m) {
        for (float v : {m.blockRmsDb, m.peakDb, m.lowBandDb, m.midBandDb, m.highBandDb})
            EXPECT_EQ(v, -96.0f);
        EXPECT_EQ(m.shortTermLufs, -70.0f);
        EXPECT_FALSE(m.clipped);
        for (float b : m.spectrumDb)
            EXPECT_EQ(b, -96.0f);
    };
    const std::vector<Case> cases{
        {"full-scale 1 kHz sine", sine(1000, 1.0, frames), sine(1000, 1.0, frames),
         [](const AudioMetrics& m) {
             // A full-scale sine has RMS 1/sqrt(2), and 20*log10(0.7071) = -3.01 dB. Its peak of
             // 1.0 counts as clipped.
             EXPECT_NEAR(m.blockRmsDb, -3.01, 0.05);
             EXPECT_NEAR(m.peakDb, 0.0, 0.05);
             EXPECT_TRUE(m.clipped);
             EXPECT_NEAR(m.midBandDb, -3.01, 0.5);
             EXPECT_LT(m.lowBandDb, m.midBandDb - 10);
             EXPECT_LT(m.highBandDb, m.midBandDb - 10);
             // For a 1 kHz tone, short-term loudness reads close to its RMS level.
             EXPECT_NEAR(m.shortTermLufs, -3.0, 0.3);
         }},
        {"silence", constant(0, frames), constant(0, frames), silenceChecks},
        {"opposite-phase stereo", sine(1000, 0.8, frames), negated(sine(1000, 0.8, frames)), silenceChecks},
        {"-20 dBFS 1 kHz sine", sine(1000, 0.1, frames), sine(1000, 0.1, frames),
         [](const AudioMetrics& m) {
             // Amplitude 0.1 gives a peak of -20 dBFS and an RMS of -20 - 3.01 = -23.01 dB.
             EXPECT_NEAR(m.blockRmsDb, -23.01, 0.05);
             EXPECT_NEAR(m.peakDb, -20.0, 0.05);
             EXPECT_FALSE(m.clipped);
             EXPECT_NEAR(m.shortTermLufs, -23.0, 0.3);
         }},
        {"100 Hz tone lands in the low band", sine(100, 0.5, frames), sine(100, 0.5, frames),
         [](const AudioMetrics& m) {
             // Nearly all of a 100 Hz tone's level should fall in the low band.
             EXPECT_NEAR(m.lowBandDb, m.blockRmsDb, 0.3);
             EXPECT_LT(m.midBandDb, m.lowBandDb - 6);
             EXPECT_LT(m.highBandDb, m.lowBandDb - 40);
         }},
        {"1500 Hz tone lands in the mid band", sine(1500, 0.5, frames), sine(1500, 0.5, frames),
         [](const AudioMetrics& m) {
             EXPECT_NEAR(m.midBandDb, m.blockRmsDb, 0.5);
             EXPECT_LT(m.lowBandDb, m.midBandDb - 10);
             EXPECT_LT(m.highBandDb, m.midBandDb - 10);
         }},
        {"9 kHz tone lands in the high band", sine(9000, 0.5, frames), sine(9000, 0.5, frames),
         [](const AudioMetrics& m) {
             EXPECT_NEAR(m.highBandDb, m.blockRmsDb, 0.3);
             EXPECT_LT(m.midBandDb, m.highBandDb - 6);
             EXPECT_LT(m.lowBandDb, m.highBandDb - 40);
         }},
    };
    // Each case gets a fresh analyser, and SCOPED_TRACE names the case in any failure.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto a = prepared();
        feedStereo(*a, tc.left, tc.right);
        tc.check(a->snapshot());
    }
}

TEST(AudioAnalyzer, AnalysesStereoInChunksOf512AndAMonoBlockWhole)
{
    // Loud first half, quiet second half: the last chunk's level tells the chunking.
    std::vector<float> block = constant(0.5f, 1024);
    // The first 512 frames are at 0.5 and the last 512 at 0.05.
    std::fill(block.begin() + 512, block.end(), 0.05f);
    // The mean square over the whole block is (0.25 + 0.0025) / 2; its square root is 0.3553,
    // which is about -8.99 dB.
    const double wholeDb = 20 * std::log10(std::sqrt((0.25 + 0.0025) / 2));

    auto stereo = prepared();
    feedStereo(*stereo, block, block);
    // The reading is 20*log10(0.05) = -26.02 dB, the level of the second 512 frames alone. This
    // shows that a 1024-frame stereo block is analysed as two chunks, with only the last one
    // reported.
    EXPECT_NEAR(stereo->snapshot().blockRmsDb, 20 * std::log10(0.05), 1e-3);

    // Mono input is measured over the whole call, whether it is 1024 or 2048 frames. The
    // 2048-frame case repeats the pattern, so it reads the same -8.99 dB.
    for (int frames : {1024, 2048}) {
        std::vector<float> mono = block;
        if (frames == 2048)
            mono.insert(mono.end(), block.begin(), block.end());
        auto a = prepared();
        float* planes[1] = {mono.data()};
        a->feed(planes, 1, frames);
        EXPECT_NEAR(a->snapshot().blockRmsDb, wholeDb, 1e-3) << frames;
    }
}

TEST(AudioAnalyzer, PeakFallsBackByOneNeperPerOneAndAHalfSeconds)
{
    auto a = prepared();
    // Ten blocks of 480 frames at 1.0 set the peak to 0 dB.
    feedStereo(*a, constant(1.0f, 4800), constant(1.0f, 4800), 480);
    ASSERT_NEAR(a->snapshot().peakDb, 0.0, 1e-4);
    for (int seconds : {1, 2}) {
        const int silence = static_cast<int>(1.5 * kRate); // 72000 frames, 150 blocks of 480
        feedStereo(*a, constant(0, silence), constant(0, silence), 480);
        // One neper is 8.686 dB. After 1.5 s of silence the peak has fallen 8.686 dB, and after 3
        // s it has fallen 17.37 dB, which is an exponential decay with a 1.5 s time constant.
        EXPECT_NEAR(a->snapshot().peakDb, -8.686 * seconds, 0.05) << seconds << " time constants";
    }
    // The block RMS drops to its floor at once; only the peak decays slowly.
    EXPECT_EQ(a->snapshot().blockRmsDb, -96.0f) << "the level itself does not hold";
}

TEST(AudioAnalyzer, NoiseFloorIsTheQuietestOfTheLast300ChunksRefreshedEvery30)
{
    auto a = prepared();
    // One stereo block of 512 frames is one chunk; a constant c reads 20*log10(c).
    auto feedChunk = [&](float c) { feedStereo(*a, constant(c, 512), constant(c, 512)); };
    // Chunk 100 reads -60 dB, and every other chunk here reads -40 dB.
    for (int k = 0; k < 300; ++k) {
        feedChunk(k == 100 ? 0.001f : 0.01f); // -60 dB once, otherwise -40 dB
        // After 299 chunks the last refresh still included history slots that were never written,
        // and those slots read -96 dB.
        if (k == 298) {
            EXPECT_EQ(a->snapshot().noiseFloorDb, -96.0f) << "unwritten history still reads the floor";
        }
    }
    // The refresh after the 300th chunk sees a full history, and its minimum is chunk 100.
    EXPECT_NEAR(a->snapshot().noiseFloorDb, -60.0, 1e-3);
    for (int k = 300; k < 419; ++k)
        feedChunk(0.1f); // -20 dB
    // The refresh after 390 chunks covered chunks 90..389, which still held chunk 100, so the
    // floor stays at -60 dB.
    EXPECT_NEAR(a->snapshot().noiseFloorDb, -60.0, 1e-3) << "the quiet chunk left the history, but no refresh yet";
    feedChunk(0.1f); // the 420th chunk refreshes over chunks 120..419
    // Chunks 120..299 at -40 dB are now the quietest in the window.
    EXPECT_NEAR(a->snapshot().noiseFloorDb, -40.0, 1e-3);
}

TEST(AudioAnalyzer, SpectrumPeaksInTheBandHoldingTheTone)
{
    // A 1024-point analysis at 48 kHz gives 46.875 Hz per bin.
    const double binHz = kRate / 1024;
    // These bins put tones at 187.5, 984.4, 3984.4, 12000 and 18750 Hz.
    for (int bin : {4, 21, 85, 256, 400}) {
        const double hz = bin * binHz; // on a bin centre: the windowed peak is half the amplitude
        auto a = prepared();
        feedStereo(*a, sine(hz, 0.5, 8192), sine(hz, 0.5, 8192));
        const AudioMetrics m = a->snapshot();
        int peakBand = 0;
        // Finds the loudest band; on ties the lower band wins.
        for (int b = 1; b < Kelvora::kSpectrumBands; ++b)
            if (m.spectrumDb[static_cast<size_t>(b)] > m.spectrumDb[static_cast<size_t>(peakBand)])
                peakBand = b;
        // The band edges as the display uses them: 64 log bands from 20 Hz to Nyquist.
        const double B = (kRate / 2) / 20;
        // B is 1200, so band b spans 20*1200^(b/64) Hz to 20*1200^((b+1)/64) Hz.
        const double lo = 20 * std::pow(B, peakBand / 64.0), hi = 20 * std::pow(B, (peakBand + 1) / 64.0);
        // The peak band, turned into bins and limited to bins 1..512, must contain the tone's bin.
        EXPECT_LE(std::max(1, static_cast<int>(lo / binHz)), bin) << hz << " Hz peaked in band " << peakBand;
        EXPECT_GE(std::min(512, static_cast<int>(hi / binHz)), bin) << hz << " Hz peaked in band " << peakBand;
        // Amplitude 0.5, halved by the window, gives 20*log10(0.25) = -12.04 dB.
        EXPECT_NEAR(m.spectrumDb[static_cast<size_t>(peakBand)], 20 * std::log10(0.25), 0.1) << hz;
        for (int b = 0; b < Kelvora::kSpectrumBands; ++b) {
            const double bandLo = 20 * std::pow(B, b / 64.0), bandHi = 20 * std::pow(B, (b + 1) / 64.0);
            // Every band that lies wholly more than an octave below or above the tone must stay
            // under -60 dB.
            if (bandHi < hz / 2 || bandLo > hz * 2) {
                EXPECT_LT(m.spectrumDb[static_cast<size_t>(b)], -60.0f) << hz << " Hz leaked into band " << b;
            }
        }
    }
}

TEST(AudioAnalyzer, LowestSpectrumBandsAreEmptyAtCommonRates)
{
    for (double rate : {44100.0, 48000.0}) {
        auto a = prepared(rate);
        // Different seeds make the planes uncorrelated, so their mean neither cancels nor doubles.
        feedStereo(*a, whiteNoise(0.5, 8192, 7), whiteNoise(0.5, 8192, 8));
        const AudioMetrics m = a->snapshot();
        for (int b = 0; b < Kelvora::kSpectrumBands; ++b) {
            // Bands 0..6 must get no bin at either rate and read exactly -96 dB. White noise must
            // lift every higher band above -60 dB.
            if (b <= 6)
                EXPECT_EQ(m.spectrumDb[static_cast<size_t>(b)], -96.0f) << rate << " band " << b;
            else
                EXPECT_GT(m.spectrumDb[static_cast<size_t>(b)], -60.0f) << rate << " band " << b;
        }
    }
}

// Syllables: bursts of a voiced tone (150 Hz and harmonics) and a little breath noise,
// 80 to 350 ms long, at levels from -40 to -6 dBFS, with pauses of 30 to 400 ms.
std::vector<float> speechLike(int frames, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<float> v(static_cast<size_t>(frames), 0.0f);
    int at = 0;
    while (at < frames) {
        // Each burst lasts 0.08 to 0.35 s, which is 3840 to 16800 frames.
        const int burst = static_cast<int>((0.08 + 0.27 * u(rng)) * kRate);
        // The burst gain is a random level between -40 and -6 dB, turned into a linear gain.
        const double gain = std::pow(10.0, (-40.0 + 34.0 * u(rng)) / 20.0);
        for (int i = 0; i < burst && at + i < frames; ++i) {
            const double t = (at + i) / kRate;
            // A half-sine envelope makes each burst rise from zero and return to zero.
            const double envelope = std::sin(kPi * i / burst);
            double x = 0.0;
            // Harmonics 1 to 6 of 150 Hz, each at amplitude 1/h.
            for (int h = 1; h <= 6; ++h)
                x += std::sin(2.0 * kPi * 150.0 * h * t) / h;
            // Uniform noise in ±0.1 is added before the gain and envelope are applied.
            x += 0.1 * (2.0 * u(rng) - 1.0);
            v[static_cast<size_t>(at + i)] = static_cast<float>(gain * envelope * x);
        }
        // The pause after each burst lasts 30 to 400 ms.
        at += burst + static_cast<int>((0.03 + 0.37 * u(rng)) * kRate);
    }
    return v;
}

// Steps of 0.7 s through loud, quiet and silent levels of a 1 kHz tone.
std::vector<float> stepped(int frames)
{
    // A level of -96 means the step is silent (gain 0) rather than -96 dB.
    const double levelsDb[] = {-10, -40, -96, -3, -25, -96, -60, -15};
    std::vector<float> v = sine(1000, 1.0, frames);
    // Each step is 33600 frames. The eight levels repeat every 5.6 s, so 8 s of audio runs through
    // them once and then 2.4 s more.
    const int step = static_cast<int>(0.7 * kRate);
    for (int i = 0; i < frames; ++i) {
        const double db = levelsDb[(i / step) % 8];
        v[static_cast<size_t>(i)] *= db <= -96 ? 0.0f : static_cast<float>(std::pow(10.0, db / 20.0));
    }
    return v;
}

// Limits a reference value to -70..4 LUFS, the range the comparisons expect the analyser to show.
float clampedLufs(double lufs) { return static_cast<float>(std::min(std::max(lufs, -70.0), 4.0)); }

TEST(AudioAnalyzer, ShortTermLoudnessIsTheLibrarysAnswerAtTheLast100msBoundary)
{
    // A reference is fed what the analyser hears (the mean of the two planes, in chunks
    // of at most 512 frames) and asks the library for the short-term loudness after every
    // chunk and at every 100 ms of audio. After each block the analyser must show the
    // answer at the last 100 ms boundary: never older than 100 ms of audio, the refresh
    // rate EBU Tech 3341 sets for a short-term meter. It builds that value from the
    // library's 100 ms block energies rather than the library's one sum over 3 s, so the
    // two agree to rounding: 1e-5 LU allows the float it is published as (2^-17 LU near
    // -70 LUFS) and nothing a reader could see. Between boundaries the value may differ
    // from the per-chunk answer by however much the loudness moved; the largest such
    // difference is printed for each case.
    const int frames = static_cast<int>(8 * kRate);
    // 4800 frames are 100 ms at 48 kHz.
    const int interval = static_cast<int>(kRate / 10);
    struct Case {
        const char* name;
        std::vector<float> left, right;
    };
    const std::vector<Case> cases{
        {"speech-like", speechLike(frames, 3), speechLike(frames, 4)},
        {"stepped", stepped(frames), stepped(frames)},
        {"silent", constant(0, frames), constant(0, frames)},
    };
    for (const auto& tc : cases) {
        for (int block : {480, 1024}) {
            SCOPED_TRACE(std::string(tc.name) + ", blocks of " + std::to_string(block));
            auto a = prepared();
            // A mono reference in short-term mode; it is fed the same mean signal the analyser
            // hears.
            ebur128_state* ref = ebur128_init(1, 48000, EBUR128_MODE_S);
            ASSERT_NE(ref, nullptr);
            // A failed query, NaN or anything below -70 (for example -inf on silence) is reported
            // as -70.
            const auto ask = [&] {
                double lufs = -70.0;
                if (ebur128_loudness_shortterm(ref, &lufs) != EBUR128_SUCCESS || !(lufs >= -70.0))
                    lufs = -70.0;
                return lufs;
            };
            // Counts the frames fed to the reference, so boundaries fall at every multiple of
            // 4800.
            int64_t heard = 0;
            double atBoundary = -70.0, atChunk = -70.0;
            double largestLag = 0.0, largestSettledLag = 0.0, largestRounding = 0.0;
            int refreshes = 0;
            float last = -70.0f;
            std::vector<float> mono(512);
            for (int at = 0; at < frames; at += block) {
                const int n = std::min(block, frames - at);
                // Splits each block into chunks of at most 512 frames, the way the analyser does:
                // 1024 becomes 512 + 512, and 480 stays one chunk.
                for (int c = 0; c < n; c += 512) {
                    const int m = std::min(512, n - c);
                    for (int i = 0; i < m; ++i)
                        mono[static_cast<size_t>(i)] = (tc.left[static_cast<size_t>(at + c + i)] +
                                                        tc.right[static_cast<size_t>(at + c + i)]) * 0.5f;
                    // Feeds the chunk in pieces that end on 100 ms boundaries, so the boundary
                    // answer is taken at exactly 4800*k frames. For example, with heard at 4700
                    // and a 480-frame chunk, 100 frames reach 4800 and a query is made, then the
                    // other 380 frames follow.
                    for (int i = 0; i < m;) {
                        const int piece = std::min<int>(m - i, interval - static_cast<int>(heard % interval));
                        ebur128_add_frames_float(ref, mono.data() + i, static_cast<size_t>(piece));
                        heard += piece;
                        i += piece;
                        if (heard % interval == 0)
                            atBoundary = ask();
                    }
                    // This answer is taken after every chunk. It is only used to measure how far
                    // the shown value lags behind, and is never asserted.
                    atChunk = ask();
                }
                // feed takes non-const pointers; the analyser receives the whole block, which it
                // chunks itself.
                float* planes[2] = {const_cast<float*>(tc.left.data()) + at, const_cast<float*>(tc.right.data()) + at};
                a->feed(planes, 2, n);

                const float shown = a->snapshot().shortTermLufs;
                // The shown value must equal the answer at the last boundary to within 1e-5 LU.
                const double rounding = std::fabs(double(shown) - clampedLufs(atBoundary));
                largestRounding = std::max(largestRounding, rounding);
                ASSERT_LE(rounding, 1e-5) << "at " << heard << " samples the analyser shows " << shown
                                          << " LUFS; the library's answer at the last 100 ms was "
                                          << atBoundary;
                const double lag = std::fabs(double(shown) - clampedLufs(atChunk));
                largestLag = std::max(largestLag, lag);
                // Lag is also tracked separately once the 3 s window has filled, which is 144000
                // frames.
                if (heard > 3 * kRate)
                    largestSettledLag = std::max(largestSettledLag, lag);
                // Counts how often the shown value changes from one block to the next.
                refreshes += shown != last;
                last = shown;
            }
            ebur128_destroy(&ref);
            if (std::string(tc.name) != "silent") {
                // Over 8 s there are 80 boundaries; more than half of them must change the shown
                // value.
                EXPECT_GT(refreshes, 8 * 10 / 2) << "the value follows the signal";
            }
            std::printf("[ loudness ] %s, blocks of %d: largest difference from a query per chunk %.3f LU"
                        " (%.3f LU once 3 s are heard); from the answer at the last 100 ms %.2g LU\n",
                        tc.name, block, largestLag, largestSettledLag, largestRounding);
        }
    }
}

TEST(AudioAnalyzer, MeasuresFinitelyAgainOneBlockAfterBadAudio)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN, both infinities, and a finite value near the float maximum.
    for (float bad : {nan, inf, -inf, 3.4e38f}) {
        auto a = prepared();
        auto ref = prepared();
        // One second of a -20 dBFS tone puts the analyser into a settled state first.
        std::vector<float> tone = sine(1000, 0.1, 48000);
        feedStereo(*a, tone, tone);
        std::vector<float> broken = constant(bad, 1024);
        // Only the left plane carries the bad value; the right plane stays a normal level.
        feedStereo(*a, broken, constant(0.1f, 1024));
        EXPECT_TRUE(a->snapshot().clipped) << bad << ": bad samples show as clipping";
        // One clean block later, every metric must be finite again.
        feedStereo(*a, sine(1000, 0.1, 1024), sine(1000, 0.1, 1024));
        EXPECT_TRUE(allFiniteMetrics(a->snapshot())) << bad;

        // The band filters carry no trace of it a few blocks later.
        feedStereo(*a, tone, tone);
        // The reference hears two seconds of tone in total, roughly what the first analyser has
        // heard. Its band levels must agree within 0.01 dB.
        feedStereo(*ref, tone, tone);
        feedStereo(*ref, tone, tone);
        EXPECT_NEAR(a->snapshot().lowBandDb, ref->snapshot().lowBandDb, 0.01) << bad;
        EXPECT_NEAR(a->snapshot().midBandDb, ref->snapshot().midBandDb, 0.01) << bad;
        EXPECT_NEAR(a->snapshot().highBandDb, ref->snapshot().highBandDb, 0.01) << bad;
        // Loudness forgets it once the 3 s window has passed.
        for (int s = 0; s < 3; ++s)
            feedStereo(*a, tone, tone);
        // Three more seconds push the bad block out of the window, and the -20 dBFS tone reads -23
        // LUFS, as in the table above.
        EXPECT_NEAR(a->snapshot().shortTermLufs, -23.0, 0.3) << bad;
    }
}

TEST(AudioAnalyzer, FeedAllocatesNothingAndTakesNoLockAndLoudnessMemoryStaysConstant)
{
    auto a = prepared();
    std::vector<float> left = whiteNoise(0.3, 1024, 9), right = whiteNoise(0.3, 1024, 10);
    float* planes[2] = {left.data(), right.data()};
    // One feed happens before the guard exists, so any setup on the first call is not counted.
    a->feed(planes, 2, 1024);

    // From here on, the guard's allocations() and locks() report what happens on this thread.
    RealtimeGuard guard;
#ifdef KELVORA_COUNT_C_ALLOCS
    // C allocations are counted too, since they do not go through operator new.
    tWatchC = true;
#endif
    // A minute of audio: an integrated-loudness block list would grow every 100 ms.
    for (int i = 0; i < 60 * 48000 / 1024; ++i) {
        // The loop runs 2812 iterations of 1024 stereo frames, about 60 s, and adds a 480-frame
        // mono call each time to exercise the single-plane path.
        a->feed(planes, 2, 1024);
        a->feed(planes, 1, 480);
    }
#ifdef KELVORA_COUNT_C_ALLOCS
    tWatchC = false;
    EXPECT_EQ(tCAllocs, 0u) << "the loudness library allocated on the audio thread";
#endif
    EXPECT_EQ(guard.allocations(), 0u);
    EXPECT_EQ(guard.locks(), 0u);
}

TEST(AudioAnalyzer, EmptyOrMissingInputChangesNothing)
{
    auto a = prepared();
    feedStereo(*a, sine(1000, 0.5, 2048), sine(1000, 0.5, 2048));
    const AudioMetrics before = a->snapshot();
    std::vector<float> x(16, 1.0f);
    float* planes[2] = {x.data(), x.data()};
    // Three degenerate calls: zero frames, zero planes and a null plane array. None of them may
    // change what snapshot reports.
    a->feed(planes, 2, 0);
    a->feed(planes, 0, 16);
    a->feed(nullptr, 2, 16);
    const AudioMetrics after = a->snapshot();
    EXPECT_EQ(before.blockRmsDb, after.blockRmsDb);
    EXPECT_EQ(before.peakDb, after.peakDb);
    EXPECT_EQ(before.spectrumDb, after.spectrumDb);
}

} // namespace
