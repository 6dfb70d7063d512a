// Paints the home page and the wizard page, as the window shows them, into PNG files for a
// look by eye. The wizard page is drawn at every step of a real diagnosis run.
//   QT_QPA_PLATFORM=offscreen render_pages <folder>
// Character images come from KELVORA_IMAGES_DIR; without them the pages show their emoji.
#include "diagnosis/DiagnosisCapture.h"
#include "diagnosis/WizardFlow.h"
#include "ui/CountdownWidget.h"
#include "ui/HomePanel.h"
#include "ui/Language.h"
#include "ui/WizardPanel.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

using namespace Kelvora;

namespace {

// The area a page gets in the window: the window's width, its height without the header
// and the tab bar.
constexpr int kPageWidth = 500;
constexpr int kPageHeight = 648;

QString g_folder;

// The window's pastel background without its stars and clouds.
class Backdrop : public QWidget {
public:
    // Adding the page to the layout makes the backdrop its parent, so the page is deleted with the
    // backdrop; zero margins let it cover the whole 500 × 648 area.
    explicit Backdrop(QWidget* page)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        resize(kPageWidth, kPageHeight);
    }

protected:
    // A diagonal lavender-mint-lavender wash with a translucent mint glow on top. At 500 × 648 the
    // glow is centred near (290, 246), has radius 390 and fades from alpha 100 to 0.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient base(0, 0, width(), height());
        base.setColorAt(0.0, QColor(230, 222, 248));
        base.setColorAt(0.45, QColor(214, 246, 234));
        base.setColorAt(1.0, QColor(230, 222, 248));
        p.fillRect(rect(), base);
        QRadialGradient glow(0.58 * width(), 0.38 * height(), 0.78 * width());
        glow.setColorAt(0.0, QColor(200, 248, 232, 100));
        glow.setColorAt(1.0, QColor(200, 248, 232, 0));
        p.fillRect(rect(), glow);
    }
};

