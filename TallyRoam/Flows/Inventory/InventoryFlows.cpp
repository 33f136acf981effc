/*
 * Answers what the pet carries, can carry and has brought home, and handles packing the bag,
 * shelving souvenirs and opening parcels and boxes. The questions read the model directly. The
 * bag, shelf, parcel and box-opening operations check that changes are allowed, edit a copy from a
 * FlowSnapshot and hand it to commit, so a refused or fruitless call leaves the model alone. Boxes
 * go round in steps: showBoxes presents the first, openPresentedBox reveals its result, and
 * finishBox moves to the next or back home.
 */
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"

#include <algorithm>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Engines/Care/LetterSnapshot.hpp"
#include "RoamCore/Rules/Care/HomeFloor.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/FriendGiftDays.hpp"

namespace roam::app {

namespace {

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Nothing is carried while the journey is in its home phase, even if an item is packed for the
// next trip.
std::optional<Item> InventoryFlows::carriedItem() const {
    const auto& state = model_.state();
    if (!state || !model_.care() || !model_.catalog() || state->phase == JourneyState::Phase::home)
        return std::nullopt;
    const std::optional<std::string> id = CareEngine::carriedItem(model_.care()->bag, *state);
    if (!id)
        return std::nullopt;
    const Item* item = model_.catalog()->items().find(*id);
    return item != nullptr ? std::optional<Item>(*item) : std::nullopt;
}

std::vector<std::string> InventoryFlows::heldGifts() const {
    const auto& care = model_.care();
    if (!care || !care->bag.gifts)
        return {};
    std::vector<std::string> held;
    for (const std::string& gift : *care->bag.gifts) {
        // A gift is held back while the letter bringing it is still due later than now; at the
        // exact delivery time it counts as held. A gift that no letter mentions is held at once.
        const bool onItsWay =
            model_.state() && std::any_of(model_.state()->letters.begin(), model_.state()->letters.end(),
                                          [&](const Letter& letter) {
                                              return letter.friendGift && letter.friendGift->giftId == gift &&
                                                     model_.now() < letter.deliverAt;
                                          });
        if (!onItsWay)
            held.push_back(gift);
    }
    return held;
}

// Owned items come first, in the library's order, then held gifts in the bag's order. Ids the
// library does not know are left out.
std::vector<Item> InventoryFlows::carryableItems() const {
    if (!model_.care() || !model_.catalog())
        return {};
    const ItemLibrary& library = model_.catalog()->items();
    std::vector<Item> items;
    for (const Item& item : library.all())
        if (contains(model_.care()->bag.owned, item.id))
            items.push_back(item);
    for (const std::string& gift : heldGifts())
        if (const Item* item = library.find(gift))
            items.push_back(*item);
    return items;
}

std::int64_t InventoryFlows::carriedCount(const std::string& id) const {
    if (!model_.state())
        return 0;
    const std::vector<Letter>& letters = model_.state()->letters;
    return std::count_if(letters.begin(), letters.end(),
                         [&](const Letter& letter) { return letter.carriedItem == id; });
}

// The letter is optional: a souvenir without a letter id, or whose letter is no longer in the
// list, is composed with a null letter. A sponsor kept on the souvenir replaces the composed
// item's own.
std::optional<Item> souvenirItem(const CareState::Souvenir& souvenir, std::span<const Letter> letters,
                                 const ItemLibrary& library) {
    const Letter* letter = nullptr;
    if (souvenir.letterId) {
        const auto found = std::find_if(letters.begin(), letters.end(),
                                        [&](const Letter& l) { return l.id == *souvenir.letterId; });
        letter = found != letters.end() ? &*found : nullptr;
    }
    std::optional<Item> item = LetterComposer::rewardItem(souvenir.id, letter, library);
    if (item && souvenir.sponsor)
        item->sponsor = souvenir.sponsor;
    return item;
}

// A souvenir with this id goes before the library's plain item, because its letter and sponsor can
// alter what is shown. The library fall-back does not check that the bag owns the item.
std::optional<Item> InventoryFlows::ownedItem(const std::string& id) const {
    if (!model_.catalog())
        return std::nullopt;
    if (model_.care()) {
        const auto& souvenirs = model_.care()->souvenirs;
        const auto souvenir = std::find_if(souvenirs.begin(), souvenirs.end(),
                                           [&](const CareState::Souvenir& s) { return s.id == id; });
        if (souvenir != souvenirs.end())
            return souvenirItem(
                *souvenir,
                model_.state() ? std::span<const Letter>(model_.state()->letters) : std::span<const Letter>(),
                model_.catalog()->items());
    }
    const Item* item = model_.catalog()->items().find(id);
    return item != nullptr ? std::optional<Item>(*item) : std::nullopt;
}

// No id empties the bag's choice for today and earns no point. A friend's gift still on its way is
// not found, as heldGifts leaves it out.
FlowOutcome InventoryFlows::setTodayItem(std::optional<std::string> id) {
    if (!takesChanges(model_) || !model_.care())
        return FlowOutcome::refused;
    if (id && !contains(model_.care()->bag.owned, *id) && !contains(heldGifts(), *id))
        return FlowOutcome::notFound;
    const FlowSnapshot before = FlowSnapshot::of(model_);
    CareState care = *before.care;
    care.bag.todayItem = id;
    // Packing the bag is care for the pet: a point a day, saved with the choice.
    if (id && !model_.savesInMemory() && model_.state()) {
        // One clock reading serves both the bond point and the gift's day, so the two cannot fall
        // on different days around midnight.
        const Instant at = clock_();
        // The point may settle a friend's gift, whose day the friend's note then mentions.
        if (addBondPoints(care, BondSource::care, at, *model_.state(), model_.catalog()) > 0)
            FriendGiftDays::recordNewGifts(model_.defaults(), *model_.state(), before.care, care, at);
    }
    // Choosing the same item again is still saved if it earned the day's point, since the whole
    // care record is compared.
    if (care == *before.care)
        return FlowOutcome::unchanged;
    return commit(model_, {.care = std::move(care)});
}

FlowOutcome InventoryFlows::setSouvenirShelved(const std::string& id, bool shelved) {
    if (!takesChanges(model_) || !model_.care())
        return FlowOutcome::refused;
    const auto& souvenirs = model_.care()->souvenirs;
    if (std::none_of(souvenirs.begin(), souvenirs.end(),
                     [&](const CareState::Souvenir& s) { return s.id == id; }))
        return FlowOutcome::notFound;
    const FlowSnapshot before = FlowSnapshot::of(model_);
    CareState care = *before.care;
    // The engine's refusal and a souvenir already in the wanted place both end here, without a
    // save.
    if (!CareEngine::setShelved(id, shelved, care) || care == *before.care)
        return FlowOutcome::unchanged;
    return commit(model_, {.care = std::move(care)});
}

// Only the journey is changed and saved; care is just read to find the parcel.
FlowOutcome InventoryFlows::openFloorParcel(const std::string& id) {
    if (!takesChanges(model_) || !model_.state() || !model_.care())
        return FlowOutcome::refused;
    const FlowSnapshot before = FlowSnapshot::of(model_);
    JourneyState journey = *before.state;
    if (!HomeFloor::openParcel(id, journey, *before.care))
        return FlowOutcome::notFound;
    return commit(model_, {.state = std::move(journey)});
}

// Decided by the boxes still waiting: with at least one left the button leads to the next,
// otherwise it closes.
std::string InventoryFlows::boxFinishKey() const {
    return model_.care() && !model_.care()->weekly.boxes.empty() ? "box.next" : "box.keep";
}

std::string InventoryFlows::boxFinishTitle() const {
    return L10n(model_.language())(boxFinishKey());
}

void InventoryFlows::showBoxes() {
    if (!model_.care() || model_.care()->weekly.boxes.empty())
        return;
    // Navigation has to come first: it closes an open box and returns the home page to the room,
    // which would undo the two lines after it.
    model_.navigate(MainTab::home);
    model_.setHomePage(HomePage::box);
    model_.setPresentedBoxID(model_.care()->weekly.boxes.front());
}

FlowOutcome InventoryFlows::openPresentedBox() {
    if (!takesChanges(model_) || !model_.state() || !model_.care() || !model_.catalog())
        return FlowOutcome::refused;
    // While a result is on show no further box can be opened; finishBox has to clear it first.
    if (model_.boxResult() || !model_.presentedBoxID())
        return FlowOutcome::notFound;
    const FlowSnapshot before = FlowSnapshot::of(model_);
    CareState care = *before.care;
    const Calendar calendar = Calendar::current();
    const std::optional<BoxResult> result = CareEngine::openBox(
        *model_.presentedBoxID(), care, {model_.catalog()->items(), *before.state, calendar});
    if (!result)
        return FlowOutcome::notFound;
    // The result is shown once it is kept: after a failed save the box is still waiting.
    return commit(model_, {.care = std::move(care)},
                  [&model = model_, box = model_.presentedBoxID(), result](FlowOutcome saved) {
                      // By the time the save ends, the user may have left this box or another
                      // result may be showing; the result then stays hidden, though the opened box
                      // is saved.
                      if (saved == FlowOutcome::done && model.presentedBoxID() == box && !model.boxResult())
                          model.setBoxResult(result);
                  });
}

// Does nothing until a result is shown, so an unopened box cannot be skipped this way. With no box
// left it goes home; otherwise the first waiting box is presented and the old result cleared,
// which lets openPresentedBox run again.
void InventoryFlows::finishBox() {
    if (!model_.boxResult())
        return;
    if (!model_.care() || model_.care()->weekly.boxes.empty())
        return model_.navigate(MainTab::home);
    model_.setPresentedBoxID(model_.care()->weekly.boxes.front());
    model_.setBoxResult(std::nullopt);
}

}  // namespace roam::app
