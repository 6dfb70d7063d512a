#pragma once
// Keeps the window's handwriting font to the places that ask for it by name.
//
// A font registered with the application joins the platform's list of fonts that lend
// their glyphs to other fonts. With fontconfig (Linux) it may then come first for Japanese
// in any font whose fallbacks Qt has not looked up yet in the process: the host's
// interface font, its bold, the fixed-pitch font and the window's own labels would write
// kanji by hand and kana in the system's Japanese font. Withdrawn from that list, it stays
// in Qt's font database, so a font that names it still draws with it. Where no other
// installed font covers Japanese it is left in the list: handwriting beats empty boxes.
//
// Other platforms' font databases do not offer application fonts this way; there this
// does nothing. GUI thread only.

#include <QString>

namespace Kelvora {

// After `fileName` has been registered as an application font: withdraws its faces from
// the fallback list now, and again whenever Qt registers application fonts anew (it does
// after its font database was reset).
void keepOutOfFallbacks(const QString& fileName);

// At module unload: the watch on the font database ends, since its code leaves the process
// with the module.
void stopKeepingOutOfFallbacks();

} // namespace Kelvora
