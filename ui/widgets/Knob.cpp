/*
 * Implements a rotary control whose value setValue keeps inside its range; drags, the number
 * dialog and callers all change the value through that one method. normalizedValue maps the value
 * to 0..1, either linearly or, when log scale is on and the minimum is positive, by logarithm.
 * paintEvent turns that fraction into the arc length and the pointer angle. A drag records the
 * press height and value, and each move recomputes from them. setLabel measures the caption once,
 * so both size hints can widen the knob to fit it.
 */
#include "ui/widgets/Knob.h"
#include "ui/QtCompat.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QInputDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kelvora {

namespace {
// Pixels of vertical travel that sweep the whole range.
constexpr double kLinearSweepPx = 500.0;
constexpr double kLogSweepPx = 600.0;
// Total dial sweep: the arc runs clockwise from 225 degrees (lower left) to -45 degrees (lower
// right).
constexpr double kArcDegrees = 270.0;
// Room either side of a caption: at the height of its letters the frame's rounded corner
// has curved in by under two pixels, so four keep the letters off the border.
constexpr double kCaptionSideRoom = 4.0;

QFont captionFont()
{
    QFont font = QApplication::font();
    font.setPointSize(8);
    font.setWeight(QFont::Bold);
    return font;
}
} // namespace

Knob::Knob(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(56, 70);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::SizeVerCursor);
}

void Knob::setValue(double v)
{
    // NaN would pass through std::min and std::max unchanged, so it is dropped before clamping.
    if (std::isnan(v))
        return;
    v = std::min(v, maximum_);
    v = std::max(v, minimum_);
    // An unchanged value neither repaints nor emits, so a listener that sets the same value back
    // does not start another round of signals.
    if (v == value_)
        return;
    value_ = v;
    update();
    emit valueChanged(value_);
}

void Knob::setRange(double min, double max)
{
    minimum_ = min;
    maximum_ = max;
    update();
}

void Knob::setLabel(const QString& text)
{
    label_ = text;
    // The caption runs along the frame's top edge: a knob at least this wide shows it whole
    // and keeps the frame's sides visible. Measured here, once per caption, not at every
    // layout pass.
    const double advance = QFontMetricsF(captionFont()).horizontalAdvance(label_);
    captionWidth_ = static_cast<int>(std::ceil(advance + 2.0 * kCaptionSideRoom));
    updateGeometry();
    update();
}

void Knob::setSuffix(const QString& text)
{
    suffix_ = text;
    update();
}

void Knob::setDecimals(int decimals)
{
    decimals_ = decimals;
    update();
}

void Knob::setLogScale(bool on)
{
    logScale_ = on;
}

double Knob::normalizedValue() const
{
    // An empty range would divide by zero, so it reads as 0.
    if (maximum_ == minimum_)
        return 0.0;
    // Uses a ratio of logarithms: a range of 20 to 20000 with value 632 gives ln(31.6) / ln(1000),
    // about 0.5. The max keeps the logarithm's argument at least the positive minimum.
    if (usesLogMapping()) {
        return (std::log(std::max(minimum_, value_)) - std::log(minimum_))
               / (std::log(maximum_) - std::log(minimum_));
    }
    return (value_ - minimum_) / (maximum_ - minimum_);
}

QString Knob::valueText() const
{
    // A value of 3.14159 with 1 decimal and suffix dB gives "3.1 dB".
    QString text = QString::number(value_, 'f', decimals_);
    if (!suffix_.isEmpty())
        text += QLatin1Char(' ') + suffix_;
    return text;
}

QSize Knob::sizeHint() const
{
    return {std::max(64, captionWidth_), 80};
}

QSize Knob::minimumSizeHint() const
{
    return {std::max(56, captionWidth_), 70};
}

void Knob::mousePressEvent(QMouseEvent* event)
{
    // Only the left button starts a drag.
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    dragStartY_ = mousePosition(event).toPoint().y();
    dragStartValue_ = value_;
}

void Knob::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
}

void Knob::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    // Always from the press point, so rounding never accumulates over many moves.
    const double dy = dragStartY_ - mousePosition(event).toPoint().y();
    // Moving up makes dy positive, since widget y grows downward. On a linear range of 0 to 1, 50
    // px up adds 0.1. On a log range of 20 to 20000, 100 px up from 632 adds 6.91 / 6 to its
    // logarithm, giving about 2000.
    if (usesLogMapping()) {
        const double lo = std::log(minimum_);
        const double hi = std::log(maximum_);
        double t = std::log(std::max(minimum_, dragStartValue_)) + dy * (hi - lo) / kLogSweepPx;
        // std::clamp needs its lower bound first, so the two log bounds are ordered before
        // clamping; setValue then clamps again in the value domain.
        t = std::clamp(t, std::min(lo, hi), std::max(lo, hi));
        setValue(std::exp(t));
    } else {
        setValue(dragStartValue_ + dy * (maximum_ - minimum_) / kLinearSweepPx);
    }
}

