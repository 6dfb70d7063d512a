#include "SoundFxRecords.h"
#include "UiTestSupport.h"

#include "audio/SoundFxChain.h"
#include "support/Signals.h"
#include "ui/Language.h"
#include "ui/panels/BuiltinText.h"
#include "ui/panels/FxPresets.h"
#include "ui/panels/SoundFxPanel.h"
#include "ui/widgets/CollapsibleSection.h"
#include "ui/widgets/EqCurveDisplay.h"
#include "ui/widgets/Knob.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

// A shown panel (drags need real geometry and an exposed window) with a spy on its signal.
struct SoundFxEditor : ::testing::Test {
    QWidget host;
    SoundFxPanel* panel = nullptr;
    std::unique_ptr<QSignalSpy> spy;

    void SetUp() override
    {
        registerMetaTypes();
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        panel = new SoundFxPanel(&host);
        panel->retranslateUi();
        panel->setEasyMode(false);
        layout->addWidget(panel);
        host.resize(600, 1600);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        spy = std::make_unique<QSignalSpy>(panel, &SoundFxPanel::presetChanged);
    }

    SoundFxPreset lastEmitted() const { return spy->constLast().at(0).value<SoundFxPreset>(); }

    // The effect ids from top to bottom, as the rows stand on screen.
    std::array<int, 5> shownOrder() const
    {
        std::array<int, 5> ids{0, 1, 2, 3, 4};
        std::sort(ids.begin(), ids.end(), [&](int a, int b) {
            return panel->rows[static_cast<size_t>(a)].row->y() < panel->rows[static_cast<size_t>(b)].row->y();
        });
        return ids;
    }

    // A grip point at the height of the row shown at position p, in the grip's coordinates.
    QPoint onRowAt(QLabel* grip, int position, int dy = 0) const
    {
        const QRect r = panel->rows[static_cast<size_t>(panel->order[static_cast<size_t>(position)])].row->geometry();
        return grip->mapFrom(panel, QPoint(r.x() + 7, r.center().y() + dy));
    }
};

std::string orderText(const std::array<int, 5>& o)
{
    return describeOrder({o[0], o[1], o[2], o[3], o[4]});
}

// What the panel gives back for a preset it was handed: everything the knobs can hold.
SoundFxPreset asEditable(SoundFxPreset p)
{
    p.name.clear();
    p.description.clear();
    p.inputGainDb = 0.0f;
    p.outputGainDb = 0.0f;
    return p;
}

using PresetTable = std::vector<SoundFxPanel::FxPresetDef> (*)();
constexpr PresetTable kTables[5] = {sPitchPresets, sModPresets, sRadioPresets, sDelayPresets, sReverbPresets};

} // namespace

TEST_F(SoundFxEditor, FreshPanelReadsTheDefaultPreset)
{
    SoundFxPanel fresh;
    EXPECT_EQ(describe(fresh.currentPreset()), describe(SoundFxPreset{}));
}

TEST_F(SoundFxEditor, SetPresetThenCurrentPresetGivesThePresetBack)
{
    std::vector<std::pair<std::string, SoundFxPreset>> cases = {{"default", SoundFxPreset{}},
                                                                {"every field set", busyPreset()}};
    SoundFxPreset allVoices;
    for (int t = 0; t < 5; ++t) {
        const auto rows = kTables[t]();
        for (size_t r = 1; r < rows.size(); ++r) {
            SoundFxPreset p;
            rows[r].apply(p);
            cases.emplace_back("table " + std::to_string(t) + " row " + std::to_string(r), p);
        }
        rows.back().apply(allVoices);
    }
    allVoices.effectOrder = {3, 4, 1, 0, 2};
    allVoices.name = "named";
    allVoices.description = "noted";
    allVoices.inputGainDb = 6.0f;
    allVoices.outputGainDb = -3.0f;
    cases.emplace_back("one voice per effect, named, with gains", allVoices);

    for (const auto& [name, preset] : cases) {
        SCOPED_TRACE(name);
        spy->clear();
        panel->setPreset(preset);
        ASSERT_EQ(spy->count(), 1);
        EXPECT_EQ(describe(lastEmitted()), describe(asEditable(preset)));
        EXPECT_EQ(describe(panel->currentPreset()), describe(asEditable(preset)));
        EXPECT_EQ(orderText(shownOrder()), orderText(panel->order));
        EXPECT_EQ(panel->layerBArea->isHidden(), !preset.pitch.layerBEnabled);
        EXPECT_EQ(panel->formantArea->isHidden(), !preset.pitch.formantEqEnabled);
    }
}

