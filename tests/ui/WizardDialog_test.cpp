// The main window's lifecycle and its diagnosis road, with a real filter instance.

#include "WindowTestSupport.h"

#include "diagnosis/RecommendedPreset.h"
#include "diagnosis/WizardTips.h"
#include "settings/PublishedState.h"
#include "ui/Language.h"
#include "ui/WindowRegistry.h"
#include "support/Signals.h"
#include "support/LearnedNoiseCases.h"
#include "ui/HomePanel.h"
#include "ui/WizardPanel.h"
#include "ui/widgets/SpeechBubble.h"
#include "ui/panels/EffectPanel.h"
#include "ui/panels/SoundFxPanel.h"
#include "ui/widgets/MeterFaderWidget.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

// Walks a diagnosis through its five recorded steps up to the evaluation.
void walkToAnalysis(TestWindow& w)
{
    w.onMicTypeSelected(static_cast<int>(MicType::Dynamic));
    for (int step = 0; step < 5; ++step) {
        w.onStartClicked();
        w.run(WizardFlow::kCountdownSeconds + 0.05);
        w.run(3.1);
        ASSERT_EQ(w.wizardFlow().currentMode(), WizardMode::StepDone) << "step " << step;
        w.onNextClicked();
    }
    ASSERT_EQ(w.wizardFlow().currentMode(), WizardMode::Analyzing);
}

// Ticks until the evaluation has been collected.
void collect(TestWindow& w)
{
    for (int i = 0; i < 500 && w.isEvaluating(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        w.tick(0.016);
    }
    ASSERT_FALSE(w.isEvaluating());
}

// A whole run from the home page, its evaluation collected.
void finishRun(TestWindow& w)
{
    w.onStartDiagnosis();
    walkToAnalysis(w);
    collect(w);
}

DiagnosisResult resultWith(ItemStatus overall, std::vector<std::pair<std::string, float>> values)
{
    DiagnosisResult r;
    r.valid = true;
    r.overall = overall;
    r.summary = "まとめ";
    r.summaryEn = "Summary";
    for (const auto& [key, value] : values) {
        DiagnosisItem item;
        item.key = key;
        item.status = overall;
        item.valueDb = value;
        item.message = "メッセージ";
        item.messageEn = "Message";
        r.items.push_back(item);
    }
    return r;
}

QStringList labelTexts(QWidget* root)
{
    QStringList out;
    for (QLabel* label : root->findChildren<QLabel*>())
        out << label->text();
    return out;
}

struct LanguageGuard {
    ~LanguageGuard() { setLanguage(g_languageAtStart); }
};

} // namespace

TEST(WizardDialogWithoutState, ShowsDefaultsAndOnlyAnimates)
{
    TestWindow w(nullptr, nullptr);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Zumari"));
    EXPECT_EQ(w.size(), QSize(500, 776));
    EXPECT_FALSE(w.isAttached());
    EXPECT_FALSE(w.effectSwitch());
    EXPECT_TRUE(w.fxSwitch());
    EXPECT_FALSE(w.publishedEffectPreset().active);
    w.tick(0.05);
    EXPECT_FLOAT_EQ(w.backgroundTime(), 0.05f);
    EXPECT_EQ(w.wizardFlow().currentMode(), WizardMode::SelectMic);
    // A run still works on the screen; nothing is measured without an instance.
    w.onStartDiagnosis();
    EXPECT_EQ(w.currentMainPage(), 1);
    w.onCancelClicked();
    EXPECT_EQ(w.currentMainPage(), 0);
    EXPECT_EQ(w.currentTab(), 0);
}

TEST(WizardDialogWithState, TakesOverBothChainsAndSwitchesThemOn)
{
    Instance instance;
    EffectPreset quality;
    quality.eq.enabled = true;
    quality.eq.lowCutEnabled = true;
    quality.inputGainDb = 3.0f;
    instance.state->effectChain.applyPreset(quality); // inactive: the chain stays off
    SoundFxPreset fx;
    fx.delay.enabled = true;
    instance.state->fxChain.applyPreset(fx);
    instance.state->fxChain.fxOn.store(false);

    TestWindow w(nullptr, instance.state);
    EXPECT_TRUE(w.effectSwitch());
    EXPECT_TRUE(w.fxSwitch());
    // The editor hands the preset back made active, and the chain follows it.
    EXPECT_TRUE(w.publishedEffectPreset().active);
    EXPECT_TRUE(instance.state->effectChain.preset().active);
    EXPECT_TRUE(instance.state->effectChain.chainOn.load());
    EXPECT_FLOAT_EQ(instance.state->effectChain.preset().inputGainDb, 3.0f);
    EXPECT_TRUE(instance.state->fxChain.fxOn.load());
    EXPECT_TRUE(instance.state->fxChain.preset().delay.enabled);
    // What was published is kept for the host.
    const auto kept = publishedStateFromJson(instance.persisted);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->effectPreset.eq.enabled);
    EXPECT_TRUE(kept->soundFxPreset.delay.enabled);
}

