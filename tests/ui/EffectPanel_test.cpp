/*
 * Drives EffectPanel as a user and a host would. The tests load presets with setPreset, move
 * knobs, click check boxes, group boxes, band, preset and mode buttons, and switch language and
 * view, while a QSignalSpy counts presetChanged emissions. Presets and equaliser settings are
 * compared as text through the describe helpers, so a failure shows the field that differs. The
 * fixture's single() helper enforces the rule most tests depend on: one user action gives exactly
 * one emission, and the emitted preset equals what currentPreset builds afterwards. Text tests put
 * the language back to Japanese when they end.
 */
#include "UiTestSupport.h"

#include "support/LearnedNoiseCases.h"
#include "ui/Language.h"
#include "ui/MetaTypes.h"
#include "ui/panels/BuiltinText.h"
#include "ui/panels/EffectPanel.h"
#include "ui/widgets/CollapsibleSection.h"
#include "ui/widgets/CompressorDisplay.h"
#include "ui/widgets/EqCurveDisplay.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/TrashButton.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

using namespace Kelvora;

namespace {

// Every field, one section per line, so a mismatch shows as a readable diff.
std::string describe(const NotchBand& b)
{
    // The fields are separated by spaces, and booleans print as 0 or 1.
    std::ostringstream s;
    s << b.enabled << ' ' << b.centerHz << ' ' << b.gainDb << ' ' << b.q;
    return s.str();
}

std::string describe(const EqSettings& e)
{
    std::ostringstream s;
    s << "eq " << e.enabled << " lowCut " << e.lowCutEnabled << ' ' << e.lowCutHz << " shelf "
      << e.highShelfEnabled << ' ' << e.highShelfHz << ' ' << e.highShelfGainDb << " highCut "
      << e.highCutEnabled << ' ' << e.highCutHz << ' ' << e.highCutQ << '\n';
    // Every notch slot is printed, whether it is switched on or not, so a stale value in an unused
    // slot also shows as a difference.
    for (size_t i = 0; i < e.notchBands.size(); ++i)
        s << "band" << i << ' ' << describe(e.notchBands[i]) << '\n';
    return s.str();
}

std::string describeDynamics(const EffectPreset& p)
{
    std::ostringstream s;
    s << "comp " << p.comp.enabled << ' ' << p.comp.thresholdDb << ' ' << p.comp.ratio << ' '
      << p.comp.kneeDb << ' ' << p.comp.attackMs << ' ' << p.comp.releaseMs << ' '
      << p.comp.makeupGainDb << '\n';
    s << "limiter " << p.limiter.enabled << ' ' << p.limiter.ceilingDb << ' '
      << p.limiter.releaseMs << '\n';
    return s.str();
}

std::string describe(const EffectPreset& p)
{
    std::ostringstream s;
    s << describe(p.eq) << describeDynamics(p);
    s << "gate " << p.gate.enabled << ' ' << p.gate.thresholdDb << ' ' << p.gate.attackMs << ' '
      << p.gate.holdMs << ' ' << p.gate.releaseMs << ' ' << p.gate.rangeDb << '\n';
    // The whole noise profile is printed, so comparisons catch a profile the panel drops or keeps
    // when it should not.
    s << "ambient " << p.ambientNoise.enabled << ' ' << p.ambientNoise.strength << " profile";
    for (float v : p.ambientNoise.noiseProfile)
        s << ' ' << v;
    s << '\n';
    s << "ai " << p.aiNoise.enabled << ' ' << p.aiNoise.attenuationDb << ' ' << p.aiNoise.blend
      << '\n';
    s << "gains " << p.inputGainDb << ' ' << p.outputGainDb << " recording " << p.recording
      << " active " << p.active << " name '" << p.name << "' description '" << p.description
      << "'\n";
    return s.str();
}

EffectPreset emitted(const QSignalSpy& spy, int i)
{
    // Takes the preset out of the QVariant holding the first argument of emission i.
    return spy.at(i).at(0).value<EffectPreset>();
}

void setBand(EqSettings& eq, int i, float hz, float gainDb, float q)
{
    eq.notchBands[static_cast<size_t>(i)] = NotchBand{true, hz, gainDb, q};
}

// Band i gets 200·(i+1) Hz, i−2 dB and Q 1+i, so no two bands are alike. Band 2, for example, is
// 600 Hz, 0 dB, Q 3, the values the trash test expects to survive in slot 2.
EffectPreset withBands(std::initializer_list<int> bands)
{
    EffectPreset p;
    p.eq.enabled = true;
    for (int i : bands)
        setBand(p.eq, i, 200.0f * static_cast<float>(i + 1), static_cast<float>(i) - 2.0f,
                1.0f + static_cast<float>(i));
    return p;
}

// The style sheet fragment a selected preset or mode button carries. isSelected looks for it
// instead of a checked state.
const QString kSelectedMarker = QStringLiteral("rgba(20,160,140,230)");

bool isSelected(const QPushButton* b)
{
    return b->styleSheet().contains(kSelectedMarker);
}

std::vector<bool> selection(const std::vector<QPushButton*>& group)
{
    std::vector<bool> out;
    for (const QPushButton* b : group)
        out.push_back(isSelected(b));
    return out;
}

// The spy is declared after the panel, so it connects once the panel exists and counts only the
// emissions caused by each test's own actions.
struct EffectPanelTest : ::testing::Test {
    EffectPanel panel;
    QSignalSpy changes{&panel, &EffectPanel::presetChanged};

    // The equaliser slot each row edits, in the order the rows are kept.
    std::vector<int> bandIndices() const
    {
        std::vector<int> out;
        for (const EffectPanel::BandRow& b : panel.bandRows)
            out.push_back(b.bandIndex);
        return out;
    }

    // The rows on screen, top to bottom, must be the records in order.
    void expectLayoutMatchesRows() const
    {
        ASSERT_EQ(panel.bandLayout->count(), static_cast<int>(panel.bandRows.size()));
        for (size_t i = 0; i < panel.bandRows.size(); ++i)
            EXPECT_EQ(panel.bandLayout->itemAt(static_cast<int>(i))->widget(),
                      panel.bandRows[i].row);
    }

    // The one emission of the last action, which must equal what the panel now builds.
    EffectPreset single()
    {
        EXPECT_EQ(changes.count(), 1);
        // A default preset is returned after a failed expectation so the calling test can
        // continue.
        if (changes.isEmpty())
            return {};
        const EffectPreset p = emitted(changes, changes.count() - 1);
        // Comparing the emitted preset with the rebuilt one shows that no change happened after
        // the report.
        EXPECT_EQ(describe(p), describe(panel.currentPreset()));
        // Clearing here lets the next single() see only the emission of its own action.
        changes.clear();
        return p;
    }
};

} // namespace

