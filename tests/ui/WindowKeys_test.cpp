// Arrow-key preset switching in the window, and the "≡" menu: the language, the view
// switch and the credits.

#include "WindowTestSupport.h"

#include "ui/Language.h"
#include "ui/panels/BuiltinText.h"
#include "ui/panels/EffectPanel.h"
#include "ui/panels/KeyAssignPanel.h"
#include "ui/panels/SoundFxPanel.h"
#include "ui/widgets/ToggleSwitch.h"

#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

// Delivered as the system delivers it, through the application's event filters; true
// when something on the way consumed it before the receiver.
bool sendKey(QWidget* to, QEvent::Type type, int key, bool autoRepeat = false)
{
    // The probe is installed on the receiver last, so it runs before the receiver's other filters;
    // if it never sees the event, something earlier, such as an application-wide filter, consumed
    // it.
    struct Reached : QObject {
        QObject* target = nullptr;
        bool reached = false;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            // Both presses and releases count, so the same helper serves both directions.
            reached |= o == target && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease);
            // Returning false lets the event go on to the receiver as usual.
            return false;
        }
    } probe;
    probe.target = to;
    to->installEventFilter(&probe);
    // No text and no modifiers are attached; only the key code and the repeat flag vary between
    // tests.
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(to, &event);
    to->removeEventFilter(&probe);
    // True means the event was consumed before the receiver saw it, false means it reached the
    // receiver.
    return !probe.reached;
}

// Stores one effect preset, one sound-effects preset and the key bindings before making the
// window, then shows and activates the window. In these tests slot 0 answers Up and slot 2 answers
// Left.
struct WindowKeys : ::testing::Test {
    Instance instance;
    std::unique_ptr<TestWindow> w;

    WindowKeys()
    {
        SettingsStore& store = instance.store();
        EffectPreset up;
        up.name = "Boss voice";
        up.comp.enabled = true;
        store.saveEffectPreset(up);
        SoundFxPreset robot;
        robot.name = "Robot";
        robot.radio.enabled = true;
        store.saveSoundFxPreset(robot);

        KeyAssignments keys;
        // Slot 0 selects an effect preset only and is momentary; its label holds markup so that a
        // test can check it is shown as plain text.
        keys.keys[0] = {true, false, "Boss voice", "", KeyMode::Momentary, "<b>Boss</b>"};
        // Slot 2 selects a sound-effects preset only and latches as a toggle.
        keys.keys[2] = {false, true, "", "Robot", KeyMode::Toggle, ""};
        store.saveKeyAssignments(keys);

        w = std::make_unique<TestWindow>(nullptr, instance.state);
        w->show();
        // Key handling is tied to the active window: the tests below show that losing activation
        // or hiding the window releases a held key.
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    EffectChain& chain() { return instance.state->effectChain; }
    SoundFxChain& fx() { return instance.state->fxChain; }
    QString overlay() { return w->keyOverlayLabel->text(); }
};

} // namespace

TEST_F(WindowKeys, AHeldKeyAppliesItsPresetUntilReleased)
{
    ASSERT_TRUE(w->isActiveWindow());
    EXPECT_FALSE(chain().preset().comp.enabled);
    // True: the window consumes the arrow key before the window widget itself receives it.
    EXPECT_TRUE(sendKey(w.get(), QEvent::KeyPress, Qt::Key_Up));
    EXPECT_TRUE(chain().preset().comp.enabled);
    EXPECT_TRUE(chain().preset().active);
    EXPECT_EQ(w->heldKey(), 0);
    // The name the user typed is shown as it is, never as markup.
    EXPECT_EQ(overlay(), QStringLiteral("▲  <b>Boss</b>  （押している間）"));
    EXPECT_EQ(w->keyOverlayLabel->textFormat(), Qt::PlainText);
    EXPECT_TRUE(w->keyAssignPanel->keyActive[0]);

    EXPECT_TRUE(sendKey(w.get(), QEvent::KeyRelease, Qt::Key_Up));
    // Releasing restores exactly the presets that were running before the press.
    EXPECT_FALSE(chain().preset().comp.enabled); // the presets from before the key
    EXPECT_EQ(w->heldKey(), -1);
    EXPECT_TRUE(overlay().isEmpty());
    EXPECT_FALSE(w->keyAssignPanel->keyActive[0]);
}

