#include "audio/EffectChain.h"

#include "audio/BiquadDesign.h"

#include "audio/Db.h"
#include "audio/SampleGuard.h"

#include <algorithm>
#include <cmath>

namespace Kelvora {

namespace {


// Stored files can carry any number. A filter setting outside these bounds switches its
// section off instead of making coefficients: one NaN coefficient would poison the state
// and silence the instance for the rest of the session.
constexpr double kMaxCentreShare = 0.49;  // of the sample rate
constexpr float kMaxEqGainDb = 60.0f;     // shelf and band gains
constexpr float kMaxChainGainDb = 96.0f;  // input and output gain, clamped

// Within the valid settings, the values the sections are made from are held where a
// single-precision section stays stable and dies away once its input stops. Below 20 Hz
// the poles crowd onto z = 1 and, stored as floats, land on or beyond the unit circle.
// A q of 1e6 rounds a band's a2 to exactly 1: an undamped oscillator that keeps the
// state it had when its coefficients changed and rings on through silence. Measured from
// 20 Hz to 0.49 of the rate at 8 to 192 kHz with gains up to +-60 dB, a q in [0.1, 20]
// keeps the poles of every band and of the high cut at least 5e-7 inside the unit circle
// (2e-6 at 44.1 and 48 kHz, where the shelf keeps 1e-4); the slowest band at 48 kHz
// (20 Hz, +60 dB, q 20) still falls by 60 dB in about 70 s. 20 is the editor's own limit.
constexpr float kMinDesignHz = 20.0f;
constexpr float kMinDesignQ = 0.1f;
constexpr float kMaxDesignQ = 20.0f;

double designHz(float hz) noexcept { return std::max(hz, kMinDesignHz); }
double designQ(float q) noexcept { return std::clamp(q, kMinDesignQ, kMaxDesignQ); }

bool validFrequency(float hz, double sampleRate) noexcept
{
    return std::isfinite(hz) && hz > 0.0f && hz < kMaxCentreShare * sampleRate;
}
bool validQ(float q) noexcept { return std::isfinite(q) && q > 0.0f; }
bool validEqGain(float db) noexcept { return std::isfinite(db) && std::fabs(db) <= kMaxEqGainDb; }

bool lowCutOn(const EqSettings& eq, double sr) noexcept
{
    return eq.lowCutEnabled && validFrequency(eq.lowCutHz, sr);
}
bool shelfOn(const EqSettings& eq, double sr) noexcept
{
    return eq.highShelfEnabled && validFrequency(eq.highShelfHz, sr) && validEqGain(eq.highShelfGainDb);
}
bool highCutOn(const EqSettings& eq, double sr) noexcept
{
    return eq.highCutEnabled && validFrequency(eq.highCutHz, sr) && validQ(eq.highCutQ);
}
// A band with 0 dB gain does nothing, so it costs nothing either.
bool bandOn(const NotchBand& b, double sr) noexcept
{
    return b.enabled && b.gainDb != 0.0f && validEqGain(b.gainDb) && validFrequency(b.centerHz, sr) && validQ(b.q);
}

// A non-finite or zero gain means "no gain"; anything else is clamped to a range that
// cannot overflow a float signal by itself.
float usableGainDb(float db) noexcept
{
    if (!std::isfinite(db))
        return 0.0f;
    return std::clamp(db, -kMaxChainGainDb, kMaxChainGainDb);
}

// One section per channel over the block. A section's recursion is bound by latency, so
// stereo runs both channels in one loop: two independent recursions side by side cost
// little more than one. Each channel's arithmetic is the same as filtering it alone.
void runSectionPair(Biquad (&s)[2], float* const* planes, int channels, int frames) noexcept
{
    if (channels < 2) {
        s[0].processBlock(planes[0], frames);
        return;
    }
    Biquad left = s[0], right = s[1];
    float* l = planes[0];
    float* r = planes[1];
    for (int i = 0; i < frames; ++i) {
        l[i] = left.processSample(l[i]);
        r[i] = right.processSample(r[i]);
    }
    s[0] = left;
    s[1] = right;
}

// Mean over the measured planes of each plane's RMS, accumulated in double precision.
float blockLevelDb(const float* const* planes, int channels, int frames) noexcept
{
    if (channels <= 0 || frames <= 0)
        return kFloorDb;
    double sumRms = 0.0;
    for (int c = 0; c < channels; ++c) {
        const float* x = planes[c];
        double acc = 0.0;
        for (int i = 0; i < frames; ++i)
            acc += static_cast<double>(x[i]) * static_cast<double>(x[i]);
        sumRms += std::sqrt(acc / frames);
    }
    // An infinite sample reads as the floor, as on the sound-effects chain's meters.
    const double level = sumRms / channels;
    return std::isfinite(level) ? linearToDb(level) : kFloorDb;
}

void applyGain(float* const* planes, int channels, int frames, float gainDb) noexcept
{
    const float g = dbToLinear(gainDb);
    for (int c = 0; c < channels; ++c) {
        float* x = planes[c];
        for (int i = 0; i < frames; ++i)
            x[i] *= g;
    }
}

} // namespace

EffectChain::EffectChain() { presets_.reset(EffectPreset{}); }

void EffectChain::prepare(double sampleRate, uint32_t /*maxBlockFrames*/)
{
    sampleRate_ = (std::isfinite(sampleRate) && sampleRate > 0.0) ? sampleRate : 48000.0;

    for (int c = 0; c < kMaxChannels; ++c) {
        lowCut_[c].clearState();
        shelf_[c].clearState();
        highCut_[c].clearState();
        for (auto& b : band_)
            b[c].clearState();
    }

    lowCutHzCache_ = shelfHzCache_ = shelfGainCache_ = 0.0f;
    highCutHzCache_ = highCutQCache_ = 0.0f;
    for (int b = 0; b < kBands; ++b)
        bandHzCache_[b] = bandGainCache_[b] = bandQCache_[b] = 0.0f;

    gate_.prepare(sampleRate_);
    comp_.prepare(sampleRate_);
    limiter_.prepare(sampleRate_);
    for (auto& d : denoiser_) {
        d.prepare(sampleRate_);
        d.setEnabled(false);
    }
    denoiserStrengthCache_ = -1.0f;
    denoiserOnCache_ = false;
    denoiserProfileCache_.fill(-97.0f);
    // Created once per chain: the library states are costly and keep their own history.
    if (!dfReady_)
        dfReady_ = createDeepFilterChannels(deepFilter_);

    presets_.reset(EffectPreset{});
    chainOn.store(false);
}

void EffectChain::applyPreset(const EffectPreset& p)
{
    presets_.publish(p);
    chainOn.store(p.active && !p.recording);
}

EffectPreset EffectChain::preset() const { return presets_.latest(); }

void EffectChain::process(float* const* planes, int planeCount, int frames) noexcept
{
    const int channels = leadingPlanes(planes, planeCount, kMaxChannels);
    if (frames < 0)
        frames = 0;

    // 1-3: input meter, on switch, the one preset this block reads.
    float inDb = blockLevelDb(planes, channels, frames);
    inLevelDb.store(inDb, std::memory_order_relaxed);
    if (!chainOn.load(std::memory_order_acquire)) {
        outLevelDb.store(inDb, std::memory_order_relaxed);
        return;
    }
    const EffectPreset& p = presets_.acquire();
    if (!p.active || p.recording || channels == 0 || frames == 0) {
        outLevelDb.store(inDb, std::memory_order_relaxed);
        return;
    }

    // 4: input gain; the input meter shows the level after it.
    const float inGainDb = usableGainDb(p.inputGainDb);
    if (inGainDb != 0.0f) {
        applyGain(planes, channels, frames, inGainDb);
        if (inDb > kFloorDb)
            inDb = std::max(kFloorDb, inDb + inGainDb);
        inLevelDb.store(inDb, std::memory_order_relaxed);
    }

    // 5: coefficients, before any unit runs.
    updateEqCoefficients(p.eq);
    if (p.comp.enabled)
        comp_.updateCoefficients(p.comp);
    if (p.limiter.enabled)
        limiter_.updateCoefficients(p.limiter);

    // 6-8: noise filters and gate.
    if (p.ambientNoise.enabled)
        processAmbientFilter(planes, channels, frames, p.ambientNoise);
    if (p.aiNoise.enabled)
        processAiFilter(planes, channels, frames, p.aiNoise);
    if (p.gate.enabled)
        gate_.process(planes, channels, frames, p.gate);

    // 9: equaliser.
    runEqualiser(p.eq, planes, channels, frames);

    // 10-11: compressor and limiter; switched off, their meters rest. The reduction
    // meter leaves the makeup gain out.
    if (p.comp.enabled) {
        comp_.process(planes, channels, frames, p.comp);
        compEnvelopeDb.store(comp_.envelopeDb(), std::memory_order_relaxed);
        compGainReductionDb.store(comp_.gainReductionDb(p.comp), std::memory_order_relaxed);
    } else {
        compEnvelopeDb.store(kFloorDb, std::memory_order_relaxed);
        compGainReductionDb.store(0.0f, std::memory_order_relaxed);
    }
    if (p.limiter.enabled) {
        limiter_.process(planes, channels, frames, p.limiter);
        limiterGainReductionDb.store(limiter_.gainReductionDb(), std::memory_order_relaxed);
    } else {
        limiterGainReductionDb.store(0.0f, std::memory_order_relaxed);
    }

    // 12-13: output gain and meter.
    const float outGainDb = usableGainDb(p.outputGainDb);
    if (outGainDb != 0.0f)
        applyGain(planes, channels, frames, outGainDb);
    outLevelDb.store(blockLevelDb(planes, channels, frames), std::memory_order_relaxed);

    clearNonFiniteFilterState();
}

void EffectChain::processAmbientFilter(float* const* planes, int channels, int frames,
                                       const AmbientNoiseSettings& a) noexcept
{
    // The noise power is rebuilt only when something changed; a NaN never equals its
    // cache, so a broken value is handed over (and guarded by the units) every block.
    bool changed = !denoiserOnCache_ || !(a.strength == denoiserStrengthCache_);
    for (size_t b = 0; b < denoiserProfileCache_.size() && !changed; ++b)
        changed = !(a.noiseProfile[b] == denoiserProfileCache_[b]);
    if (changed) {
        for (auto& d : denoiser_) {
            d.setEnabled(true);
            d.setStrength(a.strength);
            d.setNoiseProfile(a.noiseProfile, sampleRate_);
        }
        denoiserOnCache_ = true;
        denoiserStrengthCache_ = a.strength;
        denoiserProfileCache_ = a.noiseProfile;
    }
    for (int c = 0; c < channels; ++c)
        denoiser_[c].process(planes[c], frames);
}

void EffectChain::processAiFilter(float* const* planes, int channels, int frames, const AiNoiseSettings& a) noexcept
{
    for (int c = 0; c < channels; ++c) {
        deepFilter_[c].setParameters(a.attenuationDb, a.blend);
        deepFilter_[c].process(planes[c], frames);
    }
}

void EffectChain::updateEqCoefficients(const EqSettings& eq) noexcept
{
    if (lowCutOn(eq, sampleRate_) && eq.lowCutHz != lowCutHzCache_) {
        for (auto& s : lowCut_) {
            designHighPass<double>(s, designHz(eq.lowCutHz), sampleRate_);
            s.z1 = 0.0f;
        }
        lowCutHzCache_ = eq.lowCutHz;
    }
    if (shelfOn(eq, sampleRate_) && (eq.highShelfHz != shelfHzCache_ || eq.highShelfGainDb != shelfGainCache_)) {
        for (auto& s : shelf_) {
            designHighShelf<float>(s, designHz(eq.highShelfHz), eq.highShelfGainDb, sampleRate_);
            s.z1 = 0.0f;
        }
        shelfHzCache_ = eq.highShelfHz;
        shelfGainCache_ = eq.highShelfGainDb;
    }
    if (highCutOn(eq, sampleRate_) && (eq.highCutHz != highCutHzCache_ || eq.highCutQ != highCutQCache_)) {
        for (auto& s : highCut_) {
            designLowPass<double>(s, designHz(eq.highCutHz), designQ(eq.highCutQ), sampleRate_);
            s.z1 = 0.0f;
        }
        highCutHzCache_ = eq.highCutHz;
        highCutQCache_ = eq.highCutQ;
    }
}

void EffectChain::runEqualiser(const EqSettings& eq, float* const* planes, int channels, int frames) noexcept
{
    if (!eq.enabled)
        return;
    const bool low = lowCutOn(eq, sampleRate_);
    const bool shelf = shelfOn(eq, sampleRate_);
    const bool high = highCutOn(eq, sampleRate_);
    bool bands[kBands];
    bool any = low || shelf || high;
    for (int b = 0; b < kBands; ++b) {
        const NotchBand& nb = eq.notchBands[static_cast<size_t>(b)];
        bands[b] = bandOn(nb, sampleRate_);
        any = any || bands[b];
        if (bands[b] && (nb.centerHz != bandHzCache_[b] || nb.gainDb != bandGainCache_[b] || nb.q != bandQCache_[b])) {
            // A band's state is kept across coefficient changes so a sweep does not click.
            for (auto& s : band_[b])
                designPeaking<float>(s, designHz(nb.centerHz), nb.gainDb, designQ(nb.q), sampleRate_);
            bandHzCache_[b] = nb.centerHz;
            bandGainCache_[b] = nb.gainDb;
            bandQCache_[b] = nb.q;
        }
    }
    if (!any)
        return;

    if (low)
        runSectionPair(lowCut_, planes, channels, frames);
    for (int b = 0; b < kBands; ++b)
        if (bands[b])
            runSectionPair(band_[b], planes, channels, frames);
    if (shelf)
        runSectionPair(shelf_, planes, channels, frames);
    if (high)
        runSectionPair(highCut_, planes, channels, frames);
}

// Bad audio (NaN, infinity, values near the float limit) can leave a section's state
// non-finite, and a section never recovers from that by itself. Checked once per block,
// so the block after the bad one is clean again.
void EffectChain::clearNonFiniteFilterState() noexcept
{
    auto check = [](Biquad& s) { s.clearIfNonFinite(); };
    for (int c = 0; c < kMaxChannels; ++c) {
        check(lowCut_[c]);
        check(shelf_[c]);
        check(highCut_[c]);
        for (auto& b : band_)
            check(b[c]);
    }
}

} // namespace Kelvora