TEST_F(SoundFxEditor, ValuesOutsideAKnobsRangeComeBackAtItsLimit)
{
    struct Case {
        const char* name;
        std::function<void(SoundFxPreset&)> given;
        std::function<void(SoundFxPreset&)> expected;
    };
    const std::vector<Case> cases = {
        {"delay feedback", [](SoundFxPreset& p) { p.delay.feedback = 0.95f; },
         [](SoundFxPreset& p) { p.delay.feedback = 0.9f; }},
        {"delay time", [](SoundFxPreset& p) { p.delay.timeMs = 2000.0f; },
         [](SoundFxPreset& p) { p.delay.timeMs = 1000.0f; }},
        {"modulation feedback", [](SoundFxPreset& p) { p.mod.feedback = 1.0f; },
         [](SoundFxPreset& p) { p.mod.feedback = 0.9f; }},
        {"semitones below", [](SoundFxPreset& p) { p.pitch.semitonesA = -30.0f; },
         [](SoundFxPreset& p) { p.pitch.semitonesA = -12.0f; }},
        {"formant shift above", [](SoundFxPreset& p) { p.pitch.formantShiftB = 1.5f; },
         [](SoundFxPreset& p) { p.pitch.formantShiftB = 1.0f; }},
        {"formant band", [](SoundFxPreset& p) { p.pitch.fband[2] = {20.0f, -40.0f, 50.0f}; },
         [](SoundFxPreset& p) { p.pitch.fband[2] = {80.0f, -24.0f, 10.0f}; }},
        {"modulation rate", [](SoundFxPreset& p) { p.mod.rate = 0.0f; }, [](SoundFxPreset& p) { p.mod.rate = 0.1f; }},
        {"radio cuts", [](SoundFxPreset& p) { p.radio.lowCutHz = 20.0f; p.radio.highCutHz = 20000.0f; },
         [](SoundFxPreset& p) { p.radio.lowCutHz = 100.0f; p.radio.highCutHz = 8000.0f; }},
        {"reverb", [](SoundFxPreset& p) { p.reverb.lowCutHz = 5.0f; p.reverb.duckingAmount = -1.0f; },
         [](SoundFxPreset& p) { p.reverb.lowCutHz = 20.0f; p.reverb.duckingAmount = 0.0f; }},
        {"pitch wet", [](SoundFxPreset& p) { p.pitch.wetMix = 2.0f; }, [](SoundFxPreset& p) { p.pitch.wetMix = 1.0f; }},
        // An unknown type leaves the type that was checked: Flanger in the base preset.
        {"modulation type", [](SoundFxPreset& p) { p.mod.type = 7; }, [](SoundFxPreset&) {}},
        {"negative modulation type", [](SoundFxPreset& p) { p.mod.type = -1; }, [](SoundFxPreset&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->setPreset(busyPreset());
        SoundFxPreset given = busyPreset();
        c.given(given);
        SoundFxPreset expected = busyPreset();
        c.expected(expected);
        spy->clear();
        panel->setPreset(given);
        ASSERT_EQ(spy->count(), 1);
        EXPECT_EQ(describe(lastEmitted()), describe(expected));
    }
}

TEST_F(SoundFxEditor, AnOrderThatIsNoPermutationIsRepairedShownAndEmitted)
{
    struct Case {
        std::array<int32_t, 5> given;
        std::array<int, 5> repaired;
    };
    const Case cases[] = {
        {{4, 3, 2, 1, 0}, {4, 3, 2, 1, 0}},             // a permutation stays as it is
        {{3, 3, 1, 1, 0}, {3, 1, 0, 2, 4}},             // repeated ids: first places kept
        {{2, 2, 2, 2, 2}, {2, 0, 1, 3, 4}},             // missing ids follow in ascending order
        {{4, -1, 2, -7, 1}, {4, 2, 1, 0, 3}},           // negative ids
        {{5, 0, 99, 3, INT_MAX}, {0, 3, 1, 2, 4}},      // ids of no effect
        {{INT_MIN, -1, 5, 6, 7}, {0, 1, 2, 3, 4}},      // nothing valid at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describeOrder(c.given));
        SoundFxPreset p = busyPreset();
        p.effectOrder = c.given;
        spy->clear();
        panel->setPreset(p);
        ASSERT_EQ(spy->count(), 1);
        EXPECT_EQ(orderText(panel->order), orderText(c.repaired));
        EXPECT_EQ(describeOrder(lastEmitted().effectOrder), orderText(c.repaired));
        EXPECT_EQ(orderText(shownOrder()), orderText(c.repaired));
        for (int p = 0; p < 5; ++p) {
            EXPECT_EQ(panel->sectionsLayout->itemAt(p)->widget(),
                      panel->rows[static_cast<size_t>(c.repaired[static_cast<size_t>(p)])].row);
        }
    }
}

TEST_F(SoundFxEditor, PresetButtonsSelectAndReselectToSwitchOffEachSectionOnItsOwn)
{
    // The selection lives only in the style sheets: the selected button is the one whose
    // style differs from the other three.
    const auto highlighted = [&](int effect) {
        const auto& buttons = panel->presetButtons[static_cast<size_t>(effect)];
        for (size_t i = 0; i < buttons.size(); ++i) {
            const auto same = std::count_if(buttons.begin(), buttons.end(), [&](QPushButton* b) {
                return b->styleSheet() == buttons[i]->styleSheet();
            });
            if (same == 1)
                return static_cast<int>(i);
        }
        return -1;
    };

    panel->setPreset(busyPreset());
    for (int effect = 0; effect < 5; ++effect) {
        SCOPED_TRACE("effect " + std::to_string(effect));
        const auto rows = kTables[effect]();
        auto& buttons = panel->presetButtons[static_cast<size_t>(effect)];
        ASSERT_EQ(buttons.size(), 4u);
        for (int row : {1, 3, 0, 2}) {
            SCOPED_TRACE("row " + std::to_string(row));
            SoundFxPreset expected = panel->currentPreset();
            rows[static_cast<size_t>(row)].apply(expected);
            spy->clear();
            QTest::mouseClick(buttons[static_cast<size_t>(row)], Qt::LeftButton);
            ASSERT_EQ(spy->count(), 1);
            EXPECT_EQ(describe(lastEmitted()), describe(expected));
            EXPECT_EQ(highlighted(effect), row);
            for (int before = 0; before < effect; ++before)
                EXPECT_EQ(highlighted(before), 2) << "section " << before << " lost its highlight";
        }

        // A click on the selected button switches the effect off with its default values.
        SoundFxPreset expected = panel->currentPreset();
        rows[0].apply(expected);
        spy->clear();
        QTest::mouseClick(buttons[2], Qt::LeftButton);
        ASSERT_EQ(spy->count(), 1);
        EXPECT_EQ(describe(lastEmitted()), describe(expected));
        EXPECT_EQ(highlighted(effect), -1);
        QTest::mouseClick(buttons[2], Qt::LeftButton);
        EXPECT_EQ(highlighted(effect), 2);
    }

    // Loading a preset keeps the highlights; clearing and resetting remove them.
    panel->setPreset(busyPreset());
    for (int effect = 0; effect < 5; ++effect)
        EXPECT_EQ(highlighted(effect), 2);
    panel->clearPresetHighlights();
    for (int effect = 0; effect < 5; ++effect)
        EXPECT_EQ(highlighted(effect), -1);
    QTest::mouseClick(panel->presetButtons[3][1], Qt::LeftButton);
    spy->clear();
    panel->resetToDefaults();
    EXPECT_EQ(highlighted(3), -1);
    ASSERT_EQ(spy->count(), 1);
    EXPECT_EQ(describe(lastEmitted()), describe(SoundFxPreset{}));
}

TEST_F(SoundFxEditor, EachUserChangeEmitsOnce)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<void(SoundFxPreset&)> change;
    };
    const std::vector<Case> cases = {
        {"modulation type", [&] { QTest::mouseClick(panel->modTypeButtons[2], Qt::LeftButton); },
         [](SoundFxPreset& p) { p.mod.type = 2; }},
        {"ON box", [&] { QTest::mouseClick(panel->delayOn, Qt::LeftButton); },
         [](SoundFxPreset& p) { p.delay.enabled = true; }},
        {"layer B", [&] { QTest::mouseClick(panel->layerBCheck, Qt::LeftButton); },
         [](SoundFxPreset& p) { p.pitch.layerBEnabled = true; }},
        {"formant equaliser", [&] { QTest::mouseClick(panel->formantEqCheck, Qt::LeftButton); },
         [](SoundFxPreset& p) { p.pitch.formantEqEnabled = true; }},
        {"percentage knob", [&] { panel->duckingKnob->setValue(40.0); },
         [](SoundFxPreset& p) { p.reverb.duckingAmount = 0.4f; }},
        {"formant band dragged on the display",
         [&] { emit panel->formantDisplay->notchBandChanged(1, 1200.0f, 6.0f, 2.0f); },
         [](SoundFxPreset& p) { p.pitch.fband[1] = {1200.0f, 6.0f, 2.0f}; }},
        {"formant band of no knob", [&] { emit panel->formantDisplay->notchBandChanged(5, 1200.0f, 6.0f, 2.0f); },
         nullptr},
    };
    panel->setPreset(SoundFxPreset{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundFxPreset expected = panel->currentPreset();
        spy->clear();
        c.act();
        if (!c.change) {
            EXPECT_EQ(spy->count(), 0);
            continue;
        }
        c.change(expected);
        ASSERT_EQ(spy->count(), 1);
        EXPECT_EQ(describe(lastEmitted()), describe(expected));
    }
    EXPECT_FALSE(panel->layerBArea->isHidden());
    EXPECT_FALSE(panel->formantArea->isHidden());
    // The formant display draws what the knobs hold.
    EXPECT_TRUE(panel->formantDisplay->eq.notchBands[1].enabled);
    EXPECT_EQ(panel->formantDisplay->eq.notchBands[1].centerHz, 1200.0f);
}

TEST_F(SoundFxEditor, EasyViewHidesTheKnobsAndKeepsThePresetButtonsWorking)
{
    panel->setEasyMode(true);
    for (int e = 0; e < 5; ++e) {
        EXPECT_TRUE(panel->knobAreas[static_cast<size_t>(e)]->isHidden());
        EXPECT_TRUE(panel->presetButtons[static_cast<size_t>(e)][1]->isVisible());
        EXPECT_TRUE(panel->rows[static_cast<size_t>(e)].section->header->isVisible());
    }
    spy->clear();
    QTest::mouseClick(panel->presetButtons[4][3], Qt::LeftButton);
    ASSERT_EQ(spy->count(), 1);
    EXPECT_TRUE(lastEmitted().reverb.enabled);
    EXPECT_EQ(lastEmitted().reverb.lowCutHz, 1469.0f);

    panel->setEasyMode(false);
    for (QWidget* area : panel->knobAreas)
        EXPECT_TRUE(area->isVisible());
}

TEST_F(SoundFxEditor, ConstructionTextsAreTheJapaneseTranslations)
{
    setLanguage("ja");
    SoundFxPanel built;
    // Every visible text: section titles, knob captions with their units, and the texts of
    // the preset buttons, check boxes and type buttons.
    const auto visibleTexts = [&built] {
        std::vector<std::string> out;
        for (const auto& row : built.rows)
            out.push_back(row.section->titleLabel->text().toStdString());
        for (Knob* k : built.findChildren<Knob*>())
            out.push_back((k->label() + QLatin1Char('|') + k->suffix()).toStdString());
        for (QAbstractButton* b : built.findChildren<QAbstractButton*>())
            out.push_back(b->text().toStdString());
        return out;
    };
    const std::vector<std::string> atConstruction = visibleTexts();
    built.retranslateUi();
    EXPECT_EQ(visibleTexts(), atConstruction);

    // English replaces them, the preset buttons from the built-in text table.
    setLanguage("en");
    built.retranslateUi();
    EXPECT_EQ(built.pitchSection->titleLabel->text(), QStringLiteral("Pitch Shifter & Formant"));
    EXPECT_EQ(built.presetButtons[0][1]->text(), builtinText(8));
    EXPECT_EQ(built.presetButtons[0][1]->text(), QStringLiteral("Death Game Master"));
    EXPECT_EQ(built.presetButtons[4][0]->toolTip(), builtinText(31));
    EXPECT_EQ(built.modTypeButtons[1]->toolTip(), builtinText(48));
    setLanguage("ja");
}

// "Formant A", "Formant B" and "Feedback" are as wide as a knob's frame in English: every
// caption, in both languages, must stand whole inside its knob, clear of the frame's sides.
TEST_F(SoundFxEditor, EveryKnobShowsItsCaptionWhole)
{
    QFont font = QApplication::font();
    font.setPointSize(8);
    font.setWeight(QFont::Bold);
    const QFontMetricsF metrics(font);
    for (const char* language : {"en", "ja"}) {
        SCOPED_TRACE(language);
        setLanguage(language);
        panel->retranslateUi();
        for (Knob* knob : panel->findChildren<Knob*>()) {
            SCOPED_TRACE(knob->label().toStdString());
            EXPECT_GE(knob->sizeHint().width(), metrics.horizontalAdvance(knob->label()) + 8.0);
            EXPECT_GE(knob->minimumSizeHint().width(), metrics.horizontalAdvance(knob->label()) + 8.0);
        }
    }
    setLanguage("ja");
}

TEST_F(SoundFxEditor, DragUnderTheThresholdMovesNothingAndPublishesOnceAtRelease)
{
    QLabel* grip = panel->rows[0].grip;
    // Pressed at the grip's last pixel row, 6 pixels down is already inside the next row.
    const QPoint start(7, grip->height() - 1);
    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(grip, start + QPoint(0, 6));
    EXPECT_FALSE(panel->dragActive);
    EXPECT_EQ(orderText(panel->order), orderText({0, 1, 2, 3, 4}));
    QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 6));
    ASSERT_EQ(spy->count(), 1);
    EXPECT_EQ(describeOrder(lastEmitted().effectOrder), orderText({0, 1, 2, 3, 4}));
    EXPECT_EQ(panel->dragIndex, -1);

    // One pixel further is a drag; the next row trades places only past its middle.
    spy->clear();
    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(grip, start + QPoint(0, 7));
    EXPECT_TRUE(panel->dragActive);
    EXPECT_EQ(orderText(panel->order), orderText({0, 1, 2, 3, 4}));
    QTest::mouseMove(grip, onRowAt(grip, 1, 2));
    EXPECT_EQ(orderText(panel->order), orderText({1, 0, 2, 3, 4}));
    EXPECT_EQ(spy->count(), 0);
    QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 7));
    ASSERT_EQ(spy->count(), 1);
    EXPECT_EQ(describeOrder(lastEmitted().effectOrder), orderText({1, 0, 2, 3, 4}));
}

