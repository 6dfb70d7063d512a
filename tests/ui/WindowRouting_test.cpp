// The window's routing: what the editors, the meter panels and the libraries emit reaches
// the chains' hand-off, the window's own copies, the host's kept settings and the
// settings file, with and without a filter instance.

#include "PanelStoreSupport.h"
#include "WindowTestSupport.h"

#include "settings/PublishedState.h"
#include "ui/panels/EffectPanel.h"
#include "ui/panels/PresetsPanel.h"
#include "ui/panels/SoundFxPanel.h"
#include "ui/panels/SoundFxPresetsPanel.h"
#include "ui/widgets/BypassButton.h"
#include "ui/widgets/LevelMeterPanel.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

// Answers the modal dialogs that open one after another, each with the next step.
class DialogScript {
public:
    using Step = std::function<void(QDialog*)>;

    // Modal dialogs run their own event loop, so this timer still fires while the emit that opened
    // a dialog is blocked; every 5 ms it looks at the active modal widget and answers it with the
    // next step.
    explicit DialogScript(std::deque<Step> steps) : steps_(std::move(steps))
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // last_ keeps a dialog that is still open between ticks from taking a second step.
            // Because last_ is a QPointer, it turns null when that dialog is destroyed, so a new
            // dialog made at the same address is still answered.
            if (!dialog || dialog == last_ || steps_.empty())
                return;
            last_ = dialog;
            // The step leaves the queue before it runs, so a step whose accept opens the next
            // dialog finds the queue already advanced. done() is true as soon as the last step has
            // run.
            Step step = std::move(steps_.front());
            steps_.pop_front();
            step(dialog);
        });
        timer_.start();
    }
    // The tests call this after the emit returns, which happens only once every dialog it opened
    // has closed; false means a dialog the script expected never appeared.
    bool done() const { return steps_.empty(); }

private:
    std::deque<Step> steps_;
    QPointer<QDialog> last_;
    // timer_ is declared last, so it is destroyed first, and its lambda, which uses steps_ and
    // last_ through this, cannot fire after they are gone.
    QTimer timer_;
};

// A dialog that is not a text prompt fails the test and is left unanswered.
DialogScript::Step typeName(const QString& name)
{
    return [name](QDialog* d) {
        auto* input = qobject_cast<QInputDialog*>(d);
        ASSERT_TRUE(input);
        input->setTextValue(name);
        input->accept();
    };
}

// When the box has no such button, accept() answers it instead.
DialogScript::Step press(QMessageBox::StandardButton button)
{
    return [button](QDialog* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        ASSERT_TRUE(box);
        // button() is looked up twice: once as the test and once to click.
        box->button(button) ? box->button(button)->click() : box->accept();
    };
}

// Members are built in declaration order, so instance and its state exist before the window is
// constructed on that state.
struct Routing : ::testing::Test {
    Instance instance;
    TestWindow w{nullptr, instance.state};
    EffectChain& chain() { return instance.state->effectChain; }
    SoundFxChain& fx() { return instance.state->fxChain; }
    // This reads what the window last handed the host; text that does not parse gives a default
    // PublishedState.
    PublishedState kept() { return publishedStateFromJson(instance.persisted).value_or(PublishedState{}); }
};

} // namespace

// One editor change must reach four places: the chain, the chain's active flag, the window's
// published copy and the host's kept settings.
TEST_F(Routing, AnEditorChangeIsPublishedActiveAndKeptForTheHost)
{
    EffectPreset p = w.effectPanel->currentPreset();
    p.gate.enabled = true;
    w.effectPanel->setPreset(p);
    EXPECT_TRUE(chain().preset().gate.enabled);
    EXPECT_TRUE(chain().preset().active);
    EXPECT_TRUE(w.publishedEffectPreset().gate.enabled);
    EXPECT_TRUE(kept().effectPreset.gate.enabled);
}

TEST_F(Routing, TheSoundEditorSaysWhenItsChainHasNoNeuralFilter)
{
    // No library or model is configured here, so the chain's neural filter never started;
    // a setting that switches it on still reaches the chain as it is.
    ASSERT_FALSE(chain().neuralFilterReady());
    w.effectPanel->setEasyMode(false);
    EXPECT_FALSE(w.effectPanel->aiStatusLabel->isHidden());
    EXPECT_FALSE(w.effectPanel->aiStatusLabel->text().isEmpty());
    EffectPreset p = w.effectPanel->currentPreset();
    p.aiNoise.enabled = true;
    w.effectPanel->setPreset(p);
    EXPECT_TRUE(chain().preset().aiNoise.enabled);
}