TEST(WizardDialogWithState, ATickFeedsTheWizardWithTheFullTimeButTheBackgroundWithATenth)
{
    Instance instance;
    TestWindow w(nullptr, instance.state);
    w.onStartDiagnosis();
    w.onMicTypeSelected(0);
    w.onStartClicked();
    w.tick(2.0);
    EXPECT_FLOAT_EQ(w.backgroundTime(), 0.1f);
    EXPECT_EQ(w.wizardFlow().currentMode(), WizardMode::Countdown);
    w.tick(2.0); // 4 s: the three-second countdown is over
    EXPECT_EQ(w.wizardFlow().currentMode(), WizardMode::Measuring);
    EXPECT_FLOAT_EQ(w.backgroundTime(), 0.2f);
}

// A tick repaints only where a sprite moved. After many such partial repaints, with
// stars wrapping round the edges, the window on the screen must show what one whole
// repaint paints: no trail where a sprite was, no sprite cut where it went.
TEST(WizardDialogBackground, PartialRepaintsAddUpToTheWholePicture)
{
    TestWindow w(nullptr, nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // A label or button first paints straight onto the page and only then has its picture
    // taken. Glyphs blended onto the page and onto a clear picture differ, by tens of
    // levels for a system CJK font. The run starts from one whole repaint made of the
    // pictures, so that only what the ticks repaint is compared.
    QApplication::processEvents();
    w.repaint();
    for (int i = 0; i < 60; ++i) {
        w.tick(0.1); // 2 px a star, up to 5 px a cloud
        QApplication::processEvents();
    }
    const QImage onScreen = w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(onScreen.size(), whole.size());
    int largest = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            const QRgb p = onScreen.pixel(x, y);
            const QRgb q = whole.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    EXPECT_EQ(largest, 0);
}

// Counts the window's own paint events in each repaint Qt batches for it.
class PaintsPerRepaint : public QObject {
public:
    int repaints = 0;
    int paintsInThisRepaint = 0;
    int mostPaintsInOneRepaint = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            ++repaints;
            paintsInThisRepaint = 0;
        } else if (event->type() == QEvent::Paint) {
            mostPaintsInOneRepaint = std::max(mostPaintsInOneRepaint, ++paintsInThisRepaint);
        }
        return QObject::eventFilter(watched, event);
    }
};

// With a voice coming in, a tick moves sprites of the background and changes the meters
// and labels over it. Qt gathers all of it into one repaint, in which the window's
// background must be painted once, not once for its sprites and again under the meters.
TEST(WizardDialogWithState, ATickWithLiveAudioPaintsTheBackgroundOnce)
{
    Instance instance;
    TestWindow w(nullptr, instance.state);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (const int tab : {0, 2}) {
        SCOPED_TRACE(tab);
        w.showMainPage(tab);
        QApplication::processEvents();
        PaintsPerRepaint counter;
        w.installEventFilter(&counter);
        for (int i = 0; i < 20; ++i) {
            // A louder block each tick: new meter levels, spectrum and loudness.
            std::vector<float> left = sine(300.0 + 40.0 * i, 0.02 * (i + 1), 480);
            std::vector<float> right = left;
            float* planes[2] = {left.data(), right.data()};
            processFilterBlock(*instance.state, planes, 2, 480);
            w.tick(0.05); // a star moves by a pixel
            QApplication::processEvents();
        }
        EXPECT_GE(counter.repaints, 20);
        EXPECT_EQ(counter.mostPaintsInOneRepaint, 1);
    }
}

