#include "ui/widgets/ElidingLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace Kelvora {

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent)
{
    // Names are typed by users: never rich text.
    setTextFormat(Qt::PlainText);
}

QRect ElidingLabel::textRect() const
{
    const int m = margin();
    return contentsRect().adjusted(m, m, -m, -m);
}

bool ElidingLabel::isElided() const
{
    return fontMetrics().horizontalAdvance(text()) > textRect().width();
}

QString ElidingLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, textRect().width());
}

QSize ElidingLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    const QMargins frame = contentsMargins();
    const int few = fontMetrics().horizontalAdvance(QStringLiteral("MMM…"));
    return {std::min(whole.width(), few + frame.left() + frame.right() + 2 * margin()), whole.height()};
}

bool ElidingLabel::event(QEvent* event)
{
    // A tooltip set on purpose wins; otherwise a cut text shows whole.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isElided())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void ElidingLabel::paintEvent(QPaintEvent* event)
{
    if (!isElided()) {
        QLabel::paintEvent(event);
        return;
    }
    // The background of a style sheet is already drawn; the frame and the cut text remain.
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shownText(), foregroundRole());
}

} // namespace Kelvora