TEST_F(SoundFxEditor, DragCarriesTheSectionPastEveryRowWhoseMiddleThePointerCrossed)
{
    QLabel* grip = panel->rows[0].grip;
    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, QPoint(7, 10));
    // One jump past the middle of the row two places down: the section moves below both
    // rows, which each move up one place.
    QTest::mouseMove(grip, onRowAt(grip, 2, 2));
    EXPECT_EQ(orderText(panel->order), orderText({1, 2, 0, 3, 4}));
    EXPECT_EQ(orderText(shownOrder()), orderText({1, 2, 0, 3, 4}));

    // Moving on inside its own new place changes nothing; further down moves it on.
    QTest::mouseMove(grip, onRowAt(grip, 2, 5));
    EXPECT_EQ(orderText(panel->order), orderText({1, 2, 0, 3, 4}));
    QTest::mouseMove(grip, onRowAt(grip, 4, 2));
    EXPECT_EQ(orderText(panel->order), orderText({1, 2, 3, 4, 0}));
    EXPECT_EQ(orderText(shownOrder()), orderText({1, 2, 3, 4, 0}));
    // Back up above the middle of the row that was first.
    QTest::mouseMove(grip, onRowAt(grip, 0, -2));
    EXPECT_EQ(orderText(panel->order), orderText({0, 1, 2, 3, 4}));
    QTest::mouseMove(grip, onRowAt(grip, 3, 2));
    EXPECT_EQ(orderText(panel->order), orderText({1, 2, 3, 0, 4}));
    EXPECT_EQ(spy->count(), 0);

    // A release on another grip is not the end of this drag.
    QTest::mouseRelease(panel->rows[1].grip, Qt::LeftButton, Qt::NoModifier, QPoint(7, 10));
    EXPECT_EQ(spy->count(), 0);
    EXPECT_EQ(panel->dragIndex, 0);

    QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, onRowAt(grip, 3));
    ASSERT_EQ(spy->count(), 1);
    EXPECT_EQ(describeOrder(lastEmitted().effectOrder), orderText({1, 2, 3, 0, 4}));
    EXPECT_EQ(describeOrder(panel->currentPreset().effectOrder), orderText({1, 2, 3, 0, 4}));
}

