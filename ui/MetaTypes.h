#pragma once
// The records travel by value through signals and slots (editors, libraries, the window),
// so Qt must know their types. The records themselves stay Qt-free in the core library.

#include "audio/Presets.h"
#include "settings/KeyAssignments.h"

#include <QMetaType>

Q_DECLARE_METATYPE(Kelvora::EffectPreset)
Q_DECLARE_METATYPE(Kelvora::SoundFxPreset)
Q_DECLARE_METATYPE(Kelvora::KeyAssignments)

namespace Kelvora {

// For queued connections, QSignalSpy and QVariant by name. Safe to call more than once.
inline void registerMetaTypes()
{
    qRegisterMetaType<Kelvora::EffectPreset>("Kelvora::EffectPreset");
    qRegisterMetaType<Kelvora::SoundFxPreset>("Kelvora::SoundFxPreset");
    qRegisterMetaType<Kelvora::KeyAssignments>("Kelvora::KeyAssignments");
}

} // namespace Kelvora