void save(QWidget* w, const QString& name)
{
    // No event loop runs here, so polishing and activating the layout by hand give the widgets
    // their final geometry before grab.
    w->ensurePolished();
    if (QLayout* layout = w->layout())
        layout->activate();
    const QString path = g_folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!w->grab().save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

// A synthetic measurement whose peak is 6 dB over the block level. Its spectrum peaks at about
// levelDb - 10 near band 22, so levelDb -20 gives about -30 there. Bands 0 to 6 are then forced
// down to -96.
AudioMetrics voice(float levelDb, float lufs)
{
    AudioMetrics m;
    m.blockRmsDb = levelDb;
    m.peakDb = levelDb + 6.0f;
    m.shortTermLufs = lufs;
    for (int i = 0; i < kSpectrumBands; ++i) {
        const double t = i / 63.0;
        m.spectrumDb[static_cast<size_t>(i)] =
            static_cast<float>(levelDb - 10 - 120 * std::pow(t - 0.35, 2) + 5 * std::sin(i * 0.9));
    }
    for (int i = 0; i < 7; ++i)
        m.spectrumDb[static_cast<size_t>(i)] = -96.0f;
    return m;
}

DiagnosisResult warningResult()
{
    DiagnosisResult r;
    r.valid = true;
    r.overall = ItemStatus::Warning;
    r.micType = MicType::Dynamic;
    r.summary = "いくつか改善が必要な点があります";
    r.summaryEn = "Some issues need attention";
    return r;
}

void renderHome()
{
    HomePanel* home = nullptr;
    // home is assigned inside the constructor call so the lambda below can reach it; the backdrop
    // owns it from here.
    Backdrop backdrop(home = new HomePanel);
    const auto feed = [&](const AudioMetrics& m, const DiagnosisResult* r, bool effect, bool rec) {
        // The spectrum smooths over ticks; a second of ticks shows its settled look.
        for (int i = 0; i < 60; ++i)
            home->updateMetrics(m, r, effect, rec);
    };
    const DiagnosisResult warning = warningResult();

    // Five pictures, each after setting the language and retranslating: no result at -60, a
    // warning at two louder levels, then the last flag of updateMetrics turned on with and without
    // a result.
    setLanguage("ja");
    home->retranslateUi();
    feed(voice(-60.0f, -70.0f), nullptr, true, false);
    save(&backdrop, QStringLiteral("home_1_no_result_ja"));

    feed(voice(-20.0f, -18.4f), &warning, true, false);
    save(&backdrop, QStringLiteral("home_2_warning_ja"));

    setLanguage("en");
    home->retranslateUi();
    feed(voice(-14.0f, -14.2f), &warning, true, false);
    save(&backdrop, QStringLiteral("home_3_warning_en"));

    setLanguage("ja");
    home->retranslateUi();
    feed(voice(-30.0f, -27.5f), &warning, true, true);
    save(&backdrop, QStringLiteral("home_4_recording_mode_ja"));

    setLanguage("en");
    home->retranslateUi();
    feed(voice(-60.0f, -70.0f), nullptr, true, true);
    save(&backdrop, QStringLiteral("home_5_recording_mode_no_result_en"));
    setLanguage("ja");
}

// Members are built in declaration order: capture exists before flow takes its address, and panel
// before backdrop adopts it. In reverse, the backdrop goes first and deletes the panel.
struct WizardRun {
    DiagnosisCapture capture;
    WizardFlow flow{&capture};
    WizardPanel* panel = new WizardPanel;
    Backdrop backdrop{panel};
    int shot = 0;

    // Advances the flow by dt with a synthetic voice at levelDb (loudness fixed at -20) and copies
    // its view state into the panel, so every shot shows the flow as it stands.
    void tick(double dt, float levelDb = -22.0f)
    {
        flow.tick(dt, voice(levelDb, -20.0f));
        panel->setState(flow.viewState());
    }

    // The bounce, when one runs, is shown at its end so the digit has its resting size;
    // `midBounce` keeps the largest frame instead.
    void shoot(const char* name, bool midBounce = false)
    {
        QPropertyAnimation* bounce = panel->countdown->bounceAnimation;
        if (bounce->state() == QAbstractAnimation::Running)
            bounce->setCurrentTime(midBounce ? 0 : bounce->duration());
        // The counter is pre-incremented, so a run's first shot is numbered 01, e.g.
        // wizard_01_ja_select_mic.
        save(&backdrop, QStringLiteral("wizard_%1_%2").arg(++shot, 2, 10, QLatin1Char('0'))
                            .arg(QLatin1String(name)));
    }

    void recordStep(double seconds, float levelDb)
    {
        // Four 0.8 s ticks (3.2 s) at the default level come first. Then 0.25 s ticks run while t
        // < seconds + 0.1: for 3 s that is t = 0 … 3.0, thirteen ticks, and for 2 s nine. The 0.1
        // keeps the tick at exactly seconds.
        flow.start();
        for (int i = 0; i < 4; ++i)
            tick(0.8);
        for (double t = 0; t < seconds + 0.1; t += 0.25)
            tick(0.25, levelDb);
    }
};

void renderWizard(const char* language)
{
    setLanguage(language);
    const QString lang = QString::fromLatin1(language);
    WizardRun run;
    run.panel->retranslateUi();
    // Returns a std::string whose temporary lives until the end of the statement calling shoot, so
    // the c_str pointer stays valid while save builds the file name.
    const auto name = [&](const char* what) {
        return QStringLiteral("%1_%2").arg(lang, QLatin1String(what)).toStdString();
    };

    run.flow.reset();
    run.tick(0.016);
    run.shoot(name("select_mic").c_str());

    run.flow.selectMicType(static_cast<int>(MicType::Dynamic));
    run.tick(0.016);
    run.shoot(name("step1_prompt").c_str());

    run.flow.start();
    run.tick(0.016);
    // Elapsed clock after start: 0.016 s, then 1.216 and 2.516 s at the next shots and 3.116 after
    // the 0.6 s tick. Six and eight 0.25 s ticks at -18 add 1.5 and 2 s more.
    run.shoot(name("countdown_3_bouncing").c_str(), true);
    run.tick(1.2);
    run.shoot(name("countdown_2").c_str());
    run.tick(1.3);
    run.shoot(name("countdown_1").c_str());
    run.tick(0.6);
    for (int i = 0; i < 6; ++i)
        run.tick(0.25, -18.0f);
    run.shoot(name("step1_measuring").c_str());
    for (int i = 0; i < 8; ++i)
        run.tick(0.25, -18.0f);
    run.shoot(name("step1_done").c_str());

    const struct {
        const char* prompt;
        double seconds;
        float levelDb;
    } steps[] = {{"step2_prompt", 3.0, -10.0f}, {"step3_prompt", 3.0, -34.0f},
                 {"step4_prompt", 2.0, -16.0f}, {"step5_prompt", 3.0, -70.0f}};
    for (const auto& step : steps) {
        run.flow.next();
        run.tick(0.016);
        run.shoot(name(step.prompt).c_str());
        run.recordStep(step.seconds, step.levelDb);
    }

    run.flow.next();
    run.tick(0.016);
    run.shoot(name("analysing").c_str());

    run.flow.onResult(warningResult());
    run.tick(0.016);
    run.shoot(name("result").c_str());
    run.flow.askSave();
    run.tick(0.016);
    run.shoot(name("save_prompt").c_str());
    run.flow.save("My preset");
    run.tick(0.016);
    run.shoot(name("finished").c_str());

    // The noise-learning pass reuses start: 3.2 s of 0.8 s ticks, then 1.25 s at -62 before the
    // shot.
    run.flow.startNoiseLearn();
    run.tick(0.016);
    run.shoot(name("noise_learn_prompt").c_str());
    run.flow.start();
    for (int i = 0; i < 4; ++i)
        run.tick(0.8);
    for (int i = 0; i < 5; ++i)
        run.tick(0.25, -62.0f);
    run.shoot(name("noise_learn_measuring").c_str());
    setLanguage("ja");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("render");
    QDir().mkpath(g_folder);

    renderHome();
    renderWizard("ja");
    renderWizard("en");
    return 0;
}