// --- preset in, preset out ---------------------------------------------------------------

TEST_F(EffectPanelTest, SetPresetEmitsOnceAndCurrentPresetGivesThePresetBack)
{
    struct Case {
        const char* name;
        EffectPreset in;
        EffectPreset expected;
    };
    std::vector<Case> cases;

    {
        EffectPreset expected;
        expected.active = true;
        // Even a default preset comes back with active set.
        cases.push_back({"defaults", EffectPreset(), expected});
    }
    {
        EffectPreset p;
        p.eq.enabled = true;
        p.eq.lowCutEnabled = true;
        p.eq.lowCutHz = 120.0f;
        p.eq.highCutEnabled = true;
        p.eq.highCutHz = 12000.0f;
        p.eq.highCutQ = 1.2f;
        setBand(p.eq, 1, 250.0f, -3.0f, 2.0f);
        setBand(p.eq, 3, 4000.0f, 5.5f, 1.5f);
        p.comp = {true, -25.0f, 3.0f, 6.0f, 20.0f, 150.0f, 4.0f};
        p.limiter = {true, -1.5f, 50.0f};
        p.gate = {true, -60.0f, 10.0f, 200.0f, 300.0f, -60.0f};
        p.ambientNoise.enabled = true;
        p.ambientNoise.strength = 0.5f;
        for (int i = 0; i < kSpectrumBands; ++i)
            p.ambientNoise.noiseProfile[static_cast<size_t>(i)] = -90.0f + 0.5f * i;
        p.aiNoise = {true, 60.0f, 0.25f};
        p.inputGainDb = 6.0f;
        p.outputGainDb = -3.0f;
        p.active = true;
        // Every value lies inside its control's range, so the preset comes back unchanged.
        cases.push_back({"every section on", p, p});
    }
    {
        EffectPreset p;
        p.inputGainDb = 30.0f;
        p.outputGainDb = -20.0f;
        p.ambientNoise.strength = 1.5f;
        p.aiNoise = {true, 150.0f, -0.2f};
        p.gate = {true, -100.0f, 0.0f, 1000.0f, 10.0f, -80.0f};
        p.eq.enabled = true;
        p.eq.lowCutEnabled = true;
        p.eq.lowCutHz = 30.0f;
        p.eq.highShelfEnabled = true;
        p.eq.highShelfHz = 3000.0f;
        p.eq.highShelfGainDb = 6.0f;
        p.eq.highCutEnabled = true;
        p.eq.highCutHz = 30000.0f;
        p.eq.highCutQ = 5.0f;
        setBand(p.eq, 0, 10.0f, -30.0f, 20.0f);
        p.comp = {true, 0.0f, 10.0f, 20.0f, 500.0f, 300.0f, 30.0f};
        p.limiter = {true, 0.0f, 10.0f};
        p.recording = true;
        p.name = "loud";
        p.description = "out of every range";

        // Each field is clamped to its control's limits. For example, input gain 30 comes back as
        // 24, the gate threshold -100 as -80, and the notch band at 10 Hz as 50 Hz.
        EffectPreset e;
        e.inputGainDb = 24.0f;
        e.outputGainDb = -12.0f;
        e.ambientNoise.strength = 1.0f;
        e.aiNoise = {true, 100.0f, 0.0f};
        e.gate = {true, -80.0f, 1.0f, 500.0f, 50.0f, -60.0f};
        e.eq.enabled = true;
        e.eq.lowCutEnabled = true;
        e.eq.lowCutHz = 60.0f;
        e.eq.highCutEnabled = true; // the shelf has no control: it comes back off
        e.eq.highCutHz = 20000.0f;
        e.eq.highCutQ = 2.0f;
        setBand(e.eq, 0, 50.0f, -18.0f, 10.0f);
        e.comp = {true, -6.0f, 6.0f, 12.0f, 100.0f, 150.0f, 24.0f};
        e.limiter = {true, -1.0f, 50.0f};
        e.active = true;
        cases.push_back({"every value outside its range", p, e});
    }
    {
        // The compressor and limiter share one switch, so the limiter alone switches the
        // compressor on too.
        EffectPreset p;
        p.limiter.enabled = true;
        EffectPreset e;
        e.comp.enabled = true;
        e.limiter.enabled = true;
        e.active = true;
        cases.push_back({"limiter alone switches both", p, e});
    }
    {
        // An equaliser with no filter or band switched on comes back off.
        EffectPreset p;
        p.eq.enabled = true;
        EffectPreset e;
        e.active = true;
        cases.push_back({"equaliser switch without a filter", p, e});
    }
    {
        EffectPreset p;
        p.eq.lowCutEnabled = true;
        p.eq.lowCutHz = 90.0f;
        p.eq.highCutEnabled = true;
        setBand(p.eq, 2, 900.0f, 3.0f, 1.0f);
        // The equaliser is off while its filters and band are on. The panel switches those off but
        // keeps their frequencies, gains and Q.
        EffectPreset e = p;
        e.eq.lowCutEnabled = false;
        e.eq.highCutEnabled = false;
        e.eq.notchBands[2].enabled = false;
        e.active = true;
        cases.push_back({"filters under a switched-off equaliser", p, e});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changes.clear();
        panel.setPreset(c.in);
        // Each load must give exactly one emission, and both the emitted and the rebuilt preset
        // must match the expected one.
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(describe(emitted(changes, 0)), describe(c.expected));
        EXPECT_EQ(describe(panel.currentPreset()), describe(c.expected));
    }
}

TEST_F(EffectPanelTest, GainsAreStoredSilentlyAndClampedWhenThePresetIsBuilt)
{
    // The gain setters store values without emitting. Clamping happens only when currentPreset
    // builds the preset: input 30 becomes 24 and output -20 becomes -12, while -3.5 and 2 pass
    // through unchanged.
    panel.setInputGain(30.0f);
    panel.setOutputGain(-20.0f);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(panel.currentPreset().inputGainDb, 24.0f);
    EXPECT_EQ(panel.currentPreset().outputGainDb, -12.0f);
    panel.setInputGain(-3.5f);
    panel.setOutputGain(2.0f);
    EXPECT_EQ(panel.currentPreset().inputGainDb, -3.5f);
    EXPECT_EQ(panel.currentPreset().outputGainDb, 2.0f);
}

