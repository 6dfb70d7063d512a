#pragma once
// Synthetic snapshots and records for the diagnosis tests.

#include "audio/AudioMetrics.h"
#include "diagnosis/DiagnosisCapture.h"

#include <vector>

namespace KelvoraTest {

// A snapshot whose level fields all read `levelDb` unless set afterwards.
inline Kelvora::AudioMetrics snapshot(float levelDb)
{
    Kelvora::AudioMetrics m;
    m.blockRmsDb = levelDb;
    m.peakDb = levelDb;
    m.noiseFloorDb = levelDb;
    m.lowBandDb = levelDb;
    m.midBandDb = levelDb;
    m.highBandDb = levelDb;
    return m;
}

// Appends `count` copies of `m` to one step of the record, whatever its current step.
inline void fillStep(Kelvora::DiagnosisCapture& c, int step, const Kelvora::AudioMetrics& m, int count = 10)
{
    auto& frames = c.stepFrames[static_cast<size_t>(step)];
    for (int i = 0; i < count; ++i)
        frames.push_back(m);
}

} // namespace KelvoraTest