TEST_F(WindowKeys, AToggleKeyLatchesItsEffectsUntilPressedAgain)
{
    // The toggle latches on the press; the release that follows does not undo it.
    sendKey(w.get(), QEvent::KeyPress, Qt::Key_Left);
    sendKey(w.get(), QEvent::KeyRelease, Qt::Key_Left);
    EXPECT_TRUE(fx().preset().radio.enabled);
    EXPECT_TRUE(fx().fxOn.load());
    EXPECT_EQ(overlay(), QStringLiteral("◀  Robot  （切替中）"));

    // Held Up takes over and hands back to the latch.
    sendKey(w.get(), QEvent::KeyPress, Qt::Key_Up);
    EXPECT_TRUE(chain().preset().comp.enabled);
    sendKey(w.get(), QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_TRUE(fx().preset().radio.enabled);
    // Once the held key ends, the latched slot 2 is still recorded as toggled.
    EXPECT_EQ(w->toggledKey(), 2);

    sendKey(w.get(), QEvent::KeyPress, Qt::Key_Left);
    EXPECT_FALSE(fx().preset().radio.enabled); // back to what ran before the first key
    EXPECT_FALSE(fx().fxOn.load());
    EXPECT_TRUE(overlay().isEmpty());
}

TEST_F(WindowKeys, TheDefaultBindingAppliesWhenNoKeyIsActive)
{
    // The default binding is read from the store when no key is active, so saving it after the
    // window was made takes effect.
    KeyAssignments keys = instance.store().load().keyAssignments;
    keys.defaultKey = {false, true, "", "Robot", KeyMode::Toggle, ""};
    instance.store().saveKeyAssignments(keys);
    sendKey(w.get(), QEvent::KeyPress, Qt::Key_Up);
    sendKey(w.get(), QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_TRUE(fx().preset().radio.enabled);
    // The default binding covers only sound effects, so the effect side falls back to the backup
    // taken before Up.
    EXPECT_FALSE(chain().preset().comp.enabled); // no default for this kind: the backup
}

TEST_F(WindowKeys, RepeatsAreSwallowedAndApplyNothing)
{
    sendKey(w.get(), QEvent::KeyPress, Qt::Key_Up);
    KeyAssignments keys = instance.store().load().keyAssignments;
    // If a repeat re-read the binding, it would now apply the missing preset instead of keeping
    // the held one.
    keys.keys[0].effectPresetName = "missing"; // a repeat would read this anew
    instance.store().saveKeyAssignments(keys);
    // Repeats are consumed before the window sees them, yet nothing changes: the held key and its
    // preset stay as they were.
    EXPECT_TRUE(sendKey(w.get(), QEvent::KeyPress, Qt::Key_Up, true));
    EXPECT_TRUE(sendKey(w.get(), QEvent::KeyRelease, Qt::Key_Up, true));
    EXPECT_EQ(w->heldKey(), 0);
    EXPECT_TRUE(chain().preset().comp.enabled);
}

TEST_F(WindowKeys, ATextFieldKeepsItsArrowKeysRepeatsIncluded)
{
    w->showKeyAssignEditor();
    w->keyAssignPanel->selectKey(0);
    QLineEdit* name = w->keyAssignPanel->nameEdit;
    name->setText(QStringLiteral("abc"));
    name->setFocus();
    name->setCursorPosition(3);
    ASSERT_EQ(QApplication::focusWidget(), name);
    // False: a focused line edit receives its arrow keys, and the plain press and the repeat
    // together move the cursor from 3 to 1.
    EXPECT_FALSE(sendKey(name, QEvent::KeyPress, Qt::Key_Left));
    EXPECT_FALSE(sendKey(name, QEvent::KeyPress, Qt::Key_Left, true));
    EXPECT_EQ(name->cursorPosition(), 1);
    // No toggle fired, although Left is bound as a toggle in this fixture.
    EXPECT_EQ(w->toggledKey(), -1);
    EXPECT_FALSE(fx().preset().radio.enabled);
}

// The "≡" menu (any popup) is walked with the arrow keys; none of them may switch a
// binding while it is open.
TEST_F(WindowKeys, AnOpenMenuKeepsTheArrowKeys)
{
    w->showMainMenu(w->menuButton);
    auto* menu = w->findChild<QMenu*>();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    ASSERT_EQ(QApplication::activePopupWidget(), menu);
    // Up and Left are bound in this fixture (Left as a toggle), Down and Right are not.
    for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right}) {
        // The key code is traced, so a failure names the key that got through.
        SCOPED_TRACE(key);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_TRUE(popup);
        // Each key must reach the popup itself, for Down and Right as much as for the bound Up and
        // Left.
        EXPECT_FALSE(sendKey(popup, QEvent::KeyPress, key));
        EXPECT_FALSE(sendKey(popup, QEvent::KeyRelease, key));
        EXPECT_EQ(w->heldKey(), -1);
        EXPECT_EQ(w->toggledKey(), -1);
    }
    // The menu moved its own selection, which shows the arrows did reach it.
    EXPECT_TRUE(menu->activeAction()); // the menu's own selection moved
    EXPECT_FALSE(chain().preset().comp.enabled);
    EXPECT_FALSE(fx().preset().radio.enabled);
    EXPECT_TRUE(overlay().isEmpty());
    menu->close();
}

