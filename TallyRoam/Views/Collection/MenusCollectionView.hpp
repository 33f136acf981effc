#pragma once

// The menus of the collection: the city menus the pet kept from its letters, under their cities' names,
// beside a paper card for the selected one that links back to the letter it came with. It changes
// nothing in the model; `MenusCollection::make` is what the page shows.
//
//     auto* menus = new MenusCollectionView(&model);

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Collection/CollectionPage.hpp"
#include "TallyRoam/Views/Items/ItemDisplay.hpp"

namespace roam::app {

class ItemTileGrid;

struct MenusCollection {
    struct Section {
        std::string cityId;
        std::string title;  // the city's name
        std::vector<Item> items;
        bool operator==(const Section&) const = default;
    };
    struct Card {
        ItemDisplay heading;
        std::string description;
        std::int64_t letterId = 0;
        bool operator==(const Card&) const = default;
    };
    std::vector<Section> sections;
    // The first entry in list order with the chosen item id, else the first of all: a menu kept in two
    // cities selects (and links to the letter of) the first.
    std::optional<std::string> selectedID;
    std::optional<Card> card;

    static MenusCollection make(const CareState& care, const CityCatalog& catalog,
                                const std::vector<Letter>& letters,
                                const std::optional<std::string>& selectedItemID, const L10n& l10n);
    bool operator==(const MenusCollection&) const = default;
};

class MenusCollectionView final : public CollectionPage {
    Q_OBJECT

  public:
    explicit MenusCollectionView(AppModel* model, QWidget* parent = nullptr);
    // None without a catalog or a care state (the page shows nothing then).
    const std::optional<MenusCollection>& shown() const { return shown_; }
    const std::optional<std::string>& selectedItemID() const { return selectedItemID_; }
    // One grid per city, in the sections' order.
    const std::vector<ItemTileGrid*>& grids() const { return grids_; }

  protected:
    bool update(AppModel& model, const L10n& l10n) override;
    QWidget* build(AppModel& model, const L10n& l10n) override;

  private:
    std::optional<std::string> selectedItemID_;
    std::optional<MenusCollection> shown_;
    std::optional<bool> originDelivered_;  // the card's letter, as its link shows it
    std::vector<ItemTileGrid*> grids_;
};

}  // namespace roam::app
