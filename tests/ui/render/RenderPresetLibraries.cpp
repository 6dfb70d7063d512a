// Paints the Presets tab's sub-pages into PNG files, for a look by eye: the three preset
// libraries filled from a temporary settings store (some names carry markup, which must
// show as typed) and empty, and the key-assignment editor with a key selected and lit;
// then all of them, and the whole window with a key held, with very long names.
//   QT_QPA_PLATFORM=offscreen render_presetlibraries <folder>
#include "WindowTestSupport.h"
#include "support/TempDir.h"

#include "settings/SettingsStore.h"
#include "ui/Language.h"
#include "ui/panels/KeyAssignPanel.h"
#include "ui/panels/KeyAssignPresetsPanel.h"
#include "ui/panels/PresetsPanel.h"
#include "ui/panels/SoundFxPresetsPanel.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>

using namespace Kelvora;

namespace {

QString g_folder;

// A light page behind the translucent panels, like the window's background.
void save(QWidget* panel, const QString& name, QSize size, const char* colour = "#E8E4F8")
{
    // The panel joins this stack-local host's layout, which reparents it. When host goes out of
    // scope the panel is deleted with it, so a panel passed here must not be used afterwards.
    QWidget host;
    // The #host selector keeps the colour on the host alone, so panels keep their own backgrounds;
    // WA_StyledBackground lets a plain QWidget paint a style-sheet background.
    host.setStyleSheet(QStringLiteral("QWidget#host { background: %1; }").arg(QLatin1String(colour)));
    host.setObjectName(QStringLiteral("host"));
    host.setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    host.resize(size);
    host.show();
    // One pass of the event loop after show lets the layout settle before grab.
    QApplication::processEvents();
    host.grab().save(g_folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Markup goes into names and a description. Key 0 refers to the effect and sound presets by their
// exact names, and is stored both as a named key-assignment preset and as the current assignments.
void fill(SettingsStore& store)
{
    EffectPreset talk;
    talk.name = "Talk <b>x</b>";
    talk.description = "For chatting streams";
    store.saveEffectPreset(talk);
    EffectPreset sing;
    sing.name = "歌枠 Singing";
    store.saveEffectPreset(sing);

    SoundFxPreset robot;
    robot.name = "Robot <b>x</b>";
    robot.description = "<i>metallic</i>";
    robot.pitch.enabled = robot.radio.enabled = robot.mod.enabled = true;
    store.saveSoundFxPreset(robot);

    KeyAssignments ka;
    ka.keys[0].keyName = "Sing <b>x</b>";
    ka.keys[0].hasEffectPreset = true;
    ka.keys[0].effectPresetName = "歌枠 Singing";
    ka.keys[0].hasSoundFxPreset = true;
    ka.keys[0].soundFxPresetName = "Robot <b>x</b>";
    ka.keys[0].mode = KeyMode::Momentary;
    store.saveKeyAssignPreset(ka, "Stream <b>x</b>");
    store.saveKeyAssignments(ka);
}

void renderAll(SettingsStore* store, SettingsStore* emptyStore, const QString& suffix)
{
    // File names come from the class name with the namespace stripped, e.g. Kelvora::PresetsPanel
    // with suffix _en gives PresetsPanel_en.
    for (PresetLibraryPanel* p : std::initializer_list<PresetLibraryPanel*>{
             new PresetsPanel(store), new SoundFxPresetsPanel(store), new KeyAssignPresetsPanel(store)}) {
        p->retranslateUi();
        save(p, QString::fromLatin1(p->metaObject()->className()).remove(QStringLiteral("Kelvora::")) + suffix,
             QSize(440, 620));
    }
    // The same three panels over the emptied store, at 440 × 300, named like
    // PresetsPanel_empty_en.
    for (PresetLibraryPanel* p : std::initializer_list<PresetLibraryPanel*>{
             new PresetsPanel(emptyStore), new SoundFxPresetsPanel(emptyStore), new KeyAssignPresetsPanel(emptyStore)}) {
        p->retranslateUi();
        save(p,
             QString::fromLatin1(p->metaObject()->className()).remove(QStringLiteral("Kelvora::")) + "_empty" + suffix,
             QSize(440, 300));
    }

    auto* keys = new KeyAssignPanel(store);
    keys->retranslateUi();
    // Key 0 is selected while key 2 is lit, so one picture shows both states on different keys.
    keys->selectKey(0);
    keys->setKeyActive(2, true);
    keys->setOutputLevel(-14.0f);
    save(keys, QStringLiteral("KeyAssignPanel_up_selected") + suffix, QSize(440, 620));

    auto* fresh = new KeyAssignPanel(store);
    fresh->retranslateUi();
    fresh->selectKey(KeyAssignPanel::kDefaultKey);
    save(fresh, QStringLiteral("KeyAssignPanel_default_selected") + suffix, QSize(440, 620));
}

// Names far wider than the window: Latin, Japanese, and one that is a single long word.
void fillLong(SettingsStore& store)
{
    const std::string latin =
        "Evening chat with friends, quiet room, condenser microphone on the arm, window closed";
    const std::string japanese = "雑談配信・夜・静かな部屋・コンデンサーマイク・窓を閉めた状態での声の設定";
    const std::string word(200, 'W');
    // Each name gives one effect preset, its description repeating the name after a prefix, and
    // one sound-effect preset with reverb, delay and pitch on: three long entries per library.
    for (const std::string& name : {latin, japanese, word}) {
        EffectPreset quality;
        quality.name = name;
        quality.description = "A note as long as the name: " + name;
        store.saveEffectPreset(quality);
        SoundFxPreset effects;
        effects.name = name;
        effects.description = name;
        effects.reverb.enabled = effects.delay.enabled = effects.pitch.enabled = true;
        store.saveSoundFxPreset(effects);
    }
    KeyAssignments ka;
    // Positional initialisers fill the key's fields in declaration order; key 1 mixes Toggle mode,
    // an empty string and the Japanese name.
    ka.keys[0] = {true, true, latin, japanese, KeyMode::Momentary, word};
    ka.keys[1] = {true, false, japanese, "", KeyMode::Toggle, japanese};
    // The same assignments are saved under two names, the Latin one and the 200-character word.
    store.saveKeyAssignPreset(ka, latin);
    store.saveKeyAssignPreset(ka, word);
    store.saveKeyAssignments(ka);
}

void renderLong(const QString& suffix)
{
    // fillLong fills the store belonging to this instance, which the panels and the window below
    // both read.
    KelvoraTest::Instance instance;
    fillLong(instance.store());
    SettingsStore* store = &instance.store();
    for (PresetLibraryPanel* p : std::initializer_list<PresetLibraryPanel*>{
             new PresetsPanel(store), new SoundFxPresetsPanel(store), new KeyAssignPresetsPanel(store)}) {
        p->retranslateUi();
        save(p, QString::fromLatin1(p->metaObject()->className()).remove(QStringLiteral("Kelvora::")) + "_long" + suffix,
             QSize(500, 620));
    }
    auto* keys = new KeyAssignPanel(store);
    keys->retranslateUi();
    keys->selectKey(0);
    keys->setKeyActive(0, true);
    save(keys, QStringLiteral("KeyAssignPanel_long") + suffix, QSize(500, 700));

    // The whole window on the key editor, the long-named key held.
    KelvoraTest::TestWindow window(nullptr, instance.state);
    window.retranslateUi();
    window.show();
    window.showKeyAssignEditor();
    window.keyAssignPanel->selectKey(0);
    // The window is made active and the press is sent straight to it, so Up is held during the
    // grab; the matching release afterwards lets it go.
    QApplication::setActiveWindow(&window);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    QApplication::processEvents();
    window.grab().save(g_folder + QStringLiteral("/Window_keys_long") + suffix + QStringLiteral(".png"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(&window, &release);
}

} // namespace

int main(int argc, char** argv)
{
    // Here the folder is required: without it the usage line is printed and the exit code is 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    g_folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_folder);

    KelvoraTest::TempDir dir;
    SettingsStore store(dir.str());
    fill(store);
    KelvoraTest::TempDir emptyDir;
    SettingsStore emptyStore(emptyDir.str());
    // Only the key-assignment library is never empty: its built-in layout comes back.
    SettingsDocument empty = emptyStore.load();
    // Clearing the sound-effect list and saving it back makes that library render empty too.
    empty.soundFxPresets.clear();
    emptyStore.save(empty);

    // English then Japanese. The filled and empty stores are reused, while renderLong builds a new
    // instance each time.
    setLanguage("en");
    renderAll(&store, &emptyStore, QStringLiteral("_en"));
    renderLong(QStringLiteral("_en"));
    setLanguage("ja");
    renderAll(&store, &emptyStore, QStringLiteral("_ja"));
    renderLong(QStringLiteral("_ja"));
    return 0;
}
