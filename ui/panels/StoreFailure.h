#pragma once
// A change the user made did not reach the settings file: say so instead of showing it as
// done. The text quotes names users typed, so it is shown as plain text.

#include <QString>

class QWidget;

namespace Kelvora {

// Modal. The box belongs to `parent` and goes with it, so the caller must not touch
// anything of its own after this returns when its owner can be deleted meanwhile.
void warnStoreFailure(QWidget* parent, const QString& text);

} // namespace Kelvora
