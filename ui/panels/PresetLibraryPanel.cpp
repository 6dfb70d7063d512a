#include "ui/panels/PresetLibraryPanel.h"

#include "settings/SettingsStore.h"
#include "ui/Language.h"
#include "ui/StoreMessages.h"
#include "ui/widgets/ElidingLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <tuple>

namespace Kelvora {

namespace {

const char* const kTransparent = "background: transparent;";
constexpr int kButtonHeight = 30;
// Cards built ahead of the scrolling: a screenful and more. A card costs about as much as
// a small dialog, and every card built makes each later show and layout of the list dearer.
constexpr size_t kCardBatch = 40;
// Wider than this (in pixels), a name may not show whole in its card.
constexpr int kWholeNameWidth = 300;

QLabel* plainLabel(const QString& text, const char* style, QWidget* parent = nullptr)
{
    auto* label = new QLabel(parent);
    // Names, notes and times come from users or from the file: never rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}

QPushButton* cardButton(const char* style)
{
    auto* button = new QPushButton;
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
    listWidget = new PresetCardList;
    listWidget->setStyleSheet(QString::fromLatin1(kTransparent));
    listLayout = new QVBoxLayout(listWidget);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(8);
    listLayout->addStretch();
    scroll->setWidget(listWidget);
    // More cards as the list is scrolled near its end.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, scroll](int value) {
        if (cards_.size() < listedCount_ && value >= scroll->verticalScrollBar()->maximum() - scroll->height()) {
            cardLimit_ = cards_.size() + kCardBatch;
            rebuild();
        }
    });

    root->addWidget(titleLabel);
    root->addWidget(subtitleLabel);
    root->addWidget(scroll, 1);
}

void PresetLibraryPanel::refreshList()
{
    if (isVisible())
        rebuild();
    else
        stale_ = true;
}

void PresetLibraryPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (stale_)
        rebuild();
}

void PresetLibraryPanel::retranslateUi()
{
    const Texts t = texts();
    titleLabel->setText(t.title);
    subtitleLabel->setText(t.subtitle);
    for (Card& card : cards_)
        setCardTexts(card, t);
    if (emptyLabel_)
        emptyLabel_->setText(t.empty);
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

void PresetLibraryPanel::dropCard(Card& card)
{
    listLayout->removeWidget(card.widget);
    // Later, not at once: the button whose click started this refresh may live in this
    // card and still be inside its click handler.
    card.widget->hide();
    card.widget->deleteLater();
    card.widget = nullptr;
}

void PresetLibraryPanel::showEmptyText(bool shown)
{
    if (shown && !emptyLabel_) {
        emptyLabel_ = plainLabel(texts().empty, look_.empty, listWidget);
        emptyLabel_->setAlignment(Qt::AlignCenter);
        emptyLabel_->setWordWrap(true);
        listLayout->insertWidget(0, emptyLabel_);
    } else if (!shown && emptyLabel_) {
        listLayout->removeWidget(emptyLabel_);
        emptyLabel_->hide();
        emptyLabel_->deleteLater();
        emptyLabel_ = nullptr;
    }
}

std::vector<std::string> PresetLibraryPanel::rebuild()
{
    stale_ = false;
    // The store's own document, not a copy of it: the items are taken from it before
    // anything here calls the store again.
    std::vector<Item> list;
    if (store)
        list = items(store->current());

    // The cards now shown, by what they show; duplicates (two presets of one name, note
    // and time) are taken top first.
    using Shown = std::tuple<std::string, std::string, std::string, QString>;
    std::map<Shown, std::vector<size_t>> shown;
    for (size_t i = cards_.size(); i-- > 0;) {
        const Card& c = cards_[i];
        shown[Shown{c.name, c.description, c.savedAt, c.tags}].push_back(i);
    }
    const Texts t = texts();
    std::vector<Card> next;
    next.reserve(list.size());
    std::vector<std::string> names;
    names.reserve(list.size());
    listedCount_ = list.size();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        names.push_back(it->name);
        if (next.size() == std::max(cardLimit_, kCardBatch))
            continue;
        auto found = shown.find(Shown{it->name, it->description, it->savedAt, it->tags});
        if (found != shown.end() && !found->second.empty()) {
            Card& kept = cards_[found->second.back()];
            found->second.pop_back();
            *kept.load = std::move(it->load);
            next.push_back(std::move(kept));
            kept.widget = nullptr;
        } else {
            next.push_back(buildCard(*it, t));
        }
    }
    for (Card& gone : cards_)
        if (gone.widget)
            dropCard(gone);
    cards_ = std::move(next);

    showEmptyText(store && cards_.empty());
    // Only cards that are new or out of place go into the layout: a layout item taken out
    // and put back forgets its sizes, and measuring a thousand styled cards again takes
    // seconds.
    const int offset = emptyLabel_ ? 1 : 0;
    for (size_t i = 0; i < cards_.size(); ++i) {
        const int at = static_cast<int>(i) + offset;
        if (listLayout->itemAt(at)->widget() == cards_[i].widget)
            continue;
        listLayout->removeWidget(cards_[i].widget);
        listLayout->insertWidget(at, cards_[i].widget);
        // At once, not when the layout gets to it: a card the list's first layout pass
        // does not see is squeezed until the next one.
        cards_[i].widget->setVisible(isVisible());
    }
    return names;
}