void Knob::mouseDoubleClickEvent(QMouseEvent*)
{
    // The double-click's own press started a drag whose release goes to the dialog.
    dragging_ = false;
    bool ok = false;
    // The dialog's bounds and decimals are the knob's own, with a single step of 1.0. On Cancel,
    // ok stays false and the value is kept.
    const double entered = QInputDialog::getDouble(this, label_, label_ + QLatin1Char(':'), value_,
                                                   minimum_, maximum_, decimals_, &ok,
                                                   Qt::WindowFlags(), 1.0);
    if (ok)
        setValue(entered);
}

void Knob::wheelEvent(QWheelEvent* event)
{
    // The knob sits in scroll areas: the wheel scrolls the page, never turns the knob.
    event->ignore();
}

void Knob::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 250, 255, 235));
    p.drawRoundedRect(QRectF(0, 0, w, h), 7, 7);
    p.setPen(QPen(QColor(0, 184, 224, 100), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0, 0, w, h), 7, 7);

    QFont font = captionFont();
    p.setFont(font);
    p.setPen(QColor(0x00, 0x66, 0x88));
    p.drawText(QRect(0, 0, w, 13), Qt::AlignCenter, label_);

    // The caption takes the top 13 px and the value text the bottom 12 px, and a is the height
    // left for the dial. At 64 x 80 this gives a = 51, s = 47, r = 23 and a centre at (32, 40).
    const int a = h - 29;
    const int s = std::min(w, a) - 4;
    const int r = s / 2;
    const int cx = w / 2;
    const int cy = a / 2 + 15;
    const QRect arcRect(cx - r, cy - r, s, s);

    p.setPen(QPen(QColor(0xB0, 0xDF, 0xF0), 4, Qt::SolidLine, Qt::FlatCap));
    // Qt arc angles are in sixteenths of a degree, with counter-clockwise positive, so a negative
    // span draws the 270-degree track clockwise from the lower left.
    p.drawArc(arcRect, 225 * 16, -270 * 16);

    const double sweep = normalizedValue() * kArcDegrees;
    // Under half a degree nothing is drawn. The three passes, widest and faintest first, build a
    // glow under the solid arc.
    if (sweep > 0.5) {
        const int span = -static_cast<int>(sweep * 16.0);
        p.setPen(QPen(QColor(0, 184, 232, 45), 14, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(arcRect, 225 * 16, span);
        p.setPen(QPen(QColor(0, 184, 232, 95), 8, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(arcRect, 225 * 16, span);
        p.setPen(QPen(QColor(0x00, 0x9A, 0xCC), 3, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(arcRect, 225 * 16, span);
    }

    // The body sits 5 px inside the arc radius, so the arc stays visible around it.
    const double r2 = r - 5;
    QRadialGradient body(QPointF(cx - 0.2 * r2, cy - 0.3 * r2), 1.3 * r2);
    body.setColorAt(0.0, QColor(0xFF, 0xFF, 0xFF));
    body.setColorAt(0.5, QColor(0xD8, 0xF2, 0xFC));
    body.setColorAt(1.0, QColor(0xA8, 0xD8, 0xF0));
    p.setBrush(body);
    p.setPen(QPen(QColor(0, 160, 204, 160), 1.5));
    p.drawEllipse(QPointF(cx, cy), r2, r2);

    // The pointer angle matches the value arc's end. The y offset is subtracted because widget y
    // grows downward. The line starts 4 px from the centre and stops 3 px inside the body's edge.
    const double theta = (225.0 - sweep) * std::numbers::pi / 180.0;
    const QPoint from(cx + static_cast<int>(4.0 * std::cos(theta)),
                      cy - static_cast<int>(4.0 * std::sin(theta)));
    const QPoint to(cx + static_cast<int>((r2 - 3.0) * std::cos(theta)),
                    cy - static_cast<int>((r2 - 3.0) * std::sin(theta)));
    p.setPen(QPen(QColor(0, 160, 208, 80), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    p.setPen(QPen(QColor(0x00, 0x77, 0xAA), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);

    // The value text reuses the caption font at 7 pt and normal weight.
    font.setPointSize(7);
    font.setWeight(QFont::Normal);
    p.setFont(font);
    p.setPen(QColor(0x00, 0x77, 0xAA));
    p.drawText(QRect(0, h - 12, w, 12), Qt::AlignHCenter | Qt::AlignTop, valueText());
}

} // namespace Kelvora
