#pragma once
// The measurement record of one guided diagnosis: the current step, the chosen microphone
// type and the analyser snapshots of each recorded step in arrival order.
//
// A plain value. The window owns one and the wizard controller writes it on the GUI
// thread; for the evaluation the window copies it and hands the copy to the background
// task, so a cancel or a new run never touches what the task reads. Only what was
// recorded is copied (about 190 snapshots per 3-second step at the 16 ms tick).

#include "audio/AudioMetrics.h"
#include "diagnosis/DiagnosisResult.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Kelvora {

// The nine steps of a diagnosis; only Normal to Silence record snapshots.
struct DiagnosisStep {
    enum : int32_t {
        MicSelect = 0,
        Normal = 1,
        Loud = 2,
        Soft = 3,
        Plosive = 4,
        Silence = 5,
        Results = 6,
        Save = 7,
        Done = 8,
    };
};

constexpr int kDiagnosisStepCount = 9;
constexpr int kMaxFramesPerStep = 512;

class DiagnosisCapture {
public:
    DiagnosisCapture();

    // Step 0, microphone Unknown, every step emptied. The recording steps keep their
    // reserved room, so recording never reallocates.
    void reset();

    static bool stepRecords(int step);

    // Appends to the current step while it records and holds fewer than 512 snapshots.
    bool addFrame(const AudioMetrics& m);

    // One step forward; Done stays Done.
    void nextStep();

    // Callers pass 0 to 8; anything else is answered with an empty step.
    const std::vector<AudioMetrics>& framesOfStep(int i) const;

    // The wizard controller retries and cancels a step by emptying it.
    void clearStep(int i);

    int32_t step = DiagnosisStep::MicSelect;
    MicType micType = MicType::Unknown; // as chosen; values outside 0-2 read as Unknown
    std::array<std::vector<AudioMetrics>, kDiagnosisStepCount> stepFrames;
};

} // namespace Kelvora
