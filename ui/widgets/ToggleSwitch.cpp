/*
 * A fixed-size switch that flips on any mouse press and tells its owner only through the optional
 * callback; paint reads checked to choose the track colour and the knob side.
 */
#include "ui/widgets/ToggleSwitch.h"

#include <QPainter>

namespace Kelvora {

ToggleSwitch::ToggleSwitch(bool on, std::function<void(bool)> onFlip, QWidget* parent)
    : QWidget(parent), checked(on), callback(std::move(onFlip))
{
    setFixedSize(52, 28);
    setCursor(Qt::PointingHandCursor);
}

void ToggleSwitch::mousePressEvent(QMouseEvent*)
{
    // The state flips and a repaint is queued before the callback, so the callback and isChecked()
    // already see the new value.
    checked = !checked;
    update();
    if (!callback)
        return;
    try {
        callback(checked);
    } catch (...) {
        // An owner's failure must not unwind through Qt's event loop.
    }
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const int w = width();
    const int h = height();
    p.setBrush(checked ? QColor(0x00, 0xA8, 0x96) : QColor(0xB4, 0xB4, 0xC8));
    p.drawRoundedRect(QRectF(0, 0, w, h), h / 2.0, h / 2.0);
    // The knob is h - 6 across with a 3 px inset. At 52 x 28 it is 22 px and sits at x 27 when on.
    const int d = h - 6;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(checked ? w - d - 3 : 3, 3, d, d));
}

} // namespace Kelvora
