#pragma once
// The outcome of one diagnosis and the records it is built from. Plain values, copied
// whole: the wizard controller, the window's kept results, the history in the settings
// file and the recommended preset all hold their own copies.

#include "audio/Presets.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Kelvora {

// The words "Dynamic", "Condenser", "USB", "Unknown" stand for these in the settings file.
enum class MicType : int32_t { Dynamic = 0, Condenser = 1, USB = 2, Unknown = 3 };

// Ordered by severity: the worst of several statuses is their maximum.
enum class ItemStatus : int32_t { OK = 0, Caution = 1, Warning = 2 };

// Seven robust statistics of one recorded step's snapshots. The default is the summary
// of an empty step.
struct StepSummary {
    float medianLevelDb = -96.0f; // median blockRmsDb
    float p95PeakDb = -96.0f;     // 95th percentile of peakDb
    float maxPeakDb = -96.0f;     // largest peakDb
    float minFloorDb = -96.0f;    // smallest noiseFloorDb
    float medianLowDb = -96.0f;
    float medianMidDb = -96.0f;
    float medianHighDb = -96.0f;
    bool anyClipped = false;
    int32_t frameCount = 0;
    bool valid = false; // at least 5 snapshots; fewer counts as not measured
};

struct DiagnosisItem {
    std::string key; // "clipping", "volume", "noise", "distance", "dynamics" or "pop"
    ItemStatus status = ItemStatus::OK;
    std::string message; // Japanese headline (UTF-8)
    std::string hint;    // Japanese advice, may be empty
    std::string messageEn;
    std::string hintEn;
    float valueDb = -96.0f; // the measured value the rule tested
};

struct DiagnosisResult {
    std::vector<DiagnosisItem> items;
    ItemStatus overall = ItemStatus::OK;
    MicType micType = MicType::Unknown;
    bool valid = false; // a default result is invalid; every evaluation sets it
    std::string summary;   // Japanese overall sentence
    std::string summaryEn; // English overall sentence
    StepSummary speechSummary;  // the Normal step
    StepSummary silenceSummary; // the Silence step
    // How loud the softest recorded speech gets, dBFS RMS: the lower quartile of the Soft
    // step's snapshots that stand clear of the room (the Normal step's when the Soft step
    // was not measured). The recommended gate must stay open at this level. At the room
    // level when no speech stood clear of it; -96 when neither speech step was measured.
    // In memory only, as the summaries are.
    float softSpeechDb = -96.0f;
    // Room-noise level per analyser band, dB (in memory only; not kept in the file).
    std::array<float, kSpectrumBands> noiseSpectrum = [] {
        std::array<float, kSpectrumBands> s{};
        s.fill(-96.0f);
        return s;
    }();
};

} // namespace Kelvora
