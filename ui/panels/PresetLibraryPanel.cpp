#include "ui/panels/PresetLibraryPanel.h"

#include "settings/SettingsStore.h"
#include "ui/Language.h"
#include "ui/StoreMessages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Kelvora {

namespace {

const char* const kTransparent = "background: transparent;";
constexpr int kButtonHeight = 30;

QLabel* plainLabel(const QString& text, const char* style, QWidget* parent = nullptr)
{
    auto* label = new QLabel(parent);
    // Names, notes and times come from users or from the file: never rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}

QPushButton* cardButton(const QString& text, const char* style)
{
    auto* button = new QPushButton(text);
    button->setFixedHeight(kButtonHeight);
    button->setStyleSheet(QString::fromLatin1(style));
    return button;
}

QFont boldAppFont(int pointSize)
{
    QFont font = appFont(pointSize);
    font.setBold(true);
    return font;
}

} // namespace

PresetLibraryPanel::PresetLibraryPanel(SettingsStore* store, const Look& look, const QString& title,
                                       const QString& subtitle, QWidget* parent)
    : QWidget(parent), store(store), look_(look)
{
    setStyleSheet(QString::fromLatin1(kTransparent));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    root->setSpacing(8);

    titleLabel = plainLabel(title, look_.title);
    titleLabel->setFont(boldAppFont(13));
    titleLabel->setAlignment(Qt::AlignCenter);
    subtitleLabel = plainLabel(subtitle, look_.subtitle);
    subtitleLabel->setAlignment(Qt::AlignCenter);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A host's theme (OBS Studio's own style sheet) would otherwise draw a box round the list.
    scroll->setFrameShape(QFrame::NoFrame);
    listWidget = new QWidget;
    listWidget->setStyleSheet(QString::fromLatin1(kTransparent));
    listLayout = new QVBoxLayout(listWidget);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(8);
    listLayout->addStretch();
    scroll->setWidget(listWidget);

    root->addWidget(titleLabel);
    root->addWidget(subtitleLabel);
    root->addWidget(scroll, 1);
}

void PresetLibraryPanel::refreshList()
{
    rebuild();
}

void PresetLibraryPanel::retranslateUi()
{
    const Texts t = texts();
    titleLabel->setText(t.title);
    subtitleLabel->setText(t.subtitle);
    refreshList();
}

void PresetLibraryPanel::setStore(SettingsStore* newStore)
{
    store = newStore;
    refreshList();
}

void PresetLibraryPanel::applyEdits(SettingsDocument&, const std::string&, const std::string&,
                                    const std::string&)
{
}

void PresetLibraryPanel::clearCards()
{
    while (listLayout->count() > 1) {
        QLayoutItem* item = listLayout->takeAt(0);
        if (QWidget* w = item->widget()) {
            // Later, not at once: the button whose click started this rebuild lives in
            // one of these cards and is still inside its click handler.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

std::vector<std::string> PresetLibraryPanel::rebuild()
{
    clearCards();
    std::vector<std::string> names;
    if (!store)
        return names;

    const SettingsDocument document = store->load();
    const std::vector<Item> list = items(document);
    if (list.empty()) {
        QLabel* empty = plainLabel(texts().empty, look_.empty, listWidget);
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        listLayout->insertWidget(0, empty);
        return names;
    }
    const QString placeholder = texts().notePlaceholder;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        listLayout->insertWidget(listLayout->count() - 1, buildCard(*it, placeholder));
        names.push_back(it->name);
    }
    return names;
}

QWidget* PresetLibraryPanel::buildCard(const Item& item, const QString& notePlaceholder)
{
    const bool editable = look_.save != nullptr;
    auto* card = new QWidget(listWidget);
    card->setStyleSheet(QString::fromLatin1(look_.card));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);

    const QString name = QString::fromStdString(item.name);
    QLineEdit* nameEdit = nullptr;
    QLineEdit* noteEdit = nullptr;
    if (editable) {
        nameEdit = new QLineEdit(name);
        nameEdit->setFont(boldAppFont(11));
        nameEdit->setStyleSheet(QString::fromLatin1(look_.name));
        layout->addWidget(nameEdit);
        noteEdit = new QLineEdit(QString::fromStdString(item.description));
        noteEdit->setPlaceholderText(notePlaceholder);
        noteEdit->setStyleSheet(QString::fromLatin1(look_.name));
        layout->addWidget(noteEdit);
    } else {
        QLabel* nameLabel = plainLabel(name, look_.name);
        nameLabel->setFont(boldAppFont(11));
        layout->addWidget(nameLabel);
    }
    if (!item.tags.isEmpty() && look_.tags)
        layout->addWidget(plainLabel(item.tags, look_.tags));
    if (!item.savedAt.empty())
        layout->addWidget(plainLabel(QString::fromStdString(item.savedAt), look_.savedAt));

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    QPushButton* load = cardButton(tr("Load"), look_.load);
    row->addWidget(load);
    connect(load, &QPushButton::clicked, this, [emitLoaded = item.load] { emitLoaded(); });
    if (editable) {
        QPushButton* save = cardButton(tr("💾 Save"), look_.save);
        row->addWidget(save);
        connect(save, &QPushButton::clicked, this,
                [this, savedName = item.name, nameEdit, noteEdit] { saveEdits(savedName, nameEdit, noteEdit); });
    }
    QPushButton* remove = cardButton(tr("Delete"), look_.remove);
    row->addWidget(remove);
    connect(remove, &QPushButton::clicked, this, [this, savedName = item.name] { deleteNamed(savedName); });
    row->addStretch();
    layout->addLayout(row);
    return card;
}

void PresetLibraryPanel::saveEdits(const std::string& savedName, const QLineEdit* nameEdit,
                                   const QLineEdit* noteEdit)
{
    if (!store)
        return;
    // As typed: not trimmed, and an empty name is stored as empty. Applied to the file as
    // it is under the store's lock, so that what another OBS saved meanwhile stays.
    const std::string name = nameEdit->text().toStdString();
    const std::string note = noteEdit->text().toStdString();
    if (!store->update([&](SettingsDocument& document) {
            applyEdits(document, savedName, name, note);
            return true;
        })) {
        // No rebuild: it would put back the stored texts over what the user typed.
        warnStoreFailure(this, tr("The new name and note of \"%1\" could not be saved.\nYour changes are "
                                  "still in the card.")
                                       .arg(QString::fromStdString(savedName))
                                   + QStringLiteral("\n\n") + storeFailureText(*store));
        return;
    }
    refreshList();
}

void PresetLibraryPanel::deleteNamed(std::string name)
{
    if (!store)
        return;
    const bool deleted = deleteFromStore(*store, name);
    const std::vector<std::string> listed = rebuild();
    // False also when the item was already gone (deleted elsewhere): that is no failure.
    if (!deleted && std::find(listed.begin(), listed.end(), name) != listed.end())
        warnStoreFailure(this, tr("\"%1\" could not be deleted.").arg(QString::fromStdString(name))
                                   + QStringLiteral("\n\n") + storeFailureText(*store));
}

} // namespace Kelvora
