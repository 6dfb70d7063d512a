// The window in the real host: a Qt application in this process, libobs started in it,
// the built module loaded. The properties button opens the window, the window's own
// controls publish, the host keeps what was published with the source's settings, and
// removing the filter while its window is open and ticking, then shutting the host down,
// leaves nothing behind (the sanitizer builds run this too).

#include "HostTestSupport.h"

#include "settings/PublishedState.h"
#include "ui/QtCompat.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace KelvoraHost;

const std::string kDestroyed = "[Kelvora] filter destroyed";

QList<QDialog*> zumariWindows()
{
    QList<QDialog*> out;
    for (QWidget* w : QApplication::allWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog && dialog->inherits("Kelvora::WizardDialog"))
            out << dialog;
    }
    return out;
}

bool pressOpen(obs_source_t* filter)
{
    obs_properties_t* props = obs_source_properties(filter);
    const bool rebuild = obs_property_button_clicked(obs_properties_get(props, "open_wizard"), filter);
    obs_properties_destroy(props);
    return rebuild;
}

// The host destroys on its own thread and the module finishes on the GUI thread: both
// have to run.
bool waitForDestroyedLines(size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (countLine(kDestroyed) < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        obs_wait_for_destroy_queue();
        QTest::qWait(5);
    }
    return true;
}

// Removes the filter and waits for its "filter destroyed" line and for its window to be
// deleted; fails the test where either never comes.
void removeFilterAndSeeWindowGo(Pipeline& pipeline, const QPointer<QDialog>& window)
{
    const size_t destroyed = countLine(kDestroyed);
    pipeline.removeFilter();
    ASSERT_TRUE(waitForDestroyedLines(destroyed + 1));
    for (int i = 0; i < 100 && window; ++i)
        QTest::qWait(5);
    EXPECT_FALSE(window);
}

// The input fader of the meter panel on the tab shown, found through Qt's object tree as
// a user would find it.
QWidget* shownInputFader(QWidget* window)
{
    for (QWidget* panel : window->findChildren<QWidget*>()) {
        if (!panel->inherits("Kelvora::LevelMeterPanel") || !panel->isVisible())
            continue;
        for (QWidget* fader : panel->findChildren<QWidget*>()) {
            if (fader->inherits("Kelvora::MeterFaderWidget"))
                return fader;
        }
    }
    return nullptr;
}

// Tab buttons switch on a press, as the user's mouse gives it.
void showTab(QWidget* window, int index)
{
    QList<QWidget*> tabs;
    for (QWidget* label : window->findChildren<QWidget*>(QStringLiteral("tabText")))
        tabs << label->parentWidget();
    ASSERT_GT(tabs.size(), index);
    QWidget* tab = tabs[index];
    const QPointF centre(tab->width() / 2.0, tab->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, centre, QPointF(tab->mapToGlobal(centre.toPoint())), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tab, &press);
}

void clickAt(QWidget* w, QPoint at)
{
    const QPointF local(at);
    const QPointF global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

std::string keptText(obs_source_t* filter)
{
    obs_data_t* settings = obs_source_get_settings(filter);
    std::string text = obs_data_get_string(settings, "last_published");
    obs_data_release(settings);
    return text;
}

class HostWindow : public ::testing::Test {
protected:
    static inline HostProcess host;

    static void SetUpTestSuite()
    {
        host.start(KELVORA_MODULE_FILE, KELVORA_MODULE_DATA);
        resetAudio(48000, SPEAKERS_STEREO);
    }

    // No check can run after the host is shut down, so the shutdown is checked here, once
    // every check has run.
    static void TearDownTestSuite()
    {
        if (host.up)
            shutDownWhileAWindowIsReleased();
        host.stop();
    }

    // The module unloads with no window and no instance left.
    static void shutDownWhileAWindowIsReleased()
    {
        // Earlier instances finish going first, so that the count below is this one's.
        for (int i = 0; i < 20; ++i) {
            obs_wait_for_destroy_queue();
            QTest::qWait(10);
        }
        const size_t destroyed = countLine(kDestroyed);
        {
            Pipeline pipeline(48000, SPEAKERS_STEREO, 2);
            ASSERT_TRUE(pipeline.ok());
            pressOpen(pipeline.filter());
            ASSERT_EQ(zumariWindows().size(), 1);
            pipeline.removeFilter();
        }
        // Shut down at once: the release may still be on its way to the GUI thread, and the
        // unload must finish it.
        obs_wait_for_destroy_queue();
        host.shutdown();
        EXPECT_EQ(countLine("[Kelvora] Plugin unloaded"), 1u);
        EXPECT_EQ(countLine(kDestroyed), destroyed + 1);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(zumariWindows().isEmpty());
    }

    void SetUp() override
    {
        if (!host.skipReason.empty())
            GTEST_SKIP() << host.skipReason;
        ASSERT_TRUE(host.up && host.loaded);
    }
};

TEST_F(HostWindow, TheButtonOpensOneWindowAndRaisesTheSameOneAgain)
{
    Pipeline pipeline(48000, SPEAKERS_STEREO, 2);
    ASSERT_TRUE(pipeline.ok());
    ASSERT_TRUE(zumariWindows().isEmpty());
    EXPECT_FALSE(pressOpen(pipeline.filter()));
    QList<QDialog*> windows = zumariWindows();
    ASSERT_EQ(windows.size(), 1);
    QPointer<QDialog> window = windows.first();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zumari"));
    EXPECT_EQ(window->size(), QSize(500, 776));
    EXPECT_TRUE(window->isVisible());
    // The pictures come from the module's data folder, as the host tells the module.
    bool character = false;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->inherits("Kelvora::CharacterLabel") && label->isVisible())
            character |= !Kelvora::labelPixmap(label).isNull();
    }
    EXPECT_TRUE(character) << "the home page shows the emoji stand-in: no pictures in " KELVORA_MODULE_DATA;

    window->close(); // hides only
    EXPECT_FALSE(pressOpen(pipeline.filter()));
    EXPECT_EQ(zumariWindows().size(), 1);
    EXPECT_EQ(zumariWindows().first(), window.data());
    EXPECT_TRUE(window->isVisible());

    // Opening the window switched the sound-quality chain on.
    EXPECT_TRUE(pipeline.state().effectChain.chainOn.load());

    removeFilterAndSeeWindowGo(pipeline, window);
}

