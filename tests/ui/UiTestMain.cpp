// The Qt suite runs offscreen with one application object for all tests.
#include "UiTestSupport.h"

#include "support/TempDir.h"
#include "ui/Language.h"

#include <QApplication>
#include <gtest/gtest.h>

std::string g_languageAtStart;

int main(int argc, char** argv)
{
    // Taken before any test can change it.
    g_languageAtStart = Kelvora::currentLanguage();
    // Whatever makes a settings store without a folder of its own writes here, never into
    // the user's real settings.
    KelvoraTest::TempDir configHome;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(configHome.str()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The language at start with its translator installed, as the window sets it when it
    // opens. Tests that switch the language restore this, so whichever test runs first
    // finds what the others find.
    Kelvora::setLanguage(g_languageAtStart);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
