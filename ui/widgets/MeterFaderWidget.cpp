/*
 * Draws a level meter over a gain fader and turns mouse drags, clicks and wheel steps into gain
 * changes. setLevel clamps each incoming level, steps the peak hold and repaints only the region
 * that levelChange finds changed on screen. Each fader change (gain, hover, drag) goes through
 * faderChanged, which drops the kept fader picture and repaints the whole widget. paintEvent
 * stacks the kept panel, scale and fader pictures around a bar and readout that are drawn live,
 * and xOfGain and gainOfX map between gain and pixel column for both painting and the mouse.
 */
#include "ui/widgets/MeterFaderWidget.h"
#include "ui/QtCompat.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace Kelvora {

namespace {

constexpr float kMeterFloorDb = -60.0f;
// Each call below the held peak takes one step off the hold: 1500 runs out after 15 steps, so the
// peak stays for 14 calls and falls straight to the current level on the 15th.
constexpr int kPeakHoldStart = 1500;
constexpr int kPeakHoldStep = 100;
constexpr float kWheelStepDb = 0.5f;
const QColor kPanel(255, 255, 255, 40);
const QColor kReadout(80, 140, 130, 200);

// Maps the meter's -60..0 dB linearly onto 0..1, clamped at both ends: -30 dB gives 0.5, and
// anything at or below the floor (including the initial -96) gives 0.
float levelFraction(float dB)
{
    if (dB <= kMeterFloorDb)
        return 0.0f;
    if (dB >= 0.0f)
        return 1.0f;
    return (dB + 60.0f) / 60.0f;
}

QFont readoutFont(bool bold)
{
    QFont font(QStringLiteral("Consolas"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(7);
    font.setBold(bold);
    return font;
}

} // namespace

QString formatGainDb(float dB)
{
    const QString number = QString::number(static_cast<double>(dB), 'f', 1);
    // The sign test uses the float itself, so exactly 0 reads "+0.0".
    return dB >= 0.0f ? QStringLiteral("+") + number : number;
}

MeterFaderWidget::MeterFaderWidget(float minDb, float maxDb, QWidget* parent)
    : QWidget(parent), minDb_(minDb), maxDb_(maxDb), levelFont_(readoutFont(true)), gainFont_(readoutFont(false))
{
    setFixedHeight(34);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::SizeHorCursor);
    setMouseTracking(true);
}

void MeterFaderWidget::setLevel(float dB)
{
    // A NaN from a broken source must not poison the peak comparison forever.
    const float v = std::isnan(dB) ? kMeterFloorDb : std::clamp(dB, kMeterFloorDb, 0.0f);
    // The old values are kept so that levelChange can compare what is on screen with what will be.
    const float shownLevel = levelDb_;
    const float shownPeak = peakDb_;
    levelDb_ = v;
    if (v > peakDb_) {
        peakDb_ = v;
        peakHold_ = kPeakHoldStart;
    } else if (peakHold_ > 0) {
        peakHold_ -= kPeakHoldStep;
        if (peakHold_ <= 0) {
            peakHold_ = 0;
            peakDb_ = v;
        }
    } else {
        peakDb_ = v;
    }
    // A steady level (silence, mostly) shows the same strip: no repaint, and none of the
    // page behind it. Otherwise only the columns the bar's end or the peak line left or
    // reached, and the readout when its text changed: whatever a repaint covers, the
    // window repaints behind it and hands to the display server.
    if ((levelDb_ != shownLevel || peakDb_ != shownPeak) && isVisible())
        update(levelChange(shownLevel, shownPeak));
}

QRegion MeterFaderWidget::levelChange(float shownLevel, float shownPeak) const
{
    const int w = width();
    // Truncates to the column where the bar ends: with w = 200, -30 dB is column 100.
    const auto column = [w](float dB) { return static_cast<int>(levelFraction(dB) * static_cast<float>(w)); };
    // The bar's rows and the scale's ticks; the fader below never changes with the level.
    constexpr int kStripRows = 18;
    QRegion changed;
    const int barBefore = column(shownLevel);
    const int barNow = column(levelDb_);
    if (barBefore != barNow)
        changed += QRect(std::min(barBefore, barNow) - 1, 0, std::abs(barNow - barBefore) + 2, kStripRows);
    const bool peakBefore = shownPeak > kMeterFloorDb;
    const bool peakNow = peakDb_ > kMeterFloorDb;
    // A peak appearing at or leaving the floor changes the screen even if its column would not,
    // because at the floor the line is not drawn at all.
    if (peakBefore != peakNow || column(shownPeak) != column(peakDb_)) {
        // The 1.5-pixel line is smoothed over the columns beside it.
        if (peakBefore)
            changed += QRect(column(shownPeak) - 2, 0, 5, kStripRows);
        if (peakNow)
            changed += QRect(column(peakDb_) - 2, 0, 5, kStripRows);
    }
    const auto readout = [](float dB) { return dB <= kMeterFloorDb ? QStringLiteral("-\u221E") : formatGainDb(dB); };
    // The readout box is marked only when its text changes, which most small level moves leave
    // untouched.
    if (readout(shownLevel) != readout(levelDb_))
        changed += levelReadoutReach();
    return changed;
}

void MeterFaderWidget::setGain(float dB)
{
    // A NaN gain is ignored rather than clamped, so the fader keeps its last value.
    if (std::isnan(dB))
        return;
    gainDb_ = std::clamp(dB, minDb_, maxDb_);
    faderChanged();
}

int MeterFaderWidget::xOfGain(float dB) const
{
    const float g = std::clamp(dB, minDb_, maxDb_);
    // Spreads minDb..maxDb over columns 0..width-1: for -24..+24 dB and width 221, 0 dB lands on
    // column 110.
    return static_cast<int>(static_cast<float>(width() - 1) * (g - minDb_) / (maxDb_ - minDb_));
}

float MeterFaderWidget::gainOfX(int x) const
{
    // The max(1, …) guard keeps a zero or one pixel wide widget from dividing by zero.
    // Out-of-range columns come back clamped.
    const float g = static_cast<float>(x) / static_cast<float>(std::max(1, width() - 1))
                        * (maxDb_ - minDb_)
                    + minDb_;
    return std::clamp(g, minDb_, maxDb_);
}

QSize MeterFaderWidget::sizeHint() const
{
    return {220, 34};
}

QSize MeterFaderWidget::minimumSizeHint() const
{
    return {80, 34};
}

void MeterFaderWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press jumps the handle to the pointer instead of grabbing it where it is.
    dragging_ = true;
    gainDb_ = gainOfX(static_cast<int>(mousePosition(event).x()));
    faderChanged();
    emit gainChanged(gainDb_);
}

void MeterFaderWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    // Repaints so the handle shrinks back from its dragging size.
    faderChanged();
}

void MeterFaderWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking delivers moves without a button too, so only a press started here may change
    // the gain.
    if (!dragging_)
        return;
    gainDb_ = gainOfX(static_cast<int>(mousePosition(event).x()));
    faderChanged();
    emit gainChanged(gainDb_);
}

void MeterFaderWidget::wheelEvent(QWheelEvent* event)
{
    // Only the sign of the vertical delta counts: each wheel event moves one 0.5 dB step, however
    // large the delta.
    const float step = event->angleDelta().y() > 0 ? kWheelStepDb : -kWheelStepDb;
    gainDb_ = std::clamp(gainDb_ + step, minDb_, maxDb_);
    faderChanged();
    emit gainChanged(gainDb_);
    event->accept();
}

void MeterFaderWidget::enterEvent(EnterEvent*)
{
    hovered_ = true;
    faderChanged();
}

void MeterFaderWidget::leaveEvent(QEvent*)
{
    hovered_ = false;
    faderChanged();
}

void MeterFaderWidget::faderChanged()
{
    // The kept fader picture must go, or paintEvent would copy back its old handle and readout.
    fader_.invalidate();
    update();
}

void MeterFaderWidget::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.drawPixmap(0, 0, meterPanel_.get(*this, [this](QPainter& q) { drawMeterPanel(q); }));
    drawLevelBar(p);
    p.drawPixmap(0, 0, scale_.get(*this, [this](QPainter& q) { drawScale(q); }));
    // Most repaints are a few columns at the bar's end: laying the readout's glyphs out
    // for a clip that shows none of them is wasted.
    if (event->rect().intersects(levelReadoutReach()))
        drawLevelReadout(p);
    // The fader picture goes last because its panel overlaps the meter's lower rows from 14 down.
    p.drawPixmap(0, 0, fader_.get(*this, [this](QPainter& q) { drawFader(q); }));
}