// Each fader writes only its own field: setting the output to -4 leaves the earlier input of 6 in
// place.
TEST_F(Routing, TheSoundFaderCarriesItsGainIntoThePublishedPreset)
{
    emit w.soundMeterPanel->inputGainChanged(6.0f);
    EXPECT_FLOAT_EQ(chain().preset().inputGainDb, 6.0f);
    emit w.soundMeterPanel->outputGainChanged(-4.0f);
    EXPECT_FLOAT_EQ(chain().preset().outputGainDb, -4.0f);
    EXPECT_FLOAT_EQ(chain().preset().inputGainDb, 6.0f);
    EXPECT_FLOAT_EQ(kept().effectPreset.outputGainDb, -4.0f);
}

// Bypass turns off the chain, the window's switch and the kept flag. Any later publish on this
// side turns the chain back on.
TEST_F(Routing, ABypassLastsUntilTheNextPublish)
{
    emit w.soundMeterPanel->bypassChanged(true);
    EXPECT_FALSE(chain().chainOn.load());
    EXPECT_FALSE(w.effectSwitch());
    EXPECT_FALSE(kept().effectEnabled);
    emit w.soundMeterPanel->inputGainChanged(1.0f); // any editor change publishes
    EXPECT_TRUE(chain().chainOn.load());
}

// A library load clears an earlier bypass and switches the window to tab 2.
TEST_F(Routing, LoadingALibraryPresetMakesItActiveAndShowsTheSoundTab)
{
    emit w.soundMeterPanel->bypassChanged(true);
    EffectPreset saved;
    saved.name = "Night";
    saved.comp.enabled = true;
    emit w.presetsPanel->presetLoaded(saved);
    EXPECT_TRUE(chain().preset().active);
    EXPECT_TRUE(chain().preset().comp.enabled);
    EXPECT_TRUE(chain().chainOn.load()); // on again although it was bypassed
    EXPECT_EQ(w.currentTab(), 2);
}

TEST_F(Routing, TheEffectsSideKeepsTheMeterGainsAndItsOwnSwitch)
{
    emit w.fxMeterPanel->inputGainChanged(-5.0f);
    EXPECT_FLOAT_EQ(fx().preset().inputGainDb, -5.0f);

    SoundFxPreset radio = w.soundFxPanel->currentPreset();
    radio.radio.enabled = true;
    // The editor's preset carries its own input gain, yet the chain keeps the -5 set by the meter.
    w.soundFxPanel->setPreset(radio); // the editor's change keeps the meter's gains
    EXPECT_TRUE(fx().preset().radio.enabled);
    EXPECT_FLOAT_EQ(fx().preset().inputGainDb, -5.0f);
    EXPECT_TRUE(fx().fxOn.load());

    emit w.fxMeterPanel->bypassChanged(true);
    EXPECT_FALSE(fx().fxOn.load());
    // Unlike the sound side, the effects side stays bypassed through a publish; only its own
    // switch turns it back on.
    emit w.fxMeterPanel->inputGainChanged(2.0f); // published, but the side stays off
    EXPECT_FLOAT_EQ(fx().preset().inputGainDb, 2.0f);
    EXPECT_FALSE(fx().fxOn.load());
    EXPECT_FALSE(kept().fxEnabled);

    emit w.fxMeterPanel->bypassChanged(false);
    SoundFxPreset none;
    // A default SoundFxPreset has every effect off, so the side stays off even though the bypass
    // was just cleared; the window still moves to tab 3.
    emit w.soundFxPresetsPanel->presetLoaded(none); // every effect off
    EXPECT_FALSE(fx().fxOn.load());
    EXPECT_EQ(w.currentTab(), 3);
}

// A library or key-bound preset from an older or hand-edited file can store an order that
// is no permutation; the chain must play the order the editor shows, not the stored one.
TEST_F(Routing, ALoadedEffectsPresetPlaysTheOrderTheEditorShows)
{
    // The first stored order repeats one index five times; the second has values out of range and
    // a repeat.
    const std::array<int32_t, 5> damaged[] = {{4, 4, 4, 4, 4}, {-3, 99, 1, 1, 0}};
    for (const auto& stored : damaged) {
        SCOPED_TRACE(::testing::PrintToString(stored));
        SoundFxPreset saved;
        saved.name = "Old file";
        saved.pitch.enabled = true;
        saved.reverb.enabled = true;
        saved.effectOrder = stored;
        emit w.soundFxPresetsPanel->presetLoaded(saved);
        std::array<int32_t, 5> shown{};
        // The editor's order is copied into an array of five, so it compares directly with the
        // preset's effectOrder.
        std::copy(w.soundFxPanel->order.begin(), w.soundFxPanel->order.end(), shown.begin());
        EXPECT_EQ(fx().preset().effectOrder, shown);
        EXPECT_EQ(w.publishedSoundFxPreset().effectOrder, shown);
    }
}

