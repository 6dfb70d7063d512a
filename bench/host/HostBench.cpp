// What the filter costs in the real host, beside OBS Studio's own audio filters, in one
// run: libobs started in this process at 48 kHz stereo loads the built module file and
// OBS's obs-filters module, every configuration gets its own audio input with its filters
// on it, and the same speech-like signal goes through each in 10 ms blocks. The cost is
// the calling thread's CPU time around obs_source_output_audio, where libobs runs an
// input's audio filters; the bare input's own cost (the host's copy and buffering) is
// taken off every other row.
//
// Usage: kelvora_host_bench [--quick] [--rounds N] [--blocks N] [--module FILE]
//          [--data DIR] [--obs-filters FILE] [--obs-filters-data DIR]
// Run under xvfb-run -a (libobs needs an X display) and pinned to one core
// (taskset -c N) for steady figures.

#include "BenchCommon.h"
#include "HostTestSupport.h"

#include "settings/PublishedState.h"

#include <obs.h>
#include <util/platform.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace KelvoraHost;

constexpr uint32_t kRate = 48000;
constexpr int kChannels = 2;
constexpr int kBlock = 480; // 10 ms at 48 kHz, the block OBS hands a filter at this rate
constexpr double kBlockMicros = 1e6 * kBlock / kRate;

struct Options {
    int rounds = 21;
    int blocksPerRound = 200;
    int warmupBlocks = 300;
    std::string module = KELVORA_MODULE_FILE;
    std::string moduleData = KELVORA_MODULE_DATA;
    std::string obsFilters = KELVORA_OBS_FILTERS_FILE;
    std::string obsFiltersData = KELVORA_OBS_FILTERS_DATA;
};

bool parseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--quick") {
            o.rounds = 3;
            o.blocksPerRound = 20;
            o.warmupBlocks = 50;
        } else if (a == "--rounds" && hasValue) {
            o.rounds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--blocks" && hasValue) {
            o.blocksPerRound = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--module" && hasValue) {
            o.module = argv[++i];
        } else if (a == "--data" && hasValue) {
            o.moduleData = argv[++i];
        } else if (a == "--obs-filters" && hasValue) {
            o.obsFilters = argv[++i];
        } else if (a == "--obs-filters-data" && hasValue) {
            o.obsFiltersData = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: %s [--quick] [--rounds N] [--blocks N] [--module FILE] [--data DIR]\n"
                         "          [--obs-filters FILE] [--obs-filters-data DIR]\n",
                         argv[0]);
            return false;
        }
    }
    return true;
}

// Eight seconds of a voice talking over a quiet room: syllables of a harmonic voice with
// a wandering pitch, short fricative bursts, pauses between phrases and a noise floor,
// so that gates open and close, compressors and limiters act, and noise suppressors have
// both speech and noise to tell apart. The two channels differ a little.
std::vector<std::vector<float>> speechLikePlanes()
{
    const int frames = 8 * static_cast<int>(kRate);
    std::vector<float> envelope(static_cast<size_t>(frames), 0.0f);
    std::vector<float> hiss(static_cast<size_t>(frames), 0.0f);
    std::mt19937 rng(29);
    std::uniform_int_distribution<int> syllableMs(150, 320);
    std::uniform_int_distribution<int> gapMs(40, 180);
    std::uniform_real_distribution<float> loudness(0.5f, 1.0f);
    std::uniform_int_distribution<int> phraseLength(4, 9);
    int at = static_cast<int>(kRate) / 5;
    int left = phraseLength(rng);
    while (at < frames) {
        const int length = syllableMs(rng) * static_cast<int>(kRate) / 1000;
        const float peak = loudness(rng);
        for (int i = 0; i < length && at + i < frames; ++i) {
            const double x = static_cast<double>(i) / length;
            envelope[static_cast<size_t>(at + i)] = peak * static_cast<float>(std::sin(KelvoraTest::kPi * x));
            // A consonant at the start of some syllables.
            if (length % 3 == 0 && x < 0.15)
                hiss[static_cast<size_t>(at + i)] = 0.12f * static_cast<float>(std::sin(KelvoraTest::kPi * x / 0.15));
        }
        at += length + gapMs(rng) * static_cast<int>(kRate) / 1000;
        if (--left == 0) {
            at += static_cast<int>(kRate) * 6 / 10;
            left = phraseLength(rng);
        }
    }

    std::vector<std::vector<float>> planes;
    for (int ch = 0; ch < kChannels; ++ch) {
        const auto noise = KelvoraTest::whiteNoise(1.0, frames, static_cast<uint32_t>(ch + 3));
        const auto floorNoise = KelvoraTest::whiteNoise(0.003, frames, static_cast<uint32_t>(ch + 11));
        std::vector<float> v(static_cast<size_t>(frames));
        double phase = 0.0;
        for (int i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double f0 = 150.0 + 30.0 * std::sin(2.0 * KelvoraTest::kPi * 0.7 * t)
                              + 12.0 * std::sin(2.0 * KelvoraTest::kPi * 3.1 * t);
            phase += 2.0 * KelvoraTest::kPi * f0 / kRate;
            double voice = 0.0;
            for (int h = 1; h <= 16; ++h)
                voice += std::sin(h * phase + ch * 0.2 * h) / h;
            const size_t s = static_cast<size_t>(i);
            v[s] = static_cast<float>(0.3 * envelope[s] * voice) + hiss[s] * noise[s] + floorNoise[s];
        }
        planes.push_back(std::move(v));
    }
    return planes;
}

