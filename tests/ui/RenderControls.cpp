// Paints every control in a few states into PNG files, for a look by eye:
//   QT_QPA_PLATFORM=offscreen ui_render <folder>
#include "ui/Language.h"
#include "ui/widgets/BypassButton.h"
#include "ui/widgets/CollapsibleSection.h"
#include "ui/widgets/CompressorDisplay.h"
#include "ui/widgets/EqCurveDisplay.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/LevelMeterPanel.h"
#include "ui/widgets/MeterFaderWidget.h"
#include "ui/widgets/SpectrumMeter.h"
#include "ui/widgets/SpeechBubble.h"
#include "ui/widgets/ToggleSwitch.h"
#include "ui/widgets/TrashButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>
#include <cmath>
#include <cstdio>

using namespace Kelvora;

namespace {

QString g_folder;

// Writes the widget's current look to <folder>/<name>.png. Nothing in this file is ever shown, so
// the widget is polished and its layout activated first; that gives the style sheet and the child
// geometry a chance to apply before grab renders the widget offscreen.
void save(QWidget* w, const QString& name)
{
    w->ensurePolished();
    if (QLayout* layout = w->layout())
        layout->activate();
    w->grab().save(g_folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A light page behind the translucent controls, like the window's background.
QWidget* page(QWidget* content, const char* colour = "#dff5f0")
{
    auto* host = new QWidget;
    host->setStyleSheet(QStringLiteral("background: %1;").arg(QLatin1String(colour)));
    // The layout makes the content a child of the host, so a saved host shows the control with a
    // 12-pixel border of page colour on each side.
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(content);
    return host;
}

// Builds a made-up voice spectrum in dB: a downward parabola that peaks near band 22 (t ≈ 0.35),
// with a ripple of ±6. Band 22 gives t ≈ 0.349 and about -25 dB. Band 63 gives t = 1, which puts
// it 40·0.4225·3 ≈ 50.7 below -30, plus a ripple of about 0.9, so about -80 dB.
std::array<float, kSpectrumBands> voiceSpectrum()
{
    std::array<float, kSpectrumBands> s{};
    for (int i = 0; i < kSpectrumBands; ++i) {
        const double t = i / 63.0;
        s[static_cast<size_t>(i)] = static_cast<float>(-30 - 40 * std::pow(t - 0.35, 2) * 3
                                                       + 6 * std::sin(i * 0.9));
    }
    // Overwrites the curve computed above for bands 0 to 6.
    for (int i = 0; i < 7; ++i)
        s[static_cast<size_t>(i)] = -96.0f; // empty bands at 48 kHz
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform only when the variable is unset or empty, so a platform
    // chosen by the caller is kept. It has to be set before QApplication reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Output goes to the first argument, or else to a folder named render under the working
    // directory. mkpath also creates any missing parent folders.
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("render");
    QDir().mkpath(g_folder);
    // Every picture is in Japanese except the _en copies of the level panel, which switch to
    // English and back.
    setLanguage("ja");

    {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        // One row of the knob table: the range, the start value, the decimals shown, the unit
        // suffix and the log-scale flag.
        struct K {
            const char* label;
            double min, max, value;
            int decimals;
            const char* suffix;
            bool log;
        };
        // The two log-scale knobs sit at the bottom of their range (Low Cut at 20) and at 1000
        // inside 20..20000. They stand next to linear knobs with one or two decimals, and Mix has
        // an empty suffix.
        const K knobs[] = {{"Low Cut", 20, 500, 20, 0, "Hz", true},
                           {"Threshold", -60, 0, -20, 1, "dB", false},
                           {"Ratio", 1, 20, 4, 1, ":1", false},
                           {"Hz", 20, 20000, 1000, 0, "Hz", true},
                           {"Mix", 0, 1, 1, 2, "", false}};
        for (const K& k : knobs) {
            auto* knob = new Knob;
            knob->setRange(k.min, k.max);
            knob->setValue(k.value);
            knob->setDecimals(k.decimals);
            knob->setLabel(QString::fromLatin1(k.label));
            knob->setSuffix(QString::fromUtf8(k.suffix));
            knob->setLogScale(k.log);
            layout->addWidget(knob);
        }
        QWidget* host = page(row);
        host->resize(420, 110);
        save(host, QStringLiteral("knobs"));
    }

    {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        // Each pair is a strip's range, minimum then maximum, passed to its constructor. The
        // levels and gains below line up with the strips by index.
        const std::array<std::pair<float, float>, 4> strips = {
            {{-12, 24}, {-12, 12}, {-60, 0}, {-12, 12}}};
        const float levels[] = {-18, -3, -70, -40};
        const float gains[] = {3.5f, -6, 0, 12};
        for (size_t i = 0; i < strips.size(); ++i) {
            auto* strip = new MeterFaderWidget(strips[i].first, strips[i].second);
            // Every strip first gets a level of -6 and then its own, so each one has seen two
            // readings. The second reading is quieter for three strips (-18, -70, -40) and louder
            // for the one at -3.
            strip->setLevel(-6);
            strip->setLevel(levels[i]);
            strip->setGain(gains[i]);
            layout->addWidget(strip);
        }
        QWidget* host = page(column);
        host->resize(320, 200);
        save(host, QStringLiteral("meter_strips"));
    }

    // Each state of the panel is saved twice, in Japanese and in English. retranslateUi is needed
    // because the panel's texts were set in Japanese when it was built. Japanese is then restored
    // so the next pass and the later controls start from it.
    for (bool bypassed : {false, true}) {
        auto* panel = new LevelMeterPanel;
        panel->setInputGain(3);
        panel->setOutputGain(-1.5f);
        panel->setInputLevel(-20);
        panel->setOutputLevel(-9);
        panel->setBypassed(bypassed);
        QWidget* host = page(panel);
        host->resize(620, 120);
        save(host, bypassed ? QStringLiteral("level_panel_bypassed")
                            : QStringLiteral("level_panel"));
        setLanguage("en");
        panel->retranslateUi();
        save(host, bypassed ? QStringLiteral("level_panel_bypassed_en")
                            : QStringLiteral("level_panel_en"));
        setLanguage("ja");
    }

    {
        auto* meter = new SpectrumMeter;
        meter->setFixedHeight(64);
        const auto s = voiceSpectrum();
        // Ten identical frames are followed by three frames 12 dB lower, so the picture is taken
        // just after a drop in level rather than on a steady one.
        for (int i = 0; i < 10; ++i)
            meter->setSpectrum(s.data());
        auto quieter = s;
        for (float& v : quieter)
            v -= 12;
        for (int i = 0; i < 3; ++i)
            meter->setSpectrum(quieter.data());
        QWidget* host = page(meter);
        host->resize(420, 90);
        save(host, QStringLiteral("spectrum_meter"));
    }

    {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        // Both switch positions are shown. They get no callback because nothing here reacts to
        // them.
        layout->addWidget(new ToggleSwitch(false, nullptr));
        layout->addWidget(new ToggleSwitch(true, nullptr));
        auto* idle = new TrashButton;
        auto* hover = new TrashButton;
        // Offscreen there is no pointer, so hover is set through WA_UnderMouse. The third button
        // is also held down to show the pressed look.
        hover->setAttribute(Qt::WA_UnderMouse, true);
        auto* pressed = new TrashButton;
        pressed->setAttribute(Qt::WA_UnderMouse, true);
        pressed->setDown(true);
        layout->addWidget(idle);
        layout->addWidget(hover);
        layout->addWidget(pressed);
        auto* bypass = new BypassButton;
        layout->addWidget(bypass);
        QWidget* host = page(row);
        host->resize(420, 70);
        save(host, QStringLiteral("small_controls"));
    }

    {
        // The trash can's proportions, enlarged.
        auto* big = new TrashButton;
        // At 112 pixels square, four times the 28 pixels a trash button keeps in the tests, and
        // with the hover look on.
        big->setFixedSize(112, 112);
        big->setAttribute(Qt::WA_UnderMouse, true);
        QWidget* host = page(big);
        host->resize(140, 140);
        save(host, QStringLiteral("trash_large"));
    }

    {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        auto* open = new CollapsibleSection(QStringLiteral("ダイナミクス"));
        auto* check = new QCheckBox;
        // The check box joins the header's own layout, so the picture shows how it sits beside the
        // title.
        open->header->layout()->addWidget(check);
        auto* bodyLayout = new QHBoxLayout(open->body);
        auto* knob = new Knob;
        knob->setLabel(QStringLiteral("Ratio"));
        bodyLayout->addWidget(knob);
        bodyLayout->addStretch();
        // The markup in this title is shown as typed, and the picture makes that visible.
        auto* closed = new CollapsibleSection(QStringLiteral("<b>EQ</b> (plain text)"));
        // The collapsed section still gets an empty body layout before toggle() folds it, leaving
        // only its header.
        new QHBoxLayout(closed->body);
        closed->toggle();
        layout->addWidget(open);
        layout->addWidget(closed);
        layout->addStretch();
        QWidget* host = page(column);
        host->resize(420, 220);
        save(host, QStringLiteral("collapsible_sections"));
    }

    {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        const char* texts[] = {"こんにちは！マイクの診断を始めましょう 🎤",
                               "Left tail: a longer English sentence that wraps onto two lines.",
                               "中央のしっぽ", "しっぽなし <b>plain</b>"};
        // side runs from 0 to 3 and picks both the bubble's tail style and its text. Every bubble
        // gets the same 15.
        for (int side = 0; side < 4; ++side) {
            auto* bubble = new SpeechBubble(nullptr, side, 15);
            bubble->label->setText(QString::fromUtf8(texts[side]));
            layout->addWidget(bubble);
        }
        // A darker page than the default, behind the bubbles.
        QWidget* host = page(column, "#7fc8d8");
        host->resize(420, 520);
        save(host, QStringLiteral("speech_bubbles"));
    }

    for (double rate : {48000.0, 96000.0}) {
        auto* eq = new EqCurveDisplay;
        eq->setSampleRate(rate);
        eq->eq.lowCutEnabled = true;
        eq->eq.lowCutHz = 90;
        eq->eq.highShelfEnabled = true;
        eq->eq.highShelfGainDb = 3;
        eq->eq.highCutEnabled = true;
        eq->eq.highCutHz = 14000;
        eq->eq.notchBands[0] = NotchBand{true, 200, -6, 2};
        eq->eq.notchBands[1] = NotchBand{true, 1000, 4, 1.5f};
        eq->eq.notchBands[2] = NotchBand{true, 3500, 8, 4};
        eq->eq.notchBands[4] = NotchBand{true, 8000, -12, 6};
        // The drag fields are set directly so that band 1 is drawn as the band being dragged.
        // notchBands[3] stays at its default.
        eq->dragKind = EqCurveDisplay::DragBand;
        eq->dragBand = 1;
        const auto s = voiceSpectrum();
        for (int i = 0; i < 12; ++i)
            eq->setSpectrum(s.data());
        QWidget* host = page(eq);
        host->resize(640, 200);
        save(host, rate == 48000.0 ? QStringLiteral("eq_curve_48k") : QStringLiteral("eq_curve_96k"));
    }
    {
        // The display with untouched defaults, for comparison with the set-up curves.
        auto* eq = new EqCurveDisplay;
        QWidget* host = page(eq);
        host->resize(640, 200);
        save(host, QStringLiteral("eq_curve_flat"));
    }

    for (float knee : {0.0f, 12.0f}) {
        auto* comp = new CompressorDisplay;
        comp->thresholdDb = -24;
        comp->ratio = 4;
        comp->kneeDb = knee;
        comp->makeupDb = 4;
        comp->ceilingDb = -2;
        for (int i = 0; i < 300; ++i) {
            const float t = i / 300.0f;
            // Ends on a loud stretch so both reductions and their readouts show.
            const float level = -40 + 36 * std::sin(t * 11.0f) * std::sin(t * 3.0f + 1.712f);
            // A worked value: at i = 299, t ≈ 0.9967 and both sines are about -1, so level ≈ -40 +
            // 36 ≈ -4. The second value pushed is then (-4 + 24)·0.75 = 15 and the third is (-4 +
            // 12)·0.5 = 4.
            const float over = std::max(0.0f, level + 24);
            comp->pushLiveValues(level, over * 0.75f, std::max(0.0f, level + 12) * 0.5f);
        }
        QWidget* host = page(comp);
        host->resize(560, 140);
        save(host, knee > 0 ? QStringLiteral("compressor_soft") : QStringLiteral("compressor_hard"));
    }
    {
        // No live values are pushed, so this shows the display as it is constructed.
        auto* comp = new CompressorDisplay;
        QWidget* host = page(comp);
        host->resize(560, 140);
        save(host, QStringLiteral("compressor_initial"));
    }

    // qPrintable turns the folder name into bytes for printf.
    std::printf("rendered into %s\n", qPrintable(g_folder));
    return 0;
}
