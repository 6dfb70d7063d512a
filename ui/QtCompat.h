#pragma once
// The few places where Qt 5.15 and Qt 6 disagree. The UI builds against the Qt of the host
// it installs into (a Qt 5 front end cannot host a Qt 6 window), so every file includes
// this instead of branching on the version itself.

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QEnterEvent>
#endif

namespace Kelvora {

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
// The argument type of QWidget::enterEvent.
using EnterEvent = QEnterEvent;
inline QPointF mousePosition(const QMouseEvent* event) { return event->position(); }
inline QPointF mouseGlobalPosition(const QMouseEvent* event) { return event->globalPosition(); }
// What the label shows; null when it shows text.
inline QPixmap labelPixmap(const QLabel* label) { return label->pixmap(); }
#else
using EnterEvent = QEvent;
inline QPointF mousePosition(const QMouseEvent* event) { return event->localPos(); }
inline QPointF mouseGlobalPosition(const QMouseEvent* event) { return event->screenPos(); }
inline QPixmap labelPixmap(const QLabel* label) { return label->pixmap(Qt::ReturnByValue); }
#endif

} // namespace Kelvora