// Hold Up, then click into a text field or open the menu, then let go: the release lands
// where the keys belong to someone else, yet it ends the held binding. A repeat's release
// while the key is still down does not.
TEST_F(WindowKeys, AHeldKeyIsReleasedWhereverItsReleaseLands)
{
    // moveAway shifts the key focus to another place and returns the widget that should receive
    // the release, or null if that could not be arranged.
    struct Case {
        const char* where;
        std::function<QWidget*()> moveAway;
    };
    const Case cases[] = {
        {"key-name field",
         [this]() -> QWidget* {
             w->showKeyAssignEditor();
             w->keyAssignPanel->selectKey(1);
             QLineEdit* name = w->keyAssignPanel->nameEdit;
             name->setFocus();
             // Null when the focus did not arrive, which the ASSERT below turns into a failure.
             return QApplication::focusWidget() == name ? name : nullptr;
         }},
        {"open menu",
         [this]() -> QWidget* {
             w->showMainMenu(w->menuButton);
             auto* menu = w->findChild<QMenu*>();
             return menu && QTest::qWaitForWindowExposed(menu) ? menu : nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        sendKey(w.get(), QEvent::KeyPress, Qt::Key_Up);
        ASSERT_EQ(w->heldKey(), 0);
        QWidget* there = c.moveAway();
        ASSERT_TRUE(there);
        // A repeat's release while the key is still down must not end the hold.
        sendKey(there, QEvent::KeyRelease, Qt::Key_Up, true);
        EXPECT_EQ(w->heldKey(), 0);
        EXPECT_TRUE(chain().preset().comp.enabled);

        // The real release ends the hold even though it lands on another widget.
        sendKey(there, QEvent::KeyRelease, Qt::Key_Up);
        EXPECT_EQ(w->heldKey(), -1);
        EXPECT_FALSE(chain().preset().comp.enabled);
        EXPECT_TRUE(overlay().isEmpty());
        EXPECT_FALSE(w->keyAssignPanel->keyActive[0]);
        // The menu is closed and focus is returned to the window so the next case starts from the
        // same state.
        if (auto* menu = qobject_cast<QMenu*>(there))
            menu->close();
        w->setFocus();
    }
}

TEST_F(WindowKeys, HidingTheWindowReleasesAHeldKey)
{
    sendKey(w.get(), QEvent::KeyPress, Qt::Key_Up);
    ASSERT_TRUE(chain().preset().comp.enabled);
    // Hiding alone releases the hold, with no key release sent at all.
    w->hide();
    EXPECT_EQ(w->heldKey(), -1);
    EXPECT_FALSE(chain().preset().comp.enabled);
}

TEST_F(WindowKeys, LosingTheActivationReleasesAHeldKey)
{
    sendKey(w.get(), QEvent::KeyPress, Qt::Key_Up);
    ASSERT_TRUE(chain().preset().comp.enabled);
    QWidget other;
    other.show();
    // Activating another window releases the hold just as a real key release would.
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(w->isActiveWindow());
    EXPECT_EQ(w->heldKey(), -1);
    EXPECT_FALSE(chain().preset().comp.enabled);
    // The key's own release, delivered later elsewhere, changes nothing more.
    EXPECT_FALSE(sendKey(&other, QEvent::KeyRelease, Qt::Key_Up));
}

TEST_F(WindowKeys, AHiddenWindowLeavesTheKeysAlone)
{
    // The press is sent to another widget while the window is hidden; it must reach that widget
    // and apply no binding.
    w->hide();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    EXPECT_FALSE(sendKey(&other, QEvent::KeyPress, Qt::Key_Up));
    EXPECT_FALSE(chain().preset().comp.enabled);
}

namespace {

// ToggleSwitch has no meta-object of its own, so Qt's findChild cannot tell it apart.
ToggleSwitch* toggleIn(QWidget* menu)
{
    // Returns the first ToggleSwitch found among the menu's child widgets, or nullptr if there is
    // none.
    for (QWidget* w : menu->findChildren<QWidget*>()) {
        if (auto* toggle = dynamic_cast<ToggleSwitch*>(w))
            return toggle;
    }
    return nullptr;
}

struct WindowMenu : ::testing::Test {
    // These tests create the window without the instance state that the key tests pass in.
    TestWindow w{nullptr, nullptr};
    WindowMenu() { w.show(); }
    // Restoring the language that was current at start means each test finds the language it would
    // find if it ran first.
    ~WindowMenu() override { setLanguage(g_languageAtStart); }

    QMenu* open()
    {
        // open returns the first QMenu child, or null if showMainMenu made none.
        w.showMainMenu(w.menuButton);
        return w.findChild<QMenu*>();
    }

    void chooseLanguage(const QString& name)
    {
        QMenu* menu = open();
        ASSERT_TRUE(menu);
        // The language list is taken to be the first submenu of the main menu.
        QMenu* languages = menu->findChild<QMenu*>();
        ASSERT_TRUE(languages);
        for (QAction* action : languages->actions()) {
            // Names are matched at their end and after trimming, because they carry indentation
            // and may carry a check mark in front.
            if (action->text().trimmed().endsWith(name)) {
                action->trigger();
                menu->close();
                return;
            }
        }
        // FAIL returns from this helper; the calling test then goes on and fails its checks on the
        // language.
        FAIL() << "no language " << name.toStdString();
    }
};

} // namespace

TEST_F(WindowMenu, EnglishRemovesTheTranslationOnceTheMenuHasClosed)
{
    setLanguage("ja");
    w.retranslateUi();
    EXPECT_EQ(w.applyButton->text(), QStringLiteral("🔧 おすすめ設定を適用"));
    chooseLanguage(QStringLiteral("English"));
    EXPECT_EQ(currentLanguage(), "en");
    // The wait lets the event loop run after the menu has closed, which is when the new language
    // is applied to the window's texts.
    QTest::qWait(20);
    EXPECT_EQ(w.applyButton->text(), QStringLiteral("🔧 Apply recommended settings"));
}

TEST_F(WindowMenu, GermanShowsEnglishWindowTextsAndGermanBuiltInTexts)
{
    chooseLanguage(QStringLiteral("Deutsch"));
    QTest::qWait(20);
    EXPECT_EQ(w.applyButton->text(), QStringLiteral("🔧 Apply recommended settings"));
    // Built-in texts follow the chosen language even when the window has no translation for it.
    EXPECT_EQ(builtinText(0), QStringLiteral("Standard"));
    bool germanButton = false;
    for (QPushButton* b : w.effectPanel->findChildren<QPushButton*>())
        germanButton |= b->text() == QStringLiteral("Standard");
    EXPECT_TRUE(germanButton);
    // The current language is marked the next time the menu opens.
    QMenu* menu = open();
    bool marked = false;
    for (QAction* action : menu->findChild<QMenu*>()->actions())
        marked |= action->text() == QStringLiteral("✓  Deutsch");
    EXPECT_TRUE(marked);
    menu->close();
}

// Each name is indented with blanks, and the blanks take the font of the name's script:
// whatever the fonts, every name that is not marked starts in one column.
TEST_F(WindowMenu, LanguageNamesStartInOneColumn)
{
    // Japanese is current, so the list is drawn with a marked Japanese entry and unmarked names in
    // other scripts.
    setLanguage("ja");
    QMenu* menu = open();
    ASSERT_TRUE(menu);
    QMenu* languages = menu->findChild<QMenu*>();
    ASSERT_TRUE(languages);
    // The submenu is popped up on its own so that it can be grabbed.
    languages->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(languages));
    const QImage picture = languages->grab().toImage();
    std::map<std::string, int> starts; // name -> first inked column of its row
    for (QAction* action : languages->actions()) {
        // The marked name is skipped, since its check mark changes where the ink starts.
        if (action->text().startsWith(QStringLiteral("✓")))
            continue;
        const QRect row = languages->actionGeometry(action);
        const qreal ratio = picture.devicePixelRatio();
        int first = -1;
        // Each row is scanned column by column in device pixels until a pixel darker than gray 160
        // is found; the column is then turned back into logical pixels.
        for (int x = static_cast<int>(row.left() * ratio); x < static_cast<int>(row.right() * ratio) && first < 0; ++x) {
            for (int y = static_cast<int>(row.top() * ratio); y < static_cast<int>(row.bottom() * ratio); ++y) {
                if (qGray(picture.pixel(x, y)) < 160) {
                    first = static_cast<int>(x / ratio);
                    break;
                }
            }
        }
        starts[action->text().trimmed().toStdString()] = first;
    }
    languages->close();
    menu->close();
    // Nine unmarked names are expected; a row with no ink would be stored as -1.
    ASSERT_EQ(starts.size(), 9u);
    const int english = starts["English"];
    // English must have ink after column 0, so the comparison has a real reference column.
    ASSERT_GT(english, 0);
    for (const auto& [name, x] : starts)
        EXPECT_NEAR(x, english, 2) << name;
}

TEST_F(WindowMenu, TheViewSwitchShowsTheAdvancedControlsAtOnce)
{
    // The window starts in the easy view, where the gate group is hidden.
    ASSERT_TRUE(w.isEasyMode());
    EXPECT_FALSE(w.effectPanel->gateGroup->isVisibleTo(w.effectPanel));
    QMenu* menu = open();
    ToggleSwitch* toggle = toggleIn(menu);
    ASSERT_TRUE(toggle);
    KelvoraTest::press(toggle, QPointF(26, 14));
    EXPECT_FALSE(w.isEasyMode());
    EXPECT_TRUE(w.effectPanel->gateGroup->isVisibleTo(w.effectPanel));
    bool advancedLabel = false;
    for (QLabel* label : menu->findChildren<QLabel*>())
        advancedLabel |= label->text().contains(QStringLiteral("Advanced")) || label->text().contains(QStringLiteral("詳細"));
    EXPECT_TRUE(advancedLabel);
    menu->close();
    // The short wait lets the closed menu finish going away before it is reopened.
    QTest::qWait(10);
    menu = open();
    ASSERT_TRUE(toggleIn(menu));
    // In the reopened menu the switch is unchecked, matching the advanced view that is now shown.
    EXPECT_FALSE(toggleIn(menu)->isChecked());
    menu->close();
}

TEST_F(WindowMenu, FeedbackIsDisabledWithoutAnAddressAndTheCreditsNameNoOne)
{
    QMenu* menu = open();
    for (QAction* action : menu->actions()) {
        // The feedback action is found by the symbol in its text, and it must be disabled.
        if (action->text().contains(QStringLiteral("📬"))) {
            EXPECT_FALSE(action->isEnabled());
        }
    }
    menu->close();
    QString names;
    // showCreditsDialog blocks in the dialog's own event loop, so the timer reads the labels from
    // inside that loop and then accepts the dialog to end it.
    QTimer::singleShot(20, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            for (QLabel* label : dialog->findChildren<QLabel*>())
                names += label->text();
            dialog->accept();
        }
    });
    w.showCreditsDialog();
    // The credits must contain the same contributor line exactly three times.
    EXPECT_EQ(names.count(QStringLiteral("Zumari contributors")), 3);
}
