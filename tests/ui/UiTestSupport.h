#pragma once
// Helpers for the Qt suite: mouse and wheel events sent straight to a widget (with the
// modifiers a real user would hold), answering a modal dialog from a timer, and grabbing
// what a widget paints.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QWidget>

#include <functional>
#include <string>

extern std::string g_languageAtStart;

namespace KelvoraTest {

inline void sendMouse(QWidget* w, QEvent::Type type, QPointF pos,
                      Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A move reports no button of its own but the held one; a release holds none.
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, QPointF(w->mapToGlobal(pos.toPoint())), changed, held, modifiers);
    QApplication::sendEvent(w, &event);
}

inline void press(QWidget* w, QPointF pos, Qt::MouseButton b = Qt::LeftButton,
                  Qt::KeyboardModifiers m = Qt::NoModifier)
{
    sendMouse(w, QEvent::MouseButtonPress, pos, b, m);
}

inline void move(QWidget* w, QPointF pos, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    sendMouse(w, QEvent::MouseMove, pos, Qt::LeftButton, m);
}

inline void release(QWidget* w, QPointF pos, Qt::MouseButton b = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonRelease, pos, b);
}

inline void hoverMove(QWidget* w, QPointF pos)
{
    QMouseEvent event(QEvent::MouseMove, pos, QPointF(w->mapToGlobal(pos.toPoint())), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

inline void doubleClick(QWidget* w, QPointF pos)
{
    sendMouse(w, QEvent::MouseButtonDblClick, pos);
}

// Delivers a wheel turn as the system would: marked spontaneous and handed to notify()
// (sendEvent would clear the mark), so that Qt passes an ignored event on to the parents.
// Returns whether the receiver kept the event (it was not passed on to anything else).
inline bool wheel(QWidget* w, QPointF pos, int angleY)
{
    struct Probe : QObject {
        QObject* target = nullptr;
        bool passedOn = false;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Wheel && o != target)
                passedOn = true;
            return false;
        }
    } probe;
    probe.target = w;
    QWheelEvent event(pos, QPointF(w->mapToGlobal(pos.toPoint())), QPoint(), QPoint(0, angleY), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->installEventFilter(&probe);
    qApp->notify(w, &event);
    qApp->removeEventFilter(&probe);
    return !probe.passedOn;
}

// Runs `answer` on the first modal dialog that opens (polled from a timer, because the
// dialog blocks in its own event loop).
template <typename Dialog>
void answerNextDialog(std::function<void(Dialog*)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start();
}

inline QImage paint(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace KelvoraTest
