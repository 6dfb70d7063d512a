// Paints the sound-quality editor as the window's sound tab holds it (a 500-pixel scroll area
// over a pastel page), in the easy and the advanced view and in three languages:
//   QT_QPA_PLATFORM=offscreen render_effectpanel <folder>
#include "ui/Language.h"
#include "ui/panels/EffectPanel.h"
#include "ui/widgets/CollapsibleSection.h"
#include "ui/widgets/CompressorDisplay.h"
#include "ui/widgets/EqCurveDisplay.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Kelvora;

namespace {

// Builds the preset every picture starts from: ambient noise, gate, equaliser, compressor and
// limiter on, a noise profile of -72 in every entry, cuts at 100 Hz and 14 kHz, and notch bands 0
// and 2 set while band 1 keeps its default.
EffectPreset samplePreset()
{
    EffectPreset p;
    p.ambientNoise.enabled = true;
    p.ambientNoise.noiseProfile.fill(-72.0f);
    p.gate.enabled = true;
    p.eq.enabled = true;
    p.eq.lowCutEnabled = true;
    p.eq.lowCutHz = 100.0f;
    p.eq.highCutEnabled = true;
    p.eq.highCutHz = 14000.0f;
    p.eq.notchBands[0] = {true, 180.0f, 3.0f, 1.0f};
    p.eq.notchBands[2] = {true, 3000.0f, -4.0f, 2.0f};
    p.comp = {true, -24.0f, 3.0f, 6.0f, 10.0f, 150.0f, 3.0f};
    p.limiter = {true, -2.0f, 50.0f};
    return p;
}

void feedDisplays(EffectPanel& panel)
{
    // The bands trace a hump. i / 63.0 puts band 63 at 1, and the square term is zero near band 22
    // (22 / 63 ≈ 0.35), where the value is about -28. It falls to about -43 at band 0 and -79 at
    // band 63, with up to 5 either way from the sine.
    std::array<float, kSpectrumBands> s{};
    for (int i = 0; i < kSpectrumBands; ++i)
        s[static_cast<size_t>(i)] =
            static_cast<float>(-28 - 120 * std::pow(i / 63.0 - 0.35, 2) + 5 * std::sin(i * 0.8));
    for (int k = 0; k < 12; ++k)
        panel.eqDisplay->setSpectrum(s.data());
    // One value set per history slot. The level swings between about -68 and -12 (-40 ± 22 ± 6).
    // The second value is 0.6 of the part above -24, so a level of -12 gives 12 × 0.6 = 7.2 and
    // anything at or below -24 gives 0.
    for (int t = 0; t < CompressorDisplay::kHistoryLength; ++t) {
        const float level =
            static_cast<float>(-40 + 22 * std::sin(t * 0.05) + 6 * std::sin(t * 0.31));
        const float over = std::max(0.0f, level + 24.0f);
        panel.compDisplay->pushLiveValues(level, over * 0.6f, std::max(0.0f, level + 8.0f) * 0.4f);
    }
}

// noNeural: as on a system without the neural filter's library and model, with the
// filter switched on as "Zero Tolerance" does.
void render(const QString& folder, const char* language, bool easy, bool collapseNoise, bool noNeural = false)
{
    setLanguage(language);
    QScrollArea host;
    host.setFrameShape(QFrame::NoFrame);
    host.setWidgetResizable(true);
    host.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    host.setStyleSheet(QStringLiteral(
        "QScrollArea { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #FFF4FA, "
        "stop:1 #E8F8F4); } QScrollArea > QWidget > QWidget { background: transparent; }"));

    // The panel has no parent until setWidget hands it to the scroll area, which then owns it and
    // deletes it when host leaves scope at the end of this call.
    auto* panel = new EffectPanel;
    panel->retranslateUi();
    panel->setEasyMode(easy);
    if (noNeural)
        panel->setNeuralFilterStatus(false, false, false);
    EffectPreset preset = samplePreset();
    preset.aiNoise.enabled = noNeural;
    panel->setPreset(preset);
    panel->setNoiseProfileStatus(true);
    // Picks the third EQ preset button and the second noise-mode button, each within its own
    // group.
    panel->togglePresetButton(panel->eqPresetButtons, panel->eqPresetButtons[2]);
    panel->togglePresetButton(panel->noiseModeButtons, panel->noiseModeButtons[1]);
    if (collapseNoise)
        panel->noiseSection->toggle();
    feedDisplays(*panel);
    host.setWidget(panel);

    // The first show at 400 pixels lets the layout run once, so the size hint is read after that.
    // The host is then grown to it, so the picture holds the whole panel without scrolling.
    host.resize(500, 400);
    host.show();
    QApplication::processEvents();
    host.resize(500, panel->sizeHint().height());
    QApplication::processEvents();

    // Folder render, language ja and the advanced view with the noise section collapsed give
    // render/effectpanel_ja_advanced_noise_collapsed.png; the optional parts are empty when off.
    const QString name = QStringLiteral("%1/effectpanel_%2_%3%4%5.png")
                             .arg(folder, QLatin1String(language),
                                  easy ? QStringLiteral("easy") : QStringLiteral("advanced"),
                                  collapseNoise ? QStringLiteral("_noise_collapsed") : QString(),
                                  noNeural ? QStringLiteral("_no_neural") : QString());
    host.grab().save(name);
}

} // namespace

int main(int argc, char** argv)
{
    // The platform must be chosen before QApplication is built; a value already in the environment
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("render");
    QDir().mkpath(folder);

    // Eleven pictures: both views in three languages, the collapsed Japanese advanced view, and
    // both views in Japanese and English without the neural filter.
    for (const char* language : {"ja", "en", "de"})
        for (bool easy : {true, false})
            render(folder, language, easy, false);
    render(folder, "ja", false, true);
    for (const char* language : {"ja", "en"})
        for (bool easy : {true, false})
            render(folder, language, easy, false, true);
    return 0;
}
