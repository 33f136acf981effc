/*
 * Turns the model's items, care state and catalog into one plain value and lays that value out as
 * a tile grid beside a card. Updating and building are separate steps: updateShown makes a new
 * value, compares it with the stored one and reports whether they differ, and buildItems then
 * reads the stored value alone. The selection is resolved twice on the way, first to count the
 * trips of the right item and then inside make, by the same function so that both agree. The
 * card's button writes through the inventory flow and then refreshes the page itself.
 */
#include "TallyRoam/Views/Collection/BagCollectionView.hpp"

#include <algorithm>
#include <utility>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Collection/CollectionViews.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"

namespace roam::app {

// Collects the combinations that name the item, then walks them once to count the found ones and
// join their rewards. An item with three combinations, two of them found, gives the counts 2 and 3
// and up to two reward names.
std::optional<BagComboProgress> BagComboProgress::make(const std::string& item, const CareState& care,
                                                       const CityCatalog& catalog, const L10n& l10n) {
    std::vector<const BagChemistryContent::Combo*> combos;
    if (catalog.bagChemistry())
        for (const BagChemistryContent::Combo& combo : catalog.bagChemistry()->combos)
            if (combo.item == item)
                combos.push_back(&combo);
    if (combos.empty())
        return std::nullopt;
    // Sorting by id fixes the order in which the rewards are joined, whatever order the content
    // lists them in.
    std::ranges::stable_sort(combos, {}, [](const BagChemistryContent::Combo* combo) { return combo->id; });
    // A care state without a list of found combinations counts as one in which none is found.
    const std::vector<std::string> found = care.foundCombos.value_or(std::vector<std::string>{});
    std::int64_t foundCount = 0;
    std::string rewards;
    for (const BagChemistryContent::Combo* combo : combos) {
        if (std::ranges::find(found, combo->id) == found.end())
            continue;
        // Counted before the reward is looked up: a found combination whose reward the catalog
        // does not hold still raises the count, it just adds no name.
        ++foundCount;
        if (const Item* reward = catalog.items().find(combo->reward))
            rewards += (rewards.empty() ? "" : l10n("collection.comboSeparator")) + l10n.itemName(*reward);
    }
    return BagComboProgress{
        .progress = l10n("collection.comboProgress", foundCount, static_cast<std::int64_t>(combos.size())),
        .rewards = std::move(rewards)};
}

std::optional<std::string> BagCollection::selection(const std::vector<Item>& items,
                                                    const std::optional<std::string>& chosen,
                                                    const CareState& care) {
    return pickedItem(items, {chosen, care.bag.todayItem});
}

BagCollection BagCollection::make(Input input, const L10n& l10n) {
    BagCollection shown{.items = std::move(input.items), .selectedID = std::nullopt, .card = std::nullopt};
    // The items have moved into the result by now, so everything below reads `shown.items` and no
    // longer `input.items`.
    shown.selectedID = selection(shown.items, input.selectedItemID, input.care);
    if (!shown.selectedID)
        return shown;
    // Relies on the selection being the id of an item in this very list; for any other id `find`
    // would return the end, which must not be dereferenced.
    const Item& item = *std::ranges::find(shown.items, *shown.selectedID, &Item::id);
    BagCard card{.heading = ItemDisplay::of(item, l10n, false),
                 .description = LetterComposer::localized(&item.descriptions, l10n).value_or(std::string()),
                 .giftFrom = std::nullopt,
                 .source = std::nullopt,
                 .carriedCount = std::nullopt,
                 .combos = std::nullopt,
                 .action = {},
                 .carriedToday = input.care.bag.todayItem == item.id,
                 .footer = {}};
    if (item.kind == "gift") {
        // Null when the catalog has no bag chemistry; the pointer goes to both display calls as it
        // is.
        const BagChemistryContent::Gift* gift =
            input.catalog.bagChemistry() ? input.catalog.bagChemistry()->gift(item.id) : nullptr;
        card.giftFrom = l10n("collection.giftFrom", BagGiftDisplay::friendName(gift, input.catalog, l10n));
        card.footer = BagGiftDisplay::details(gift, input.catalog, l10n);
    } else {
        card.source = l10n("collection.bagSource");
        card.carriedCount = l10n("collection.carriedCount", input.carriedCount);
        card.combos = BagComboProgress::make(item.id, input.care, input.catalog, l10n);
        // The onboarding's hint speaks of the first day; here the choice is for the next letter.
        card.footer = l10n("item.carryHint");
    }
    // The caption and the click in `card` both follow `carriedToday`, so the button does what it
    // says.
    card.action = l10n(card.carriedToday ? "collection.clearCarry" : "collection.carryToday");
    shown.card = std::move(card);
    return shown;
}

BagCollectionView::BagCollectionView(AppModel* model, QWidget* parent)
    : ItemCollectionPage(model, {.grid = "bag", .card = "bag-card", .action = "bag-carry"}, parent) {
    // Called here and not from a base constructor, because virtual calls reach this class's
    // overrides only once its own constructor runs.
    refresh();
}

bool BagCollectionView::updateShown(AppModel& model, const L10n& l10n) {
    std::optional<BagCollection> shown;
    if (model.catalog() && model.care()) {
        const InventoryFlows inventory(model, [m = &model] { return m->now(); });
        std::vector<Item> items = inventory.carryableItems();
        // The count belongs to the selected item, so the selection is needed before make runs. It
        // holds its own string and stays valid when `items` is moved below.
        const std::optional<std::string> selected =
            BagCollection::selection(items, selectedItemID(), *model.care());
        shown = BagCollection::make({.catalog = *model.catalog(),
                                     .care = *model.care(),
                                     .items = std::move(items),
                                     .carriedCount = selected ? inventory.carriedCount(*selected) : 0,
                                     .selectedItemID = selectedItemID()},
                                    l10n);
    }
    // Losing the catalog or the care state is a change too: an empty optional differs from any
    // stored value.
    if (shown == shown_)
        return false;
    shown_ = std::move(shown);
    return true;
}

// Has three outcomes: nothing without a catalog or care state, a single line when there is no item
// to select, else the grid with the card.
QWidget* BagCollectionView::buildItems(AppModel&, const L10n& l10n) {
    if (!shown_)
        return nullptr;
    if (!shown_->card)
        return collectionEmpty(l10n("collection.bagSource"));
    const BagCard& shownCard = *shown_->card;
    const std::string& id = *shown_->selectedID;
    return itemsBesideCard(shown_->items, shown_->selectedID, l10n, std::pair(shownCard, id),
                           [&] { return card(shownCard, id); });
}

QWidget* BagCollectionView::card(const BagCard& card, const std::string& id) {
    ItemPaper* paper = itemCard(card.heading, card.description, false);
    if (card.giftFrom)
        paper->add(collectionPixelText(*card.giftFrom, 12, ThemeToken::paperMuted));
    if (card.source)
        paper->add(collectionPixelText(*card.source, 12, ThemeToken::paperMuted));
    if (card.carriedCount)
        paper->add(collectionPixelText(*card.carriedCount, 12));
    if (card.combos) {
        paper->add(collectionPixelText(card.combos->progress, 12));
        if (!card.combos->rewards.empty())
            paper->add(collectionPixelText(card.combos->rewards, 12, ThemeToken::paperMuted));
    }
    // The id and the flag are captured by value, since the references given to `card` point into
    // `shown_`, which the refresh may replace.
    addAction(paper, card.action, [this, id, clears = card.carriedToday] {
        // Comes before the change because the selection may rest on today's item alone. If nothing
        // was tapped and today's item is third in the list, clearing it would otherwise move the
        // selection to the first item.
        keepSelection(id);
        if (AppModel* model = this->model())
            InventoryFlows(*model, [model] {
                return model->now();
            }).setTodayItem(clears ? std::nullopt : std::optional(id));
        // A refused change leaves the care state as it was; the page still shows the selection.
        refresh();
    });
    paper->add(collectionPixelText(card.footer, 12, ThemeToken::paperMuted));
    return paper;
}

}  // namespace roam::app
