/*
 * Gates one or two planes sample by sample with a five-state machine that moves one shared gain.
 * Closed and Open hold the gain, and Opening raises it toward 1 by the attack coefficient. Hold
 * counts samples after the level drops below the threshold, and Closing lowers the gain toward the
 * range floor by the release coefficient. process() refreshes the coefficients once per block, and
 * only when the settings change.
 */
#include "audio/Gate.h"

#include "audio/SampleGuard.h"
#include "audio/TimeConstant.h"

#include <algorithm>
#include <cmath>

namespace Kelvora {

void Gate::prepare(double sampleRate) noexcept
{
    // Zero, negative or NaN rates fall back to 48 kHz.
    sampleRate_ = sampleRate > 0.0 ? sampleRate : 48000.0;
    reset();
    cachedThresholdDb_ = -999.0f;
    cachedAttackMs_ = cachedHoldMs_ = cachedReleaseMs_ = 0.0f;
}

void Gate::reset() noexcept
{
    state_ = State::Closed;
    gain_ = 0.0f;
    holdCounter_ = 0.0f;
}

void Gate::updateCoefficients(const GateSettings& s) noexcept
{
    // NaN never equals the cache, so a broken value recomputes every block; the
    // coefficient helper turns it into 0 and the hold length below into no hold.
    if (s.thresholdDb == cachedThresholdDb_ && s.attackMs == cachedAttackMs_ && s.holdMs == cachedHoldMs_
        && s.releaseMs == cachedReleaseMs_)
        return;
    attackCoef_ = timeConstantCoefficient(s.attackMs, sampleRate_);
    releaseCoef_ = timeConstantCoefficient(s.releaseMs, sampleRate_);
    // Hold length in samples: 50 ms at 48 kHz is 2400.
    const float hold = s.holdMs * 0.001f * static_cast<float>(sampleRate_);
    holdSamples_ = (hold > 0.0f && std::isfinite(hold)) ? hold : 0.0f;
    cachedThresholdDb_ = s.thresholdDb;
    cachedAttackMs_ = s.attackMs;
    cachedHoldMs_ = s.holdMs;
    cachedReleaseMs_ = s.releaseMs;
}

void Gate::process(float* const* planes, int planeCount, int frames, const GateSettings& s) noexcept
{
    if (!planes || planeCount <= 0 || frames <= 0)
        return;
    updateCoefficients(s);
    const GateSettings defaults;
    // Threshold as a linear magnitude: −40 dB is 0.01.
    const float threshold = std::pow(10.0f, finiteOr(s.thresholdDb, defaults.thresholdDb) / 20.0f);
    // The floor is a gain: never above unity and never negative.
    const float floor = std::clamp(std::pow(10.0f, finiteOr(s.rangeDb, defaults.rangeDb) / 20.0f), 0.0f, 1.0f);
    float* left = planes[0];
    float* right = planeCount > 1 ? planes[1] : nullptr;

    for (int i = 0; i < frames; ++i) {
        // A NaN sample fails every comparison and so never opens the gate.
        float level = 0.0f;
        const float l = std::fabs(left[i]);
        if (l > level)
            level = l;
        if (right) {
            const float r = std::fabs(right[i]);
            if (r > level)
                level = r;
        }
        // The louder channel decides, so either channel alone can keep the gate open.
        const bool open = level >= threshold;

        switch (state_) {
        case State::Closed:
            // The gain does not move on the sample that opens the gate; it starts rising on the
            // next one.
            if (open)
                state_ = State::Opening;
            break;
        case State::Opening:
            gain_ = attackCoef_ * gain_ + (1.0f - attackCoef_);
            // The exponential approach never reaches 1, so it is snapped once within 0.001.
            // Opening runs to its end even if the level drops meanwhile.
            if (gain_ > 0.999f) {
                gain_ = 1.0f;
                state_ = State::Open;
                holdCounter_ = 0.0f;
            }
            break;
        case State::Open:
            if (!open) {
                state_ = State::Hold;
                holdCounter_ = 0.0f;
            }
            break;
        case State::Hold:
            holdCounter_ += 1.0f;
            if (open)
                state_ = State::Open;
            else if (holdCounter_ >= holdSamples_)
                state_ = State::Closing;
            break;
        case State::Closing:
            // Approaches the floor rather than 0, so a −60 dB range leaves the gain at 0.001 once
            // closed.
            gain_ = releaseCoef_ * gain_ + (1.0f - releaseCoef_) * floor;
            if (open)
                state_ = State::Opening;
            else if (!(gain_ > floor + 0.001f)) {
                gain_ = floor;
                state_ = State::Closed;
            }
            break;
        }

        left[i] *= gain_;
        if (right)
            right[i] *= gain_;
    }
}

} // namespace Kelvora