void MeterFaderWidget::drawReadout(QPainter& p, const QRect& box, const QString& text) const
{
    // Both fonts' texts share the cache; a key carries its font's weight.
    const QString key = (p.font().bold() ? QStringLiteral("b") : QStringLiteral("n")) + text;
    auto found = readouts_.find(key);
    if (found == readouts_.end()) {
        // The whole cache is dropped at once past 2048 entries, so it cannot grow without bound as
        // levels vary.
        if (readouts_.size() > 2048)
            readouts_.clear();
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), p.font());
        found = readouts_.insert(key, laidOut);
    }
    const QSizeF size = found->size();
    // Right-aligns the text on the box's right edge and centres it vertically.
    const QPointF at(box.right() + 1 - size.width(), box.top() + (box.height() - size.height()) / 2.0);
    p.drawStaticText(at, *found);
}

QString MeterFaderWidget::gainText() const
{
    return formatGainDb(gainDb_) + QStringLiteral("dB");
}

QRect MeterFaderWidget::gainReadoutBox() const
{
    const QRect atEnd(width() - 36, 18, 34, 16);
    const double textWidth = QFontMetricsF(gainFont_).horizontalAdvance(gainText());
    const double hx = xOfGain(gainDb_);
    // If the handle's widest reach lies wholly left of where the text starts or wholly right of
    // the box, the readout stays at the right end.
    if (hx + kHandleReach < atEnd.right() + 1 - textWidth || hx - kHandleReach > atEnd.right() + 1)
        return atEnd;
    // A level strip's fader rests at 0 dB on the right edge, right under the readout: the
    // readout steps left of the handle at its widest, so neither hovering nor a drag hides
    // the unit.
    QRect box = atEnd;
    // For example, with width 221, range ±24 dB and gain +24, the handle sits at 220 and the box's
    // right edge moves to 206. The max keeps the box from leaving the left edge.
    box.moveRight(std::max(box.width() - 1, static_cast<int>(std::floor(hx - kHandleReach)) - 2));
    return box;
}

void MeterFaderWidget::drawMeterPanel(QPainter& p) const
{
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kPanel);
    p.drawRoundedRect(QRectF(0, 0, width(), 22), 4, 4);
    p.drawRect(QRectF(0, 14, width(), 4));
}

void MeterFaderWidget::drawLevelBar(QPainter& p) const
{
    const int w = width();
    const int barX = static_cast<int>(levelFraction(levelDb_) * static_cast<float>(w));
    if (barX > 0) {
        // The gradient spans the full width, so colour marks an absolute level: yellow from about
        // -7.2 dB (0.88) and red at 0 dB, not the bar's own length.
        QLinearGradient grad(0, 0, w, 0);
        grad.setColorAt(0.0, QColor(168, 232, 216, 220));
        grad.setColorAt(0.7, QColor(78, 205, 196, 220));
        grad.setColorAt(0.88, QColor(240, 210, 0, 200));
        grad.setColorAt(1.0, QColor(230, 80, 80, 200));
        p.setPen(Qt::NoPen);
        p.setBrush(grad);
        p.drawRect(QRectF(0, 1, barX, 16));
    }

    // No peak line is drawn while the peak sits at the floor, which matches the peak region in
    // levelChange.
    if (peakDb_ > kMeterFloorDb) {
        const int px = static_cast<int>(levelFraction(peakDb_) * static_cast<float>(w));
        p.setPen(QPen(QColor(78, 205, 196, 200), 1.5));
        p.drawLine(px, 2, px, 16);
    }
}

