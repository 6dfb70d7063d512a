#pragma once
// Compressor of the sound-quality chain: a dB-domain envelope of the larger magnitude of
// planes 0 and 1, a static curve with a soft knee, makeup gain, one gain for both channels.

#include "audio/Presets.h"

namespace Kelvora {

class Compressor {
public:
    // Stores the rate, sets the envelope to -96 dB and forgets the cached times.
    void prepare(double sampleRate) noexcept;
    void reset() noexcept { envelopeDb_ = kEnvelopeFloorDb; }
    // Remakes the attack and release coefficients when either time changed.
    void updateCoefficients(const CompressorSettings& settings) noexcept;
    void process(float* const* planes, int planeCount, int frames, const CompressorSettings& settings) noexcept;

    float envelopeDb() const noexcept { return envelopeDb_; }
    // Reduction of the static curve at the current envelope, in positive dB, without the
    // makeup gain (what the gain-reduction meter shows).
    float gainReductionDb(const CompressorSettings& settings) const noexcept;

    // The static curve alone: reduction in positive dB for an envelope level.
    static float staticReductionDb(float envelopeDb, const CompressorSettings& settings) noexcept;

    static constexpr float kEnvelopeFloorDb = -96.0f;

private:
    double sampleRate_ = 48000.0;
    float envelopeDb_ = kEnvelopeFloorDb;
    float attackCoef_ = 0.0f;
    float releaseCoef_ = 0.0f;
    float cachedAttackMs_ = 0.0f;
    float cachedReleaseMs_ = 0.0f;
};

} // namespace Kelvora