TEST(WizardDialogWithState, AHiddenWindowLeavesItsPagesAloneUntilShownAgain)
{
    Instance instance;
    TestWindow w(nullptr, instance.state);
    w.show();
    const auto speak = [&instance] {
        for (int b = 0; b < 20; ++b) {
            std::vector<float> left = sine(440.0, 0.3, 480, 48000.0, b * 0.01);
            std::vector<float> right = left;
            float* planes[2] = {left.data(), right.data()};
            processFilterBlock(*instance.state, planes, 2, 480);
        }
    };
    w.tick(0.016);
    const float silent = w.homePanel->meter->level();
    w.hide();
    speak();
    w.tick(0.5);
    EXPECT_EQ(w.homePanel->meter->level(), silent);
    EXPECT_FLOAT_EQ(w.backgroundTime(), 0.116f); // the clock and the wizard still run
    w.show();
    w.tick(0.016);
    EXPECT_GT(w.homePanel->meter->level(), silent);
}

TEST(WizardDialogRegistry, TheButtonOpensOneWindowAndRaisesItAgain)
{
    Instance instance;
    EXPECT_EQ(openWizardWindow(nullptr, nullptr), OpenWindowResult::NoState);
    ASSERT_EQ(openWizardWindow(instance.state, nullptr), OpenWindowResult::Opened);
    QPointer<WizardDialog> first = wizardWindowOf(instance.state);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    first->close(); // only hides
    EXPECT_FALSE(first->isVisible());
    ASSERT_EQ(openWizardWindow(instance.state, nullptr), OpenWindowResult::Raised);
    EXPECT_EQ(wizardWindowOf(instance.state), first.data());
    EXPECT_TRUE(first->isVisible());

    // A window deleted meanwhile is replaced by a new one.
    delete first.data();
    ASSERT_EQ(openWizardWindow(instance.state, nullptr), OpenWindowResult::Opened);
    QPointer<WizardDialog> second = wizardWindowOf(instance.state);
    ASSERT_TRUE(second);

    bool released = false;
    releaseFilterInstance(instance.state, [&] { released = true; });
    instance.state = nullptr; // freed by the release
    EXPECT_TRUE(released);
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(second->isAttached());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second);
}

// The host destroys sources on its own thread. The release must not wait for the GUI
// thread (which may be waiting on the host), and must free nothing the window still uses.
TEST(WizardDialogRegistry, AReleaseFromTheHostsThreadIsPostedAndDoneOnTheGuiThread)
{
    Instance instance;
    ASSERT_EQ(openWizardWindow(instance.state, nullptr), OpenWindowResult::Opened);
    QPointer<WizardDialog> window = wizardWindowOf(instance.state);
    ASSERT_TRUE(window);
    // The window ticks on its real timer meanwhile.
    QTest::qWait(50);

    std::atomic<bool> released{false};
    std::thread destroyThread([&] { releaseFilterInstance(instance.state, [&] { released = true; }); });
    destroyThread.join(); // returns although the GUI thread has not run the release yet
    EXPECT_FALSE(released.load());
    EXPECT_TRUE(window);
    EXPECT_TRUE(window->isAttached());
    instance.state = nullptr;

    for (int i = 0; i < 100 && (window || !released); ++i)
        QTest::qWait(5);
    EXPECT_TRUE(released.load());
    EXPECT_FALSE(window);
}

TEST(WizardDialogRegistry, AReleaseWithADialogOpenCancelsItBeforeTheWindowGoes)
{
    Instance instance;
    ASSERT_EQ(openWizardWindow(instance.state, nullptr), OpenWindowResult::Opened);
    QPointer<WizardDialog> window = wizardWindowOf(instance.state);
    ObsFilterState* state = instance.state;
    instance.state = nullptr;
    bool released = false;
    // While the save prompt waits for a name, the filter goes away.
    answerNextDialog<QDialog>([&](QDialog*) { releaseFilterInstance(state, [&] { released = true; }); });
    window->onSoundFxSavePreset();
    EXPECT_TRUE(released);
    for (int i = 0; i < 100 && window; ++i)
        QTest::qWait(5);
    EXPECT_FALSE(window);
}

TEST(WizardDialogLifecycle, DestroyedWhileTheEvaluationRuns)
{
    Instance instance;
    auto* w = new TestWindow(nullptr, instance.state);
    w->onStartDiagnosis();
    walkToAnalysis(*w);
    EXPECT_TRUE(w->isEvaluating());
    delete w; // waits for the task and drops its result
    SUCCEED();
}

