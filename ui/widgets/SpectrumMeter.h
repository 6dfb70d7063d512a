#pragma once
// The home page's 64-bar spectrum over -72..0 dB with falling peak ticks. The meter
// smooths what it is given, so its look depends only on how often setSpectrum is called.

#include "audio/Presets.h"
#include "ui/widgets/WidgetPicture.h"

#include <QWidget>

#include <array>

namespace Kelvora {

class SpectrumMeter : public QWidget {
    Q_OBJECT
public:
    explicit SpectrumMeter(QWidget* parent = nullptr);

    // Exactly kSpectrumBands values in dB, band 0 lowest. No allocation.
    void setSpectrum(const float* bandsDb);

    const std::array<float, kSpectrumBands>& levels() const { return levels_; }
    const std::array<float, kSpectrumBands>& peaks() const { return peaks_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawBars(QPainter& p) const;

    WidgetPicture picture_;
    std::array<float, kSpectrumBands> levels_;
    std::array<float, kSpectrumBands> peaks_;
    std::array<int, kSpectrumBands> peakHold_{};
};

} // namespace Kelvora
