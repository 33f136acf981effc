#pragma once

// The souvenirs of the collection: what the pet brought home beside a paper card for the selected one,
// with where it came from and the button that puts it on the home shelf or takes it down; under them
// the trail clues gathered per city. `SouvenirsCollection::make` is what the page shows, a pure
// function of the model's state; the page keeps only which tile is selected.
//
//     auto* souvenirs = new SouvenirsCollectionView(&model);

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Collection/ItemCollectionPage.hpp"
#include "TallyRoam/Views/Items/ItemDisplay.hpp"

namespace roam::app {

struct SouvenirCard {
    std::string souvenirID;
    ItemDisplay heading;  // common souvenirs show their rarity too
    std::string description;
    // Where it came from: a weekly box's line, else the letter that brought it, else nothing.
    std::optional<std::string> weeklyBox;
    std::optional<std::int64_t> letterId;
    bool shelved = false;
    std::string action;
    std::optional<std::string> shelfFull;
    bool operator==(const SouvenirCard&) const = default;
};

// One city's clues: its name and the clue line, then the revisit line when there is one. A city whose
// clues give no display keeps an empty row.
struct SouvenirClueRow {
    std::string cityId;
    std::optional<std::string> summary;
    std::optional<std::string> revisit;
    bool operator==(const SouvenirClueRow&) const = default;
};

struct SouvenirsCollection {
    std::vector<Item> items;
    std::optional<std::string> selectedID;
    std::optional<SouvenirCard> card;
    std::vector<SouvenirClueRow> clues;  // by city id; empty when no city has a clue

    static SouvenirsCollection make(const CareState& care, const CityCatalog& catalog,
                                    const std::vector<Letter>& letters,
                                    const std::optional<std::string>& selectedItemID, const L10n& l10n);
    bool operator==(const SouvenirsCollection&) const = default;
};

class SouvenirsCollectionView final : public ItemCollectionPage {
    Q_OBJECT

  public:
    explicit SouvenirsCollectionView(AppModel* model, QWidget* parent = nullptr);
    // None without a catalog or a care state (the page shows nothing then).
    const std::optional<SouvenirsCollection>& shown() const { return shown_; }

  protected:
    bool updateShown(AppModel& model, const L10n& l10n) override;
    QWidget* buildItems(AppModel& model, const L10n& l10n) override;

  private:
    QWidget* card(AppModel& model, const SouvenirCard& card, const L10n& l10n);

    std::optional<SouvenirsCollection> shown_;
    std::optional<bool> originDelivered_;  // the card's letter, as its link shows it
};

// The shelf holds four: the message for shelving a fifth, none for one already up there.
std::optional<std::string> shelfFullMessage(const CareState::Souvenir& souvenir, const CareState& care,
                                            const L10n& l10n);

}  // namespace roam::app
