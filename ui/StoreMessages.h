#pragma once
// Telling the user that the settings file did not take a change. The store answers every
// change with a result; a failed save must never look like a success, or the user's
// preset is silently gone.

#include "settings/SettingsStore.h"

#include <QString>

class QWidget;

namespace Kelvora {

// Why the store failed, in the interface language, with the system's own words when
// there are any, and the folder it writes to.
QString storeFailureText(const SettingsStore& store);

// A warning box with the text as plain text (it quotes names users typed). Modal. The box
// belongs to `parent` and goes with it, so the caller must not touch anything of its own
// after this returns when its owner can be deleted meanwhile.
void warnStoreFailure(QWidget* parent, const QString& text);

// warnStoreFailure with "<what> could not be saved." and the reason.
void showStoreFailure(QWidget* parent, const SettingsStore& store, const QString& what);

// What the store did with an unusable settings file, in the interface language: where the
// settings came from and where the file is kept, or will be.
QString storeRecoveryText(const StoreRecovery& recovery);

// When the store has something untold of an unusable settings file (it fell back from it,
// or set it aside), tells the user in a box that does not block the window (the tick calls
// this while the window is seen). True when it did.
bool showStoreRecovery(QWidget* parent, SettingsStore& store);

} // namespace Kelvora