TEST(WizardDialogLifecycle, AfterDetachNothingTouchesTheInstance)
{
    auto instance = std::make_unique<Instance>();
    TestWindow w(nullptr, instance->state);
    w.onStartDiagnosis();
    walkToAnalysis(w);
    w.detachFilter();
    instance.reset(); // the state and its store are gone
    EXPECT_FALSE(w.isVisible());

    w.tick(0.5); // no instance: nothing is polled or fed
    EXPECT_TRUE(w.isEvaluating());
    w.onStartDiagnosis();
    w.onCancelClicked();
    EffectPreset p;
    p.eq.enabled = true;
    p.eq.lowCutEnabled = true;
    w.onPresetChanged(p);
    w.onPresetLoaded(p);
    w.onSoundFxPresetLoaded(SoundFxPreset{});
    w.onAutoApplyClicked();
    w.onToggleEffect(false);
    w.onNoiseLearnCompleted({});
    w.onKeyAssignPresetLoaded(KeyAssignments{});
    w.retranslateUi();
    EXPECT_TRUE(w.publishedEffectPreset().eq.enabled); // the window's own copy still follows
}

TEST(WizardDialogDiagnosis, ARunWithoutEffectsKeepsTheChainOffUntilItEnds)
{
    Instance instance;
    TestWindow w(nullptr, instance.state);
    ASSERT_TRUE(instance.state->effectChain.chainOn.load());
    w.onStartDiagnosis();
    EXPECT_FALSE(instance.state->effectChain.chainOn.load());
    // A publish during the run (an editor change, a key binding) must not switch it on.
    EffectPreset p = w.publishedEffectPreset();
    p.eq.enabled = true;
    w.onPresetChanged(p);
    EXPECT_FALSE(instance.state->effectChain.chainOn.load());
    EXPECT_TRUE(instance.state->effectChain.preset().eq.enabled);
    w.onCancelClicked();
    EXPECT_TRUE(instance.state->effectChain.chainOn.load());

    // With effects the chain stays as it is.
    w.onStartDiagnosisWithEffect();
    EXPECT_TRUE(instance.state->effectChain.chainOn.load());
    w.onCancelClicked();
}