// The pitch section with its formant equaliser open is over three times as tall as the
// radio's. A trade of places must leave the pointer on the dragged row's side of the other
// row's middle, or the next move trades back and the order at release depends on how many
// move events arrived.
TEST_F(SoundFxEditor, DragPastATallerSectionSettlesWhereverThePointerRests)
{
    host.resize(600, 2400);
    ASSERT_TRUE(panel->pitchSection->isExpanded());
    panel->formantEqCheck->setChecked(true);
    SoundFxPreset p = panel->currentPreset();
    p.effectOrder = {0, 2, 1, 3, 4}; // radio right under pitch
    panel->setPreset(p);
    QApplication::processEvents();
    const int pitchHeight = panel->rows[0].row->height();
    const int radioHeight = panel->rows[2].row->height();
    ASSERT_GT(pitchHeight, 2 * radioHeight);

    struct Case {
        const char* what;
        int dragged;            // effect id whose grip is dragged
        int over;               // effect id of the taller or shorter row it goes past
        double fraction;        // where the pointer rests, as a share of the other row's height
        std::array<int, 5> settled;
    };
    const Case cases[] = {
        {"radio up past the pitch's middle", 2, 0, 0.4, {2, 0, 1, 3, 4}},
        {"radio up, not yet at the pitch's middle", 2, 0, 0.6, {0, 2, 1, 3, 4}},
        {"pitch down past the radio's middle", 0, 2, 0.6, {2, 0, 1, 3, 4}},
        {"pitch down, not yet at the radio's middle", 0, 2, 0.4, {0, 2, 1, 3, 4}},
    };
    for (const Case& c : cases) {
        for (const int moves : {1, 2, 3, 6}) {
            for (const int steps : {1, 12}) {
                SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(steps) + " steps, "
                             + std::to_string(moves) + " moves at rest");
                panel->setPreset(p);
                spy->clear();
                QLabel* grip = panel->rows[static_cast<size_t>(c.dragged)].grip;
                const QRect other = panel->rows[static_cast<size_t>(c.over)].row->geometry();
                // On the screen, not on the grip: the grip moves with its row under a still pointer.
                const QPoint from = panel->mapToGlobal(panel->rows[static_cast<size_t>(c.dragged)].row->geometry().center());
                const QPoint rest = panel->mapToGlobal(
                    QPoint(other.x() + 7, other.top() + static_cast<int>(c.fraction * other.height())));
                // Qt 5's test mouse moves the cursor, and a move to where the cursor already
                // is (the previous case's rest) sends nothing: start each drag from its press.
                QTest::mouseMove(grip, grip->mapFromGlobal(from));
                QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, grip->mapFromGlobal(from));
                for (int i = 1; i <= steps; ++i)
                    QTest::mouseMove(grip, grip->mapFromGlobal(from + (rest - from) * i / steps));
                std::array<int, 5> seen = panel->order;
                for (int i = 1; i < moves; ++i) {
                    QTest::mouseMove(grip, grip->mapFromGlobal(rest));
                    EXPECT_EQ(orderText(panel->order), orderText(seen)) << "a still pointer changed the order";
                    seen = panel->order;
                }
                QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, grip->mapFromGlobal(rest));
                ASSERT_EQ(spy->count(), 1);
                EXPECT_EQ(describeOrder(lastEmitted().effectOrder), orderText(c.settled));
                EXPECT_EQ(orderText(shownOrder()), orderText(c.settled));
            }
        }
    }
}

