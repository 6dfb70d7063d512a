#pragma once
// What the three preset libraries share: a title, a subtitle and a scrolled list of cards,
// one per saved item, newest first. The libraries keep no list of their own: every refresh
// reads the settings document, and every edit changes the file under the store's lock.
// Each library says what its items are, what their cards carry and how Delete reaches the
// store. GUI thread only.
//
// Streamers keep hundreds of presets, and a card costs about as much to build as a small
// dialog: a refresh builds only the cards of items it has not shown yet, only while the
// library is on screen (a hidden one catches up when it is shown), and only down to a
// little below what has been scrolled into view. A card whose name,
// note, tags and time are unchanged stays, typing included; its Load takes the item as
// read by the latest refresh.

#include "settings/SettingsDocument.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace Kelvora {

class SettingsStore;

// The widget that holds the cards. A type of its own keeps the window's paint cache off
// it: a cached widget is drawn whole into a picture after each change of size, and a
// thousand cards make a list 150 000 pixels tall.
class PresetCardList : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class PresetLibraryPanel : public QWidget {
    Q_OBJECT
public:
    // Brings the cards in line with the store: at once while the library is shown,
    // otherwise when it is next shown. Without a store the list is empty, with no text.
    void refreshList();
    // The title, the subtitle and every card's texts in the current language, then refreshList.
    void retranslateUi();
    // Null means no store; afterwards nothing touches the store given before (the filter
    // frees it when it goes). Rebuilds the list from the new one.
    void setStore(SettingsStore* store);

    // What a library describes. Style sheets: a library without `save` has no note field
    // and no Save button, and shows the name as a label; without `tags`, no tag line.
    struct Look {
        const char* title;
        const char* subtitle;
        const char* empty;
        const char* card;
        const char* name;
        const char* tags;
        const char* savedAt;
        const char* load;
        const char* save;
        const char* remove;
    };
    struct Texts {
        QString title;
        QString subtitle;
        QString empty;
        QString notePlaceholder;
    };
    // One card. `load` emits the library's presetLoaded with the item as read for this card.
    struct Item {
        std::string name;
        std::string description;
        std::string savedAt;
        QString tags;
        std::function<void()> load;
    };

    SettingsStore* store = nullptr; // not owned
    QVBoxLayout* listLayout = nullptr; // the cards, then always one closing stretch
    QWidget* listWidget = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* subtitleLabel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

    // Builds the panel with its construction texts; the derived constructor then calls
    // refreshList (no virtual call reaches it from here).
    PresetLibraryPanel(SettingsStore* store, const Look& look, const QString& title,
                       const QString& subtitle, QWidget* parent);

    virtual Texts texts() const = 0;
    // The library's items in stored order. `document` is the store's own, valid until the
    // store's next call: the items keep copies of what they need and never call the store.
    virtual std::vector<Item> items(const SettingsDocument& document) = 0;
    virtual bool deleteFromStore(SettingsStore& store, const std::string& name) = 0;
    // New name and note for the first item that still has the name its card was built with.
    virtual void applyEdits(SettingsDocument& document, const std::string& savedName,
                            const std::string& name, const std::string& note);

    // The cards of a list of saved presets: each Load emits `loaded` with its preset.
    template <class Panel, class Preset, class Saved>
    static std::vector<Item> presetItems(Panel* panel, void (Panel::*loaded)(Preset),
                                         const std::vector<Saved>& list,
                                         QString (*tags)(const Preset&) = nullptr)
    {
        std::vector<Item> out;
        out.reserve(list.size());
        for (const Saved& saved : list) {
            const Preset preset = saved;
            out.push_back({saved.name, saved.description, saved.savedAt, tags ? tags(preset) : QString(),
                           [panel, loaded, preset] { emit (panel->*loaded)(preset); }});
        }
        return out;
    }

    template <class Saved>
    static void editFirstNamed(std::vector<Saved>& list, const std::string& savedName,
                               const std::string& name, const std::string& note)
    {
        if (Saved* saved = findNamed(list, savedName)) {
            saved->name = name;
            saved->description = note;
        }
    }

private:
    // One card as built: what it shows, and what its Load emits now.
    struct Card {
        QWidget* widget = nullptr;
        std::string name;
        std::string description;
        std::string savedAt;
        QString tags;
        std::shared_ptr<std::function<void()>> load;
        QPushButton* loadButton = nullptr;
        QPushButton* saveButton = nullptr;
        QPushButton* deleteButton = nullptr;
        QLineEdit* noteEdit = nullptr;
    };

    // The names of the items now listed.
    std::vector<std::string> rebuild();
    void dropCard(Card& card);
    void showEmptyText(bool shown);
    void setCardTexts(Card& card, const Texts& texts);
    Card buildCard(const Item& item, const Texts& texts);
    void saveEdits(const std::string& savedName, const QLineEdit* nameEdit, const QLineEdit* noteEdit);
    void deleteNamed(std::string name);

    Look look_;
    std::vector<Card> cards_; // top first
    QLabel* emptyLabel_ = nullptr;
    bool stale_ = true; // the cards may not show what the store holds
    size_t listedCount_ = 0; // items in the store's list at the latest refresh
    size_t cardLimit_ = 0;   // cards to build at most, top first; grows as the list scrolls
};

} // namespace Kelvora