// Closing, Escape and the filter going all hide the window; a run hidden mid-way must not
// keep the streamer's processing off with nothing on screen to end it.
TEST(WizardDialogDiagnosis, HidingTheWindowEndsARunAsCancelDoes)
{
    struct Case {
        const char* how;
        std::function<void(TestWindow&)> hide;
        bool analysing; // hidden while the evaluation runs
    };
    const Case cases[] = {
        {"close", [](TestWindow& w) { w.close(); }, false},
        {"escape", [](TestWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }, false},
        {"close while analysing", [](TestWindow& w) { w.close(); }, true},
        {"detach", [](TestWindow& w) { w.detachFilter(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Instance instance;
        TestWindow w(nullptr, instance.state);
        w.show();
        w.onStartDiagnosis();
        if (c.analysing)
            walkToAnalysis(w);
        else
            w.onMicTypeSelected(0);
        ASSERT_FALSE(instance.state->effectChain.chainOn.load());
        c.hide(w);
        ASSERT_FALSE(w.isVisible());
        // A detached window has let go of the state before it hid: the host frees it next.
        EXPECT_EQ(instance.state->effectChain.chainOn.load(), w.isAttached());
        EXPECT_FALSE(w.isEvaluating());
        EXPECT_EQ(w.wizardFlow().currentMode(), WizardMode::SelectMic); // reset, as Cancel leaves it
        EXPECT_EQ(w.currentMainPage(), 0);
        if (!w.isAttached())
            continue;
        // Opened again, it is the home tab, and a new run starts from its beginning.
        w.show();
        EXPECT_EQ(w.currentTab(), 0);
        w.onStartDiagnosis();
        EXPECT_FALSE(instance.state->effectChain.chainOn.load());
        w.onCancelClicked();
    }
}

// Noise learning hidden mid-way ends too, back on the tab it came from; the chain was
// never switched off for it.
TEST(WizardDialogDiagnosis, HidingTheWindowEndsNoiseLearning)
{
    Instance instance;
    TestWindow w(nullptr, instance.state);
    w.show();
    w.showMainPage(2);
    w.onNoiseLearnRequested();
    w.onStartClicked();
    w.close();
    EXPECT_EQ(w.currentMainPage(), 0);
    EXPECT_EQ(w.currentTab(), 2);
    EXPECT_TRUE(instance.state->effectChain.chainOn.load());
    EXPECT_LE(w.publishedEffectPreset().ambientNoise.noiseProfile[0], -96.0f); // nothing learned
}

TEST(WizardDialogDiagnosis, ACancelWhileEvaluatingLeavesTheTaskItsOwnRecord)
{
    Instance instance;
    TestWindow w(nullptr, instance.state);
    w.onStartDiagnosis();
    walkToAnalysis(w);
    w.onCancelClicked(); // resets the window's record at once
    EXPECT_FALSE(w.isEvaluating());
    EXPECT_EQ(w.currentMainPage(), 0);
    w.onStartDiagnosis(); // and a new run refills it
    w.onMicTypeSelected(0);
    w.onStartClicked();
    w.run(WizardFlow::kCountdownSeconds + 1.0);
    w.onCancelClicked();
}

TEST(WizardDialogDiagnosis, AFinishedRunShowsTheResultsAndApplyPublishesTheRecommendation)
{
    Instance instance;
    TestWindow w(nullptr, instance.state);
    finishRun(w);
    ASSERT_TRUE(w.lastDiagnosis());
    EXPECT_TRUE(w.lastDiagnosis()->valid);
    EXPECT_EQ(w.lastDiagnosis()->items.size(), 6u);
    EXPECT_FALSE(w.effectDiagnosis());
    EXPECT_EQ(w.currentMainPage(), 0);
    EXPECT_EQ(w.currentTab(), 1);
    EXPECT_FALSE(w.revertButton->isHidden());
    EXPECT_TRUE(instance.state->effectChain.chainOn.load());

    w.applyButton->click();
    const EffectPreset expected = makeRecommendedPreset(*w.lastDiagnosis(), false, false);
    EXPECT_EQ(w.currentTab(), 2);
    EXPECT_TRUE(instance.state->effectChain.preset().active);
    EXPECT_EQ(instance.state->effectChain.preset().gate.enabled, expected.gate.enabled);
    EXPECT_EQ(instance.state->effectChain.preset().comp.enabled, expected.comp.enabled);
}

TEST(WizardDialogDiagnosis, ACancelAfterACompletedNoiseLearningGoesHome)
{
    Instance instance;
    TestWindow w(nullptr, instance.state);
    w.showMainPage(2);
    w.onNoiseLearnRequested();
    EXPECT_EQ(w.currentMainPage(), 1);
    w.onStartClicked();
    w.run(WizardFlow::kCountdownSeconds + 3.1);
    w.onNextClicked(); // the learning completes
    EXPECT_EQ(w.currentMainPage(), 0);
    EXPECT_EQ(w.currentTab(), 2);
    EXPECT_GT(w.publishedEffectPreset().ambientNoise.noiseProfile[0], -200.0f);

    w.onStartDiagnosis();
    w.onCancelClicked();
    EXPECT_EQ(w.currentTab(), 0);
}

TEST(WizardDialogDiagnosis, ACancelledNoiseLearningReturnsToItsTab)
{
    Instance instance;
    TestWindow w(nullptr, instance.state);
    w.showMainPage(2);
    w.onNoiseLearnRequested();
    w.onCancelClicked();
    EXPECT_EQ(w.currentMainPage(), 0);
    EXPECT_EQ(w.currentTab(), 2);
}

TEST(WizardDialogDiagnosis, NoiseLearningAveragesTheRecordedSpectraInDb)
{
    Instance instance;
    TestWindow w(nullptr, instance.state);
    std::vector<AudioMetrics> frames(2);
    frames[0].spectrumDb.fill(-80.0f);
    frames[1].spectrumDb.fill(-60.0f);
    frames[1].spectrumDb[5] = -40.0f;
    w.onNoiseLearnCompleted(frames);
    const EffectPreset published = instance.state->effectChain.preset();
    EXPECT_FLOAT_EQ(published.ambientNoise.noiseProfile[0], -70.0f);
    EXPECT_FLOAT_EQ(published.ambientNoise.noiseProfile[5], -60.0f);
    EXPECT_FALSE(published.ambientNoise.enabled); // its own switch is left alone
    EXPECT_EQ(w.currentTab(), 2);
}

// A learning run in a room so quiet that it only reaches the analyser's floor learns no
// room: the editor says so, as the recommended preset would.
TEST(WizardDialogDiagnosis, NoiseLearningAtTheFloorIsNotShownAsLearned)
{
    Instance instance;
    TestWindow w(nullptr, instance.state);
    for (const LearnedNoiseCase& c : kLearnedNoiseCases) {
        std::vector<AudioMetrics> frames(1);
        frames[0].spectrumDb.fill(-96.0f);
        frames[0].spectrumDb[30] = c.loudestDb;
        w.onNoiseLearnCompleted(frames);
        EXPECT_EQ(w.effectPanel->profileStatusLabel->text(),
                  c.learned ? EffectPanel::tr("✅ Learned") : EffectPanel::tr("⬜ Not learned"))
            << c.loudestDb;
    }
}

TEST(WizardDialogResults, ALanguageSwitchRebuildsExactlyWhatWasShown)
{
    LanguageGuard restore;
    Instance instance;
    TestWindow w(nullptr, instance.state);
    // A first run measured with effects: it is both the kept result and the with-effects
    // one, and the page shows it alone.
    w.onStartDiagnosisWithEffect();
    walkToAnalysis(w);
    collect(w);
    ASSERT_TRUE(w.lastDiagnosis());
    ASSERT_TRUE(w.effectDiagnosis());
    const auto comparisonTitles = [&] {
        int n = 0;
        for (const QString& t : labelTexts(w.resultsContent))
            n += t.contains(QStringLiteral("→ After")) || t.contains(QStringLiteral("改善後"));
        return n;
    };
    EXPECT_EQ(comparisonTitles(), 0);
    setLanguage("en");
    w.retranslateUi();
    EXPECT_EQ(comparisonTitles(), 0);
    EXPECT_TRUE(labelTexts(w.resultsContent).contains(QString::fromStdString(w.lastDiagnosis()->summaryEn)));
}

// A language without a translation of its own gets the English window throughout a run:
// the wizard's title, bubble and tips, the results page and the home badge.
TEST(WizardDialogResults, ARunInGermanIsEnglishThroughout)
{
    LanguageGuard restore;
    setLanguage("de");
    Instance instance;
    TestWindow w(nullptr, instance.state);
    w.show(); // a hidden window leaves its pages alone
    w.onStartDiagnosis();
    w.tick(0.016);
    EXPECT_EQ(w.wizardPanel->stepTitle->text(), QStringLiteral("Step 1 / Mic Type"));
    EXPECT_TRUE(w.wizardPanel->bubble->label->text().startsWith(QStringLiteral("Effects were disabled")));
    w.onMicTypeSelected(static_cast<int>(MicType::Dynamic));
    w.tick(0.016);
    EXPECT_EQ(w.wizardPanel->stepTitle->text(), QStringLiteral("Step 2 / Normal Voice"));
    EXPECT_TRUE(w.wizardPanel->bubble->label->text().startsWith(QStringLiteral("Let me hear your voice")));
    EXPECT_EQ(w.wizardPanel->tipsLabel->text(),
              QStringLiteral("💡 TIPS\n") + QString::fromStdString(wizardTips(MicType::Dynamic, 1, true).front()));
    w.onCancelClicked();

    finishRun(w);
    ASSERT_TRUE(w.lastDiagnosis());
    const QString summaryEn = QString::fromStdString(w.lastDiagnosis()->summaryEn);
    EXPECT_TRUE(labelTexts(w.resultsContent).contains(summaryEn));
    w.showMainPage(0);
    w.tick(0.016);
    EXPECT_TRUE(w.homePanel->statusBadge->text().startsWith(summaryEn + QStringLiteral(" — ")));
}

// Finish a run, start another and cancel it, then switch the language: the page still
// shows the finished run's result, so it must follow the switch.
TEST(WizardDialogResults, ALanguageSwitchAfterACancelledRunStillRebuildsThePage)
{
    LanguageGuard restore;
    setLanguage("ja");
    Instance instance;
    TestWindow w(nullptr, instance.state);
    finishRun(w);
    ASSERT_TRUE(w.lastDiagnosis());
    const QString summaryJa = QString::fromStdString(w.lastDiagnosis()->summary);
    const QString summaryEn = QString::fromStdString(w.lastDiagnosis()->summaryEn);
    ASSERT_NE(summaryJa, summaryEn);
    ASSERT_TRUE(labelTexts(w.resultsContent).contains(summaryJa));

    w.onStartDiagnosis();
    w.onCancelClicked();
    setLanguage("en");
    w.retranslateUi();
    EXPECT_TRUE(labelTexts(w.resultsContent).contains(summaryEn));
    EXPECT_FALSE(labelTexts(w.resultsContent).contains(summaryJa));
}

namespace {

bool hasJapanese(const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x3040 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF01 && u <= 0xFF60))
            return true;
    }
    return false;
}

// Every text a user can read on the window's pages and editors.
QStringList japaneseTextsOf(QWidget* root)
{
    QStringList out;
    const auto check = [&](QObject* o, const QString& text) {
        if (hasJapanese(text))
            out << o->metaObject()->className() + QStringLiteral(": ") + text;
    };
    for (QLabel* label : root->findChildren<QLabel*>())
        check(label, label->text());
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        check(button, button->text());
    for (QGroupBox* group : root->findChildren<QGroupBox*>())
        check(group, group->title());
    return out;
}

} // namespace

