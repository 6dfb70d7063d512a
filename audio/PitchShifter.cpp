#include "audio/PitchShifter.h"

#include "audio/BiquadDesign.h"
#include "audio/FxSafety.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#if defined(__linux__) && defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace Kelvora {

namespace {

#if defined(__linux__) && defined(__SSE__)
// Some Linux distributions link libSoundTouch with -ffast-math, whose start-up code
// switches the thread that loads the library (the host's, when it loads this plug-in) to
// flush-to-zero and denormals-are-zero for good. The plug-in must not change the host's
// float mode behind its back; the audio callback sets its own for its own scope. The
// dependency's initialiser has run before this one, so the two bits are put back here.
[[maybe_unused]] const bool kHostFloatModeRestored = [] {
    _mm_setcsr(_mm_getcsr() & ~0x8040u);
    return true;
}();
#endif

constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
constexpr int kFree = 0;
constexpr int kAudio = 1;
constexpr int kGui = 2;

void setUp(soundtouch::SoundTouch& st, int sampleRate)
{
    st.setSampleRate(static_cast<unsigned>(sampleRate));
    st.setChannels(1);
    st.setPitchSemiTones(0.0);
    st.setSetting(SETTING_USE_QUICKSEEK, 1);
    st.setSetting(SETTING_USE_AA_FILTER, 0);
    st.setSetting(SETTING_SEQUENCE_MS, 20);
    st.setSetting(SETTING_SEEKWINDOW_MS, 8);
    st.setSetting(SETTING_OVERLAP_MS, 4);
    st.clear();
}

// SoundTouch grows its FIFOs (with new[]) the first time they must hold more, and it
// moves samples between its stages when the pitch crosses unison. Running silence
// through every regime the audio thread can reach makes all of that happen here, on the
// GUI thread. What a stage must hold depends on what it kept from the previous slice,
// which varies with the host's block lengths; so each regime first takes two slices in
// one go, more than one slice on top of any remainder, and then full slices.
// `buffer` holds 2 * `frames` samples.
void warmUp(soundtouch::SoundTouch& st, float* buffer, int frames)
{
    static constexpr float kPitches[] = {0.0f, PitchShifter::kMaxSemitones, -PitchShifter::kMaxSemitones, 12.0f,
                                         -12.0f, 0.5f, -0.5f, PitchShifter::kMaxSemitones, 0.0f,
                                         -PitchShifter::kMaxSemitones, 0.0f};
    for (float semis : kPitches) {
        st.setPitchSemiTones(static_cast<double>(semis));
        std::fill(buffer, buffer + 2 * frames, 0.0f);
        st.putSamples(buffer, static_cast<unsigned>(2 * frames));
        st.receiveSamples(buffer, static_cast<unsigned>(2 * frames));
        for (int round = 0; round < 6; ++round) {
            std::fill(buffer, buffer + frames, 0.0f);
            st.putSamples(buffer, static_cast<unsigned>(frames));
            st.receiveSamples(buffer, static_cast<unsigned>(frames));
        }
    }
    st.clear();
    st.setPitchSemiTones(0.0);
}

} // namespace

PitchShifter::PitchShifter() : scratch_(3 * 2 * static_cast<size_t>(kScratchFrames), 0.0f)
{
    for (auto& layer : proc_)
        for (auto& p : layer)
            p = std::make_unique<soundtouch::SoundTouch>();
}

PitchShifter::~PitchShifter() = default;

