/*
 * Draws the countdown number centred in the widget, scaled by a bounce factor that a property
 * animation drives from 1.8 down to 1 over 700 ms with an elastic ease. setValue and
 * setBounceScale each store their value and repaint, while bounce restarts the animation, whose
 * steps reach setBounceScale through the bounceScale property. Each paint draws four faint copies
 * of the digits offset diagonally as a glow, then the solid digits on top.
 */
#include "ui/CountdownWidget.h"

#include <QPainter>
#include <QPropertyAnimation>

#include <algorithm>

namespace Kelvora {

namespace {

constexpr int kBounceMs = 700;
constexpr double kBounceFrom = 1.8;
constexpr int kMinPointSize = 24;
// Points per pixel at 96 dpi: the digit fills about 38% of the widget's height.
constexpr double kPixelsPerPoint = 1.3333333333333333;
constexpr double kHeightShare = 0.38;
constexpr int kGlowOffsetPx = 4;
// Centred in a square far larger than any digit, so scaling never clips it.
const QRect kTextBox(-8000, -8000, 16000, 16000);

} // namespace

CountdownWidget::CountdownWidget(QWidget* parent) : QWidget(parent)
{
    // The animation writes the "bounceScale" property, so each of its steps lands in
    // setBounceScale and repaints.
    bounceAnimation = new QPropertyAnimation(this, "bounceScale", this);
    bounceAnimation->setDuration(kBounceMs);
    bounceAnimation->setEasingCurve(QEasingCurve::OutElastic);
    bounceAnimation->setStartValue(kBounceFrom);
    bounceAnimation->setEndValue(1.0);
}

void CountdownWidget::setValue(int value)
{
    value_ = value;
    update();
}

void CountdownWidget::setBounceScale(double scale)
{
    bounceScale_ = scale;
    update();
}

void CountdownWidget::bounce()
{
    // start() does nothing on an animation that is already running, so a bounce under way is
    // stopped first and the new one begins again from 1.8.
    if (bounceAnimation->state() == QAbstractAnimation::Running)
        bounceAnimation->stop();
    bounceAnimation->start();
    update();
}

int CountdownWidget::pointSizeForHeight(int heightPx)
{
    // Example: a 300 px widget gives 300 * 0.38 / 1.333 = 85.5, so 85 pt; a 60 px widget gives
    // 17.1, which the floor raises to 24 pt.
    return std::max(static_cast<int>(heightPx * kHeightShare / kPixelsPerPoint), kMinPointSize);
}

void CountdownWidget::paintEvent(QPaintEvent*)
{
    if (value_ < 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The origin moves to the centre first, so the scale grows the digit around the middle of the
    // widget rather than its corner.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(bounceScale_, bounceScale_);

    QFont font = p.font();
    font.setWeight(QFont::Bold);
    font.setPointSize(pointSizeForHeight(height()));
    p.setFont(font);

    const QString digits = QString::number(value_);
    p.setPen(QColor(255, 111, 200, 55));
    for (const int dx : {-kGlowOffsetPx, kGlowOffsetPx})
        for (const int dy : {-kGlowOffsetPx, kGlowOffsetPx})
            p.drawText(kTextBox.translated(dx, dy), Qt::AlignCenter, digits);
    p.setPen(QColor(255, 111, 200, 255));
    p.drawText(kTextBox, Qt::AlignCenter, digits);
}

} // namespace Kelvora