void MeterFaderWidget::drawScale(QPainter& p) const
{
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.setPen(QPen(QColor(100, 180, 170, 60), 1));
    for (float tick : {-48.0f, -36.0f, -24.0f, -12.0f, -6.0f, -3.0f}) {
        // Ticks share the bar's mapping: -6 dB falls at 0.9 of the width.
        const int x = static_cast<int>(levelFraction(tick) * static_cast<float>(width()));
        p.drawLine(x, 1, x, 17);
    }
}

QRect MeterFaderWidget::levelReadoutReach() const
{
    // A wide text reaches a little left of its 34-pixel box.
    return {std::max(0, width() - 48), 0, std::min(width(), 48), 18};
}

void MeterFaderWidget::drawLevelReadout(QPainter& p) const
{
    p.setFont(levelFont_);
    p.setPen(kReadout);
    const QString levelText =
        levelDb_ <= kMeterFloorDb ? QStringLiteral("-\u221E") : formatGainDb(levelDb_);
    drawReadout(p, QRect(width() - 36, 0, 34, 18), levelText);
}

void MeterFaderWidget::drawFader(QPainter& p) const
{
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const int w = width();
    p.setPen(Qt::NoPen);
    p.setBrush(kPanel);
    p.drawRoundedRect(QRectF(0, 14, w, 20), 4, 4);
    // The square rectangle over the top four rows undoes the rounded top corners where the fader
    // panel meets the meter panel.
    p.drawRect(QRectF(0, 14, w, 4));

    p.setBrush(QColor(168, 232, 216, 120));
    p.drawRoundedRect(QRectF(6, 24, w - 12, 4), 2, 2);

    // xOfGain clamps, so with a range that excludes 0 dB this mark sits at one end.
    const int x0 = xOfGain(0.0f);
    p.setPen(QPen(QColor(78, 205, 196, 100), 1));
    p.drawLine(x0, 21, x0, 31);

    p.setFont(gainFont_);
    p.setPen(kReadout);
    drawReadout(p, gainReadoutBox(), gainText());

    const double hx = xOfGain(gainDb_);
    // Handle size grows from idle to hover to drag. The drag glow adds 4 to the half width of 8,
    // giving the 12 of kHandleReach that gainReadoutBox avoids.
    const double s = dragging_ ? 9 : hovered_ ? 8 : 7;
    const double b = dragging_ ? 8 : hovered_ ? 7 : 6;
    const auto triangle = [hx](double size, double half) {
        QPainterPath path;
        // The tip sits 0.6 of the size above row 27 and the base 0.4 below it, so every size is
        // centred near the groove.
        path.moveTo(hx, 27 - 0.6 * size);
        path.lineTo(hx + half, 27 + 0.4 * size);
        path.lineTo(hx - half, 27 + 0.4 * size);
        path.closeSubpath();
        return path;
    };
    if (dragging_ || hovered_) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(78, 205, 196, dragging_ ? 60 : 30));
        p.drawPath(triangle(s + 4, b + 4));
    }
    const int edgeAlpha = dragging_ ? 255 : 220;
    const int middleAlpha = dragging_ ? 255 : 230;
    QLinearGradient body(hx - b, 0, hx + b, 0);
    body.setColorAt(0.0, QColor(78, 205, 196, edgeAlpha));
    body.setColorAt(0.5, QColor(168, 232, 216, middleAlpha));
    body.setColorAt(1.0, QColor(78, 205, 196, edgeAlpha));
    p.setBrush(body);
    p.setPen(QPen(QColor(78, 205, 196, 180), 1));
    p.drawPath(triangle(s, b));
}

} // namespace Kelvora