// The menu promises the English window for every language but Japanese: after the switch
// no page, editor or advanced control keeps a Japanese text.
TEST(WizardDialogLanguage, NoJapaneseTextIsLeftOutsideJapanese)
{
    LanguageGuard restore;
    for (const char* code : {"en", "de"}) {
        SCOPED_TRACE(code);
        setLanguage("ja");
        TestWindow w(nullptr, nullptr);
        w.soundFxPanel->setEasyMode(false);
        w.effectPanel->setEasyMode(false);
        setLanguage(code);
        w.retranslateUi();
        const QStringList left = japaneseTextsOf(&w);
        EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(WizardDialogResults, CardsAndTheComparison)
{
    LanguageGuard restore;
    setLanguage("en");
    TestWindow w(nullptr, nullptr);
    const DiagnosisResult before =
        resultWith(ItemStatus::Warning, {{"volume", -30.0f}, {"noise", -50.0f}, {"pop", -10.0f}, {"distance", -250.0f}});
    DiagnosisResult after = resultWith(ItemStatus::OK, {{"volume", -28.0f}, {"noise", -52.0f}, {"pop", -9.9f},
                                                        {"distance", -251.0f}, {"dynamics", 12.0f}});
    w.buildResultsPage(after, &before);
    EXPECT_FALSE(w.resultsPlaceholder);
    const QStringList texts = labelTexts(w.resultsContent);
    EXPECT_EQ(w.resultsContent->findChildren<QWidget*>(QStringLiteral("adviceCard")).size(), 5);
    EXPECT_TRUE(texts.contains(QStringLiteral("-28.0 dBFS")));
    EXPECT_FALSE(texts.contains(QStringLiteral("-251.0 dBFS"))); // -200 dB and below shows no value
    EXPECT_TRUE(texts.contains(QStringLiteral("📊 Before → After")));
    EXPECT_TRUE(texts.contains(QStringLiteral(" (+2.0 dB)")));
    EXPECT_TRUE(texts.contains(QStringLiteral(" (-2.0 dB)")));
    EXPECT_FALSE(texts.contains(QStringLiteral(" (+0.1 dB)"))); // too small to mention
    for (QLabel* label : w.resultsContent->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral(" (-2.0 dB)")) {
            EXPECT_TRUE(label->styleSheet().contains(QStringLiteral("#0A7A5A")));
        } else if (label->text() == QStringLiteral(" (+2.0 dB)")) {
            EXPECT_TRUE(label->styleSheet().contains(QStringLiteral("#C0006A")));
        }
    }
    // The items without a partner (dynamics) have no comparison row.
    EXPECT_EQ(texts.count(QStringLiteral("📊 Dynamics: ")), 0);
    EXPECT_EQ(texts.count(QStringLiteral("🏚 Volume: ")), 1);
}

// Volume, clipping and noise are levels against full scale; distance, dynamics and pop are
// differences between two levels.
TEST(WizardDialogResults, EachCardValueCarriesItsUnit)
{
    LanguageGuard restore;
    setLanguage("en");
    TestWindow w(nullptr, nullptr);
    const struct {
        const char* key;
        float value;
        QString shown;
    } cases[] = {
        {"volume", -20.0f, QStringLiteral("-20.0 dBFS")},  {"clipping", -0.5f, QStringLiteral("-0.5 dBFS")},
        {"noise", -62.0f, QStringLiteral("-62.0 dBFS")},   {"distance", 14.0f, QStringLiteral("14.0 dB")},
        {"dynamics", 18.5f, QStringLiteral("18.5 dB")},    {"pop", 7.0f, QStringLiteral("7.0 dB")},
    };
    std::vector<std::pair<std::string, float>> values;
    for (const auto& c : cases)
        values.emplace_back(c.key, c.value);
    w.buildResultsPage(resultWith(ItemStatus::OK, values), nullptr);
    const QList<QWidget*> cards = w.resultsContent->findChildren<QWidget*>(QStringLiteral("adviceCard"));
    ASSERT_EQ(cards.size(), 6);
    for (const auto& c : cases) {
        bool found = false;
        for (QWidget* card : cards) {
            const QStringList texts = labelTexts(card);
            if (texts.contains(WizardDialog::diagnosisItemLabel(c.key))) {
                found = true;
                EXPECT_TRUE(texts.contains(c.shown)) << c.key << ": " << texts.join(QLatin1Char('|')).toStdString();
            }
        }
        EXPECT_TRUE(found) << c.key;
    }
}

namespace {

double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const auto [dark, light] = std::minmax({luminance(a), luminance(b)});
    return (light + 0.05) / (dark + 0.05);
}

QColor styleColour(const QString& style)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("[^-]color:\\s*(#[0-9A-Fa-f]{6})")).match(style);
    return m.hasMatch() ? QColor(m.captured(1)) : QColor();
}

