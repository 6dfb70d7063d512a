// The host runs with the user's locale. Under a decimal-comma locale the settings file
// must still read and write points.

#include "settings/Json.h"
#include "settings/SettingsDocument.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <string>

using namespace Kelvora;

namespace {

#ifdef _WIN32
constexpr const char* kCommaLocale = "German_Germany.1252";
#else
constexpr const char* kCommaLocale = "de_DE.UTF-8";
#endif

} // namespace

// The C library keeps the LOCPATH search list of a locale loaded from a private folder
// for good; LeakSanitizer would report it at exit of the sanitized run. Without the C
// library's debug symbols the frame reads "argz_add_sep", with them "__argz_add_sep":
// the pattern matches both.
extern "C" const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }

namespace {

class DecimalCommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        savedC_ = std::setlocale(LC_ALL, nullptr);
        savedCxx_ = std::locale();
        if (!std::setlocale(LC_ALL, kCommaLocale) && !generateLocale()) {
            GTEST_SKIP() << "SKIPPED: could not install or generate the " << kCommaLocale
                         << " locale (install 'locales' or run localedef); the decimal-comma run did not happen";
        }
#ifndef _WIN32
        // The C++ library of the Windows build knows no named locale but "C"; there the
        // C library's locale is the one a host can change under the module.
        std::locale::global(std::locale(kCommaLocale));
#endif
        char probe[16];
        std::snprintf(probe, sizeof probe, "%g", 2.5);
        ASSERT_STREQ(probe, "2,5") << "the test locale does not use a decimal comma";
    }

    void TearDown() override {
        std::locale::global(savedCxx_);
        std::setlocale(LC_ALL, savedC_.c_str());
    }

private:
    // Builds the locale into a private folder and points the C library there.
    bool generateLocale() {
#ifdef _WIN32
        return false; // Windows has its locales built in
#endif
        const std::string target = dir_.str() + "/" + kCommaLocale;
        const std::string command = "localedef -i de_DE -f UTF-8 '" + target + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return false;
#ifndef _WIN32
        setenv("LOCPATH", dir_.str().c_str(), 1);
#endif
        return std::setlocale(LC_ALL, kCommaLocale) != nullptr;
    }

    KelvoraTest::TempDir dir_;
    std::string savedC_;
    std::locale savedCxx_;
};

} // namespace

TEST_F(DecimalCommaLocale, NumbersReadAndPrintWithAPoint) {
    bool ok = false;
    JsonValue v = parseJson("[2.5, -0.125e1, 1e-5, 3]", &ok);
    ASSERT_TRUE(ok);
    EXPECT_DOUBLE_EQ(v.at(0).number, 2.5);
    EXPECT_DOUBLE_EQ(v.at(1).number, -1.25);
    EXPECT_DOUBLE_EQ(v.at(2).number, 1e-5);

    JsonWriter w;
    writeJsonPretty(w, v);
    EXPECT_EQ(w.out.str(), "[\n  2.5,\n  -1.25,\n  1e-05,\n  3\n]");
    EXPECT_EQ(formatJsonNumber(1234567.5), "1.23457e+06");
    EXPECT_EQ(formatJsonNumber(1234567), "1234567");
}

TEST_F(DecimalCommaLocale, DocumentRoundTripsUnchanged) {
    SettingsDocument doc;
    doc.settings.uiScale = 1.25f;
    SavedEffectPreset p;
    p.name = "Komma";
    p.comp.ratio = 2.5f;
    p.gate.thresholdDb = -42.5f;
    doc.presets.push_back(p);

    const std::string text = serializeSettingsDocument(doc);
    EXPECT_NE(text.find("\"uiScale\": 1.25"), std::string::npos);
    EXPECT_NE(text.find("\"ratio\": 2.5"), std::string::npos);
    const auto back = parseSettingsDocument(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_FLOAT_EQ(back->settings.uiScale, 1.25f);
    ASSERT_EQ(back->presets.size(), 1u);
    EXPECT_FLOAT_EQ(back->presets[0].comp.ratio, 2.5f);
    EXPECT_FLOAT_EQ(back->presets[0].gate.thresholdDb, -42.5f);
    EXPECT_EQ(serializeSettingsDocument(*back), text);
}
