#include "audio/AudioAnalyzer.h"

#include "audio/BiquadDesign.h"
#include "audio/Db.h"
#include "audio/SampleGuard.h"
#include "audio/SpectrumBands.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

namespace Kelvora {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kClipMagnitude = 0.999f;
constexpr float kMaxLufs = 4.0f;
// Samples beyond +60 dBFS are no audio; bounding them keeps every float state finite.
constexpr float kMaxSample = 1000.0f;

// Short-term (and with it momentary) only: nothing reads an integrated loudness, and its
// mode would sum a 400 ms gating block every 100 ms on the audio thread for nothing.
constexpr int kLoudnessMode = EBUR128_MODE_S;

// Makes one sample safe to analyse; reports whether it was not.
inline bool sanitize(float& x) noexcept
{
    const float bounded = boundedSample(x, kMaxSample);
    const bool unsafe = !(bounded == x);
    x = bounded;
    return unsafe;
}

} // namespace

AudioAnalyzer::AudioAnalyzer()
{
    history_.fill(kFloorDb);
    for (auto& b : spectrumDb_)
        b.store(kFloorDb, std::memory_order_relaxed);
}

AudioAnalyzer::~AudioAnalyzer()
{
    if (loudness_)
        ebur128_destroy(&loudness_);
}

void AudioAnalyzer::prepare(double sampleRate)
{
    sampleRate_ = (std::isfinite(sampleRate) && sampleRate > 0.0) ? sampleRate : 48000.0;
    peakDecay_ = static_cast<float>(std::exp(-1.0 / (1.5 * sampleRate_)));

    designLowPass(lowBand_, 500.0, 0.707, sampleRate_);
    designHighPass(highBand_, 4000.0, sampleRate_);
    lowBand_.clearState();
    highBand_.clearState();

    if (loudness_)
        ebur128_destroy(&loudness_);
    // A failed init leaves loudness at -70; every other measurement still runs.
    loudness_ = ebur128_init(1, static_cast<unsigned long>(std::lround(sampleRate_)), kLoudnessMode);
    // The library's 100 ms block is (rate + 5) / 10 samples and its 3 s window thirty of
    // them; a 100 ms query covers rate / 10. They agree at every rate divisible by 10; at
    // any other the full short-term query stands in for the sum of blocks.
    const long rate = std::lround(sampleRate_);
    loudnessBlock_ = static_cast<int>(std::max(1L, (rate + 5) / 10));
    loudnessByBlocks_ = rate % 10 == 0;
    loudnessFill_ = loudnessBlockIndex_ = 0;
    loudnessDue_ = false;
    loudnessBlockEnergy_.fill(0.0);

    peakHold_ = 0.0f;
    history_.fill(kFloorDb);
    historyIndex_ = chunkCounter_ = 0;
    noiseFloorDb_ = kFloorDb;

    blockRmsDb_.store(kFloorDb);
    peakDb_.store(kFloorDb);
    noiseFloorDbOut_.store(kFloorDb);
    lowBandDb_.store(kFloorDb);
    midBandDb_.store(kFloorDb);
    highBandDb_.store(kFloorDb);
    clipped_.store(false);
    shortTermLufs_.store(kFloorLufs);
    for (auto& b : spectrumDb_)
        b.store(kFloorDb);

    for (int k = 0; k < kFftSize; ++k)
        window_[static_cast<size_t>(k)] = static_cast<float>(0.5 * (1.0 - std::cos(2.0 * kPi * k / (kFftSize - 1))));
    fft_.init();

    // 64 logarithmic bands from 20 Hz to half the sample rate, as FFT bin ranges.
    const float binWidth = static_cast<float>(sampleRate_ / kFftSize);
    for (int b = 0; b < kSpectrumBands; ++b) {
        const double lo = spectrumBandEdgeHz(b, sampleRate_);
        const double hi = spectrumBandEdgeHz(b + 1, sampleRate_);
        bandFirst_[static_cast<size_t>(b)] = std::max(1, static_cast<int>(lo / binWidth));
        bandLast_[static_cast<size_t>(b)] = std::min(kFftSize / 2, static_cast<int>(hi / binWidth));
    }

    ring_.fill(0.0f);
    ringWrite_ = newSamples_ = 0;
    re_.fill(0.0f);
    im_.fill(0.0f);
}

