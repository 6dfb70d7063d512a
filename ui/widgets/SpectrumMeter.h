#pragma once
// The home page's 64-bar spectrum over -72..0 dB with falling peak ticks. The meter
// smooths what it is given, so its look depends only on how often setSpectrum is called.
// It repaints only the bars whose drawn height or peak tick moved by a pixel: behind it
// the window repaints its background and everything that lies there, and all of it is
// handed to the display server, 60 times a second.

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
    // Where bar i is drawn at the current levels: its top row (the height when there is
    // no bar) and its peak tick's row (-1 when none is drawn).
    struct BarPixels {
        int top = 0;
        int peak = -1;
        bool operator==(const BarPixels&) const = default;
    };
    BarPixels barPixels(int i) const;
    // The columns of bar i and the gap after it.
    void barColumns(int i, int& x0, int& barWidth) const;
    // Everything, but bars only where they reach into area (the painter is clipped to it).
    void drawBars(QPainter& p, const QRect& area) const;

    WidgetPicture picture_;
    std::array<BarPixels, kSpectrumBands> shown_{};
    int shownHeight_ = -1;
    std::array<float, kSpectrumBands> levels_;
    std::array<float, kSpectrumBands> peaks_;
    std::array<int, kSpectrumBands> peakHold_{};
};

} // namespace Kelvora
