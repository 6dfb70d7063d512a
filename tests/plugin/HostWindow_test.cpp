// The window in the real host: a Qt application in this process, libobs started in it,
// the built module loaded. The properties button opens the window, the window's own
// controls publish, the host keeps what was published with the source's settings (also
// through the front end's "Defaults" and its Undo), removing the filter whatever its
// window is doing reaches nothing of the destroyed source, and removing the filter while
// its window is open and ticking, then shutting the host down, leaves nothing behind (the
// sanitizer builds run this too).

#include "HostTestSupport.h"
#include "support/WindowControls.h"

#include "settings/PublishedState.h"
#include "ui/QtCompat.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>

// The module reaches its source only through obs_source_get_settings. This program defines
// that function and exports it (see plugin.cmake), so the module's calls land here before
// libobs: a call for a source the host has announced as destroyed is counted and goes no
// further, where libobs would read the freed source. libobs itself is not instrumented, so
// no sanitizer would see that read.
namespace SourceWatch {
std::mutex mutex;
std::set<const obs_source_t*> destroyed;
int touchesAfterDestroy = 0;

// A watched source joins `destroyed` the moment the host announces its destruction.
void onDestroy(void*, calldata_t* data)
{
    std::lock_guard lock(mutex);
    destroyed.insert(static_cast<obs_source_t*>(calldata_ptr(data, "source")));
}

void watch(obs_source_t* source)
{
    signal_handler_connect(obs_source_get_signal_handler(source), "destroy", onDestroy, nullptr);
}

bool isDestroyed(const obs_source_t* source)
{
    std::lock_guard lock(mutex);
    return destroyed.count(source) > 0;
}
} // namespace SourceWatch

extern "C" obs_data_t* obs_source_get_settings(const obs_source_t* source)
{
    {
        std::lock_guard lock(SourceWatch::mutex);
        if (SourceWatch::destroyed.count(source)) {
            ++SourceWatch::touchesAfterDestroy;
            return nullptr;
        }
    }
    using Real = obs_data_t* (*)(const obs_source_t*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "obs_source_get_settings"));
    return real(source);
}

