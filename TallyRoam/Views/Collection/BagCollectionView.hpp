#pragma once

// The bag of the collection: the items the pet may carry beside a paper card for the selected one that
// says where it came from, how often it travelled and how many of its combinations were found, with the
// button that packs it for today (or leaves it at home). `BagCollection::make` is what the page shows, a
// pure function of the model's state; the page keeps only which tile is selected.
//
//     auto* bag = new BagCollectionView(&model);

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Care/Item.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Collection/ItemCollectionPage.hpp"
#include "TallyRoam/Views/Items/ItemDisplay.hpp"

namespace roam::app {

class AppModel;

// An item's combinations as the card counts them; none when the item takes part in none.
struct BagComboProgress {
    std::string progress;
    std::string rewards;  // the found ones' reward names, joined; empty when none is found

    static std::optional<BagComboProgress> make(const std::string& item, const CareState& care,
                                                const CityCatalog& catalog, const L10n& l10n);
    bool operator==(const BagComboProgress&) const = default;
};

struct BagCard {
    ItemDisplay heading;
    std::string description;
    // A gift's line naming its giver; the other items' source, travel count and combinations instead.
    std::optional<std::string> giftFrom;
    std::optional<std::string> source;
    std::optional<std::string> carriedCount;
    std::optional<BagComboProgress> combos;
    std::string action;
    bool carriedToday = false;  // the action clears the choice
    std::string footer;         // the gift's details, else the hint about today's choice
    bool operator==(const BagCard&) const = default;
};

struct BagCollection {
    std::vector<Item> items;
    std::optional<std::string> selectedID;  // none only without items
    std::optional<BagCard> card;

    struct Input {
        const CityCatalog& catalog;
        const CareState& care;
        std::vector<Item> items;        // the carryable items, in order
        std::int64_t carriedCount = 0;  // of the selected item
        std::optional<std::string> selectedItemID;
    };
    // The selection falls back to today's item, then the first item.
    static std::optional<std::string> selection(const std::vector<Item>& items,
                                                const std::optional<std::string>& chosen,
                                                const CareState& care);
    static BagCollection make(Input input, const L10n& l10n);
    bool operator==(const BagCollection&) const = default;
};

class BagCollectionView final : public ItemCollectionPage {
    Q_OBJECT

  public:
    explicit BagCollectionView(AppModel* model, QWidget* parent = nullptr);
    // None without a catalog or a care state (the page shows nothing then).
    const std::optional<BagCollection>& shown() const { return shown_; }

  protected:
    bool updateShown(AppModel& model, const L10n& l10n) override;
    QWidget* buildItems(AppModel& model, const L10n& l10n) override;

  private:
    QWidget* card(const BagCard& card, const std::string& id);

    std::optional<BagCollection> shown_;
};

}  // namespace roam::app