// One filter on a configuration's input: its type and its settings as the host's JSON.
struct FilterSpec {
    std::string id;
    std::string settingsJson;
};

// One row of the table: an input of its own with its filters, and what each round cost.
struct Configuration {
    std::string name;
    std::vector<FilterSpec> filters;
    SourcePtr input;
    std::vector<SourcePtr> filterSources;
    uint64_t timestamp = 0;
    std::vector<double> roundMicros; // CPU time per block, mean of each round
    double changeDb = 0.0;           // differenceDb after the warm-up
    std::string missing;             // a filter type the host does not have
    bool ok() const { return input && missing.empty(); }
};

bool filterTypeExists(const std::string& id)
{
    const char* each = nullptr;
    for (size_t i = 0; obs_enum_filter_types(i, &each); ++i)
        if (id == each)
            return true;
    return false;
}

void build(Configuration& c)
{
    for (const auto& f : c.filters) {
        if (!filterTypeExists(f.id)) {
            c.missing = f.id;
            return;
        }
    }
    c.input.reset(obs_source_create_private(kTestInputId, c.name.c_str(), nullptr));
    if (!c.input)
        return;
    for (const auto& f : c.filters) {
        DataPtr settings(obs_data_create_from_json(f.settingsJson.c_str()));
        SourcePtr filter(obs_source_create_private(f.id.c_str(), f.id.c_str(), settings.get()));
        if (!filter) {
            c.missing = f.id;
            return;
        }
        obs_source_filter_add(c.input.get(), filter.get());
        c.filterSources.push_back(std::move(filter));
    }
    c.timestamp = os_gettime_ns();
}

void tearDown(Configuration& c)
{
    for (auto& f : c.filterSources)
        if (c.input)
            obs_source_filter_remove(c.input.get(), f.get());
    c.filterSources.clear();
    c.input.reset();
}

// Pushes blocks [first, first + count) of the looping signal into the configuration's
// input and returns the calling thread's CPU time in microseconds.
double push(Configuration& c, const std::vector<std::vector<float>>& planes, size_t first, int count)
{
    const size_t blocksInSignal = planes[0].size() / kBlock;
    timespec start{};
    timespec end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    for (int b = 0; b < count; ++b) {
        const size_t at = ((first + static_cast<size_t>(b)) % blocksInSignal) * kBlock;
        obs_source_audio block{};
        for (int ch = 0; ch < kChannels; ++ch)
            block.data[ch] = reinterpret_cast<const uint8_t*>(planes[static_cast<size_t>(ch)].data() + at);
        block.frames = kBlock;
        block.speakers = SPEAKERS_STEREO;
        block.format = AUDIO_FORMAT_FLOAT_PLANAR;
        block.samples_per_sec = kRate;
        block.timestamp = c.timestamp;
        c.timestamp += audio_frames_to_ns(kRate, kBlock);
        obs_source_output_audio(c.input.get(), &block);
    }
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return 1e6 * static_cast<double>(end.tv_sec - start.tv_sec)
           + 1e-3 * static_cast<double>(end.tv_nsec - start.tv_nsec);
}

