// Paints the main window page by page into PNG files, for a look by eye:
//   QT_QPA_PLATFORM=offscreen render_window <folder> [language]
// A real filter instance (settings in a temporary folder) hears a tone and noise, so the
// meters move; the wizard is walked through every step on a test clock.
#include "WindowTestSupport.h"

#include "diagnosis/Evaluate.h"
#include "diagnosis/RecommendedPreset.h"
#include "support/Signals.h"
#include "ui/Language.h"
#include "ui/panels/EffectPanel.h"
#include "ui/panels/SoundFxPanel.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>

// Holds the language in effect when main began, read before setLanguage switches it.
std::string g_languageAtStart;

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

QString g_folder;
// A two-digit running number leads each file name, so files sort in the order taken: 00_home.png,
// 01_results_empty.png and so on. The credits picture takes a number too.
int g_index = 0;

void save(QWidget* w, const QString& name)
{
    QApplication::processEvents();
    const QString path = g_folder + QStringLiteral("/%1_%2.png").arg(g_index++, 2, 10, QLatin1Char('0')).arg(name);
    w->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// Feeds the instance a voice-like signal so the meters and the analyser have something.
void feed(ObsFilterState* state, double levelDb, int blocks)
{
    // levelDb -20 gives amplitude 0.1. Each 480-sample block (10 ms at 48 kHz) holds a 220 Hz sine
    // plus white noise at 0.3 of that amplitude, seeded by block number so every run hears the
    // same noise.
    const double amplitude = std::pow(10.0, levelDb / 20.0);
    for (int b = 0; b < blocks; ++b) {
        std::vector<float> left = sine(220.0, amplitude, 480, 48000.0, b * 0.3);
        const auto noise = whiteNoise(amplitude * 0.3, 480, static_cast<uint32_t>(b + 1));
        for (size_t i = 0; i < left.size(); ++i)
            left[i] += noise[i];
        std::vector<float> right = left;
        float* planes[2] = {left.data(), right.data()};
        processFilterBlock(*state, planes, 2, 480);
    }
}

void walkStep(TestWindow& w, ObsFilterState* state, const QString& name, double levelDb)
{
    // One short tick for the countdown picture, then the clock runs past the countdown. Sixty
    // 0.016 s ticks (0.96 s) each feed two blocks (1.2 s of audio) before the measuring picture.
    // Three more seconds come before the done picture, and next moves on.
    w.onStartClicked();
    w.tick(0.05);
    save(&w, name + QStringLiteral("_countdown"));
    w.run(WizardFlow::kCountdownSeconds);
    for (int i = 0; i < 60; ++i) {
        feed(state, levelDb, 2);
        w.tick(0.016);
    }
    save(&w, name + QStringLiteral("_measuring"));
    w.run(3.0);
    save(&w, name + QStringLiteral("_done"));
    w.onNextClicked();
}

// A result with cards of every status; a real run here gives no Warning.
DiagnosisResult everyStatus()
{
    DiagnosisResult r;
    r.valid = true;
    r.overall = ItemStatus::Warning;
    r.summary = "改善が必要な点があります";
    r.summaryEn = "Some things need attention";
    r.items = {
        makeDiagnosisItem("volume", ItemStatus::OK, "音量はちょうどいい！", "", -22.0f, "Volume is just right!"),
        makeDiagnosisItem("distance", ItemStatus::Caution, "マイクに少し近いかも", "10〜20cm離してみて", 9.7f,
                          "Maybe a touch too close?", "Aim for 10–20 cm"),
        makeDiagnosisItem("clipping", ItemStatus::Warning, "音が割れています", "ゲインを下げてみて", -0.1f,
                          "Your sound is clipping", "Turn the gain down"),
    };
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(g_folder);
    const std::string language = argc > 2 ? argv[2] : "ja";
    g_languageAtStart = currentLanguage();
    setLanguage(language);

    Instance instance;
    TestWindow w(nullptr, instance.state);
    w.show();
    // Forty blocks, 0.4 s at -20 dB, go in before the first picture so the meters show a level.
    feed(instance.state, -20.0, 40);
    w.tick(0.016);
    save(&w, QStringLiteral("home"));
    w.switchTab(1);
    save(&w, QStringLiteral("results_empty"));

    w.showMainPage(0);
    w.onStartDiagnosis();
    save(&w, QStringLiteral("wizard_mic"));
    w.onMicTypeSelected(1);
    w.tick(0.016);
    save(&w, QStringLiteral("wizard_prompt"));
    walkStep(w, instance.state, QStringLiteral("normal"), -22.0);
    walkStep(w, instance.state, QStringLiteral("loud"), -10.0);
    walkStep(w, instance.state, QStringLiteral("soft"), -36.0);
    walkStep(w, instance.state, QStringLiteral("pop"), -12.0);
    walkStep(w, instance.state, QStringLiteral("silence"), -65.0);
    w.tick(0.016);
    save(&w, QStringLiteral("wizard_analysing"));
    // Waits at most 200 rounds of a 5 ms sleep plus a tick for the evaluation to end, then saves
    // whatever the page shows.
    for (int i = 0; i < 200 && w.isEvaluating(); ++i) {
        QThread::msleep(5);
        w.tick(0.016);
    }
    save(&w, QStringLiteral("results"));
    if (auto* scroll = w.resultsScroll) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        save(&w, QStringLiteral("results_scrolled"));
    }

    // A second run with effects: the comparison.
    w.onStartDiagnosisWithEffect();
    // The mic type is chosen again for the second run, without a picture of the prompt.
    w.onMicTypeSelected(1);
    walkStep(w, instance.state, QStringLiteral("fx_normal"), -18.0);
    walkStep(w, instance.state, QStringLiteral("fx_loud"), -9.0);
    walkStep(w, instance.state, QStringLiteral("fx_soft"), -30.0);
    walkStep(w, instance.state, QStringLiteral("fx_pop"), -12.0);
    walkStep(w, instance.state, QStringLiteral("fx_silence"), -75.0);
    for (int i = 0; i < 200 && w.isEvaluating(); ++i) {
        QThread::msleep(5);
        w.tick(0.016);
    }
    if (auto* scroll = w.resultsScroll) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        save(&w, QStringLiteral("results_compared"));
    }
    w.applyButton->click();
    feed(instance.state, -20.0, 40);
    w.tick(0.016);
    save(&w, QStringLiteral("sound_easy"));
    w.effectPanel->setEasyMode(false);
    save(&w, QStringLiteral("sound_advanced"));
    w.switchTab(3);
    save(&w, QStringLiteral("fx_easy"));
    w.soundFxPanel->setEasyMode(false);
    save(&w, QStringLiteral("fx_advanced"));
    w.switchTab(4);
    // Each of the presets tab's four sub-tab buttons is clicked and shot in turn, as presets_0 to
    // presets_3.
    for (int i = 0; i < 4; ++i) {
        w.subTabButtons[static_cast<size_t>(i)]->click();
        save(&w, QStringLiteral("presets_%1").arg(i));
    }
    w.showMainPage(0);
    w.tick(0.016);
    save(&w, QStringLiteral("home_after"));
    w.switchTab(1);
    // The results page is rebuilt from everyStatus, with a null second argument.
    w.buildResultsPage(everyStatus(), nullptr);
    save(&w, QStringLiteral("results_every_status"));
    w.showMainPage(0);

    // The menu and its language submenu.
    w.showMainMenu(w.menuButton);
    // A 100 ms wait lets the menu open. A QMenu child of the window is saved, and a QMenu found
    // inside it as the language submenu.
    QTest::qWait(100);
    if (auto* menu = w.findChild<QMenu*>()) {
        save(menu, QStringLiteral("menu"));
        if (auto* languages = menu->findChild<QMenu*>())
            save(languages, QStringLiteral("menu_languages"));
        menu->close();
    }

    // The timer is armed before showCreditsDialog is called. If that call runs a modal loop, the
    // timer fires inside it, grabs the active modal dialog and accepts it so the call returns and
    // main ends.
    QTimer::singleShot(100, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->grab().save(g_folder + QStringLiteral("/%1_credits.png").arg(g_index++, 2, 10, QLatin1Char('0')));
            dialog->accept();
        }
    });
    w.showCreditsDialog();
    return 0;
}
