#pragma once

// The collection pages that are a grid of items beside the paper card of the selected one (the bag,
// the souvenirs): the page keeps which tile is selected and whether the save store is locked, lays the
// tiles and the card side by side, and starts every card alike (the item's heading and description,
// and one full-width action that the lock disables). What a page shows is its own plain value; what
// differs between the pages (the grid's and the card's names, the card's rows, what the action does)
// comes in from the page.
//
//     class BagCollectionView final : public ItemCollectionPage {
//         bool updateShown(AppModel& model, const L10n& l10n) override;
//         QWidget* buildItems(AppModel& model, const L10n& l10n) override;
//     };
//     // in buildItems():
//     return itemsBesideCard(shown_->items, shown_->selectedID, l10n, shownCard, [&] { ... });

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

#include "RoamCore/Records/Care/Item.hpp"
#include "TallyRoam/Views/Collection/CollectionPage.hpp"
#include "TallyRoam/Views/Items/ItemDisplay.hpp"

namespace roam::app {

// The first of `wanted` that one of the items has, else the first item; none only without items.
std::optional<std::string> pickedItem(std::span<const Item> items,
                                      std::initializer_list<std::optional<std::string>> wanted);

class ItemCollectionPage : public CollectionPage {
    Q_OBJECT

  public:
    // The page's names: its grid among the page's grids, and the object names of its card and action.
    struct Names {
        std::string grid;
        std::string card;
        std::string action;
    };

    const std::optional<std::string>& selectedItemID() const { return selectedItemID_; }
    // None while the page shows no items (or no card, for the action).
    ItemTileGrid* grid() const { return grid_; }
    CollectionAction* action() const { return action_; }

  protected:
    ItemCollectionPage(AppModel* model, Names names, QWidget* parent = nullptr);

    // Works out what the page shows and keeps it; false when that is what it shows already. The lock
    // is the page's to compare: a change of it alone rebuilds the card too.
    virtual bool updateShown(AppModel& model, const L10n& l10n) = 0;
    // The content for what `updateShown` kept.
    virtual QWidget* buildItems(AppModel& model, const L10n& l10n) = 0;

    // The items' tiles beside the card that `make` makes, kept while `card` (what the card is made for)
    // and the lock stay the same; a click on a tile selects its item.
    template <class Card, class Make>
    QWidget* itemsBesideCard(std::span<const Item> items, const std::optional<std::string>& selectedID,
                             const L10n& l10n, const Card& card, Make&& make);
    // The same beside a card made by the page, or none.
    QWidget* itemsBeside(std::span<const Item> items, const std::optional<std::string>& selectedID,
                         const L10n& l10n, QWidget* card);
    // A card's paper, under the item's heading and description.
    ItemPaper* itemCard(const ItemDisplay& heading, const std::string& description, bool rare) const;
    // Adds the card's action, disabled while the save store is locked.
    void addAction(ItemPaper* card, const std::string& title, std::function<void()> clicked);

    // Selects the item and brings the page to it now; `keepSelection` only notes it for the next refresh.
    void select(const std::string& id);
    void keepSelection(const std::string& id) { selectedItemID_ = id; }

  private:
    bool update(AppModel& model, const L10n& l10n) final;
    QWidget* build(AppModel& model, const L10n& l10n) final;

    Names names_;
    std::optional<std::string> selectedItemID_;
    bool locked_ = false;  // the save store's lock, which disables the card's action
    ItemTileGrid* grid_ = nullptr;
    CollectionAction* action_ = nullptr;
};

template <class Card, class Make>
QWidget* ItemCollectionPage::itemsBesideCard(std::span<const Item> items,
                                             const std::optional<std::string>& selectedID, const L10n& l10n,
                                             const Card& card, Make&& make) {
    return itemsBeside(items, selectedID, l10n,
                       kept(names_.card, std::pair(card, locked_), std::forward<Make>(make)));
}

}  // namespace roam::app