// What leaves the configuration's filters for the first second of the signal, beside
// what went in: the level of the difference relative to the input, in dB; -inf when the
// output is bit for bit the input.
double differenceDb(Configuration& c, const std::vector<std::vector<float>>& planes)
{
    constexpr int kBlocks = 100;
    Capture capture;
    capture.planes.resize(kChannels);
    obs_source_add_audio_capture_callback(c.input.get(), Capture::onAudio, &capture);
    push(c, planes, 0, kBlocks);
    obs_source_remove_audio_capture_callback(c.input.get(), Capture::onAudio, &capture);
    double in = 0.0;
    double diff = 0.0;
    for (size_t ch = 0; ch < kChannels; ++ch) {
        const auto& out = capture.planes[ch];
        const size_t n = std::min(out.size(), static_cast<size_t>(kBlocks * kBlock));
        for (size_t i = 0; i < n; ++i) {
            const double x = planes[ch][i];
            in += x * x;
            diff += (out[i] - x) * (out[i] - x);
        }
        if (n < static_cast<size_t>(kBlocks * kBlock))
            return std::nan(""); // the host passed back less than went in
    }
    return diff == 0.0 ? -INFINITY : 10.0 * std::log10(diff / in);
}

double quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    const double pos = q * static_cast<double>(v.size() - 1);
    const size_t lo = static_cast<size_t>(pos);
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

std::string zumariFullyOnSettings()
{
    Kelvora::PublishedState published;
    published.effectPreset = KelvoraBench::everySoundQualitySection(false);
    published.soundFxPreset = KelvoraBench::allFiveEffects();
    DataPtr settings(obs_data_create());
    obs_data_set_string(settings.get(), "last_published", Kelvora::publishedStateToJson(published).c_str());
    return obs_data_get_json(settings.get());
}

std::vector<Configuration> configurations()
{
    const std::string zumari = "kelvora_filter";
    // OBS's 3-band equaliser at flat gains might pass audio untouched; a gentle curve
    // keeps it filtering. Everything else runs at the defaults a user gets.
    const FilterSpec gate{"noise_gate_filter", "{}"};
    const FilterSpec eq{"basic_eq_filter", R"({"low": 2.0, "mid": -1.0, "high": 3.0})"};
    const FilterSpec compressor{"compressor_filter", "{}"};
    const FilterSpec limiter{"limiter_filter", "{}"};
    std::vector<Configuration> list;
    auto add = [&](std::string name, std::vector<FilterSpec> filters) {
        Configuration c;
        c.name = std::move(name);
        c.filters = std::move(filters);
        list.push_back(std::move(c));
    };
    add("bare input (host overhead)", {});
    add("Zumari idle (default presets)", {{zumari, "{}"}});
    add("Zumari fully on (both chains)", {{zumari, zumariFullyOnSettings()}});
    add("OBS gain", {{"gain_filter", R"({"db": 3.0})"}});
    add("OBS gate + 3-band EQ + compressor + limiter", {gate, eq, compressor, limiter});
    add("OBS compressor alone", {compressor});
    add("OBS noise suppression, Speex", {{"noise_suppress_filter_v2", R"({"method": "speex"})"}});
    add("OBS noise suppression, RNNoise", {{"noise_suppress_filter_v2", R"({"method": "rnnoise"})"}});
    return list;
}

constexpr size_t kBare = 0;
constexpr size_t kIdle = 1;
constexpr size_t kFullyOn = 2;
constexpr size_t kCompressor = 5;

