/*
 * Builds a bubble around a centred, word-wrapped plain-text label. The layout's bottom margin
 * leaves room for a tail. outline() builds a rounded body, and when there is a tail, a curved tail
 * joined onto it; paintEvent only strokes that path in translucent white with no fill. Nothing
 * here caches the path itself: outline() builds it again on every paint.
 */
#include "ui/widgets/SpeechBubble.h"

#include "ui/Language.h"
#include "ui/widgets/PaintCache.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace Kelvora {

namespace {

const char* const kLabelStyle =
    "QLabel {  color: #2D1B69; background: transparent;  font-family: '%1';  font-size: %2pt;}";
constexpr int kTailHeight = 20;

} // namespace

SpeechBubble::SpeechBubble(QWidget* parent, int side, int pointSize)
    : QWidget(parent), tailSide(side)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(
        QString::fromLatin1(kLabelStyle).arg(appFont(pointSize).family()).arg(pointSize));

    auto* layout = new QVBoxLayout(this);
    // The bottom margin is 34 with a tail, which is 14 plus kTailHeight, so the label sits inside
    // the body and stays clear of the tail strip.
    layout->setContentsMargins(14, 14, 14, tailSide == NoTail ? 14 : 34);
    layout->addWidget(label);

    // Uniting body and tail clips two paths, and the window repaints the bubble whenever
    // a background star passes behind it; the outline depends on the size alone.
    PaintCache::attach(this);
}

QPainterPath SpeechBubble::outline() const
{
    const int w = width();
    const int h = height();
    const bool hasTail = tailSide != NoTail;
    // b is where the body ends; with a tail, the bottom kTailHeight rows hold only the tail.
    const double b = hasTail ? h - kTailHeight : h;

    QPainterPath body;
    // The 1.5 inset keeps the 2 px pen inside the widget. For example, with h = 100 and a tail, b
    // = 80 and the body spans y 1.5 to 79.5.
    body.addRoundedRect(QRectF(1.5, 1.5, w - 3, b - 2), 20, 20);
    if (!hasTail)
        return body;

    double xl = 0;
    double xt = 0;
    double xr = 0;
    // Each case sets a 26 px tail base (xl to xr) and a tip xt: near the right edge for TailRight,
    // mirrored for TailLeft, and centred for any other side.
    switch (tailSide) {
    case TailRight:
        xl = w - 46;
        xt = w - 25;
        xr = w - 20;
        break;
    case TailLeft:
        xl = 20;
        xt = 25;
        xr = 46;
        break;
    default:
        xt = w / 2;
        xl = xt - 13;
        xr = xt + 13;
        break;
    }
    // The tail starts 1 px above b, inside the body, so the union joins them with no seam.
    const double y0 = b - 1;
    QPainterPath tail;
    tail.moveTo(xl, y0);
    // Each curve bends toward the tip and ends at the widget's bottom row h.
    tail.quadTo(xl + 0.4 * (xt - xl), y0 + 10, xt, h);
    tail.quadTo(xr + 0.4 * (xt - xr), y0 + 10, xr, y0);
    tail.closeSubpath();
    return body.united(tail);
}

void SpeechBubble::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 220), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline());
}

} // namespace Kelvora
