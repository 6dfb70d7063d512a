#pragma once
// The window's controls as a user reaches them, found through Qt's object tree by class
// and object name and worked with the mouse events a user's clicks give. Shared by the
// window's host test and the front-end probe inside OBS (header only: the probe is built
// for the front end's Qt, whichever Qt the window uses).

#include <QApplication>
#include <QList>
#include <QMouseEvent>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QWidget>

namespace KelvoraTest {

inline void clickAt(QWidget* w, QPoint at)
{
    const QPointF local(at);
    const QPointF global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// The tab bar's buttons are plain widgets that switch on a press. False when the window
// has no such tab.
inline bool pressTab(QWidget* window, int index)
{
    QList<QWidget*> tabs;
    for (QWidget* label : window->findChildren<QWidget*>(QStringLiteral("tabText")))
        tabs << label->parentWidget();
    if (index < 0 || index >= tabs.size())
        return false;
    QWidget* tab = tabs[index];
    const QPointF centre(tab->width() / 2.0, tab->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, centre, QPointF(tab->mapToGlobal(centre.toPoint())), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tab, &press);
    return true;
}

// The input fader of the meter panel on the tab shown; null when no such panel shows.
inline QWidget* shownInputFader(QWidget* window)
{
    for (QWidget* panel : window->findChildren<QWidget*>()) {
        if (!panel->inherits("Kelvora::LevelMeterPanel") || !panel->isVisible())
            continue;
        for (QWidget* fader : panel->findChildren<QWidget*>()) {
            if (fader->inherits("Kelvora::MeterFaderWidget"))
                return fader;
        }
    }
    return nullptr;
}

// A publish as the user makes one: a click on the shown tab's input fader, `along` of the
// way along it. False when no fader shows.
inline bool clickInputFader(QWidget* window, double along = 0.75)
{
    QWidget* fader = shownInputFader(window);
    if (!fader)
        return false;
    clickAt(fader, QPoint(static_cast<int>(fader->width() * along), fader->height() / 2));
    return true;
}

} // namespace KelvoraTest