// Audio flows and the window ticks on its own timer while the host destroys the filter
// on its destruction thread.
TEST_F(HostWindow, RemovingTheFilterWhileItsWindowIsOpenAndTicking)
{
    Pipeline pipeline(48000, SPEAKERS_STEREO, 2);
    ASSERT_TRUE(pipeline.ok());
    pressOpen(pipeline.filter());
    QPointer<QDialog> window = zumariWindows().value(0);
    ASSERT_TRUE(window);
    const auto voice = voicePlanes(2, 4800, 48000);
    for (int i = 0; i < 10; ++i) {
        pipeline.run(voice, 480);
        QTest::qWait(16);
    }
    // The window keeps ticking until the release reaches the GUI thread.
    removeFilterAndSeeWindowGo(pipeline, window);
}

// What the window published lives in the filter's own settings, which the host saves
// with the scene collection; a filter made again from them (a restart) processes with
// it from its very first block, before any window is opened.
TEST_F(HostWindow, WhatTheWindowPublishedComesBackAfterARestart)
{
    std::string savedSettings;
    float gainDb = 0.0f;
    {
        Pipeline pipeline(48000, SPEAKERS_STEREO, 2);
        ASSERT_TRUE(pipeline.ok());
        pressOpen(pipeline.filter());
        const QPointer<QDialog> window = zumariWindows().value(0);
        ASSERT_TRUE(window);
        showTab(window, 2);
        QWidget* fader = shownInputFader(window);
        ASSERT_TRUE(fader);
        ASSERT_TRUE(fader->isVisible());
        clickAt(fader, QPoint(fader->width() * 3 / 4, fader->height() / 2));

        const auto kept = Kelvora::publishedStateFromJson(keptText(pipeline.filter()));
        ASSERT_TRUE(kept);
        gainDb = kept->effectPreset.inputGainDb;
        ASSERT_GT(gainDb, 1.0f);
        // Kept with the printer's six significant digits.
        EXPECT_NEAR(pipeline.state().effectChain.preset().inputGainDb, gainDb, 1e-3);

        obs_data_t* settings = obs_source_get_settings(pipeline.filter());
        savedSettings = obs_data_get_json(settings);
        obs_data_release(settings);
        // Gone before the restart, so that a window seen after it is the restart's.
        removeFilterAndSeeWindowGo(pipeline, window);
    }

    obs_data_t* restored = obs_data_create_from_json(savedSettings.c_str());
    ASSERT_NE(restored, nullptr);
    Pipeline pipeline(48000, SPEAKERS_STEREO, 2, restored);
    obs_data_release(restored);
    ASSERT_TRUE(pipeline.ok());
    EXPECT_TRUE(zumariWindows().isEmpty());
    EXPECT_TRUE(pipeline.state().effectChain.chainOn.load());
    const auto sent = voicePlanes(2, 480, 48000);
    const auto got = pipeline.run(sent, 480); // one block
    ASSERT_EQ(got[0].size(), sent[0].size());
    EXPECT_NEAR(KelvoraTest::rmsDb(got[0]) - KelvoraTest::rmsDb(sent[0]), gainDb, 0.05);
}

TEST_F(HostWindow, ADamagedKeptEntryStartsAtThePassThroughDefaults)
{
    obs_data_t* settings = obs_data_create();
    obs_data_set_string(settings, "last_published", "{\"version\":1,\"effectPreset\":");
    Pipeline pipeline(48000, SPEAKERS_STEREO, 2, settings);
    obs_data_release(settings);
    ASSERT_TRUE(pipeline.ok());
    EXPECT_FALSE(pipeline.state().effectChain.chainOn.load());
    const auto sent = voicePlanes(2, 960, 48000);
    const auto got = pipeline.run(sent, 480);
    EXPECT_TRUE(bitEqual(got[0], sent[0]));
}

} // namespace

int main(int argc, char** argv)
{
    // The window needs a Qt application of the module's own Qt in this process, as the
    // host's front end provides.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
