// The Qt suite runs offscreen with one application object for all tests.
#include "UiTestSupport.h"

#include "diagnosis/CurrentLanguage.h"
#include "support/TempDir.h"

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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