void AudioAnalyzer::feed(float* const* planes, int planeCount, int frames) noexcept
{
    if (!planes || planeCount <= 0 || !planes[0] || frames <= 0)
        return;

    if (planeCount == 1 || !planes[1]) {
        // A mono block is one chunk whatever its length; it is read in pieces of the
        // work buffer's size.
        Chunk chunk;
        for (int at = 0; at < frames; at += kChunkFrames) {
            const int n = std::min(kChunkFrames, frames - at);
            std::copy(planes[0] + at, planes[0] + at + n, work_.begin());
            analysePiece(chunk, n);
        }
        finishChunk(chunk);
        return;
    }

    for (int at = 0; at < frames; at += kChunkFrames) {
        const int n = std::min(kChunkFrames, frames - at);
        const float* l = planes[0] + at;
        const float* r = planes[1] + at;
        for (int i = 0; i < n; ++i)
            work_[static_cast<size_t>(i)] = (l[i] + r[i]) * 0.5f;
        Chunk chunk;
        analysePiece(chunk, n);
        finishChunk(chunk);
    }
}

void AudioAnalyzer::analysePiece(Chunk& chunk, int n) noexcept
{
    float* x = work_.data();
    double sum = 0.0, low = 0.0, high = 0.0;
    float maxMag = chunk.maxMagnitude;
    bool clipped = chunk.clipped;
    for (int i = 0; i < n; ++i) {
        clipped |= sanitize(x[i]);
        const float s = x[i];
        const float mag = std::fabs(s);
        sum += static_cast<double>(s) * s;
        maxMag = std::max(maxMag, mag);
        clipped |= mag >= kClipMagnitude;
        const float lo = lowBand_.processSample(s);
        const float hi = highBand_.processSample(s);
        low += static_cast<double>(lo) * lo;
        high += static_cast<double>(hi) * hi;
    }
    lowBand_.clearIfNonFinite();
    highBand_.clearIfNonFinite();
    chunk.frames += n;
    chunk.sumSquares += sum;
    chunk.lowSquares += low;
    chunk.highSquares += high;
    chunk.maxMagnitude = maxMag;
    chunk.clipped = clipped;

    if (loudness_)
        addLoudness(x, n);

    for (int i = 0; i < n; ++i) {
        ring_[static_cast<size_t>(ringWrite_)] = x[i];
        ringWrite_ = (ringWrite_ + 1) & (kFftSize - 1);
    }
}

void AudioAnalyzer::finishChunk(const Chunk& chunk) noexcept
{
    const int n = chunk.frames;
    if (n <= 0)
        return;
    const double meanSquare = chunk.sumSquares / n;
    const double rms = std::sqrt(meanSquare);

    peakHold_ *= std::pow(peakDecay_, static_cast<float>(n));
    if (chunk.maxMagnitude > peakHold_)
        peakHold_ = chunk.maxMagnitude;

    const double lowMs = chunk.lowSquares / n;
    const double highMs = chunk.highSquares / n;
    const double midMs = meanSquare - lowMs - highMs;
    const double mid = midMs > 0.0 ? std::sqrt(midMs) : 0.0;

    const float levelDb = linearToDb(rms);
    history_[static_cast<size_t>(historyIndex_)] = levelDb;
    historyIndex_ = (historyIndex_ + 1) % kHistoryChunks;
    ++chunkCounter_;
    if (chunkCounter_ % kFloorRefreshChunks == 0) {
        noiseFloorDb_ = *std::min_element(history_.begin(), history_.end());
        // The counter only needs its phase against the refresh interval.
        chunkCounter_ %= kFloorRefreshChunks * kHistoryChunks;
    }

    blockRmsDb_.store(levelDb, std::memory_order_relaxed);
    peakDb_.store(linearToDb(peakHold_), std::memory_order_relaxed);
    noiseFloorDbOut_.store(noiseFloorDb_, std::memory_order_relaxed);
    lowBandDb_.store(linearToDb(std::sqrt(lowMs)), std::memory_order_relaxed);
    midBandDb_.store(linearToDb(mid), std::memory_order_relaxed);
    highBandDb_.store(linearToDb(std::sqrt(highMs)), std::memory_order_relaxed);
    clipped_.store(chunk.clipped, std::memory_order_relaxed);

    if (loudnessDue_) {
        loudnessDue_ = false;
        publishLoudness();
    }

    newSamples_ += n;
    if (newSamples_ >= kFftSize) {
        newSamples_ = 0;
        computeSpectrum();
    }
}

