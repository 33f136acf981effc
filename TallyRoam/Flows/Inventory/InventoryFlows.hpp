#pragma once

// The pet's bag, souvenirs, home-floor parcels and weekly boxes: what it carries today, the gifts it
// holds, choosing the carried item, shelving a souvenir, opening a parcel and walking the box page
// (present a box, open it, go on to the next or back to the room).
//
// Changes commit once through the model (see FlowOutcome); a choice of an item the bag does not hold,
// a parcel already opened or a box already opened changes nothing and says so.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Care/ItemLibrary.hpp"
#include "RoamCore/Records/Care/BoxResult.hpp"
#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Flows/Common/FlowOutcome.hpp"
#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

// The item a souvenir stands for: the reward the letter that brought it stored, else the library's,
// with the souvenir's own sponsor in place of the item's; none when neither has it.
std::optional<Item> souvenirItem(const CareState::Souvenir& souvenir, std::span<const Letter> letters,
                                 const ItemLibrary& library);

class InventoryFlows {
  public:
    InventoryFlows(AppModel& model, AppModel::Clock clock) : model_(model), clock_(std::move(clock)) {}

    // The item in the next letter; none while the pet is home.
    std::optional<Item> carriedItem() const;
    // Friends' gifts held now: a gift still riding in an undelivered letter is not the pet's yet.
    std::vector<std::string> heldGifts() const;
    // Today's choice: owned items in the library's order, then the held gifts.
    std::vector<Item> carryableItems() const;
    // How many of the journey's letters the item travelled in; 0 without a journey.
    std::int64_t carriedCount(const std::string& id) const;
    // A souvenir the pet owns resolves as the souvenir stands for it; any other id from the library.
    std::optional<Item> ownedItem(const std::string& id) const;

    // None clears the choice. `notFound` for an item neither owned nor held; choosing an item also earns
    // the day's care point, saved with the choice.
    FlowOutcome setTodayItem(std::optional<std::string> id);
    // `notFound` without such a souvenir; `unchanged` when the shelf is full.
    FlowOutcome setSouvenirShelved(const std::string& id, bool shelved);
    // `notFound` for a parcel that is not on the floor or was opened already.
    FlowOutcome openFloorParcel(const std::string& id);

    // The localisation key of the box page's finishing button: "box.next" while boxes wait.
    std::string boxFinishKey() const;
    // Its text in the model's language.
    std::string boxFinishTitle() const;
    // Presents the first waiting box on the home tab's box page; nothing without one.
    void showBoxes();
    // Opens the presented box: `done` at once, its result shown once the opening is saved (a failed save
    // leaves the box waiting, and `lastError` says why). `notFound` when there is none or it was opened
    // already (a result is shown, or the box is no longer waiting).
    FlowOutcome openPresentedBox();
    // Leaves an opened box: the next one, or the room after the last.
    void finishBox();

  private:
    AppModel& model_;
    AppModel::Clock clock_;
};

}  // namespace roam::app
