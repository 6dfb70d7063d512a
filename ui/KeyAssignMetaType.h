#pragma once
// Key assignments travel by value through signals and slots (the preset library, the
// key-assignment editor, the window), so Qt must know the type. The record itself stays
// Qt-free in the core library.

#include "settings/KeyAssignments.h"

#include <QMetaType>

Q_DECLARE_METATYPE(Kelvora::KeyAssignments)

namespace Kelvora {

// For queued connections and QVariant by name; call once before the first connect.
inline void registerKeyAssignMetaType() {
    qRegisterMetaType<Kelvora::KeyAssignments>("Kelvora::KeyAssignments");
}

} // namespace Kelvora
