#include "ui/widgets/SpectrumMeter.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Kelvora {

namespace {
constexpr float kFloorDb = -72.0f;
constexpr float kRise = 0.6f;
constexpr float kFall = 0.18f;
constexpr int kPeakHoldCalls = 40;
constexpr float kPeakFallDb = 0.7f;
} // namespace

SpectrumMeter::SpectrumMeter(QWidget* parent) : QWidget(parent)
{
    levels_.fill(kFloorDb);
    peaks_.fill(kFloorDb);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(24);
}

void SpectrumMeter::setSpectrum(const float* bandsDb)
{
    const std::array<float, kSpectrumBands> shownLevels = levels_;
    const std::array<float, kSpectrumBands> shownPeaks = peaks_;
    for (int i = 0; i < kSpectrumBands; ++i) {
        // A non-finite level would stay so through the smoothing for good and has no bar
        // height: it counts as silence.
        const float in = std::isfinite(bandsDb[i]) ? std::max(bandsDb[i], kFloorDb) : kFloorDb;
        const float a = in > levels_[i] ? kRise : kFall;
        levels_[i] = (1.0f - a) * levels_[i] + a * in;
        if (levels_[i] >= peaks_[i]) {
            peaks_[i] = levels_[i];
            peakHold_[i] = kPeakHoldCalls;
        } else if (peakHold_[i] > 0) {
            --peakHold_[i];
        } else {
            peaks_[i] = std::max(peaks_[i] - kPeakFallDb, kFloorDb);
        }
    }
    if (levels_ == shownLevels && peaks_ == shownPeaks)
        return;
    // Silence settles on the floor, and most bars of a voice move by less than a pixel in
    // a tick; only the rows the bars or their ticks left or reached are drawn again.
    // The home page feeds its meter while another tab is shown: nothing to draw then,
    // and the page is drawn whole when it comes back.
    if (!isVisible()) {
        picture_.invalidate();
        shownHeight_ = -1;
        return;
    }
    if (shownHeight_ != height()) {
        shownHeight_ = height();
        for (int i = 0; i < kSpectrumBands; ++i)
            shown_[static_cast<size_t>(i)] = barPixels(i);
        picture_.invalidate();
        update();
        return;
    }
    QRegion changed;
    for (int i = 0; i < kSpectrumBands; ++i) {
        const BarPixels now = barPixels(i);
        BarPixels& before = shown_[static_cast<size_t>(i)];
        if (now == before)
            continue;
        int x0 = 0;
        int barWidth = 0;
        barColumns(i, x0, barWidth);
        // A bar's gradient runs from its foot to its top: a new height recolours it whole.
        if (now.top != before.top) {
            const int top = std::min(now.top, before.top);
            changed += QRect(x0, top, barWidth, height() - top);
        }
        if (now.peak != before.peak) {
            for (int row : {now.peak, before.peak})
                if (row >= 0)
                    changed += QRect(x0, row, barWidth, 1);
        }
        before = now;
    }
    // One rectangle around them: a repaint clipped to dozens of small ones costs more, in
    // every widget it reaches down to the window's background, than the pixels it spares.
    const QRect box = changed.boundingRect();
    picture_.redraw(box, [this, box](QPainter& p) { drawBars(p, box); });
    update(box);
}

SpectrumMeter::BarPixels SpectrumMeter::barPixels(int i) const
{
    const int h = height();
    const auto span = [h](float dB) {
        return static_cast<int>(std::max(0.0f, (dB + 72.0f) / 72.0f) * static_cast<float>(h));
    };
    const size_t k = static_cast<size_t>(i);
    BarPixels pixels;
    pixels.top = h - span(levels_[k]);
    const int py = h - span(peaks_[k]) - 1;
    pixels.peak = py >= 0 && py < h && peaks_[k] > -71.0f ? py : -1;
    return pixels;
}

void SpectrumMeter::barColumns(int i, int& x0, int& barWidth) const
{
    const float pitch = static_cast<float>(width()) / kSpectrumBands;
    x0 = static_cast<int>(static_cast<float>(i) * pitch);
    const int x1 = static_cast<int>(static_cast<float>(i + 1) * pitch);
    barWidth = std::max(1, x1 - x0 - 1);
}

void SpectrumMeter::paintEvent(QPaintEvent*)
{
    picture_.paint(*this, [this](QPainter& p) { drawBars(p, rect()); });
}

void SpectrumMeter::drawBars(QPainter& p, const QRect& area) const
{
    const int w = width();
    const int h = height();
    const auto span = [h](float dB) {
        return static_cast<int>(std::max(0.0f, (dB + 72.0f) / 72.0f) * static_cast<float>(h));
    };

    p.fillRect(rect(), QColor(255, 255, 255, 30));

    // One-pixel rows as rectangles: the raster engine's line path costs many times more.
    for (float dB : {-12.0f, -24.0f, -36.0f, -48.0f}) {
        const int y = static_cast<int>(-dB / 72.0f * static_cast<float>(h));
        p.fillRect(QRect(0, y, w, 1), QColor(78, 205, 196, 40));
    }

    const float pitch = static_cast<float>(w) / kSpectrumBands;
    for (int i = 0; i < kSpectrumBands; ++i) {
        const int x0 = static_cast<int>(static_cast<float>(i) * pitch);
        const int x1 = static_cast<int>(static_cast<float>(i + 1) * pitch);
        const int bw = std::max(1, x1 - x0 - 1);
        // Each bar is a gradient of its own, costly to set up even where the clip hides it.
        if (x0 + bw <= area.left() || x0 > area.right())
            continue;
        const int bh = span(levels_[i]);
        if (bh > 0) {
            QLinearGradient grad(0, h, 0, h - bh);
            grad.setColorAt(0.0, QColor(122, 204, 188, 180));
            grad.setColorAt(1.0, QColor(192, 240, 228, 120));
            p.fillRect(QRect(x0, h - bh, bw, bh), grad);
        }
        const int py = h - span(peaks_[i]) - 1;
        if (py >= 0 && py < h && peaks_[i] > -71.0f)
            p.fillRect(QRect(x0, py, bw, 1), QColor(78, 205, 196, 140));
    }

    p.fillRect(QRect(0, 0, w, 1), QColor(255, 111, 200, 80));
}

} // namespace Kelvora
