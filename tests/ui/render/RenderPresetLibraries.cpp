// Paints the Presets tab's sub-pages into PNG files, for a look by eye: the three preset
// libraries filled from a temporary settings store (some names carry markup, which must
// show as typed) and empty, and the key-assignment editor with a key selected and lit.
//   QT_QPA_PLATFORM=offscreen render_presetlibraries <folder>
#include "support/TempDir.h"

#include "settings/SettingsStore.h"
#include "ui/Language.h"
#include "ui/panels/KeyAssignPanel.h"
#include "ui/panels/KeyAssignPresetsPanel.h"
#include "ui/panels/PresetsPanel.h"
#include "ui/panels/SoundFxPresetsPanel.h"

#include <QApplication>
#include <QDir>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>

using namespace Kelvora;

namespace {

QString g_folder;

// A light page behind the translucent panels, like the window's background.
void save(QWidget* panel, const QString& name, QSize size, const char* colour = "#E8E4F8")
{
    QWidget host;
    host.setStyleSheet(QStringLiteral("QWidget#host { background: %1; }").arg(QLatin1String(colour)));
    host.setObjectName(QStringLiteral("host"));
    host.setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    host.resize(size);
    host.show();
    QApplication::processEvents();
    host.grab().save(g_folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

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
    for (PresetLibraryPanel* p : std::initializer_list<PresetLibraryPanel*>{
             new PresetsPanel(store), new SoundFxPresetsPanel(store), new KeyAssignPresetsPanel(store)}) {
        p->retranslateUi();
        save(p, QString::fromLatin1(p->metaObject()->className()).remove(QStringLiteral("Kelvora::")) + suffix,
             QSize(440, 620));
    }
    for (PresetLibraryPanel* p : std::initializer_list<PresetLibraryPanel*>{
             new PresetsPanel(emptyStore), new SoundFxPresetsPanel(emptyStore), new KeyAssignPresetsPanel(emptyStore)}) {
        p->retranslateUi();
        save(p,
             QString::fromLatin1(p->metaObject()->className()).remove(QStringLiteral("Kelvora::")) + "_empty" + suffix,
             QSize(440, 300));
    }

    auto* keys = new KeyAssignPanel(store);
    keys->retranslateUi();
    keys->selectKey(0);
    keys->setKeyActive(2, true);
    keys->setOutputLevel(-14.0f);
    save(keys, QStringLiteral("KeyAssignPanel_up_selected") + suffix, QSize(440, 620));

    auto* fresh = new KeyAssignPanel(store);
    fresh->retranslateUi();
    fresh->selectKey(KeyAssignPanel::kDefaultKey);
    save(fresh, QStringLiteral("KeyAssignPanel_default_selected") + suffix, QSize(440, 620));
}

} // namespace

int main(int argc, char** argv)
{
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
    empty.soundFxPresets.clear();
    emptyStore.save(empty);

    setLanguage("en");
    renderAll(&store, &emptyStore, QStringLiteral("_en"));
    setLanguage("ja");
    renderAll(&store, &emptyStore, QStringLiteral("_ja"));
    return 0;
}