TEST_F(EffectPanelTest, DisplaysShowTheLoadedPresetThenFollowTheControls)
{
    // Only bands 1 and 4 are loaded, so the first row edits slot 1. This is why setting
    // bandRows[0] below changes notchBands[1].
    EffectPreset p = withBands({1, 4});
    p.comp = {true, -30.0f, 10.0f, 3.0f, 10.0f, 150.0f, 2.0f};
    p.limiter.ceilingDb = -2.5f;
    panel.setPreset(p);
    EXPECT_EQ(describe(panel.eqDisplay->eq), describe(panel.currentPreset().eq));
    // The preset's own ratio, though the knob stops at 6.
    EXPECT_EQ(panel.compDisplay->ratio, 10.0f);
    EXPECT_EQ(panel.compDisplay->thresholdDb, -30.0f);
    EXPECT_EQ(panel.compDisplay->ceilingDb, -2.5f);

    // After any compressor knob moves, the display takes every value from the knobs, so the ratio
    // drops to the knob's limit of 6.
    panel.kneeKnob->setValue(7.0);
    EXPECT_EQ(panel.compDisplay->ratio, 6.0f);
    EXPECT_EQ(panel.compDisplay->kneeDb, 7.0f);
    panel.bandRows[0].gainKnob->setValue(9.0);
    EXPECT_EQ(panel.eqDisplay->eq.notchBands[1].gainDb, 9.0f);
}

// --- one signal per change ---------------------------------------------------------------

// The field of the emitted preset that a control drives.
#define FIELD(expr) [](const EffectPreset& p) { return static_cast<float>(expr); }

