#include "diagnosis/CurrentLanguage.h"

namespace Kelvora {

std::string& currentLanguage()
{
    static std::string code = "ja"; // function-local static: a thread-safe first use
    return code;
}

void setCurrentLanguage(const std::string& code) { currentLanguage() = code; }

bool usesJapaneseTexts(const std::string& code) { return code == "ja"; }

bool usesJapaneseTexts() { return usesJapaneseTexts(currentLanguage()); }

} // namespace Kelvora