void PitchShifter::prepare(double sampleRate)
{
    sampleRate_ = sampleRate;
    ready_ = false;
    try {
        const int rate = static_cast<int>(sampleRate);
        for (auto& layer : proc_)
            for (auto& p : layer) {
                setUp(*p, rate);
                warmUp(*p, scratch_.data(), kScratchFrames); // the scratch holds 6 * kScratchFrames
            }
        ready_ = true;
    } catch (...) {
        // Left not ready: the unit passes audio unchanged rather than touch a processor
        // that refused its set-up.
    }
    semitones_.fill(0.0f);
    std::fill(scratch_.begin(), scratch_.end(), 0.0f);
    for (int c = 0; c < 2; ++c) {
        lowShelf_[c] = Biquad{};
        highShelf_[c] = Biquad{};
        for (auto& b : formant_[c])
            b = Biquad{};
    }
    tiltCache_ = -99.0f;
    bandHz_.fill(-1.0f);
    bandGainDb_.fill(-999.0f);
    bandQ_.fill(kUnset);
}

void PitchShifter::reset() noexcept
{
    try {
        for (auto& layer : proc_)
            for (auto& p : layer)
                p->clear();
    } catch (...) {
        ready_ = false;
    }
    for (int c = 0; c < 2; ++c) {
        lowShelf_[c].clearState();
        highShelf_[c].clearState();
        for (auto& b : formant_[c])
            b.clearState();
    }
}

void PitchShifter::setPitches(float semitonesA, float semitonesB)
{
    const float wanted[2] = {clampFinite(semitonesA, -kMaxSemitones, kMaxSemitones, 0.0f),
                             clampFinite(semitonesB, -kMaxSemitones, kMaxSemitones, 0.0f)};
    if (wanted[0] == semitones_[0] && wanted[1] == semitones_[1])
        return;
    int expected = kFree;
    while (!owner_.compare_exchange_weak(expected, kGui, std::memory_order_acquire)) {
        expected = kFree;
        std::this_thread::yield();
    }
    try {
        for (size_t layer = 0; layer < 2; ++layer) {
            if (wanted[layer] == semitones_[layer])
                continue;
            for (auto& p : proc_[layer])
                p->setPitchSemiTones(static_cast<double>(wanted[layer]));
            semitones_[layer] = wanted[layer];
        }
    } catch (...) {
        ready_ = false;
    }
    owner_.store(kFree, std::memory_order_release);
}

void PitchShifter::process(float* const* planes, int channels, int frames, const PitchSettings& s) noexcept
{
    const int n = std::min(channels, 2);
    if (n <= 0 || frames <= 0)
        return;
    int expected = kFree;
    if (!owner_.compare_exchange_strong(expected, kAudio, std::memory_order_acquire)) {
        // The GUI is retuning right now (a few microseconds). This one block is muted
        // rather than let the undisguised voice through.
        for (int c = 0; c < n; ++c)
            std::fill(planes[c], planes[c] + frames, 0.0f);
        return;
    }
    if (!ready_) {
        owner_.store(kFree, std::memory_order_release);
        return;
    }
    try {
        for (int offset = 0; offset < frames; offset += kScratchFrames) {
            float* slice[2] = {planes[0] + offset, n > 1 ? planes[1] + offset : nullptr};
            processSlice(slice, n, std::min(kScratchFrames, frames - offset), s);
        }
    } catch (...) {
        // SoundTouch reports misuse by throwing; the host's callback must never see it.
        // A processor that threw once is not trusted again until the next prepare.
        ready_ = false;
    }
    owner_.store(kFree, std::memory_order_release);
}

// Puts one channel's samples into a layer's processor and receives up to as many;
// returns how many came out.
int PitchShifter::runLayer(int layer, int channel, const float* in, float* out, int frames)
{
    soundtouch::SoundTouch& st = *proc_[static_cast<size_t>(layer)][static_cast<size_t>(channel)];
    st.putSamples(in, static_cast<unsigned>(frames));
    const int got = static_cast<int>(st.receiveSamples(out, static_cast<unsigned>(frames)));
    return std::min(got, frames);
}

