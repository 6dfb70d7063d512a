// Names as the user typed or pasted them, through the window: what the effects Save prompt
// offers after a load from the library, and very long names in the key editor and the
// key overlay.

#include "WindowTestSupport.h"

#include "settings/SettingsStore.h"
#include "ui/panels/KeyAssignPanel.h"
#include "ui/panels/SoundFxPanel.h"
#include "ui/panels/SoundFxPresetsPanel.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/LevelMeterPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

// Answers the next text prompt with what it offers, and keeps that.
class AcceptOffered {
public:
    // Polls every 5 ms. Its timeout also fires inside the modal dialog's own event loop, so the
    // code that opened the prompt is unblocked once the prompt is accepted.
    AcceptOffered()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            // The QPointer remembers the dialog already answered, so one prompt is never counted
            // twice. It turns null if that dialog is deleted.
            if (!dialog || dialog == seen_)
                return;
            seen_ = dialog;
            offered = dialog->textValue();
            ++prompts;
            dialog->accept();
        });
        timer_.start();
    }
    QString offered;
    int prompts = 0;

private:
    QPointer<QInputDialog> seen_;
    QTimer timer_;
};

} // namespace

TEST(PresetNames, TheEffectsSaveOffersTheLoadedPresetsNameAndSavesItBackAsSpelled)
{
    Instance instance;
    // Pasted with Ctrl-A and an escape in it, and a note.
    const std::string name("Stream\x01" "A\x1b" "B", 9);
    SoundFxPreset robot;
    robot.name = name;
    robot.description = "for talks";
    robot.radio.enabled = true;
    instance.store().saveSoundFxPreset(robot);
    const size_t count = instance.store().load().soundFxPresets.size();

    TestWindow w(nullptr, instance.state);
    // Acts as the library's Load, so the window takes this preset and its name.
    emit w.soundFxPresetsPanel->presetLoaded(robot);
    {
        AcceptOffered prompt;
        // The prompt opens and is answered within this emit, so prompts is already counted on
        // return.
        emit w.fxMeterPanel->savePresetRequested();
        ASSERT_EQ(prompt.prompts, 1);
        EXPECT_EQ(prompt.offered.toStdString(), name);
    }
    const SettingsDocument document = instance.store().load();
    ASSERT_EQ(document.soundFxPresets.size(), count); // saved over itself, not beside
    EXPECT_EQ(document.soundFxPresets.back().name, name);
    // The note and switches survive, although the prompt only asks for a name.
    EXPECT_EQ(document.soundFxPresets.back().description, "for talks");
    EXPECT_TRUE(document.soundFxPresets.back().radio.enabled);
}

TEST(PresetNames, AnEditAfterTheLoadKeepsTheNameOnOffer)
{
    Instance instance;
    SoundFxPreset robot;
    robot.name = "Robot";
    instance.store().saveSoundFxPreset(robot);

    TestWindow w(nullptr, instance.state);
    emit w.soundFxPresetsPanel->presetLoaded(robot);
    // Changing the loaded effects must not make the prompt forget the loaded name.
    SoundFxPreset edited = w.soundFxPanel->currentPreset();
    edited.delay.enabled = true;
    w.soundFxPanel->setPreset(edited);
    AcceptOffered prompt;
    emit w.fxMeterPanel->savePresetRequested();
    EXPECT_EQ(prompt.offered, QStringLiteral("Robot"));
    // Accepting the offered name saves over Robot, with delay now on.
    EXPECT_TRUE(findNamed(instance.store().load().soundFxPresets, "Robot")->delay.enabled);
}

TEST(PresetNames, AVeryLongNameLeavesTheKeyEditorInsideTheWindow)
{
    Instance instance;
    const std::string longName(200, 'W');
    EffectPreset quality;
    quality.name = longName;
    instance.store().saveEffectPreset(quality);
    SoundFxPreset effects;
    effects.name = longName;
    instance.store().saveSoundFxPreset(effects);
    KeyAssignments ka;
    // Key 0 gets the long name in every text field.
    ka.keys[0] = {true, true, longName, longName, KeyMode::Momentary, longName};
    instance.store().saveKeyAssignments(ka);

    TestWindow w(nullptr, instance.state);
    w.show();
    QApplication::setActiveWindow(&w);
    // The window must be active before the editor is opened and keys are sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.showKeyAssignEditor();
    w.keyAssignPanel->selectKey(0);
    QApplication::processEvents();

    KeyAssignPanel* editor = w.keyAssignPanel;
    // Each right edge, mapped into window coordinates, must not pass the window's width.
    EXPECT_LE(editor->mapTo(&w, QPoint(editor->width(), 0)).x(), w.width());
    for (const QWidget* part : std::initializer_list<const QWidget*>{editor->saveButton, editor->loadButton,
                                                                    editor->keyButtons[3], editor->soundCombo,
                                                                    editor->fxCombo, editor->nameEdit}) {
        EXPECT_TRUE(part->isVisible());
        EXPECT_LE(part->mapTo(&w, QPoint(part->width(), 0)).x(), w.width()) << part->metaObject()->className();
    }
    auto* header = static_cast<ElidingLabel*>(editor->headerLabel);
    // The header is shown cut, but text() still returns the whole name.
    EXPECT_TRUE(header->isElided());
    EXPECT_EQ(header->text().toStdString(), longName);

    // Held, the key's name shows cut in the overlay, beside the trigger's words.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    const QString overlay = w.keyOverlayLabel->text();
    EXPECT_TRUE(overlay.contains(QStringLiteral("…"))) << overlay.toStdString();
    // The overlay ends with the words for momentary mode, the mode set on key 0.
    EXPECT_TRUE(overlay.endsWith(QStringLiteral("（押している間）"))) << overlay.toStdString();
    EXPECT_LE(w.keyOverlayLabel->sizeHint().width(), w.width());
    // Released, so no key is left held down when the window is destroyed.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(&w, &release);
}
