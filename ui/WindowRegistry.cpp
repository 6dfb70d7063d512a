#include "ui/WindowRegistry.h"

#include "plugin/ObsFilterState.h"
#include "ui/WizardDialog.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <map>
#include <mutex>

namespace Kelvora {

namespace {

// GUI thread only.
std::map<ObsFilterState*, QPointer<WizardDialog>>& dialogRegistry()
{
    static std::map<ObsFilterState*, QPointer<WizardDialog>> registry;
    return registry;
}

// Releases posted from other threads are delivered through this object, which lives on
// the GUI thread; at unload its queue is flushed and it is deleted. The mutex only
// guards the pointer between the destroy thread and the GUI thread, never the audio road.
std::mutex bridgeMutex;
QObject* bridge = nullptr;

// A dialog of the window (a name prompt, a confirmation, a knob's number entry) runs its
// own event loop with the slot that opened it waiting below; deleting the window then
// would pull the window out from under that slot. So the dialogs are answered with
// Cancel first, and the window goes once they are gone.
void deleteWhenNoDialogOpen(QPointer<WizardDialog> window)
{
    if (!window)
        return;
    const QList<QDialog*> dialogs = window->findChildren<QDialog*>();
    if (dialogs.isEmpty()) {
        window->deleteLater();
        return;
    }
    for (QDialog* dialog : dialogs)
        dialog->reject();
    QTimer::singleShot(20, window, [window] { deleteWhenNoDialogOpen(window); });
}

void releaseNow(ObsFilterState* state, const std::function<void()>& afterFree)
{
    auto& registry = dialogRegistry();
    if (const auto it = registry.find(state); it != registry.end()) {
        if (WizardDialog* window = it->second) {
            window->detachFilter();
            deleteWhenNoDialogOpen(window);
        }
        registry.erase(it);
    }
    destroyFilterState(state);
    if (afterFree)
        afterFree();
}

} // namespace

bool hasUsableApplication()
{
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

OpenWindowResult openWizardWindow(ObsFilterState* state, void* hostMainWindow)
{
    if (!state)
        return OpenWindowResult::NoState;
    if (!hasUsableApplication())
        return OpenWindowResult::NoApplication;
    auto& registry = dialogRegistry();
    if (const auto it = registry.find(state); it != registry.end() && it->second) {
        WizardDialog* window = it->second;
        window->show();
        window->raise();
        window->activateWindow();
        return OpenWindowResult::Raised;
    }
    registry.erase(state);
    auto* window = new WizardDialog(static_cast<QWidget*>(hostMainWindow), state);
    registry[state] = window;
    window->show();
    return OpenWindowResult::Opened;
}

void releaseFilterInstance(ObsFilterState* state, std::function<void()> afterFree)
{
    QCoreApplication* app = QCoreApplication::instance();
    const bool ours = qobject_cast<QApplication*>(app) != nullptr;
    if (!ours || QThread::currentThread() == app->thread()) {
        // Without an application of ours no window can exist, and nobody else touches the
        // registry.
        releaseNow(state, afterFree);
        return;
    }
    std::lock_guard lock(bridgeMutex);
    if (!bridge) {
        bridge = new QObject;
        bridge->moveToThread(app->thread());
    }
    QMetaObject::invokeMethod(
        bridge, [state, afterFree = std::move(afterFree)] { releaseNow(state, afterFree); },
        Qt::QueuedConnection);
}

void flushPendingReleases()
{
    if (!hasUsableApplication())
        return;
    QObject* pending = nullptr;
    {
        std::lock_guard lock(bridgeMutex);
        pending = bridge;
        bridge = nullptr;
    }
    if (!pending)
        return;
    QCoreApplication::sendPostedEvents(pending, QEvent::MetaCall);
    delete pending;
}

WizardDialog* wizardWindowOf(ObsFilterState* state)
{
    const auto& registry = dialogRegistry();
    const auto it = registry.find(state);
    return it == registry.end() ? nullptr : it->second.data();
}

} // namespace Kelvora
