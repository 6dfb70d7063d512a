/*
 * Turns the settings store's failure and recovery reports into texts in the interface language and
 * shows them in warning boxes. StoreMessages only gives the texts one translation context: reason
 * words a StoreError, and recovery picks one of four texts. storeFailureText builds on reason,
 * showStoreFailure puts that text under a headline in warnStoreFailure's modal box, and
 * showStoreRecovery shows the store's pending report in a box that does not block.
 */
#include "ui/StoreMessages.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <cstring>
#include <system_error>

namespace Kelvora {

namespace {

// The texts' translation context.
struct StoreMessages {
    // Gives the struct a static tr() with the context Kelvora::StoreMessages, so every text here,
    // the headline in showStoreFailure included, is translated under that one context.
    Q_DECLARE_TR_FUNCTIONS(Kelvora::StoreMessages)

public:
    static QString reason(StoreError error);
    static QString recovery(const StoreRecovery& recovery);
};

// Two flags choose among four texts. setAside says whether the unusable file is already kept at
// keptAt (past tense) or will be at the next save (future tense). fromBackup says whether the
// settings came from the backup or are the defaults. For example, setAside false with fromBackup
// true gives the text saying the settings shown come from the backup.
QString StoreMessages::recovery(const StoreRecovery& recovery)
{
    const QString kept = QString::fromStdString(recovery.keptAt);
    if (!recovery.setAside) {
        if (recovery.fromBackup)
            return tr("The settings file is damaged, so the settings shown come from its backup. Anything saved "
                      "after the backup was made is missing.\n\nWhen the next change is saved, the damaged file will be "
                      "kept as:\n%1")
                .arg(kept);
        return tr("The settings file cannot be used and there is no usable backup, so the default settings are "
                  "shown.\n\nWhen the next change is saved, the unusable file will be kept as:\n%1")
            .arg(kept);
    }
    if (recovery.fromBackup)
        return tr("The settings file was damaged, so the settings were restored from the backup. Anything saved "
                  "after the backup was made is missing.\n\nThe damaged file was kept as:\n%1")
            .arg(kept);
    return tr("The settings file could not be used and there was no usable backup, so the settings were reset to "
              "the defaults.\n\nThe unusable file was kept as:\n%1")
        .arg(kept);
}

// None gives an empty string, and so does a value outside the listed cases, through the return
// after the switch.
QString StoreMessages::reason(StoreError error)
{
    switch (error) {
    case StoreError::None:
        return {};
    case StoreError::NoFolder:
        return tr("No folder for the settings could be found.");
    case StoreError::FolderNotCreated:
        return tr("The settings folder could not be created.");
    case StoreError::LockFailed:
        return tr("The settings file could not be locked against other programs saving it; nothing was saved.");
    case StoreError::Busy:
        return tr("Another OBS Studio is saving the settings file and did not finish; nothing was saved. Please try again.");
    case StoreError::TooLarge:
        return tr("The settings would make the settings file larger than 32 MiB; nothing was saved.");
    case StoreError::WriteFailed:
        return tr("The settings file could not be written (is the disk full or write-protected?).");
    case StoreError::VerifyFailed:
        return tr("The settings file did not read back as it was written.");
    case StoreError::DamagedNotKept:
        return tr("A damaged settings file could not be set aside before saving.");
    case StoreError::ReplaceFailed:
        return tr("The new settings file could not replace the old one.");
    case StoreError::NotFound:
        return tr("The entry no longer exists in the settings file.");
    case StoreError::OutOfMemory:
        return tr("There was not enough memory.");
    }
    return {};
}

} // namespace

// Reason first, then the system's own words for systemError, read as an errno value, in
// parentheses when it is non-zero, then a blank line and the store's folder when it is known. With
// no system error and an unknown folder, the text is just the reason.
QString storeFailureText(const SettingsStore& store)
{
    const StoreFailure failure = store.lastFailure();
    QString text = StoreMessages::reason(failure.error);
    if (failure.systemError != 0)
        text += QStringLiteral("\n(") + QString::fromStdString(std::generic_category().message(failure.systemError))
                + QLatin1Char(')');
    if (!store.folder().empty())
        text += QStringLiteral("\n\n") + QString::fromStdString(store.folder());
    return text;
}

QString storeRecoveryText(const StoreRecovery& recovery)
{
    return StoreMessages::recovery(recovery);
}

bool showStoreRecovery(QWidget* parent, SettingsStore& store)
{
    // An empty optional means there is nothing to tell: no box is made and false is returned.
    const std::optional<StoreRecovery> recovery = store.takeRecovery();
    if (!recovery)
        return false;
    // Not modal: it is raised from the window's tick, which must go on meanwhile.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Zumari"), storeRecoveryText(*recovery),
                                QMessageBox::Ok, parent);
    // Nobody keeps the pointer: WA_DeleteOnClose frees the box when it is dismissed, and parent
    // deletes it first if the window goes. Plain text keeps the quoted file path from being read
    // as markup.
    box->setObjectName(QStringLiteral("storeRecoveryBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return true;
}

void warnStoreFailure(QWidget* parent, const QString& text)
{
    // On the heap: a window closed under the running dialog deletes its children, and a
    // box on the stack would then be deleted twice. exec() returns when that happens.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Zumari"), text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // With WA_DeleteOnClose the box may already be gone once exec returns, so it is not touched
    // afterwards.
    box->exec();
}

void showStoreFailure(QWidget* parent, const SettingsStore& store, const QString& what)
{
    // what is inserted as given, so the caller passes it already translated. The headline and the
    // reason are joined by a blank line.
    warnStoreFailure(parent, StoreMessages::tr("%1 could not be saved.").arg(what) + QStringLiteral("\n\n")
                                 + storeFailureText(store));
}

} // namespace Kelvora
