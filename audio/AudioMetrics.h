#pragma once
// One snapshot of the analyser, taken by the GUI at its tick. Trivially copyable, so a
// measurement record of many snapshots is cheap to copy to a background task.

#include "audio/Presets.h"

#include <array>
#include <type_traits>

namespace Kelvora {

struct AudioMetrics {
    float blockRmsDb = -96.0f;   // RMS level of the last analysed chunk
    float peakDb = -96.0f;       // decaying peak hold, 1.5 s time constant
    float noiseFloorDb = -96.0f; // lowest chunk level of the last 300 chunks
    float lowBandDb = -96.0f;    // below 500 Hz
    float midBandDb = -96.0f;    // neither low nor high band
    float highBandDb = -96.0f;   // above 4000 Hz
    bool clipped = false;        // a sample of the last chunk reached 0.999
    float shortTermLufs = -70.0f;
    std::array<float, kSpectrumBands> spectrumDb = [] {
        std::array<float, kSpectrumBands> s{};
        s.fill(-96.0f);
        return s;
    }();
};

static_assert(std::is_trivially_copyable_v<AudioMetrics>);

} // namespace Kelvora
