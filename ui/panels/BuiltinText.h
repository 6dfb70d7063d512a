#pragma once
// Names and tooltips of the editors' built-in preset buttons, in the current interface
// language (currentLanguage()). GUI thread.

#include <QString>

namespace Kelvora {

inline constexpr int kBuiltinTextCount = 50;

// The text of id 0..49 in the current language; English for a language code that is not
// one of the ten exactly; empty for an id out of range.
QString builtinText(int id);

} // namespace Kelvora