int run(const Options& o)
{
    HostProcess host;
    if (!host.start(o.module.c_str(), o.moduleData.c_str())) {
        std::fprintf(stderr, "cannot start the host with the module %s: %s\n", o.module.c_str(),
                     host.skipReason.empty() ? "libobs did not start or did not load it" : host.skipReason.c_str());
        host.stop();
        return 2;
    }
    if (!resetAudio(kRate, SPEAKERS_STEREO)) {
        std::fprintf(stderr, "libobs refused 48 kHz stereo\n");
        host.stop();
        return 2;
    }
    obs_module_t* obsFilters = nullptr;
    const bool haveObsFilters = std::filesystem::exists(o.obsFilters)
                                && obs_open_module(&obsFilters, o.obsFilters.c_str(), o.obsFiltersData.c_str())
                                       == MODULE_SUCCESS
                                && obs_init_module(obsFilters);
    if (!haveObsFilters)
        std::printf("missing: OBS's own filters (%s) could not be loaded; install Debian's obs-studio and "
                    "obs-plugins packages, or pass --obs-filters. Their rows are skipped.\n",
                    o.obsFilters.c_str());

    auto list = configurations();
    for (auto& c : list) {
        build(c);
        if (!c.missing.empty() && haveObsFilters)
            std::printf("missing: filter type '%s' is not registered in this host; row \"%s\" is skipped.\n",
                        c.missing.c_str(), c.name.c_str());
    }
    if (!list[kBare].ok() || !list[kIdle].ok() || !list[kFullyOn].ok()) {
        std::fprintf(stderr, "the bare input or Zumari could not be made in the host\n");
        for (auto& c : list)
            tearDown(c);
        host.stop();
        return 1;
    }

    const auto planes = speechLikePlanes();
    for (auto& c : list)
        if (c.ok())
            push(c, planes, 0, o.warmupBlocks);

    for (auto& c : list)
        if (c.ok())
            c.changeDb = differenceDb(c, planes);
    const double idleChange = list[kIdle].changeDb;
    const double fullChange = list[kFullyOn].changeDb;

    // Each round runs every configuration over the same stretch of the signal, starting
    // one place further down the list each time, so no row always follows the same one.
    const size_t n = list.size();
    for (int r = 0; r < o.rounds; ++r) {
        const size_t first = static_cast<size_t>(r) * static_cast<size_t>(o.blocksPerRound);
        for (size_t k = 0; k < n; ++k) {
            auto& c = list[(k + static_cast<size_t>(r)) % n];
            if (c.ok())
                c.roundMicros.push_back(push(c, planes, first, o.blocksPerRound) / o.blocksPerRound);
        }
    }

    // The bare input's cost is taken off round by round, so that each difference shares
    // its round's conditions; the median and quartiles are of those differences.
    struct Result {
        double micros = 0.0;
        double spread = 0.0;
    };
    std::vector<Result> results(n);
    for (size_t i = 0; i < n; ++i) {
        if (!list[i].ok())
            continue;
        std::vector<double> net;
        for (int r = 0; r < o.rounds; ++r)
            net.push_back(list[i].roundMicros[static_cast<size_t>(r)]
                          - (i == kBare ? 0.0 : list[kBare].roundMicros[static_cast<size_t>(r)]));
        results[i] = {quantile(net, 0.5), quantile(net, 0.75) - quantile(net, 0.25)};
    }

    std::printf("Zumari in the real host: libobs %s, %u Hz stereo, %d-frame blocks (%.0f ms)\n",
                obs_get_version_string(), kRate, kBlock, kBlockMicros / 1000.0);
    std::printf("%d rounds x %d blocks per configuration, interleaved; CPU time of the pushing thread, "
                "median over rounds\n",
                o.rounds, o.blocksPerRound);
    std::printf("host overhead (bare input, subtracted below): %.1f us per block\n\n", results[kBare].micros);
    // "change" is the level of output minus input against the input's, in dB ("none": bit
    // for bit the input), to show that each configuration really works on the signal.
    std::printf("%-46s %10s %8s %10s %10s %9s\n", "configuration", "us/block", "IQR", "% of RT", "x idle", "change");
    const double idle = results[kIdle].micros;
    for (size_t i = 1; i < n; ++i) {
        const auto& c = list[i];
        if (!c.ok()) {
            std::printf("%-46s %10s   (missing: %s)\n", c.name.c_str(), "-",
                        c.missing.empty() ? "could not be made" : c.missing.c_str());
            continue;
        }
        const auto& r = results[i];
        char change[32];
        if (std::isinf(c.changeDb))
            std::snprintf(change, sizeof change, "none");
        else
            std::snprintf(change, sizeof change, "%+.1f dB", c.changeDb);
        std::printf("%-46s %10.1f %8.1f %9.2f%% %10.2f %9s\n", c.name.c_str(), r.micros, r.spread,
                    100.0 * r.micros / kBlockMicros, idle > 0.0 ? r.micros / idle : NAN, change);
    }
    std::printf("\n");

    std::printf("check: Zumari idle passes the audio unchanged: %s\n",
                std::isinf(idleChange) ? "yes (bit for bit)"
                : std::isnan(idleChange) ? "NOT KNOWN (the host passed back less than went in)"
                                         : "NO");
    const bool fullyOnChanges = std::isfinite(fullChange);
    if (fullyOnChanges)
        std::printf("check: Zumari fully on changes the audio: yes (output minus input at %+.1f dB of the input)\n",
                    fullChange);
    else if (std::isnan(fullChange))
        std::printf("check: Zumari fully on changes the audio: NOT KNOWN (the host passed back less than went in)\n");
    else
        std::printf("check: Zumari fully on changes the audio: NO (its stored settings did not take)\n");
    if (list[kCompressor].ok())
        std::printf("target: Zumari idle (%.1f us) below OBS compressor alone (%.1f us): %s\n", idle,
                    results[kCompressor].micros, idle < results[kCompressor].micros ? "met" : "NOT met");
    else
        std::printf("target: not judged, OBS compressor missing\n");

    for (auto& c : list)
        tearDown(c);
    obs_wait_for_destroy_queue();
    host.stop();
    return fullyOnChanges ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options))
        return 2;
    try {
        return run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvora_host_bench: %s\n", e.what());
        return 1;
    }
}
