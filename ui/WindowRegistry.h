#pragma once
// The one main window per filter instance, and the safe end of an instance.
//
// The registry maps each filter state to its window. The host's properties button opens
// or raises the window on the GUI thread. The host's destroy callback may come on any
// thread (libobs 29 destroys sources on its own thread): everything that touches a window
// or the registry is then posted to the GUI thread without waiting for it, because the
// host may be waiting for its destroy queue on that very thread. The state is freed there,
// after its window has been detached, so the window never sees a freed state.

#include <functional>

namespace Kelvora {

struct ObsFilterState;

enum class OpenWindowResult {
    Opened,        // a new window
    Raised,        // the instance's window was alive and is shown, raised and activated
    NoState,       // nothing to open for
    NoApplication, // no usable Qt application of this build's Qt major version here
};

// GUI thread. hostMainWindow is the host front end's main window (may be null); it is
// only taken as a widget once this process is known to run a Qt application of ours.
OpenWindowResult openWizardWindow(ObsFilterState* state, void* hostMainWindow);

// Whether this process has a Qt application of the Qt this module was built with, and
// the caller is on its thread: the only case in which a widget may be made.
bool hasUsableApplication();

// Any thread. Detaches and schedules the deletion of the instance's window, erases its
// registry entry, frees the state, then calls afterFree. Posted to the GUI thread when
// called elsewhere; done at once when there is no Qt application or on the GUI thread.
void releaseFilterInstance(ObsFilterState* state, std::function<void()> afterFree);

// GUI thread, at module unload: runs every release still waiting for the GUI thread, so
// no state outlives the module and no queued call points into unloaded code.
void flushPendingReleases();

// The live window of an instance, or null.
class WizardDialog;
WizardDialog* wizardWindowOf(ObsFilterState* state);

} // namespace Kelvora
