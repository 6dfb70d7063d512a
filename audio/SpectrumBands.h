#pragma once
// The 64 logarithmic bands shared by the analyser's spectrum, the learned noise profile
// and the EQ display. They run from 20 Hz to half the sample rate, so their frequencies
// move with the rate: a display that assumed 20 Hz to 20 kHz would draw them in the
// wrong place.

#include "audio/Presets.h"

#include <cmath>

namespace Kelvora {

// Lower edge of a band; a fractional band gives the points between (band + 0.5 is the
// band's centre on the log scale, band 64 the top edge).
inline double spectrumBandEdgeHz(double band, double sampleRate) noexcept
{
    return 20.0 * std::pow(sampleRate / 2.0 / 20.0, band / kSpectrumBands);
}

inline double spectrumBandCentreHz(int band, double sampleRate) noexcept
{
    return spectrumBandEdgeHz(band + 0.5, sampleRate);
}

} // namespace Kelvora
