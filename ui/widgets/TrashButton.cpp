/*
 * A flat, fixed-size button painted by hand: a rounded red pad plus a trash-can icon scaled to its
 * size. Press, release, enter and leave each pass to QPushButton first, then repaint, so paint
 * reads the updated isDown() and underMouse().
 */
#include "ui/widgets/TrashButton.h"

#include <QPainter>

namespace Kelvora {

TrashButton::TrashButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("background: transparent; border: none;"));
}

void TrashButton::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    update();
}

void TrashButton::mouseReleaseEvent(QMouseEvent* event)
{
    QPushButton::mouseReleaseEvent(event);
    update();
}

void TrashButton::enterEvent(EnterEvent* event)
{
    QPushButton::enterEvent(event);
    update();
}

void TrashButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    update();
}

void TrashButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    const bool hover = underMouse();

    // Pressed beats hover, and hover beats idle, so a held press shows the darkest fill.
    const QColor fill = isDown() ? QColor(170, 25, 25, 180)
                        : hover  ? QColor(220, 60, 60, 120)
                                 : QColor(220, 60, 60, 35);
    p.setPen(QPen(hover ? QColor(230, 70, 70, 210) : QColor(210, 60, 60, 130), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.75, 0.75, w - 1.5, h - 1.5), 7, 7);

    QPen icon(hover ? QColor(0xE6, 0x50, 0x50) : QColor(0xC8, 0x3C, 0x3C), 1.4);
    icon.setCapStyle(Qt::RoundCap);
    icon.setJoinStyle(Qt::RoundJoin);
    p.setPen(icon);
    p.setBrush(Qt::NoBrush);

    // The icon is laid out from top to bottom: handle, lid line, then can. At 28 x 28 that gives a
    // handle height of 4.76 from y 5.6, a lid at 12.32, a can top at 14.84 and a can height of
    // 7.56, leaving a 5.6 bottom margin equal to the top one.
    const double handleH = 0.17 * h;
    p.drawRoundedRect(QRectF(0.33 * w, 0.2 * w, 0.34 * w, handleH), handleH / 2, handleH / 2);
    const double lidY = 0.2 * w + 0.24 * h;
    p.drawLine(QPointF(0.11 * w, lidY), QPointF(0.89 * w, lidY));
    const double top = lidY + 0.09 * h;
    const double canH = h - top - 0.2 * w;
    p.drawRoundedRect(QRectF(0.2 * w, top, 0.6 * w, canH), 0.07 * w, 0.07 * w);
    // Two ribs at 40% and 60% of the width span the middle 64% of the can.
    for (double x : {0.4 * w, 0.6 * w})
        p.drawLine(QPointF(x, top + 0.18 * canH), QPointF(x, top + 0.82 * canH));
}

} // namespace Kelvora