// Gives the samples to the library in pieces that end on its 100 ms block boundaries, and
// takes each completed block's energy while the library's window still ends there.
void AudioAnalyzer::addLoudness(const float* x, int n) noexcept
{
    while (n > 0) {
        const int m = std::min(n, loudnessBlock_ - loudnessFill_);
        ebur128_add_frames_float(loudness_, x, static_cast<size_t>(m));
        x += m;
        n -= m;
        loudnessFill_ += m;
        if (loudnessFill_ < loudnessBlock_)
            break;
        loudnessFill_ = 0;
        loudnessDue_ = true;
        if (!loudnessByBlocks_)
            continue; // publishLoudness asks for the whole window
        double lufs = -HUGE_VAL;
        double energy = 0.0;
        if (ebur128_loudness_window(loudness_, 100, &lufs) == EBUR128_SUCCESS && std::isfinite(lufs))
            energy = std::pow(10.0, (lufs + 0.691) / 10.0); // the library's loudness, undone
        loudnessBlockEnergy_[static_cast<size_t>(loudnessBlockIndex_)] = energy;
        loudnessBlockIndex_ = (loudnessBlockIndex_ + 1) % kShortTermBlocks;
    }
}

void AudioAnalyzer::publishLoudness() noexcept
{
    double lufs = kFloorLufs;
    if (loudnessByBlocks_) {
        double sum = 0.0;
        for (double e : loudnessBlockEnergy_)
            sum += e;
        const double energy = sum / kShortTermBlocks;
        // The library's own conversion, so that equal energies give equal readings.
        if (energy > 0.0)
            lufs = 10.0 * (std::log(energy) / std::log(10.0)) - 0.691;
    } else if (ebur128_loudness_shortterm(loudness_, &lufs) != EBUR128_SUCCESS) {
        lufs = kFloorLufs;
    }
    if (!(lufs >= kFloorLufs))
        lufs = kFloorLufs; // also the library's minus infinity for silence
    shortTermLufs_.store(static_cast<float>(std::min(lufs, static_cast<double>(kMaxLufs))),
                         std::memory_order_relaxed);
}

void AudioAnalyzer::computeSpectrum() noexcept
{
    for (int k = 0; k < kFftSize; ++k) {
        re_[static_cast<size_t>(k)] =
            ring_[static_cast<size_t>((ringWrite_ + k) & (kFftSize - 1))] * window_[static_cast<size_t>(k)];
        im_[static_cast<size_t>(k)] = 0.0f;
    }
    fft_.transform(re_.data(), im_.data());
    for (int b = 0; b < kSpectrumBands; ++b) {
        const int first = bandFirst_[static_cast<size_t>(b)];
        const int last = bandLast_[static_cast<size_t>(b)];
        float db = kFloorDb;
        if (first <= last) {
            float power = 0.0f;
            for (int k = first; k <= last; ++k) {
                const float r = re_[static_cast<size_t>(k)];
                const float i = im_[static_cast<size_t>(k)];
                power = std::max(power, r * r + i * i);
            }
            db = linearToDb(std::sqrt(static_cast<double>(power)) / (kFftSize / 2));
        }
        spectrumDb_[static_cast<size_t>(b)].store(db, std::memory_order_relaxed);
    }
}

AudioMetrics AudioAnalyzer::snapshot() const
{
    AudioMetrics m;
    m.blockRmsDb = blockRmsDb_.load(std::memory_order_relaxed);
    m.peakDb = peakDb_.load(std::memory_order_relaxed);
    m.noiseFloorDb = noiseFloorDbOut_.load(std::memory_order_relaxed);
    m.lowBandDb = lowBandDb_.load(std::memory_order_relaxed);
    m.midBandDb = midBandDb_.load(std::memory_order_relaxed);
    m.highBandDb = highBandDb_.load(std::memory_order_relaxed);
    m.clipped = clipped_.load(std::memory_order_relaxed);
    m.shortTermLufs = shortTermLufs_.load(std::memory_order_relaxed);
    for (int b = 0; b < kSpectrumBands; ++b)
        m.spectrumDb[static_cast<size_t>(b)] = spectrumDb_[static_cast<size_t>(b)].load(std::memory_order_relaxed);
    return m;
}

} // namespace Kelvora
