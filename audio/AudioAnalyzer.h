#pragma once
// The analyser at the end of the audio road: level, decaying peak, clipping, three
// frequency bands, noise floor, short-term loudness and a 64-band spectrum of the
// processed sound.
//
// Threads: feed() runs on the audio thread and publishes every measurement as an atomic,
// once per analysed chunk; snapshot() runs on the GUI thread and loads them field by
// field, so one snapshot may mix two successive chunks. prepare() runs on the GUI
// thread while the audio thread is not feeding.
//
// The short-term loudness is the exception to once per chunk: it is refreshed at the end
// of every 100 ms of audio (the refresh rate a short-term meter needs) and published by
// the chunk that holds that moment, so it is never older than 100 ms of audio. Asking the
// library for it would sum its whole 3 s window again each time; instead the library is
// asked for the loudness of each 100 ms block as it completes, and the short-term value
// is the mean energy of the last 30 of them: the same sum, made in 30 parts.

#include "audio/AudioMetrics.h"
#include "audio/Biquad.h"
#include "audio/Fft.h"

#include <ebur128.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace Kelvora {

class alignas(64) AudioAnalyzer {
public:
    static constexpr int kChunkFrames = 512;  // stereo blocks are analysed in chunks of this
    static constexpr int kFftSize = 1024;
    static constexpr int kHistoryChunks = 300; // noise floor: quietest of these
    static constexpr int kFloorRefreshChunks = 30;

    AudioAnalyzer();
    ~AudioAnalyzer();
    AudioAnalyzer(const AudioAnalyzer&) = delete;
    AudioAnalyzer& operator=(const AudioAnalyzer&) = delete;

    void prepare(double sampleRate);
    // Audio thread. Never allocates, locks or throws; the planes are only read.
    void feed(float* const* planes, int planeCount, int frames) noexcept;
    AudioMetrics snapshot() const;

private:
    struct Chunk {
        int frames = 0;
        double sumSquares = 0.0;
        double lowSquares = 0.0;
        double highSquares = 0.0;
        float maxMagnitude = 0.0f;
        bool clipped = false;
    };

    void analysePiece(Chunk& chunk, int n) noexcept; // work_[0..n) holds the samples
    void finishChunk(const Chunk& chunk) noexcept;
    void addLoudness(const float* x, int n) noexcept;
    void publishLoudness() noexcept;
    void computeSpectrum() noexcept;

    double sampleRate_ = 48000.0;
    float peakDecay_ = 1.0f; // per sample
    float peakHold_ = 0.0f;  // linear
    std::array<float, kHistoryChunks> history_{};
    int historyIndex_ = 0;
    int chunkCounter_ = 0;
    float noiseFloorDb_ = -96.0f;
    Biquad lowBand_;  // low-pass 500 Hz
    Biquad highBand_; // high-pass 4000 Hz
    ebur128_state* loudness_ = nullptr;
    static constexpr int kShortTermBlocks = 30; // 100 ms blocks in the 3 s window
    int loudnessBlock_ = 4800;                  // samples in 100 ms, as the library counts them
    int loudnessFill_ = 0;                      // samples of the current block given to it
    bool loudnessByBlocks_ = true; // false where the library's block and 100 ms window differ
    bool loudnessDue_ = false;     // a block completed within the chunk being analysed
    int loudnessBlockIndex_ = 0;
    std::array<double, kShortTermBlocks> loudnessBlockEnergy_{}; // mean square, K-weighted

    // Samples of the piece being analysed: made safe (finite, bounded) so that no
    // filter or loudness state can be poisoned by bad audio.
    alignas(64) std::array<float, kChunkFrames> work_{};

    alignas(64) std::array<float, kFftSize> ring_{};
    int ringWrite_ = 0;
    int newSamples_ = 0;
    alignas(64) std::array<float, kFftSize> window_{};
    alignas(64) std::array<float, kFftSize> re_{};
    alignas(64) std::array<float, kFftSize> im_{};
    Fft<kFftSize> fft_;
    std::array<int32_t, kSpectrumBands> bandFirst_{};
    std::array<int32_t, kSpectrumBands> bandLast_{};

    // Published measurements.
    alignas(64) std::atomic<float> blockRmsDb_{-96.0f};
    std::atomic<float> peakDb_{-96.0f};
    std::atomic<float> noiseFloorDbOut_{-96.0f};
    std::atomic<float> lowBandDb_{-96.0f};
    std::atomic<float> midBandDb_{-96.0f};
    std::atomic<float> highBandDb_{-96.0f};
    std::atomic<bool> clipped_{false};
    std::atomic<float> shortTermLufs_{-70.0f};
    std::array<std::atomic<float>, kSpectrumBands> spectrumDb_;
};

} // namespace Kelvora
