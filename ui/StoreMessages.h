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

// A warning box "<what> could not be saved." with the reason. GUI thread; modal.
void showStoreFailure(QWidget* parent, const SettingsStore& store, const QString& what);

} // namespace Kelvora