TEST_F(Routing, AResetAskedFirstAndCancelChangesNothing)
{
    emit w.soundMeterPanel->inputGainChanged(6.0f);
    {
        DialogScript script({press(QMessageBox::Cancel)});
        // The emit blocks until the confirmation box closes; Cancel must leave the input gain at
        // 6.
        emit w.soundMeterPanel->resetRequested();
        EXPECT_TRUE(script.done());
    }
    EXPECT_FLOAT_EQ(chain().preset().inputGainDb, 6.0f);
    {
        DialogScript script({press(QMessageBox::Ok)});
        emit w.soundMeterPanel->resetRequested();
        EXPECT_TRUE(script.done());
    }
    // Confirming resets both the chain's gain and the fader the panel shows.
    EXPECT_FLOAT_EQ(chain().preset().inputGainDb, 0.0f);
    EXPECT_FLOAT_EQ(w.soundMeterPanel->inputGain(), 0.0f);

    emit w.fxMeterPanel->outputGainChanged(3.0f);
    // This script lives to the end of the test, and done() is not checked; only the effects side's
    // output gain is checked after the reset.
    DialogScript script({press(QMessageBox::Ok)});
    emit w.fxMeterPanel->resetRequested();
    EXPECT_FLOAT_EQ(fx().preset().outputGainDb, 0.0f);
}

TEST_F(Routing, SavesLandInTheSettingsFileUnderTheTypedName)
{
    {
        // The saved name is trimmed, so the store holds "Evening voice".
        DialogScript script({typeName(QStringLiteral("  Evening voice  "))});
        emit w.soundMeterPanel->savePresetRequested();
    }
    {
        DialogScript script({typeName(QStringLiteral("Robot"))});
        emit w.fxMeterPanel->savePresetRequested();
    }
    {
        // A name of spaces only stores nothing, which keeps the effect preset count at 1.
        DialogScript script({typeName(QStringLiteral("   "))}); // blanks save nothing
        emit w.soundMeterPanel->savePresetRequested();
    }
    const SettingsDocument document = instance.store().load();
    ASSERT_EQ(document.presets.size(), 1u);
    EXPECT_EQ(document.presets[0].name, "Evening voice");
    EXPECT_FALSE(document.presets[0].description.empty());
    bool robot = false;
    // The effects list is searched by name rather than counted.
    for (const auto& p : document.soundFxPresets)
        robot |= p.name == "Robot";
    EXPECT_TRUE(robot);
    // Saving also renames the effects preset the window publishes.
    EXPECT_EQ(w.publishedSoundFxPreset().name, "Robot");
}

TEST_F(Routing, AFailedSaveIsExplainedAndThePromptComesBackWithTheName)
{
    {
        DialogScript script({typeName(QStringLiteral("Kept"))});
        emit w.soundMeterPanel->savePresetRequested();
    }
    QString shownAgain;
    QString warning;
    {
        FailingSaves failing(instance.store());
        // Three dialogs come in order: the name prompt, the box explaining the failure, then the
        // prompt again holding the typed name. Rejecting that last prompt ends the loop.
        DialogScript script({typeName(QStringLiteral("Lost?")),
                             [&](QDialog* d) {
                                 warning = qobject_cast<QMessageBox*>(d)->text();
                                 d->accept();
                             },
                             [&](QDialog* d) {
                                 shownAgain = qobject_cast<QInputDialog*>(d)->textValue();
                                 d->reject();
                             }});
        emit w.soundMeterPanel->savePresetRequested();
        EXPECT_TRUE(script.done());
    }
    EXPECT_TRUE(warning.contains(QStringLiteral("Lost?"))) << warning.toStdString();
    EXPECT_EQ(shownAgain, QStringLiteral("Lost?"));
    // What was stored before is still there.
    const SettingsDocument document = instance.store().load();
    ASSERT_EQ(document.presets.size(), 1u);
    EXPECT_EQ(document.presets[0].name, "Kept");
}

TEST(RoutingWithoutState, PresetsReachTheWindowButNoChainOrStore)
{
    // With a null state the window runs with no chain, store or host link; only its published copy
    // can change.
    TestWindow w(nullptr, nullptr);
    EffectPreset saved;
    saved.comp.enabled = true;
    emit w.presetsPanel->presetLoaded(saved);
    EXPECT_TRUE(w.publishedEffectPreset().comp.enabled);
    EXPECT_TRUE(w.publishedEffectPreset().active);
    // Nothing to save to: the prompt is answered and nothing happens.
    DialogScript script({typeName(QStringLiteral("Nowhere"))});
    emit w.soundMeterPanel->savePresetRequested();
    EXPECT_TRUE(script.done());
}
