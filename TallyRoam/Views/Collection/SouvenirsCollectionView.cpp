/*
 * Shows the souvenirs, a card for the selected one and the trail clues.
 * `SouvenirsCollection::make` computes all of it as a comparable value, `updateShown` stores that
 * value and reports a change, and `buildItems` turns the stored value into widgets without
 * computing it again. The shelf button writes through `InventoryFlows`; the page then changes by
 * way of a new value, not by editing its widgets.
 */
#include "TallyRoam/Views/Collection/SouvenirsCollectionView.hpp"

#include <algorithm>
#include <utility>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Books/TrailClueDisplay.hpp"
#include "TallyRoam/Views/Collection/CollectionViews.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"

namespace roam::app {

// The steps depend on each other: the items come first, the selection is picked from them, and the
// card is made for the selection. The clues are independent of all three.
SouvenirsCollection SouvenirsCollection::make(const CareState& care, const CityCatalog& catalog,
                                              const std::vector<Letter>& letters,
                                              const std::optional<std::string>& selectedItemID,
                                              const L10n& l10n) {
    SouvenirsCollection shown;
    // A souvenir that resolves to no item is left out, so `items` can be shorter than
    // `care.souvenirs` and positions in the two lists need not match. That is why both are
    // searched by id below.
    for (const CareState::Souvenir& souvenir : care.souvenirs)
        if (std::optional<Item> item = souvenirItem(souvenir, letters, catalog.items()))
            shown.items.push_back(std::move(*item));
    shown.selectedID = pickedItem(shown.items, {selectedItemID});

    if (shown.selectedID) {
        const auto souvenir = std::ranges::find(care.souvenirs, *shown.selectedID, &CareState::Souvenir::id);
        if (souvenir != care.souvenirs.end()) {
            // Dereferenced without a check: `pickedItem` has to return the id of one of the items
            // it was given.
            const Item& item = *std::ranges::find(shown.items, *shown.selectedID, &Item::id);
            // The `shelved` flag decides three fields together. A souvenir on the shelf gets the
            // "collection.unshelve" label and no full-shelf message; one off the shelf gets
            // "collection.shelve", plus the message when four are up. A description without
            // localized text becomes an empty string.
            SouvenirCard card{
                .souvenirID = souvenir->id,
                .heading = ItemDisplay::of(item, l10n, true),
                .description = LetterComposer::localized(&item.descriptions, l10n).value_or(std::string()),
                .weeklyBox = std::nullopt,
                .letterId = std::nullopt,
                .shelved = souvenir->shelved,
                .action = l10n(souvenir->shelved ? "collection.unshelve" : "collection.shelve"),
                .shelfFull = shelfFullMessage(*souvenir, care, l10n)};
            // A box's souvenir says so even when a letter carried the box.
            if (souvenir->boxId)
                card.weeklyBox = l10n("collection.weeklyBox");
            else
                card.letterId = souvenir->letterId;
            shown.card = std::move(card);
        }
    }

    for (const auto& [cityId, count] : care.trailClues) {  // a std::map: by city id already
        // A city whose count is zero or less gets no row at all, unlike a city whose clues merely
        // give no display.
        if (count <= 0)
            continue;
        SouvenirClueRow row{.cityId = cityId, .summary = std::nullopt, .revisit = std::nullopt};
        if (std::optional<TrailClueDisplay> clues =
                TrailClueDisplay::make(cityId, care, catalog.stories(), l10n)) {
            row.summary = l10n.cityName(catalog.city(cityId)) + " · " + clues->clueLine;
            row.revisit = clues->revisitLine;
        }
        shown.clues.push_back(std::move(row));
    }
    return shown;
}

namespace {

QWidget* cluePart(const std::vector<SouvenirClueRow>& clues, const L10n& l10n) {
    auto* part = new QWidget;
    part->setObjectName(QStringLiteral("souvenir-clues"));
    auto* column = new PaperColumn(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->add(collectionPixelText(l10n("collection.trailClues"), 24, ThemeToken::text), 0);
    for (const SouvenirClueRow& clue : clues) {
        // Such a row stays in the data but draws nothing.
        if (!clue.summary)
            continue;
        auto* row = new QWidget;
        row->setObjectName(QString::fromStdString("clues-" + clue.cityId));
        auto* lines = new PaperColumn(row);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->add(collectionPixelText(*clue.summary, 12, ThemeToken::textMuted), 0);
        if (clue.revisit)
            lines->add(collectionPixelText(*clue.revisit, 12, ThemeToken::text), 6);
        column->add(row, 12);
    }
    return part;
}

}  // namespace

SouvenirsCollectionView::SouvenirsCollectionView(AppModel* model, QWidget* parent)
    : ItemCollectionPage(model, {.grid = "souvenirs", .card = "souvenir-card", .action = "souvenir-shelve"},
                         parent) {
    refresh();
}

bool SouvenirsCollectionView::updateShown(AppModel& model, const L10n& l10n) {
    std::optional<SouvenirsCollection> shown;
    if (model.catalog() && model.care()) {
        // A named empty list instead of a temporary lets the conditional below yield a reference,
        // so the journey's letters are passed on without being copied.
        static const std::vector<Letter> noLetters;
        shown = SouvenirsCollection::make(*model.care(), *model.catalog(),
                                          model.state() ? model.state()->letters : noLetters,
                                          selectedItemID(), l10n);
    }
    // Whether the letter is delivered is not part of `SouvenirCard`, so it is compared separately.
    // When the letter arrives while the collection stays equal, this value alone goes from false
    // to true and makes the page rebuild its link. It is empty when there is no card or the card
    // names no letter.
    const std::optional<std::int64_t> letter = shown && shown->card ? shown->card->letterId : std::nullopt;
    const std::optional<bool> delivered = letter ? letterDelivered(model, *letter) : std::nullopt;
    if (shown == shown_ && delivered == originDelivered_)
        return false;
    shown_ = std::move(shown);
    originDelivered_ = delivered;
    return true;
}

QWidget* SouvenirsCollectionView::buildItems(AppModel& model, const L10n& l10n) {
    if (!shown_)
        return nullptr;

    auto* content = new QWidget;
    auto* column = new PaperColumn(content);
    column->setContentsMargins(0, 0, 0, 0);
    if (shown_->items.empty()) {
        column->add(collectionEmpty(l10n("collection.souvenirsEmpty")), 0);
    } else if (shown_->card) {
        const SouvenirCard& shownCard = *shown_->card;
        // `originDelivered_` is passed along with the card because the letter link inside depends
        // on it, and the card alone would compare equal after a delivery.
        column->add(
            itemsBesideCard(shown_->items, shown_->selectedID, l10n, std::pair(shownCard, originDelivered_),
                            [&] { return card(model, shownCard, l10n); }),
            0);
    } else {
        column->add(itemsBeside(shown_->items, shown_->selectedID, l10n, nullptr), 0);
    }
    if (!shown_->clues.empty())
        column->add(kept("clues", shown_->clues, [&] { return cluePart(shown_->clues, l10n); }), 24);
    return content;
}

QWidget* SouvenirsCollectionView::card(AppModel& model, const SouvenirCard& card, const L10n& l10n) {
    ItemPaper* paper = itemCard(card.heading, card.description, card.heading.item.rarity == "rare");
    if (card.weeklyBox)
        paper->add(collectionPixelText(*card.weeklyBox, 12, ThemeToken::paperMuted));
    else if (card.letterId)
        paper->add(new ItemOrigin(&model, *card.letterId, l10n));
    // The id and the flag are copied, as `card` refers into `shown_`, which the next update
    // replaces. The click asks for the opposite of what the card showed: a souvenir drawn as
    // shelved is sent with false.
    addAction(paper, card.action, [this, id = card.souvenirID, shelved = card.shelved] {
        if (AppModel* model = this->model())
            InventoryFlows(*model, [model] { return model->now(); }).setSouvenirShelved(id, !shelved);
    });
    if (card.shelfFull)
        paper->add(collectionPixelText(*card.shelfFull, 12, ThemeToken::paperMuted));
    return paper;
}

std::optional<std::string> shelfFullMessage(const CareState::Souvenir& souvenir, const CareState& care,
                                            const L10n& l10n) {
    if (souvenir.shelved)
        return std::nullopt;
    // Counts the care state's own list, so a shelved souvenir that resolved to no item still takes
    // a place. With three shelved the result is empty; with four it is the message.
    const auto shelved = std::count_if(care.souvenirs.begin(), care.souvenirs.end(),
                                       [](const CareState::Souvenir& s) { return s.shelved; });
    return shelved >= 4 ? std::optional(l10n("collection.shelfFull")) : std::nullopt;
}

}  // namespace roam::app