TEST_F(SoundFxEditor, OnlyTheLeftButtonDrags)
{
    QLabel* grip = panel->rows[1].grip;
    QTest::mousePress(grip, Qt::RightButton, Qt::NoModifier, QPoint(7, 10));
    EXPECT_EQ(panel->dragIndex, -1);
    QTest::mouseMove(grip, onRowAt(grip, 3));
    QTest::mouseRelease(grip, Qt::RightButton, Qt::NoModifier, onRowAt(grip, 3));
    EXPECT_EQ(orderText(panel->order), orderText({0, 1, 2, 3, 4}));
    EXPECT_EQ(spy->count(), 0);
}

TEST_F(SoundFxEditor, OrderPublishedAtReleaseIsTheOrderTheChainRuns)
{
    auto chain = std::make_unique<SoundFxChain>();
    QObject::connect(panel, &SoundFxPanel::presetChanged, panel,
                     [&](const SoundFxPreset& p) { chain->applyPreset(p); });
    // A saturating radio and a short, dense echo: echoes of a saturated voice add up past
    // the saturation ceiling, a saturated echo cannot.
    QTest::mouseClick(panel->presetButtons[2][1], Qt::LeftButton); // AM radio, full drive
    QTest::mouseClick(panel->delayOn, Qt::LeftButton);
    panel->delayTimeKnob->setValue(5.0);
    panel->delayFeedbackKnob->setValue(60.0);
    panel->delayWetKnob->setValue(50.0);

    const auto render = [](SoundFxChain& c) {
        c.prepare(48000.0, 4800);
        std::vector<float> left = sine(800.0, 0.9, 4800), right = left;
        float* planes[2] = {left.data(), right.data()};
        for (int off = 0; off < 4800; off += 480) {
            float* block[2] = {planes[0] + off, planes[1] + off};
            c.process(block, 2, 480);
        }
        return left;
    };
    const std::vector<float> radioFirst = render(*chain);

    // Carry the delay section up over the radio section.
    QLabel* grip = panel->rows[3].grip;
    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, QPoint(7, 10));
    QTest::mouseMove(grip, onRowAt(grip, 2, -2));
    EXPECT_EQ(orderText(panel->order), orderText({0, 1, 3, 2, 4}));
    EXPECT_EQ(describeOrder(chain->preset().effectOrder), orderText({0, 1, 2, 3, 4})) << "published before release";
    QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, onRowAt(grip, 2, -2));
    ASSERT_EQ(describeOrder(chain->preset().effectOrder), orderText({0, 1, 3, 2, 4}));
    const std::vector<float> delayFirst = render(*chain);

    SoundFxChain reference;
    SoundFxPreset p = panel->currentPreset();
    p.effectOrder = {0, 1, 3, 2, 4};
    reference.applyPreset(p);
    EXPECT_EQ(delayFirst, render(reference));

    float diff = 0.0f;
    for (size_t i = 0; i < delayFirst.size(); ++i)
        diff = std::max(diff, std::fabs(delayFirst[i] - radioFirst[i]));
    EXPECT_GT(diff, 0.05f);
    EXPECT_GT(peakAbs(radioFirst), peakAbs(delayFirst));
}
