// The handwriting font registered in a host that has run a while, after a font was
// installed: fontconfig, asked about the fonts with no configuration named, first brings
// itself up to date, and finding a font folder changed it builds a new configuration and
// frees the old one with its application fonts. The withdrawal from the fallbacks asks it
// such a question; it must not go on to edit the freed set. A program of its own, on a
// font configuration of its own that looks for changes every second; a read of the freed
// set shows for certain only under AddressSanitizer.

#include "HandwritingChecks.h"
#include "support/TempDir.h"

#include "ui/Language.h"

#include <QApplication>
#include <QFontDatabase>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

const char* const kLatinFonts = "/usr/share/fonts/truetype/dejavu";
const char* const kJapaneseFonts = "/usr/share/fonts/opentype/noto";
const auto kRescanInterval = std::chrono::seconds(1);

struct Rescan {
    std::string installed;    // the font copied into the folder
    bool knownBefore = false; // fontconfig listed it before the registration
    bool knownAfter = false;  // and after it
};

Rescan g_rescan;

void writeFontConfiguration(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::create_directory(folder / "fonts", ec);
    std::ofstream(folder / "fonts.conf") << "<?xml version=\"1.0\"?>\n"
                                         << "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                         << "<fontconfig>\n"
                                         << "  <dir>" << kLatinFonts << "</dir>\n"
                                         << "  <dir>" << kJapaneseFonts << "</dir>\n"
                                         << "  <dir>" << (folder / "fonts").string() << "</dir>\n"
                                         << "  <cachedir>" << (folder / "cache").string() << "</cachedir>\n"
                                         << "  <config><rescan><int>" << kRescanInterval.count()
                                         << "</int></rescan></config>\n"
                                         << "</fontconfig>\n";
}

// Reads fontconfig's current configuration as it stands: FcConfigGetFonts does not bring
// it up to date first.
bool fontconfigLists(const std::string& file)
{
    FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetSystem);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &value) == FcResultMatch
            && file == reinterpret_cast<const char*>(value))
            return true;
    }
    return false;
}

} // namespace

// Without this the checks below would pass on a configuration the withdrawal never saw
// replaced.
TEST(HandwritingFontAfterARescan, FontconfigTookTheNewFontInWhileTheFontWasRegistered)
{
    EXPECT_FALSE(g_rescan.knownBefore) << g_rescan.installed;
    EXPECT_TRUE(g_rescan.knownAfter) << g_rescan.installed;
}

TEST(HandwritingFontAfterARescan, LendsNoJapaneseToTheHostsFonts)
{
    ASSERT_TRUE(anotherFontCoversJapanese()) << kJapaneseFonts << " holds Noto CJK (fonts-noto-cjk)";
    expectNoHandwritingInTheHostsFonts();
}

TEST(HandwritingFontAfterARescan, DrawsAllOfItsOwnJapanese)
{
    expectTheHandwritingDrawsAllItsJapanese();
}

int main(int argc, char** argv)
{
    TempDir configHome;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(configHome.str()));
    TempDir fontHome;
    writeFontConfiguration(fontHome.path());
    qputenv("FONTCONFIG_FILE", QByteArray::fromStdString((fontHome.path() / "fonts.conf").string()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The host has listed its fonts, and a font is installed after fontconfig last looked.
#if QT_VERSION_MAJOR >= 6
    (void)QFontDatabase::families();
#else
    (void)QFontDatabase().families();
#endif
    // fontconfig counts whole seconds: the interval has passed, and the folder changes in a
    // later second than the one it last looked in.
    std::this_thread::sleep_for(kRescanInterval + std::chrono::milliseconds(1100));
    const std::filesystem::path installed = fontHome.path() / "fonts" / "Installed.ttf";
    std::error_code ec;
    std::filesystem::copy_file(kOtherFontFile, installed, ec);
    g_rescan.installed = installed.string() + (ec ? " (not copied: " + ec.message() + ")" : "");
    g_rescan.knownBefore = fontconfigLists(installed.string());
    // Registered before any Japanese is laid out, as when the window opens in a host whose
    // interface is in another language.
    (void)appFont(15);
    g_rescan.knownAfter = fontconfigLists(installed.string());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
