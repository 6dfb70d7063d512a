#include "ui/widgets/BypassButton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QSvgRenderer>

namespace Kelvora {

namespace {

// A disc of radius 256 with the power symbol cut out: the disc runs clockwise, the bar and
// the open ring run counter-clockwise, so under the non-zero rule the symbol stays empty.
// Bar: 42 wide, y 107 to the centre, round ends. Ring: radii 106.6 to 148.5, open over the
// 81 degrees about the top, round ends.
constexpr char kPowerIconTemplate[] =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 512 512'>"
    "<path fill='%1' d='"
    "M256,0 A256,256 0 1,1 256,512 A256,256 0 1,1 256,0 Z "
    "M235,128 L235,235 A21,21 0 0,0 277,235 L277,128 A21,21 0 0,0 235,128 Z "
    "M159.56,143.08 A148.5,148.5 0 1,0 352.44,143.08 "
    "A20.95,20.95 0 0,0 325.23,174.94 "
    "A106.6,106.6 0 1,1 186.77,174.94 "
    "A20.95,20.95 0 0,0 159.56,143.08 Z'/>"
    "</svg>";

} // namespace

BypassButton::BypassButton(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setChecked(false);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("バイパス: エフェクトを一時的に全てオフにする"));
}

QByteArray BypassButton::powerIconSvg(const QString& color)
{
    return QString::fromLatin1(kPowerIconTemplate).arg(color).toUtf8();
}

QSize BypassButton::sizeHint() const
{
    return {110, 32};
}

QSize BypassButton::minimumSizeHint() const
{
    return {80, 28};
}

void BypassButton::enterEvent(EnterEvent*)
{
    hovered_ = true;
    update();
}

void BypassButton::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

void BypassButton::paintEvent(QPaintEvent*)
{
    // The check may change with signals blocked: the look is compared, not signalled.
    const std::pair look(isChecked(), hovered_);
    if (look != pictureLook_) {
        picture_.invalidate();
        pictureLook_ = look;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, picture_.get(*this, [this](QPainter& q) { drawBody(q); }));

    // The label is drawn on the widget itself: the font falls back through the host's
    // style sheet families only there.
    const bool bypassed = isChecked();
    QFont font(QStringLiteral("Consolas"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(9);
    font.setBold(true);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font);
    p.setPen(bypassed ? QColor(200, 80, 40, 220) : QColor(50, 160, 150, 200));
    p.drawText(QRect(height(), 0, width() - height() - 4, height()), Qt::AlignLeft | Qt::AlignVCenter,
               bypassed ? QStringLiteral("BYPASS") : QStringLiteral("ON"));
}

void BypassButton::drawBody(QPainter& p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    const bool bypassed = isChecked();

    p.setPen(QPen(bypassed ? QColor(220, 100, 60, 160) : QColor(78, 205, 196, 140), 1.5));
    p.setBrush(bypassed ? QColor(255, 180, 160, 80) : QColor(255, 255, 255, 60));
    p.drawRoundedRect(QRectF(0.75, 0.75, w - 1.5, h - 1.5), 6, 6);

    if (hovered_ || bypassed) {
        QLinearGradient sheen(0, 0, w, 0);
        sheen.setColorAt(0.0, QColor(0, 0, 0, 0));
        sheen.setColorAt(0.5, bypassed ? QColor(255, 120, 0, 35) : QColor(78, 205, 196, 25));
        sheen.setColorAt(1.0, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(sheen);
        p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 5, 5);
    }

    const int s = static_cast<int>(0.72 * h);
    const int x = static_cast<int>(0.14 * h);
    QSvgRenderer icon(powerIconSvg(bypassed ? QStringLiteral("rgb(220,100,60)")
                                            : QStringLiteral("rgb(78,205,196)")));
    icon.render(&p, QRectF(x, (h - s) / 2, s, s));
}

} // namespace Kelvora
