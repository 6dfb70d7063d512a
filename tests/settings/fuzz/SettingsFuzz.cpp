// libFuzzer target for the settings reader: the JSON parser and printer, and the settings
// document on top of them. Any input must parse without a crash, sanitizer report or
// unbounded recursion, and whatever a document reads from it must write a text that reads
// back as a document and settles after one more round (the store's read-back check
// depends on that).

#include "settings/Json.h"
#include "settings/SettingsDocument.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "settings fuzz invariant broken: %s\n", what);
    std::abort();
}

std::string printed(const Kelvora::JsonValue& v) {
    Kelvora::JsonWriter w;
    Kelvora::writeJsonPretty(w, v);
    return w.out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);

    bool ok = false;
    const Kelvora::JsonValue value = Kelvora::parseJson(text, size, &ok);
    const Kelvora::JsonValue copy = value; // copying and destroying a partial tree too
    if (ok) {
        // The parser never yields a value the printer cannot write back as JSON.
        const std::string once = printed(copy);
        bool reparsedOk = false;
        const Kelvora::JsonValue again = Kelvora::parseJson(once, &reparsedOk);
        if (!reparsedOk) broken("printed JSON does not parse");
        if (printed(Kelvora::parseJson(printed(again), &reparsedOk)) != printed(again))
            broken("printing does not settle");
    }

    const auto doc = Kelvora::parseSettingsDocument(std::string(text, size));
    if (doc) {
        const std::string first = Kelvora::serializeSettingsDocument(*doc);
        // The size a load checks against the limit is the size a save writes, and a
        // document is read under a limit exactly when it fits.
        if (Kelvora::writtenSettingsDocumentBytes(*doc) != first.size()) broken("written size is not the text's size");
        // (A file of a newer version reads as the default document whatever the limit.)
        static const size_t defaultSize = Kelvora::serializeSettingsDocument({}).size();
        const size_t limit = std::max(defaultSize, size ^ (first.size() & 0xFFF));
        if (Kelvora::parseSettingsDocument(std::string(text, size), limit).has_value() != (first.size() <= limit))
            broken("a document is refused although it fits, or read although it does not");
        const auto back = Kelvora::parseSettingsDocument(first);
        if (!back) broken("a written document does not read back");
        const std::string second = Kelvora::serializeSettingsDocument(*back);
        const auto third = Kelvora::parseSettingsDocument(second);
        if (!third || Kelvora::serializeSettingsDocument(*third) != second)
            broken("a written document does not settle");
    }
    return 0;
}