namespace {

using namespace KelvoraHost;
using namespace KelvoraTest;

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

// Waits for one more "filter destroyed" line than `destroyedBefore` and for the window to
// be deleted; fails the test where either never comes.
void seeFilterAndWindowGo(size_t destroyedBefore, const QPointer<QDialog>& window)
{
    ASSERT_TRUE(waitForDestroyedLines(destroyedBefore + 1));
    for (int i = 0; i < 100 && window; ++i)
        QTest::qWait(5);
    EXPECT_FALSE(window);
}

void removeFilterAndSeeWindowGo(Pipeline& pipeline, const QPointer<QDialog>& window)
{
    const size_t destroyed = countLine(kDestroyed);
    pipeline.removeFilter();
    seeFilterAndWindowGo(destroyed, window);
}

// Tab buttons switch on a press, as the user's mouse gives it.
void showTab(QWidget* window, int index)
{
    ASSERT_TRUE(pressTab(window, index)) << "no tab " << index;
}

std::string keptText(obs_source_t* filter)
{
    obs_data_t* settings = obs_source_get_settings(filter);
    std::string text = obs_data_get_string(settings, "last_published");
    obs_data_release(settings);
    return text;
}

void publishWithTheInputFader(QWidget* window, double along = 0.75)
{
    ASSERT_TRUE(clickInputFader(window, along)) << "no input fader shown";
}

// Presses the filter's "Open" and returns the window it opened.
QPointer<QDialog> openWindow(obs_source_t* filter)
{
    pressOpen(filter);
    return zumariWindows().value(0);
}

// Delivered as the system delivers a key, through the application's event filters.
void sendKey(QWidget* to, QEvent::Type type, int key)
{
    QKeyEvent event(type, key, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

bool activate(QWidget* window)
{
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// What the filter's chains play, in the form the window keeps it: two filters that give
// the same text process alike. The effects chain counts as on only with an effect on.
std::string playing(const Kelvora::ObsFilterState& state)
{
    Kelvora::PublishedState now;
    now.effectPreset = state.effectChain.preset();
    now.soundFxPreset = state.fxChain.preset();
    now.effectEnabled = state.effectChain.chainOn.load();
    now.fxEnabled = state.fxChain.fxOn.load() && Kelvora::hasEffectOn(now.soundFxPreset);
    return Kelvora::publishedStateToJson(now);
}

// Takes the filter off its input and waits until the host has run the filter's destroy
// callback and is about to free the source, without letting the GUI thread process
// anything: the release the module queued for it is still waiting.
void removeWithoutProcessingEvents(Pipeline& pipeline, bool fromAnotherThread)
{
    const obs_source_t* filter = pipeline.filter();
    SourceWatch::watch(pipeline.filter());
    const auto remove = [&] {
        pipeline.removeFilter();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!SourceWatch::isDestroyed(filter) && std::chrono::steady_clock::now() < deadline) {
            obs_wait_for_destroy_queue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The task that announced it, destroy callback included, has finished.
        obs_wait_for_destroy_queue();
    };
    if (fromAnotherThread)
        std::thread(remove).join();
    else
        remove();
    ASSERT_TRUE(SourceWatch::isDestroyed(filter));
}

QWidget* childOfType(QWidget* window, const char* className)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->inherits(className))
            return w;
    }
    return nullptr;
}

std::string settingsFileText()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::ifstream in(std::filesystem::path(config ? config : "") / "Kelvora" / "settings.json");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Filters let go of by earlier checks finish going, so that a count of "filter destroyed"
// lines taken afterwards is the caller's own.
void letEarlierFiltersGo()
{
    for (int i = 0; i < 20; ++i) {
        obs_wait_for_destroy_queue();
        QTest::qWait(10);
    }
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
        letEarlierFiltersGo();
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
    QPointer<QDialog> window = openWindow(pipeline.filter());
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
        const QPointer<QDialog> window = openWindow(pipeline.filter());
        ASSERT_TRUE(window);
        showTab(window, 2);
        publishWithTheInputFader(window);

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

// A remote-control client updates the filter from its own thread while the window reads
// the recording flag on every tick (the sanitizer stage would see a plain flag race).
TEST_F(HostWindow, AnUpdateFromAnotherThreadWhileTheWindowTicks)
{
    Pipeline pipeline(48000, SPEAKERS_STEREO, 2);
    ASSERT_TRUE(pipeline.ok());
    const QPointer<QDialog> window = openWindow(pipeline.filter());
    ASSERT_TRUE(window);
    std::atomic<bool> done{false};
    std::thread client([&] {
        for (int i = 0; i < 40; ++i) {
            DataPtr change(obs_data_create());
            obs_data_set_bool(change.get(), "is_recording_mode", i % 2 == 0);
            obs_source_update(pipeline.filter(), change.get());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        done = true;
    });
    while (!done)
        QTest::qWait(5);
    client.join();
    EXPECT_FALSE(pipeline.state().appSettings.isRecordingMode()); // the last update's
    removeFilterAndSeeWindowGo(pipeline, window);
}

// The host frees the filter's source right after its destroy callback, while the window
// stays attached to the filter's state until the GUI thread runs the release. Whatever the
// window is doing then, nothing may reach the source, and the filter goes once.
struct WindowAtRemoval {
    const char* state;
    bool removedByAnotherThread;
    std::function<void(QDialog* window)> before; // the window's state when the filter goes
    // After the host's destroy, before the GUI thread has run the release.
    std::function<void(QDialog* window)> meanwhile;
    std::function<void()> afterwards; // once the filter and its window are gone
};

const QString kTypedKeyName = QStringLiteral("Whisper key");

const WindowAtRemoval kWindowsAtRemoval[] = {
    {"a preset published after the host destroyed the filter", true,
     [](QDialog* window) { showTab(window, 2); }, [](QDialog* window) { publishWithTheInputFader(window); },
     nullptr},
    {"the same, the filter removed by the GUI thread itself", false,
     [](QDialog* window) { showTab(window, 2); }, [](QDialog* window) { publishWithTheInputFader(window); },
     nullptr},
    {"active, a momentary key held", true,
     [](QDialog* window) {
         ASSERT_TRUE(activate(window));
         sendKey(window, QEvent::KeyPress, Qt::Key_Up);
     },
     nullptr, nullptr},
    {"a toggle key latched and another key held", true,
     [](QDialog* window) {
         ASSERT_TRUE(activate(window));
         sendKey(window, QEvent::KeyPress, Qt::Key_Left);
         sendKey(window, QEvent::KeyRelease, Qt::Key_Left);
         sendKey(window, QEvent::KeyPress, Qt::Key_Down);
     },
     nullptr, nullptr},
    {"a diagnosis recording", true,
     [](QDialog* window) {
         ASSERT_TRUE(QMetaObject::invokeMethod(window, "onStartDiagnosis"));
         ASSERT_TRUE(QMetaObject::invokeMethod(window, "onMicTypeSelected", Q_ARG(int, 0)));
         ASSERT_TRUE(QMetaObject::invokeMethod(window, "onStartClicked"));
         QTest::qWait(50);
     },
     [](QDialog* window) { ASSERT_TRUE(QMetaObject::invokeMethod(window, "onTimerTick")); }, nullptr},
    {"a key name still waiting to be written", true,
     [](QDialog* window) {
         showTab(window, 4);
         QWidget* editor = childOfType(window, "Kelvora::KeyAssignPanel");
         ASSERT_TRUE(editor);
         // Its page of the Presets tab, as its sub-tab shows it.
         for (QWidget* page = editor; page->parentWidget(); page = page->parentWidget()) {
             if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget())) {
                 stack->setCurrentWidget(page);
                 break;
             }
         }
         ASSERT_TRUE(editor->isVisible());
         for (QPushButton* key : editor->findChildren<QPushButton*>()) {
             if (key->text() == QStringLiteral("△"))
                 key->click();
         }
         auto* name = editor->findChild<QLineEdit*>();
         ASSERT_TRUE(name);
         name->setText(kTypedKeyName);
     },
     nullptr,
     [] {
         // Written with the editor's last save, while the instance's store was still there.
         EXPECT_NE(settingsFileText().find(kTypedKeyName.toStdString()), std::string::npos);
     }},
};

void removeFilterWithItsWindow(const WindowAtRemoval& at)
{
    letEarlierFiltersGo();
    {
        std::lock_guard lock(SourceWatch::mutex);
        SourceWatch::destroyed.clear();
        SourceWatch::touchesAfterDestroy = 0;
    }
    Pipeline pipeline(48000, SPEAKERS_STEREO, 2);
    ASSERT_TRUE(pipeline.ok());
    const QPointer<QDialog> window = openWindow(pipeline.filter());
    ASSERT_TRUE(window);
    at.before(window);
    const size_t destroyed = countLine(kDestroyed);

    removeWithoutProcessingEvents(pipeline, at.removedByAnotherThread);
    ASSERT_TRUE(window);
    if (at.meanwhile)
        at.meanwhile(window);

    seeFilterAndWindowGo(destroyed, window);
    QTest::qWait(20);
    EXPECT_EQ(countLine(kDestroyed), destroyed + 1);
    {
        std::lock_guard lock(SourceWatch::mutex);
        EXPECT_EQ(SourceWatch::touchesAfterDestroy, 0) << "calls for the destroyed source";
        SourceWatch::destroyed.clear();
    }
    if (at.afterwards)
        at.afterwards();
}

TEST_F(HostWindow, NothingReachesTheSourceAfterTheHostDestroyedIt)
{
    for (const WindowAtRemoval& at : kWindowsAtRemoval) {
        SCOPED_TRACE(at.state);
        removeFilterWithItsWindow(at);
    }
}

// The front end's "Defaults" empties the filter's settings and updates it; its Undo writes
// the settings from before back. Zumari's processing belongs to its window (the filter's
// only property is the button that opens it), so through either the filter keeps playing
// what the window last published, and keeps it in its settings for the next start.
struct HostUpdates {
    const char* what;
    // After one publish from the window; `before` is the settings text from before Defaults.
    std::function<void(obs_source_t* filter, const std::string& before, QDialog* window)> then;
    bool recordingModeAfter; // the one setting the host's settings do hold
};

void pressDefaults(obs_source_t* filter)
{
    obs_data_t* settings = obs_source_get_settings(filter);
    obs_data_clear(settings);
    obs_data_release(settings);
    obs_source_update(filter, nullptr);
}

void undoDefaults(obs_source_t* filter, const std::string& before)
{
    obs_data_t* old = obs_data_create_from_json(before.c_str());
    obs_source_reset_settings(filter, old);
    obs_data_release(old);
}

const HostUpdates kHostUpdates[] = {
    {"Defaults", [](obs_source_t* filter, const std::string&, QDialog*) { pressDefaults(filter); }, false},
    {"Defaults, then its Undo",
     [](obs_source_t* filter, const std::string& before, QDialog*) {
         pressDefaults(filter);
         undoDefaults(filter, before);
     },
     true},
    {"Defaults, a new publish, then the Undo of Defaults",
     [](obs_source_t* filter, const std::string& before, QDialog* window) {
         pressDefaults(filter);
         publishWithTheInputFader(window, 0.6);
         undoDefaults(filter, before);
     },
     true},
};

void updateAndStartAgain(const HostUpdates& update)
{
    std::string whatPlayed;
    float gainPlayed = 0.0f;
    std::string kept;
    obs_data_t* saved = nullptr;
    {
        Pipeline pipeline(48000, SPEAKERS_STEREO, 2);
        ASSERT_TRUE(pipeline.ok());
        const QPointer<QDialog> window = openWindow(pipeline.filter());
        ASSERT_TRUE(window);
        showTab(window, 2);
        publishWithTheInputFader(window);
        obs_data_t* recording = obs_data_create();
        obs_data_set_bool(recording, "is_recording_mode", true);
        obs_source_update(pipeline.filter(), recording);
        obs_data_release(recording);
        ASSERT_TRUE(pipeline.state().appSettings.isRecordingMode());
        obs_data_t* settings = obs_source_get_settings(pipeline.filter());
        const std::string before = obs_data_get_json(settings);
        obs_data_release(settings);

        update.then(pipeline.filter(), before, window);

        whatPlayed = playing(pipeline.state());
        gainPlayed = pipeline.state().effectChain.preset().inputGainDb;
        kept = keptText(pipeline.filter());
        const auto keptState = Kelvora::publishedStateFromJson(kept);
        EXPECT_TRUE(keptState) << "the filter's settings keep what the window published";
        if (keptState) {
            EXPECT_NEAR(keptState->effectPreset.inputGainDb, pipeline.state().effectChain.preset().inputGainDb, 1e-3);
        }
        EXPECT_GT(pipeline.state().effectChain.preset().inputGainDb, 0.5f);
        EXPECT_EQ(pipeline.state().appSettings.isRecordingMode(), update.recordingModeAfter);
        saved = obs_save_source(pipeline.filter());
        // Gone before the next start, as in a restart.
        removeFilterAndSeeWindowGo(pipeline, window);
    }
    ASSERT_NE(saved, nullptr);
    obs_source_t* loaded = obs_load_source(saved);
    obs_data_release(saved);
    ASSERT_NE(loaded, nullptr);
    const size_t destroyed = countLine(kDestroyed);
    // Whole texts would bury the difference: the input gain tells which publish plays.
    EXPECT_TRUE(playing(*stateOf(loaded)) == whatPlayed)
        << "the next start plays an input gain of " << stateOf(loaded)->effectChain.preset().inputGainDb
        << " dB where " << gainPlayed << " dB played";
    EXPECT_TRUE(keptText(loaded) == kept);
    obs_source_release(loaded);
    EXPECT_TRUE(waitForDestroyedLines(destroyed + 1));
}

TEST_F(HostWindow, DefaultsAndItsUndoKeepWhatPlaysForTheNextStart)
{
    for (const HostUpdates& update : kHostUpdates) {
        SCOPED_TRACE(update.what);
        updateAndStartAgain(update);
    }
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