TEST_F(EffectPanelTest, EveryControlChangeEmitsOncePresetWithThatField)
{
    using Field = std::function<float(const EffectPreset&)>;
    struct Case {
        const char* name;
        std::function<void()> act;
        Field field;
        float expected;
    };
    EffectPanel& u = panel;
    // Each helper returns the action as a closure, so the cases stay a table and each action runs
    // inside the loop after the spy is cleared.
    const auto knob = [](Knob* k, double v) { return [k, v] { k->setValue(v); }; };
    const auto click = [](QCheckBox* c) { return [c] { c->click(); }; };
    const auto uncheck = [](QGroupBox* g) { return [g] { g->setChecked(false); }; };
    // Percentage knobs give fractions: 30 becomes strength 0.3 and 20 becomes blend 0.2. Box and
    // group cases toggle the panel's initial state, so their expected value is that state flipped.
    // The dynamics box covers the compressor and limiter together.
    const std::vector<Case> cases = {
        {"strength", knob(u.strengthKnob, 30), FIELD(p.ambientNoise.strength), 0.3f},
        {"attenuation", knob(u.attenuationKnob, 70), FIELD(p.aiNoise.attenuationDb), 70.0f},
        {"blend", knob(u.blendKnob, 20), FIELD(p.aiNoise.blend), 0.2f},
        {"gate threshold", knob(u.gateThresholdKnob, -40), FIELD(p.gate.thresholdDb), -40.0f},
        {"gate attack", knob(u.gateAttackKnob, 20), FIELD(p.gate.attackMs), 20.0f},
        {"gate hold", knob(u.gateHoldKnob, 300), FIELD(p.gate.holdMs), 300.0f},
        {"gate release", knob(u.gateReleaseKnob, 600), FIELD(p.gate.releaseMs), 600.0f},
        {"low cut", knob(u.lowCutKnob, 150), FIELD(p.eq.lowCutHz), 150.0f},
        {"high cut", knob(u.highCutKnob, 8000), FIELD(p.eq.highCutHz), 8000.0f},
        {"high cut Q", knob(u.highCutQKnob, 1.5), FIELD(p.eq.highCutQ), 1.5f},
        {"comp threshold", knob(u.compThresholdKnob, -30), FIELD(p.comp.thresholdDb), -30.0f},
        {"ratio", knob(u.ratioKnob, 4), FIELD(p.comp.ratio), 4.0f},
        {"knee", knob(u.kneeKnob, 6), FIELD(p.comp.kneeDb), 6.0f},
        {"comp attack", knob(u.compAttackKnob, 50), FIELD(p.comp.attackMs), 50.0f},
        {"makeup", knob(u.makeupKnob, 5), FIELD(p.comp.makeupGainDb), 5.0f},
        {"ceiling", knob(u.ceilingKnob, -4), FIELD(p.limiter.ceilingDb), -4.0f},
        {"low cut box", click(u.lowCutCheck), FIELD(p.eq.lowCutEnabled), 1.0f},
        {"high cut box", click(u.highCutCheck), FIELD(p.eq.highCutEnabled), 1.0f},
        {"equaliser box", click(u.eqOnCheck), FIELD(p.eq.lowCutEnabled), 0.0f},
        {"dynamics box", click(u.compOnCheck), FIELD(p.comp.enabled || p.limiter.enabled), 0.0f},
        {"ambient group", uncheck(u.ambientGroup), FIELD(p.ambientNoise.enabled), 0.0f},
        {"AI group", uncheck(u.aiGroup), FIELD(p.aiNoise.enabled), 0.0f},
        {"gate group", uncheck(u.gateGroup), FIELD(p.gate.enabled), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changes.clear();
        c.act();
        const EffectPreset p = single();
        EXPECT_FLOAT_EQ(c.field(p), c.expected);
        // Any control change marks the emitted preset active.
        EXPECT_TRUE(p.active);
    }
}

#undef FIELD

TEST_F(EffectPanelTest, AnUncheckedGroupSwitchesItsFilterOnlyAndItsKnobsStayEditable)
{
    // These are the seven knobs of the three noise-removal groups.
    const std::vector<Knob*> knobs = {panel.strengthKnob, panel.attenuationKnob, panel.blendKnob,
                                      panel.gateThresholdKnob, panel.gateAttackKnob,
                                      panel.gateHoldKnob, panel.gateReleaseKnob};
    const auto allEnabled = [&] {
        return std::all_of(knobs.begin(), knobs.end(), [](Knob* k) { return k->isEnabled(); });
    };
    ASSERT_TRUE(panel.gateGroup->isChecked());
    panel.setPreset(EffectPreset()); // unchecks all three groups
    EXPECT_FALSE(panel.gateGroup->isChecked());
    // Unchecking a group must not disable its knobs, so values can still be set while the filter
    // is off.
    EXPECT_TRUE(allEnabled());

    EffectPreset on;
    on.ambientNoise.enabled = on.aiNoise.enabled = on.gate.enabled = true;
    panel.setPreset(on);
    for (QGroupBox* g : {panel.ambientGroup, panel.aiGroup, panel.gateGroup})
        g->setChecked(false);
    // Unchecking the groups by hand, not only through a load, also leaves the knobs enabled.
    EXPECT_TRUE(allEnabled());
}

TEST_F(EffectPanelTest, NoiseLearnButtonAsksForLearningAndNothingElse)
{
    QSignalSpy learn(&panel, &EffectPanel::noiseLearnRequested);
    panel.noiseLearnButton->click();
    EXPECT_EQ(learn.count(), 1);
    // The click only asks for learning. It changes no setting, so presetChanged stays silent.
    EXPECT_EQ(changes.count(), 0);
}

// --- band rows ---------------------------------------------------------------------------

TEST_F(EffectPanelTest, AddBandTakesTheLowestFreeIndexAndStopsAtFive)
{
    // Each click takes the lowest free slot, starting at 0, with a new band at 1000 Hz, 0 dB, Q 4.
    // The click also switches the equaliser on.
    for (int i = 0; i < 5; ++i) {
        panel.addBandButton->click();
        const EffectPreset p = single();
        EXPECT_TRUE(p.eq.enabled);
        EXPECT_EQ(describe(p.eq.notchBands[static_cast<size_t>(i)]),
                  describe(NotchBand{true, 1000.0f, 0.0f, 4.0f}));
    }
    EXPECT_EQ(bandIndices(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(panel.addBandButton->isEnabled());
    panel.addBandButton->click();
    panel.onAddBandClicked();
    // Neither the disabled button nor a direct call of its slot adds a sixth band or emits.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(panel.bandRows.size(), 5u);
    expectLayoutMatchesRows();
}

TEST_F(EffectPanelTest, TrashRemovesItsRowLaterRowsMoveUpAndSetPresetRestoresBandOrder)
{
    panel.setPreset(withBands({0, 1, 2}));
    changes.clear();
    // QPointer becomes null once the row is deleted, which shows whether the deferred delete has
    // run.
    const QPointer<QWidget> removedRow = panel.bandRows[1].row;
    Knob* removedKnob = panel.bandRows[1].gainKnob;

    panel.bandRows[1].trashButton->click();
    EffectPreset p = single();
    EXPECT_EQ(bandIndices(), (std::vector<int>{0, 2}));
    // Trash switches the band off in the preset. The later row keeps slot 2 with its 600 Hz, 0 dB,
    // Q 3.
    EXPECT_FALSE(p.eq.notchBands[1].enabled);
    EXPECT_EQ(describe(p.eq.notchBands[2]), describe(NotchBand{true, 600.0f, 0.0f, 3.0f}));
    expectLayoutMatchesRows();
    // The removed row waits for the event loop, but no longer drives the preset.
    ASSERT_FALSE(removedRow.isNull());
    // The hidden row's knob is cut off from the panel, so setting it emits nothing. Sending the
    // posted DeferredDelete events then destroys the row.
    EXPECT_TRUE(removedRow->isHidden());
    removedKnob->setValue(12.0);
    EXPECT_EQ(changes.count(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(removedRow.isNull());

    // The freed number comes back, on a row placed last.
    panel.addBandButton->click();
    p = single();
    // Slot 1 is the lowest free slot again, but its row is appended after the row for slot 2.
    EXPECT_EQ(bandIndices(), (std::vector<int>{0, 2, 1}));
    // The row label numbers slots from 1, so slot 1 reads "Band 2".
    EXPECT_EQ(panel.bandRows.back().row->findChild<QLabel*>()->text(), QStringLiteral("Band 2"));
    EXPECT_EQ(describe(p.eq.notchBands[1]), describe(NotchBand{true, 1000.0f, 0.0f, 4.0f}));
    expectLayoutMatchesRows();

    // Reloading the panel's own preset rebuilds the rows in slot order, with a single emission for
    // the whole load.
    panel.setPreset(panel.currentPreset());
    EXPECT_EQ(bandIndices(), (std::vector<int>{0, 1, 2}));
    expectLayoutMatchesRows();
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(EffectPanelTest, LoadingBandsIsOneSignalAndEachBandKnobIsOneMore)
{
    panel.setPreset(withBands({0, 1, 2, 3, 4}));
    EXPECT_EQ(changes.count(), 1);
    // Filling all five slots through a load disables the add button just as five clicks do.
    EXPECT_FALSE(panel.addBandButton->isEnabled());
    changes.clear();
    // After a load the rows are in slot order, so row 3 edits slot 3.
    panel.bandRows[3].qKnob->setValue(7.5);
    EXPECT_EQ(single().eq.notchBands[3].q, 7.5f);

    panel.setPreset(EffectPreset());
    EXPECT_EQ(changes.count(), 1);
    // A preset without bands removes every row and its layout item, and enables the add button
    // again.
    EXPECT_TRUE(panel.bandRows.empty());
    EXPECT_EQ(panel.bandLayout->count(), 0);
    EXPECT_TRUE(panel.addBandButton->isEnabled());
}

TEST_F(EffectPanelTest, DragsOnTheCurveMoveTheirKnobsAndEmitOnce)
{
    panel.setPreset(withBands({1}));
    changes.clear();

    // The curve's drag signal carries slot, frequency, gain and Q. The row for slot 1 takes all
    // three values, and the panel emits once.
    emit panel.eqDisplay->notchBandChanged(1, 2000.0f, 6.0f, 2.5f);
    EffectPreset p = single();
    EXPECT_EQ(describe(p.eq.notchBands[1]), describe(NotchBand{true, 2000.0f, 6.0f, 2.5f}));

    // A band without a row changes nothing, but the panel still reports.
    emit panel.eqDisplay->notchBandChanged(3, 500.0f, 3.0f, 1.0f);
    EXPECT_EQ(describe(single().eq), describe(p.eq));

    // The check boxes stay as they are: a switched-off filter only moves.
    emit panel.eqDisplay->lowCutChanged(150.0f);
    p = single();
    EXPECT_EQ(p.eq.lowCutHz, 150.0f);
    EXPECT_FALSE(p.eq.lowCutEnabled);
    emit panel.eqDisplay->highCutChanged(9000.0f);
    p = single();
    EXPECT_EQ(p.eq.highCutHz, 9000.0f);
    // The high cut is checked on the widget itself to confirm that the drag left its box
    // unchecked.
    EXPECT_FALSE(panel.highCutCheck->isChecked());
}

// --- preset buttons ----------------------------------------------------------------------

TEST_F(EffectPanelTest, EqualiserPresetButtonsApplyTheirRowAndAReselectResetsTheEqualiser)
{
    // Builds the expected equaliser for one preset button: switched on, with the given low cut,
    // and bands filling slots from 0.
    const auto voiced = [](bool lowCut, float lowCutHz, std::vector<NotchBand> bands) {
        EqSettings e;
        e.enabled = true;
        e.lowCutEnabled = lowCut;
        e.lowCutHz = lowCutHz;
        for (size_t i = 0; i < bands.size(); ++i)
            e.notchBands[i] = bands[i];
        return e;
    };
    // Button 0 gives default equaliser settings. Each other button sets a low cut frequency and
    // two or three bands.
    const std::vector<EqSettings> expected = {
        EqSettings(),
        voiced(false, 80.0f, {{true, 5500.0f, -5.0f, 3.5f}, {true, 7500.0f, -3.0f, 3.0f}}),
        voiced(true, 80.0f,
               {{true, 120.0f, 4.0f, 0.7f}, {true, 600.0f, -2.5f, 1.5f}, {true, 2500.0f, 2.5f, 2.0f}}),
        voiced(true, 100.0f,
               {{true, 800.0f, -1.5f, 2.0f}, {true, 2500.0f, 2.0f, 2.0f}, {true, 5500.0f, 3.0f, 1.5f}}),
    };
    ASSERT_EQ(panel.eqPresetButtons.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // Start from something else, so that each row shows what it replaces.
        panel.setPreset(withBands({3, 4}));
        changes.clear();
        QTest::mouseClick(panel.eqPresetButtons[i], Qt::LeftButton);
        EXPECT_EQ(describe(single().eq), describe(expected[i]));
        std::vector<bool> only(expected.size(), false);
        only[i] = true;
        // Only the clicked button carries the selection marker.
        EXPECT_EQ(selection(panel.eqPresetButtons), only);

        // A second click on the selected button deselects it, resets the equaliser to defaults and
        // removes every band row.
        QTest::mouseClick(panel.eqPresetButtons[i], Qt::LeftButton);
        EXPECT_EQ(describe(single().eq), describe(EqSettings()));
        EXPECT_EQ(selection(panel.eqPresetButtons), std::vector<bool>(expected.size(), false));
        EXPECT_TRUE(panel.bandRows.empty());
    }
}

TEST_F(EffectPanelTest, CompressorPresetButtonsSelectPerGroupAndAReselectRestoresDefaults)
{
    const auto dynamics = [](CompressorSettings c, LimiterSettings l) {
        EffectPreset e;
        e.comp = c;
        e.limiter = l;
        return describeDynamics(e);
    };
    // An equaliser preset is selected first, so the test can show that dynamics buttons leave it
    // and its selection alone.
    QTest::mouseClick(panel.eqPresetButtons[2], Qt::LeftButton);
    changes.clear();

    QTest::mouseClick(panel.compPresetButtons[0], Qt::LeftButton);
    EffectPreset p = single();
    EXPECT_EQ(describeDynamics(p),
              dynamics({true, -30.0f, 1.8f, 8.0f, 3.0f, 150.0f, 3.0f}, {true, -2.0f, 50.0f}));
    EXPECT_TRUE(p.eq.enabled); // the other section keeps its preset

    QTest::mouseClick(panel.compPresetButtons[1], Qt::LeftButton);
    p = single();
    EXPECT_EQ(describeDynamics(p),
              dynamics({true, -20.0f, 4.0f, 4.0f, 30.0f, 150.0f, 2.0f}, {true, -2.0f, 50.0f}));
    // Selection is kept per group: the compressor group moves to button 1 while the equaliser
    // group keeps button 2.
    EXPECT_EQ(selection(panel.compPresetButtons), (std::vector<bool>{false, true}));
    EXPECT_EQ(selection(panel.eqPresetButtons), (std::vector<bool>{false, false, true, false}));

    QTest::mouseClick(panel.compPresetButtons[1], Qt::LeftButton);
    p = single();
    // Deselecting restores default compressor and limiter settings.
    EXPECT_EQ(describeDynamics(p), dynamics(CompressorSettings(), LimiterSettings()));
    EXPECT_EQ(selection(panel.compPresetButtons), (std::vector<bool>{false, false}));
    EXPECT_EQ(selection(panel.eqPresetButtons), (std::vector<bool>{false, false, true, false}));

    // A reset leaves every selection as it is.
    QTest::mouseClick(panel.compPresetButtons[0], Qt::LeftButton);
    changes.clear();
    // resetToDefaults emits the default preset once, with active set.
    panel.resetToDefaults();
    EffectPreset defaults;
    defaults.active = true;
    EXPECT_EQ(describe(single()), describe(defaults));
    EXPECT_EQ(selection(panel.compPresetButtons), (std::vector<bool>{true, false}));
    EXPECT_EQ(selection(panel.eqPresetButtons), (std::vector<bool>{false, false, true, false}));
}

TEST_F(EffectPanelTest, APresetClickRebuildsTheWholePresetSoASwitchedOffEqualiserLosesItsFilters)
{
    EffectPreset p = withBands({0, 2});
    p.eq.lowCutEnabled = true;
    panel.setPreset(p);
    panel.eqOnCheck->click();
    // Switching the equaliser off leaves the low cut box checked on screen.
    ASSERT_TRUE(panel.lowCutCheck->isChecked());
    changes.clear();

    // A dynamics preset click rebuilds the whole preset. As with a load, the filters under the
    // switched-off equaliser are cleared and the band rows go.
    QTest::mouseClick(panel.compPresetButtons[0], Qt::LeftButton);
    single();
    EXPECT_FALSE(panel.lowCutCheck->isChecked());
    EXPECT_TRUE(panel.bandRows.empty());
}

TEST_F(EffectPanelTest, NoiseModesEmitTwiceAndADeselectDropsTheLearnedProfile)
{
    EffectPreset learned;
    learned.ambientNoise.enabled = true;
    learned.ambientNoise.strength = 0.5f;
    learned.ambientNoise.noiseProfile.fill(-70.0f);
    learned.gate = {true, -45.0f, 20.0f, 200.0f, 400.0f, -60.0f};
    learned.aiNoise = {false, 30.0f, 0.5f};
    panel.setPreset(learned);
    // The mode buttons are indexed by the panel's mode enumerators.
    QPushButton* zero = panel.noiseModeButtons[EffectPanel::ZeroTolerance];
    QPushButton* preserve = panel.noiseModeButtons[EffectPanel::PreserveDetails];

    struct Step {
        QPushButton* button;
        std::vector<bool> selected;
        std::function<void(EffectPreset&)> expect; // edits the preset before the click
    };
    // Zero Tolerance turns the neural filter on at 100 dB and full blend and turns the other two
    // off. Preserve Details turns the ambient filter on at full strength, sets fast gate times
    // with the gate off, keeps the threshold, and turns the neural filter off. A second Preserve
    // Details click resets all three sections.
    const std::vector<Step> steps = {
        {zero, {true, false},
         [](EffectPreset& e) {
             e.aiNoise = {true, 100.0f, 1.0f};
             e.ambientNoise.enabled = false;
             e.gate.enabled = false;
         }},
        {preserve, {false, true},
         [](EffectPreset& e) {
             e.ambientNoise.enabled = true;
             e.ambientNoise.strength = 1.0f;
             e.gate = {false, e.gate.thresholdDb, 1.0f, 10.0f, 50.0f, -60.0f};
             e.aiNoise.enabled = false;
         }},
        {preserve, {false, false},
         [](EffectPreset& e) {
             e.ambientNoise = AmbientNoiseSettings();
             e.aiNoise = AiNoiseSettings();
             e.gate = GateSettings();
         }},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // Each expectation starts from the panel's current preset, so a step changes only the
        // fields its mode sets and the steps build on one another.
        EffectPreset expected = panel.currentPreset();
        steps[i].expect(expected);
        changes.clear();
        QTest::mouseClick(steps[i].button, Qt::LeftButton);
        // A mode click emits twice, both times with the same final preset.
        ASSERT_EQ(changes.count(), 2);
        EXPECT_EQ(describe(emitted(changes, 0)), describe(expected));
        EXPECT_EQ(describe(emitted(changes, 1)), describe(expected));
        EXPECT_EQ(describe(panel.currentPreset()), describe(expected));
        EXPECT_EQ(selection(panel.noiseModeButtons), steps[i].selected);
    }
    // After the deselect the learned -70 profile is gone, and its first band reads -96.
    EXPECT_EQ(panel.currentPreset().ambientNoise.noiseProfile[0], -96.0f);
}

// The label tells whether the chain has a learned profile, whichever way the panel's
// preset last changed: a mode, a deselect, a reset or a loaded preset.
TEST_F(EffectPanelTest, TheLearnedLabelFollowsTheProfileThePanelPublishes)
{
    const QString learnedText = EffectPanel::tr("✅ Learned");
    const QString notLearnedText = EffectPanel::tr("⬜ Not learned");
    EffectPreset learned;
    learned.ambientNoise.enabled = true;
    learned.ambientNoise.noiseProfile.fill(-96.0f);
    learned.ambientNoise.noiseProfile[40] = -72.0f; // a room quiet in the lowest band
    QPushButton* zero = panel.noiseModeButtons[EffectPanel::ZeroTolerance];
    QPushButton* preserve = panel.noiseModeButtons[EffectPanel::PreserveDetails];

    struct Step {
        const char* what;
        std::function<void()> act;
        bool learnedAfter;
    };
    const Step steps[] = {
        {"a preset with a profile loaded", [&] { panel.setPreset(learned); }, true},
        {"a mode selected keeps it", [&] { zero->click(); }, true},
        {"another mode keeps it", [&] { preserve->click(); }, true},
        {"the mode deselected drops it", [&] { preserve->click(); }, false},
        {"learned again", [&] { panel.setPreset(learned); }, true},
        {"the panel reset", [&] { panel.resetToDefaults(); }, false},
        {"learned once more", [&] { panel.setPreset(learned); }, true},
        {"a preset without a profile loaded", [&] { panel.setPreset(EffectPreset{}); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        const auto profile = panel.currentPreset().ambientNoise.noiseProfile;
        // The label is checked against noiseProfileLearned of the profile the panel would publish,
        // not against a flag of its own.
        ASSERT_EQ(noiseProfileLearned(profile), step.learnedAfter);
        EXPECT_EQ(panel.profileStatusLabel->text(), step.learnedAfter ? learnedText : notLearnedText);
    }
}

// Learned means a band above -95 dB, as the recommended preset takes it: a profile that
// only reaches the analyser's -96 floor is shown as not learned.
TEST_F(EffectPanelTest, TheLearnedLabelCountsOnlyBandsAboveMinus95dB)
{
    // Each shared case puts its loudest level into one band of an otherwise default profile and
    // loads it.
    for (const KelvoraTest::LearnedNoiseCase& c : KelvoraTest::kLearnedNoiseCases) {
        EffectPreset p;
        p.ambientNoise.noiseProfile[20] = c.loudestDb;
        panel.setPreset(p);
        EXPECT_EQ(panel.profileStatusLabel->text(),
                  c.learned ? EffectPanel::tr("✅ Learned") : EffectPanel::tr("⬜ Not learned"))
            << c.loudestDb;
    }
}

// --- views and texts ---------------------------------------------------------------------

TEST_F(EffectPanelTest, EasyViewHidesTheDetailsAndFreezesTheCurve)
{
    // details lists the widgets the easy view hides; kept lists the widgets both views must show.
    const std::vector<QWidget*> details = {panel.ambientGroup, panel.aiGroup, panel.gateGroup,
                                           panel.bandScrollArea, panel.compKnobArea};
    std::vector<QWidget*> kept = {panel.noiseSection, panel.eqSection, panel.compSection,
                                  panel.eqOnCheck, panel.compOnCheck, panel.profileStatusLabel,
                                  panel.noiseLearnButton, panel.eqDisplay};
    for (auto* group : {&panel.noiseModeButtons, &panel.eqPresetButtons, &panel.compPresetButtons})
        kept.insert(kept.end(), group->begin(), group->end());

    // The sequence true, false, true checks both directions and that a return to easy hides the
    // details again.
    for (bool easy : {true, false, true}) {
        SCOPED_TRACE(easy);
        panel.setEasyMode(easy);
        for (QWidget* w : details)
            EXPECT_EQ(w->isHidden(), easy) << w->metaObject()->className();
        for (QWidget* w : kept)
            EXPECT_FALSE(w->isHidden()) << w->metaObject()->className();
        // In the easy view the curve ignores the mouse, so its handles cannot be dragged.
        EXPECT_EQ(panel.eqDisplay->testAttribute(Qt::WA_TransparentForMouseEvents), easy);
        // The compressor display lives in the knob area and goes with it.
        EXPECT_EQ(panel.compDisplay->isVisibleTo(&panel), !easy);
    }
    // Switching views changes no setting and emits nothing.
    EXPECT_EQ(changes.count(), 0);
}

namespace {

struct EffectPanelTexts : ::testing::Test {
    // These tests switch the process-wide language. Restoring Japanese lets later tests start from
    // it.
    ~EffectPanelTexts() override { setLanguage("ja"); }

    // Every text that construction sets and retranslateUi replaces.
    static std::vector<QString> texts(const EffectPanel& u)
    {
        // Section titles, group titles, status, learn and add buttons, the knob labels that change
        // with language, and the switch tooltips.
        std::vector<QString> out = {
            u.noiseSection->titleLabel->text(), u.eqSection->titleLabel->text(),
            u.compSection->titleLabel->text(), u.ambientGroup->title(), u.aiGroup->title(),
            u.gateGroup->title(), u.profileStatusLabel->text(), u.noiseLearnButton->text(),
            u.noiseLearnButton->toolTip(), u.addBandButton->text(), u.strengthKnob->label(),
            u.attenuationKnob->label(), u.blendKnob->label(), u.eqOnCheck->toolTip(),
            u.compOnCheck->toolTip(), u.lowCutCheck->toolTip(), u.highCutCheck->toolTip()};
        // Every knob's tooltip, including knobs whose labels stay fixed.
        for (Knob* k : {u.strengthKnob, u.attenuationKnob, u.blendKnob, u.gateThresholdKnob,
                        u.gateAttackKnob, u.gateHoldKnob, u.gateReleaseKnob, u.lowCutKnob,
                        u.highCutKnob, u.highCutQKnob, u.compThresholdKnob, u.ratioKnob,
                        u.kneeKnob, u.compAttackKnob, u.makeupKnob, u.ceilingKnob})
            out.push_back(k->toolTip());
        for (auto* group : {&u.noiseModeButtons, &u.eqPresetButtons, &u.compPresetButtons})
            for (QPushButton* b : *group) {
                out.push_back(b->text());
                out.push_back(b->toolTip());
            }
        return out;
    }
};

} // namespace

TEST_F(EffectPanelTexts, ConstructionShowsTheJapaneseThatRetranslationGives)
{
    setLanguage("ja");
    EffectPanel panel;
    // Construction texts are compared one by one with the texts retranslateUi sets. Any string
    // only one of them sets would differ.
    const std::vector<QString> built = texts(panel);
    panel.retranslateUi();
    const std::vector<QString> translated = texts(panel);
    ASSERT_EQ(built.size(), translated.size());
    for (size_t i = 0; i < built.size(); ++i)
        EXPECT_EQ(built[i], translated[i]) << i;
    EXPECT_EQ(panel.noiseSection->titleLabel->text(), QStringLiteral("ノイズ除去"));
}

TEST_F(EffectPanelTexts, RetranslationFollowsTheLanguageWhileFixedTextsStay)
{
    setLanguage("ja");
    EffectPanel panel;
    panel.setPreset(withBands({0}));
    // The latency notes have no member, so they are found by object name.
    QLabel* ambientLatency = panel.findChild<QLabel*>(QStringLiteral("ambientLatencyNote"));
    QLabel* aiLatency = panel.findChild<QLabel*>(QStringLiteral("aiLatencyNote"));
    ASSERT_TRUE(ambientLatency && aiLatency);
    EXPECT_TRUE(ambientLatency->text().contains(QStringLiteral("① レイテンシ: ~11ms")));
    // Gathers texts that must not change with language: check box and knob labels, a band's gain
    // label, and every QLabel not listed in translated.
    const auto fixed = [&] {
        std::vector<QString> out = {
            panel.lowCutCheck->text(),       panel.highCutCheck->text(),
            panel.eqOnCheck->text(),         panel.compOnCheck->text(),
            panel.gateThresholdKnob->label(), panel.ratioKnob->label(),
            panel.ceilingKnob->label(),      panel.bandRows[0].gainKnob->label()};
        // "Limiter" and the band numbers.
        const std::vector<QLabel*> translated = {panel.profileStatusLabel, panel.noiseSection->titleLabel,
                                                 panel.eqSection->titleLabel, panel.compSection->titleLabel,
                                                 ambientLatency, aiLatency};
        for (QLabel* l : panel.findChildren<QLabel*>())
            if (std::find(translated.begin(), translated.end(), l) == translated.end())
                out.push_back(l->text());
        return out;
    };
    const std::vector<QString> before = fixed();

    // English has its own tr() texts. The checks cover section and group titles, buttons, a trash
    // tooltip, mode tooltips from the built-in table and both latency notes.
    setLanguage("en");
    panel.retranslateUi();
    EXPECT_EQ(panel.eqSection->titleLabel->text(), QStringLiteral("EQ / Filters"));
    EXPECT_EQ(panel.gateGroup->title(), QStringLiteral("Noise Gate"));
    EXPECT_EQ(panel.addBandButton->text(), QStringLiteral("+ Add Band"));
    EXPECT_EQ(panel.bandRows[0].trashButton->toolTip(), QStringLiteral("Delete band"));
    EXPECT_EQ(panel.eqPresetButtons[1]->text(), QStringLiteral("🔇 De-esser"));
    EXPECT_EQ(panel.compPresetButtons[1]->text(), QStringLiteral("🎤 Singing Mode"));
    EXPECT_EQ(panel.noiseModeButtons[0]->toolTip(), builtinText(23));
    // The noise section's title has no tooltip, while the equaliser section's title has one.
    EXPECT_TRUE(panel.noiseSection->toolTip().isEmpty());
    EXPECT_FALSE(panel.eqSection->toolTip().isEmpty());
    EXPECT_TRUE(ambientLatency->text().contains(QStringLiteral("① Latency: ~11ms")));
    EXPECT_TRUE(aiLatency->text().contains(QStringLiteral("② Latency: ~10ms")));
    EXPECT_EQ(fixed(), before);

    // A language without a translation file: English tr() texts, its own built-in column.
    setLanguage("de");
    // tr() falls back to English here, while builtinText gives German preset names.
    panel.retranslateUi();
    EXPECT_EQ(panel.compSection->titleLabel->text(), QStringLiteral("Compressor / Limiter"));
    EXPECT_EQ(panel.eqPresetButtons[0]->text(), builtinText(0));
    EXPECT_TRUE(aiLatency->text().contains(QStringLiteral("② Latency: ~10ms")));
    EXPECT_EQ(fixed(), before);
    EXPECT_TRUE(panel.noiseSection->toolTip().isEmpty());
}

TEST_F(EffectPanelTexts, LearnedStatusSurvivesALanguageSwitch)
{
    EffectPanel panel;
    // The status is set before the switch, and retranslateUi must reapply both the text and the
    // style that marks the learned state.
    panel.setNoiseProfileStatus(true);
    setLanguage("en");
    panel.retranslateUi();
    EXPECT_EQ(panel.profileStatusLabel->text(), QStringLiteral("✅ Learned"));
    EXPECT_TRUE(panel.profileStatusLabel->styleSheet().contains(QLatin1String("007799")));
    setLanguage("ja");
    panel.retranslateUi();
    EXPECT_EQ(panel.profileStatusLabel->text(), QStringLiteral("✅ 学習済み"));

    panel.setNoiseProfileStatus(false);
    setLanguage("en");
    panel.retranslateUi();
    EXPECT_EQ(panel.profileStatusLabel->text(), QStringLiteral("⬜ Not learned"));
    // Going back to not learned also drops the learned style.
    EXPECT_FALSE(panel.profileStatusLabel->styleSheet().contains(QLatin1String("007799")));
}

// --- a neural filter that cannot run here -------------------------------------------------

TEST_F(EffectPanelTexts, AnAbsentNeuralFilterSaysInItsGroupWhatItNeeds)
{
    struct Case {
        bool runs, library, model;
        const char* en; // empty: no note
        const char* ja;
    };
    // The five cases are: filter running (no note), library and model both missing, only the
    // library missing, only the model missing, and both present but failing to start.
    const Case cases[] = {
        {true, true, true, "", ""},
        {false, false, false,
         "⚠ Not installed: this filter does nothing here. It needs the DeepFilterNet library (libdf.so) beside the "
         "plug-in and its model (models/DeepFilterNet3_onnx.tar.gz) in the plug-in's data folder.",
         "⚠ 未インストール：この環境では動作しません。プラグインの横に DeepFilterNet ライブラリ (libdf.so)、"
         "プラグインのデータフォルダーにモデル (models/DeepFilterNet3_onnx.tar.gz) が必要です。"},
        {false, false, true,
         "⚠ Not installed: this filter does nothing here. It needs the DeepFilterNet library (libdf.so) beside the "
         "plug-in.",
         "⚠ 未インストール：この環境では動作しません。プラグインの横に DeepFilterNet ライブラリ (libdf.so) が必要です。"},
        {false, true, false,
         "⚠ Not installed: this filter does nothing here. It needs its model (models/DeepFilterNet3_onnx.tar.gz) in "
         "the plug-in's data folder.",
         "⚠ 未インストール：この環境では動作しません。プラグインのデータフォルダーにモデル "
         "(models/DeepFilterNet3_onnx.tar.gz) が必要です。"},
        {false, true, true,
         "⚠ Not running: the DeepFilterNet library could not start with its model "
         "(models/DeepFilterNet3_onnx.tar.gz), so this filter does nothing here.",
         "⚠ 停止中：DeepFilterNet ライブラリがモデル (models/DeepFilterNet3_onnx.tar.gz) "
         "で起動できなかったため、この環境では動作しません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.en);
        setLanguage("ja");
        EffectPanel panel;
        panel.retranslateUi();
        panel.setEasyMode(false);
        panel.setNeuralFilterStatus(c.runs, c.library, c.model);
        // The note is hidden exactly when the filter runs.
        EXPECT_EQ(panel.aiStatusLabel->isHidden(), c.runs);
        EXPECT_EQ(panel.aiStatusLabel->text(), QString::fromUtf8(c.ja));
        // A language switch keeps the note and says it in the new language.
        for (const char* lang : {"en", "de"}) {
            // German uses the English note, like other tr() texts.
            setLanguage(lang);
            panel.retranslateUi();
            EXPECT_EQ(panel.aiStatusLabel->isHidden(), c.runs) << lang;
            EXPECT_EQ(panel.aiStatusLabel->text(), QString::fromUtf8(c.en)) << lang;
        }
        EXPECT_TRUE(panel.aiEasyNote->isHidden()) << "the advanced view has the group's own note";

        // The group still switches the filter, so a setting keeps its value for a system
        // where the filter is installed.
        EXPECT_TRUE(panel.aiGroup->isCheckable());
        EXPECT_TRUE(panel.aiGroup->isEnabled());
        EffectPreset p;
        p.aiNoise = {true, 55.0f, 0.7f};
        // An enabled setting with 55 dB and blend 0.7 survives a load and a rebuild even while the
        // filter cannot run.
        panel.setPreset(p);
        const EffectPreset back = panel.currentPreset();
        EXPECT_TRUE(back.aiNoise.enabled);
        EXPECT_FLOAT_EQ(back.aiNoise.attenuationDb, 55.0f);
        EXPECT_FLOAT_EQ(back.aiNoise.blend, 0.7f);
    }
}

TEST_F(EffectPanelTest, TheEasyViewSaysSoWhileTheAbsentNeuralFilterIsSwitchedOn)
{
    // In the easy view the filter is switched on by "Zero Tolerance" (or a loaded setting),
    // and its group with the note is hidden.
    QPushButton* zero = panel.noiseModeButtons[EffectPanel::ZeroTolerance];
    // While the filter runs the easy note never shows. Without it, the note follows the filter's
    // switch.
    for (bool runs : {false, true}) {
        SCOPED_TRACE(runs);
        panel.setNeuralFilterStatus(runs, false, false);
        panel.setEasyMode(true);
        // Loading a default preset first clears any mode, so the click below selects Zero
        // Tolerance.
        panel.setPreset(EffectPreset{});
        EXPECT_TRUE(panel.aiEasyNote->isHidden());
        zero->click();
        ASSERT_TRUE(panel.currentPreset().aiNoise.enabled);
        EXPECT_EQ(panel.aiEasyNote->isHidden(), runs);
        if (!runs) {
            EXPECT_FALSE(panel.aiEasyNote->text().isEmpty());
        }
        panel.setEasyMode(false); // the group's own note takes over
        EXPECT_TRUE(panel.aiEasyNote->isHidden());
        // The group's own status label now shows whenever the filter cannot run.
        EXPECT_EQ(panel.aiStatusLabel->isHidden(), runs);
        panel.setEasyMode(true);
        EXPECT_EQ(panel.aiEasyNote->isHidden(), runs);
        zero->click(); // deselected: the filter goes off, and the note with it
        ASSERT_FALSE(panel.currentPreset().aiNoise.enabled);
        EXPECT_TRUE(panel.aiEasyNote->isHidden());
        EffectPreset on;
        on.aiNoise.enabled = true;
        // A loaded preset that switches the filter on also shows the note without any mode click.
        panel.setPreset(on);
        EXPECT_EQ(panel.aiEasyNote->isHidden(), runs);
    }
}
