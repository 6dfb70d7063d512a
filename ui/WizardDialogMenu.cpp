// The "≡" menu: the language, the Easy/Advanced view, the feedback form, the version and
// the credits.

#include "ui/WizardDialog.h"

#include "ui/Language.h"
#include "ui/panels/EffectPanel.h"
#include "ui/panels/SoundFxPanel.h"
#include "ui/widgets/ToggleSwitch.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidgetAction>

// The feedback form's address is a build setting; while it is empty the entry is disabled.
#ifndef KELVORA_FEEDBACK_URL
#define KELVORA_FEEDBACK_URL ""
#endif

namespace Kelvora {

namespace {

const char* const kMenuStyle =
    "QMenu {  background: white;  border: 1px solid rgba(78,205,196,120);  padding: 6px 0px 6px 0px; }QMenu::item {  "
    "padding: 8px 20px; font-size: 11pt; color: #2D1B69;  min-height: 28px; }QMenu::item:selected {  background: "
    "rgba(78,205,196,40); }QMenu::separator {  height: 1px; background: rgba(78,205,196,80);  margin: 4px 12px; }"
    // A disabled entry (the feedback form while no address is set) must not look clickable.
    "QMenu::item:disabled { color: #9B9BB8; }";
// The items' font size in the style above.
constexpr int kMenuItemPointSize = 11;
const char* const kModeLabelStyle = "QLabel { color: #2D1B69; font-size: 11pt; background: transparent; }";
const char* const kRoleStyle = "<span style='color:#AAAAAA; font-size:9pt;'>%1</span>";
const char* const kNamesStyle = "<span style='color:#FFFFFF; font-size:12pt; font-weight:bold;'>%1</span>";
// The names are white: the dialog needs a dark ground of its own, or they vanish on the
// light default one.
const char* const kCreditsDialogStyle =
    "QDialog { background: #2D1B69; }QPushButton { background: rgba(255,255,255,30); color: white; border: 1px "
    "solid rgba(255,255,255,120); border-radius: 8px; padding: 5px 18px; }QPushButton:hover { background: "
    "rgba(255,255,255,60); }";

struct Language {
    const char* code;
    const char* name;
};

constexpr Language kLanguages[] = {
    {"en", "English"}, {"ja", "日本語"},    {"es", "Español"}, {"ru", "Русский"}, {"pt", "Português"},
    {"de", "Deutsch"}, {"fr", "Français"}, {"zh", "中文"},    {"ko", "한국어"},  {"tr", "Türkçe"},
};

// Roles are credited to the project as a whole: no names are invented.
constexpr const char* kCreditNames = "Zumari contributors";

// The blanks before a name are shaped in the font of the name's script, and a font
// chosen for Hangul may have narrower blanks than the Latin one: hair spaces make up the
// difference, so every name starts in the column where the Latin names start.
QString indentedName(const QString& indent, const QString& name, const QFontMetricsF& metrics)
{
    const QString latin = QStringLiteral("English");
    const qreal column = metrics.horizontalAdvance(indent + latin) - metrics.horizontalAdvance(latin);
    const qreal nameWidth = metrics.horizontalAdvance(name);
    QString text = indent + name;
    for (int i = 0; i < 16 && metrics.horizontalAdvance(text) - nameWidth < column - 0.5; ++i)
        text.insert(indent.size(), QChar(0x200A));
    return text;
}

} // namespace

void WizardDialog::showMainMenu(QWidget* anchor)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QString::fromLatin1(kMenuStyle));

    QMenu* languages = menu->addMenu(QStringLiteral("🌐 Language"));
    languages->setStyleSheet(QString::fromLatin1(kMenuStyle));
    QFont itemFont = languages->font();
    itemFont.setPointSize(kMenuItemPointSize);
    const QFontMetricsF itemMetrics(itemFont);
    for (const Language& language : kLanguages) {
        const bool current = currentLanguage() == language.code;
        const QString name = QString::fromUtf8(language.name);
        QAction* action = languages->addAction(current ? QStringLiteral("✓  ") + name
                                                       : indentedName(QStringLiteral("    "), name, itemMetrics));
        if (current) {
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
        }
        const std::string code = language.code;
        connect(action, &QAction::triggered, this, [this, code] {
            setLanguage(code);
            // The window's texts change once the menu has closed.
            QTimer::singleShot(0, this, [this] { retranslateUi(); });
        });
    }
    menu->addSeparator();

    auto* row = new QWidget(menu);
    row->setMinimumWidth(220);
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(20, 8, 20, 8);
    rowLayout->setSpacing(12);
    auto* modeLabel = new QLabel(easyMode ? tr("🌟 Easy Mode") : tr("⚙ Advanced Mode"), row);
    modeLabel->setStyleSheet(QString::fromLatin1(kModeLabelStyle));
    rowLayout->addWidget(modeLabel, 1);
    auto* toggle = new ToggleSwitch(easyMode, [this, modeLabel](bool on) {
        easyMode = on;
        modeLabel->setText(on ? tr("🌟 Easy Mode") : tr("⚙ Advanced Mode"));
        soundFxPanel->setEasyMode(on);
        effectPanel->setEasyMode(on);
    }, row);
    toggle->setFixedSize(52, 28);
    toggle->setCursor(Qt::PointingHandCursor);
    rowLayout->addWidget(toggle);
    auto* rowAction = new QWidgetAction(menu);
    rowAction->setDefaultWidget(row);
    menu->addAction(rowAction);
    menu->addSeparator();

    QAction* feedback = menu->addAction(QStringLiteral("📬 ") + tr("Send Feedback"));
    const QString feedbackUrl = QStringLiteral(KELVORA_FEEDBACK_URL);
    feedback->setEnabled(!feedbackUrl.isEmpty());
    connect(feedback, &QAction::triggered, this, [feedbackUrl] { QDesktopServices::openUrl(QUrl(feedbackUrl)); });

    QAction* version = menu->addAction(QStringLiteral("Zumari  v1.0"));
    version->setEnabled(false);
    QAction* credits = menu->addAction(tr("Credits"));
    connect(credits, &QAction::triggered, this, [this] { showCreditsDialog(); });

    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void WizardDialog::showCreditsDialog()
{
    auto* dialog = new QDialog(this);
    dialog->setWindowTitle(QStringLiteral("Zumari ") + tr("Credits"));
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->setMinimumWidth(300);
    dialog->setStyleSheet(QString::fromLatin1(kCreditsDialogStyle));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(12);
    const QString roles[] = {tr("Planning & Development"), tr("Illustration"), tr("Special Thanks")};
    for (const QString& role : roles) {
        auto* roleLabel = new QLabel(QString::fromLatin1(kRoleStyle).arg(role.toHtmlEscaped()), dialog);
        roleLabel->setTextFormat(Qt::RichText);
        auto* namesLabel =
            new QLabel(QString::fromLatin1(kNamesStyle).arg(QString::fromLatin1(kCreditNames).toHtmlEscaped()), dialog);
        namesLabel->setTextFormat(Qt::RichText);
        layout->addWidget(roleLabel);
        layout->addWidget(namesLabel);
        layout->addSpacing(4);
    }
    layout->addSpacing(4);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog->exec();
    dialog->deleteLater();
}

} // namespace Kelvora
