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

} // namespace Kelvora
