#include "ui/WindowRegistry.h"

#include "plugin/ObsFilterState.h"
#include "ui/WizardDialog.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace Kelvora {

namespace {

// GUI thread only.
std::map<ObsFilterState*, QPointer<WizardDialog>>& dialogRegistry()
{
    static std::map<ObsFilterState*, QPointer<WizardDialog>> registry;
    return registry;
}

void releaseNow(ObsFilterState* state, const std::function<void()>& afterFree);

struct PendingRelease {
    ObsFilterState* state;
    std::function<void()> afterFree;
};

// Releases from other threads wait in this queue; the destroy thread then asks the GUI
// thread, through a queued call without arguments, to take them. The queue is handed over
// under our own mutex rather than inside Qt's event, so the hand-off is one that a
// thread checker can see. The mutex is held only to move entries, never while the host
// or the audio road waits on anything.
std::mutex pendingMutex;
std::vector<PendingRelease> pendingReleases;
class ReleaseBridge;
ReleaseBridge* bridge = nullptr; // lives on the GUI thread; guarded by pendingMutex

std::vector<PendingRelease> takePending()
{
    std::lock_guard lock(pendingMutex);
    return std::exchange(pendingReleases, {});
}

class ReleaseBridge : public QObject {
    Q_OBJECT
public slots:
    void drain()
    {
        for (const PendingRelease& release : takePending())
            releaseNow(release.state, release.afterFree);
    }
};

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
    std::lock_guard lock(pendingMutex);
    if (!bridge) {
        bridge = new ReleaseBridge;
        bridge->moveToThread(app->thread());
    }
    pendingReleases.push_back({state, std::move(afterFree)});
    QMetaObject::invokeMethod(bridge, "drain", Qt::QueuedConnection);
}

void flushPendingReleases()
{
    if (!hasUsableApplication())
        return;
    ReleaseBridge* done = nullptr;
    {
        std::lock_guard lock(pendingMutex);
        done = std::exchange(bridge, nullptr);
    }
    // Deleting the bridge drops its queued calls; the queue itself is emptied here.
    delete done;
    for (const PendingRelease& release : takePending())
        releaseNow(release.state, release.afterFree);
}

WizardDialog* wizardWindowOf(ObsFilterState* state)
{
    const auto& registry = dialogRegistry();
    const auto it = registry.find(state);
    return it == registry.end() ? nullptr : it->second.data();
}

} // namespace Kelvora

#include "WindowRegistry.moc"
