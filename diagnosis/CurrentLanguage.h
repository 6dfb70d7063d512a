#pragma once
// The process-wide language code: "ja" at every start, never stored. The diagnosis texts
// and the pages choose their language from it. The window's language menu changes it
// through its Qt-side setLanguage, which also swaps the application translator and ends
// by calling setCurrentLanguage.

#include <string>

namespace Kelvora {

// The code itself. GUI thread only; the first use is safe when first uses race.
std::string& currentLanguage();

// Changes only the code (no translator). The Qt helper calls this last.
void setCurrentLanguage(const std::string& code);

// The window's own texts exist in Japanese and English only: Japanese for "ja", English
// for every other code, so a language without a translation never gets a mix of the two.
// (The editors' built-in preset texts have a column per code and follow the code itself.)
// Every text that picks between the two asks here.
bool usesJapaneseTexts(const std::string& code);
bool usesJapaneseTexts();

} // namespace Kelvora