// What the card's translucent background makes of the window's wash where it is darkest
// (the lavender of its corners, ui/WizardDialogBackground.cpp), the least contrast a card
// text can meet.
QColor cardOverDarkestWash(const QString& cardStyle)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("background:\\s*rgba\\((\\d+),(\\d+),(\\d+),(\\d+)\\)")).match(cardStyle);
    if (!m.hasMatch())
        return QColor();
    const QColor wash(230, 222, 248);
    const double alpha = m.captured(4).toDouble() / 255.0;
    const auto over = [&](int card, int under) { return static_cast<int>(std::lround(alpha * card + (1.0 - alpha) * under)); };
    return QColor(over(m.captured(1).toInt(), wash.red()), over(m.captured(2).toInt(), wash.green()),
                  over(m.captured(3).toInt(), wash.blue()));
}

} // namespace

// Every card keeps its status colour on the border, but its title and status word are in
// a shade dark enough to read on the card, wherever over the window's wash it lies.
TEST(WizardDialogResults, ACardsTitleAndStatusAreReadableOnTheCard)
{
    LanguageGuard restore;
    setLanguage("en");
    const struct {
        ItemStatus status;
        const char* accent;
        const char* word;
    } cases[] = {
        {ItemStatus::OK, "#06D6A0", "✓ OK"},
        {ItemStatus::Caution, "#FFD166", "⚠ Caution"},
        {ItemStatus::Warning, "#FF6FC8", "‼ Warning"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        TestWindow w(nullptr, nullptr);
        w.buildResultsPage(resultWith(c.status, {{"noise", -50.0f}}), nullptr);
        QWidget* card = w.resultsContent->findChild<QWidget*>(QStringLiteral("adviceCard"));
        ASSERT_TRUE(card);
        EXPECT_TRUE(card->styleSheet().contains(QLatin1String(c.accent)));
        const QColor background = cardOverDarkestWash(card->styleSheet());
        ASSERT_TRUE(background.isValid()) << card->styleSheet().toStdString();
        int checked = 0;
        for (QLabel* label : card->findChildren<QLabel*>()) {
            if (label->text() != WizardDialog::diagnosisItemLabel("noise") && label->text() != QString::fromUtf8(c.word))
                continue;
            const QColor colour = styleColour(label->styleSheet());
            ASSERT_TRUE(colour.isValid()) << label->styleSheet().toStdString();
            EXPECT_GE(contrast(colour, background), 4.5) << label->text().toStdString() << " " << colour.name().toStdString();
            ++checked;
        }
        EXPECT_EQ(checked, 2);
    }
}

TEST(WizardDialogResults, AnInvalidResultWithoutItemsShowsTheAllSetHeadline)
{
    LanguageGuard restore;
    setLanguage("en");
    TestWindow w(nullptr, nullptr);
    w.buildResultsPage(DiagnosisResult{}, nullptr);
    EXPECT_EQ(w.resultsContent->findChildren<QWidget*>(QStringLiteral("adviceCard")).size(), 0);
    bool headline = false;
    for (const QString& t : labelTexts(w.resultsContent))
        headline |= t.startsWith(QStringLiteral("You're all set!"));
    EXPECT_TRUE(headline);
}

TEST(WizardDialogResults, ItemAndStatusLabelsFollowTheLanguage)
{
    LanguageGuard restore;
    setLanguage("ja");
    EXPECT_EQ(WizardDialog::diagnosisItemLabel("pop"), QStringLiteral("💨 ポップノイズ"));
    EXPECT_EQ(WizardDialog::statusLevelLabel(ItemStatus::Caution), QStringLiteral("⚠️ 注意"));
    setLanguage("de");
    EXPECT_EQ(WizardDialog::diagnosisItemLabel("pop"), QStringLiteral("💨 Pop Noise"));
    EXPECT_EQ(WizardDialog::diagnosisItemLabel("mystery"), QStringLiteral("mystery"));
    EXPECT_EQ(WizardDialog::statusLevelLabel(static_cast<ItemStatus>(7)), QStringLiteral("—"));
}
