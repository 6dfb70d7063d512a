// Paints the sound-effects editor into PNG files, for a look by eye, in Japanese and English:
// the easy view with a few presets chosen and the advanced view with layer B and the
// formant equaliser open, each also in the middle of a drag (the grip still held).
//   QT_QPA_PLATFORM=offscreen render_soundfxpanel <folder>
#include "ui/Language.h"
#include "ui/panels/SoundFxPanel.h"
#include "ui/widgets/Knob.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Kelvora;

namespace {

QString g_folder;
// The window's width, less the FX tab's margins and scroll bar.
constexpr int kPageWidth = 470;

void save(QWidget* w, const QString& name)
{
    QApplication::processEvents();
    w->grab().save(g_folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void sendMouse(QWidget* w, QEvent::Type type, QPoint pos)
{
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), changed, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

struct Page {
    QWidget host;
    SoundFxPanel* panel;

    Page()
    {
        // The FX tab's light page behind the translucent panel.
        host.setStyleSheet(QStringLiteral("background: #e6f6f3;"));
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        panel = new SoundFxPanel(&host);
        panel->retranslateUi();
        layout->addWidget(panel);
        host.resize(kPageWidth, 400);
        host.show();
    }

    // A layout request climbs one parent per pass of the event loop: let a shown or
    // hidden area reach the page before its height is taken.
    void fit()
    {
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        host.resize(kPageWidth, host.sizeHint().height());
        QApplication::processEvents();
    }
};

// Presses a section's grip and carries it to the row shown at `position`, without letting go.
void dragMidway(SoundFxPanel* panel, int effect, int position)
{
    QLabel* grip = panel->rows[static_cast<size_t>(effect)].grip;
    sendMouse(grip, QEvent::MouseButtonPress, QPoint(7, 10));
    const QRect target = panel->rows[static_cast<size_t>(panel->order[static_cast<size_t>(position)])].row->geometry();
    // Just past the middle of that row, on the side the section comes from.
    const int own = static_cast<int>(std::find(panel->order.begin(), panel->order.end(), effect) - panel->order.begin());
    const int beyond = position < own ? -3 : 3;
    sendMouse(grip, QEvent::MouseMove, grip->mapFrom(panel, QPoint(20, target.center().y() + beyond)));
}

void easyView(Page& page)
{
    page.panel->setEasyMode(true);
    page.panel->presetButtons[0][1]->click();
    page.panel->presetButtons[2][1]->click();
    page.panel->presetButtons[4][2]->click();
    page.fit();
}

void advancedView(Page& page)
{
    page.panel->setEasyMode(false);
    page.panel->presetButtons[0][2]->click();
    page.panel->presetButtons[1][2]->click();
    page.panel->layerBCheck->setChecked(true);
    page.panel->formantEqCheck->setChecked(true);
    page.panel->formantGainKnobs[1]->setValue(9.0);
    page.panel->formantGainKnobs[3]->setValue(-6.0);
    page.panel->delayOn->setChecked(true);
    page.fit();
}

void renderLanguage(const std::string& lang)
{
    setLanguage(lang);
    const QString suffix = QStringLiteral("_") + QString::fromStdString(lang);
    {
        Page page;
        easyView(page);
        save(&page.host, QStringLiteral("soundfx_easy") + suffix);
    }
    {
        // Reverb carried to the top: the other four have moved down one place each.
        Page page;
        easyView(page);
        dragMidway(page.panel, 4, 0);
        save(&page.host, QStringLiteral("soundfx_easy_dragging") + suffix);
    }
    {
        Page page;
        advancedView(page);
        save(&page.host, QStringLiteral("soundfx_advanced") + suffix);
    }
    {
        // Delay carried up over radio.
        Page page;
        advancedView(page);
        dragMidway(page.panel, 3, 2);
        save(&page.host, QStringLiteral("soundfx_advanced_dragging") + suffix);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("render");
    QDir().mkpath(g_folder);
    registerMetaTypes();
    renderLanguage("ja");
    renderLanguage("en");
    return 0;
}