void PitchShifter::processSlice(float* const* planes, int n, int frames, const PitchSettings& s)
{
    const float wetMix = fx::share(s.wetMix, 1.0f);
    const float mixAB = fx::share(s.mixAB, 0.5f);
    const bool blend = wetMix < 0.999f;

    for (int c = 0; c < n; ++c) {
        fx::sanitize(planes[c], frames);
        if (blend)
            std::copy(planes[c], planes[c] + frames, scratch(2, c));
        if (s.layerBEnabled)
            std::copy(planes[c], planes[c] + frames, scratch(1, c));
    }

    for (int c = 0; c < n; ++c) {
        float* out = scratch(0, c);
        const int k = runLayer(0, c, planes[c], out, frames);
        std::copy(out, out + k, planes[c]);
        std::fill(planes[c] + k, planes[c] + frames, 0.0f);
    }

    if (s.layerBEnabled) {
        for (int c = 0; c < n; ++c) {
            float* out = scratch(0, c);
            const int k = runLayer(1, c, scratch(1, c), out, frames);
            float* x = planes[c];
            for (int i = 0; i < k; ++i)
                x[i] = mixAB * out[i] + (1.0f - mixAB) * x[i];
        }
    }

    const float shift = clampFinite(s.formantShiftA, -2.0f, 2.0f, 0.0f);
    updateTilt(shift);
    const bool tilt = std::fabs(shift) > 0.005f;
    if (s.formantEqEnabled)
        updateFormantBands(s);
    // The tilt, then the formant bands, as one cascade per channel.
    for (int c = 0; c < n; ++c) {
        Biquad* const both[7] = {&lowShelf_[c], &highShelf_[c], &formant_[c][0], &formant_[c][1],
                                 &formant_[c][2], &formant_[c][3], &formant_[c][4]};
        Biquad* const tiltOnly[2] = {&lowShelf_[c], &highShelf_[c]};
        Biquad* const bandsOnly[5] = {&formant_[c][0], &formant_[c][1], &formant_[c][2], &formant_[c][3],
                                      &formant_[c][4]};
        if (tilt && s.formantEqEnabled)
            processCascade(both, planes[c], frames);
        else if (tilt)
            processCascade(tiltOnly, planes[c], frames);
        else if (s.formantEqEnabled)
            processCascade(bandsOnly, planes[c], frames);
    }

    if (blend) {
        for (int c = 0; c < n; ++c) {
            const float* dry = scratch(2, c);
            float* x = planes[c];
            for (int i = 0; i < frames; ++i)
                x[i] = (1.0f - wetMix) * dry[i] + wetMix * x[i];
        }
    }
}

void PitchShifter::updateTilt(float shift) noexcept
{
    if (shift == tiltCache_)
        return;
    tiltCache_ = shift;
    const double g = 24.0 * shift;
    for (int c = 0; c < 2; ++c) {
        designLowShelf(lowShelf_[c], 800.0, -g, sampleRate_);
        designHighShelf(highShelf_[c], 2000.0, g, sampleRate_);
        lowShelf_[c].clearState();
        highShelf_[c].clearState();
    }
}

void PitchShifter::updateFormantBands(const PitchSettings& s) noexcept
{
    for (size_t b = 0; b < 5; ++b) {
        const FormantBand& band = s.fband[b];
        const float hz = fx::safeCornerHz(band.hz, sampleRate_);
        const float gain = clampFinite(band.gainDb, -48.0f, 48.0f, 0.0f);
        const float q = clampFinite(band.q, 0.05f, 50.0f, 1.5f);
        // Q counts as a change too: otherwise its control would move the drawn curve
        // but not the sound.
        if (hz == bandHz_[b] && gain == bandGainDb_[b] && q == bandQ_[b])
            continue;
        bandHz_[b] = hz;
        bandGainDb_[b] = gain;
        bandQ_[b] = q;
        for (int c = 0; c < 2; ++c) {
            designPeaking(formant_[c][b], hz, gain, q, sampleRate_);
            formant_[c][b].clearState();
        }
    }
}

} // namespace Kelvora