void PresetLibraryPanel::setCardTexts(Card& card, const Texts& texts)
{
    card.loadButton->setText(tr("Load"));
    if (card.saveButton)
        card.saveButton->setText(tr("💾 Save"));
    card.deleteButton->setText(tr("Delete"));
    if (card.noteEdit)
        card.noteEdit->setPlaceholderText(texts.notePlaceholder);
}

PresetLibraryPanel::Card PresetLibraryPanel::buildCard(const Item& item, const Texts& texts)
{
    const bool editable = look_.save != nullptr;
    Card card;
    card.name = item.name;
    card.description = item.description;
    card.savedAt = item.savedAt;
    card.tags = item.tags;
    card.load = std::make_shared<std::function<void()>>(item.load);

    card.widget = new QWidget(listWidget);
    card.widget->setStyleSheet(QString::fromLatin1(look_.card));
    auto* layout = new QVBoxLayout(card.widget);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);

    const QString name = QString::fromStdString(item.name);
    QLineEdit* nameEdit = nullptr;
    if (editable) {
        nameEdit = new QLineEdit(name);
        nameEdit->setFont(boldAppFont(11));
        nameEdit->setStyleSheet(QString::fromLatin1(look_.name));
        // The field scrolls a long name; the tooltip shows all of it.
        if (nameEdit->fontMetrics().horizontalAdvance(name) > kWholeNameWidth)
            nameEdit->setToolTip(name);
        layout->addWidget(nameEdit);
        card.noteEdit = new QLineEdit(QString::fromStdString(item.description));
        card.noteEdit->setStyleSheet(QString::fromLatin1(look_.name));
        layout->addWidget(card.noteEdit);
        // A long name or note shows its beginning, not its end.
        nameEdit->setCursorPosition(0);
        card.noteEdit->setCursorPosition(0);
    } else {
        auto* nameLabel = new ElidingLabel;
        nameLabel->setText(name);
        nameLabel->setStyleSheet(QString::fromLatin1(look_.name));
        nameLabel->setFont(boldAppFont(11));
        layout->addWidget(nameLabel);
    }
    if (!item.tags.isEmpty() && look_.tags)
        layout->addWidget(plainLabel(item.tags, look_.tags));
    if (!item.savedAt.empty())
        layout->addWidget(plainLabel(QString::fromStdString(item.savedAt), look_.savedAt));

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    card.loadButton = cardButton(look_.load);
    row->addWidget(card.loadButton);
    connect(card.loadButton, &QPushButton::clicked, this, [load = card.load] {
        // A copy: what the load sets off may refresh the list and replace the original.
        const std::function<void()> emitLoaded = *load;
        if (emitLoaded)
            emitLoaded();
    });
    if (editable) {
        card.saveButton = cardButton(look_.save);
        row->addWidget(card.saveButton);
        connect(card.saveButton, &QPushButton::clicked, this,
                [this, savedName = item.name, nameEdit, noteEdit = card.noteEdit] {
                    saveEdits(savedName, nameEdit, noteEdit);
                });
    }
    card.deleteButton = cardButton(look_.remove);
    row->addWidget(card.deleteButton);
    connect(card.deleteButton, &QPushButton::clicked, this, [this, savedName = item.name] { deleteNamed(savedName); });
    row->addStretch();
    layout->addLayout(row);
    setCardTexts(card, texts);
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
