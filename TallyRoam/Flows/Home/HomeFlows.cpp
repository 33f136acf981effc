/*
 * Answers what the home card and the pet's room show, and carries out what is pressed there.
 * Answers are computed from the model at each call, and changes go back through the model, so the
 * flow keeps no results between calls. The reading ritual is a loop over the model: a letter is
 * put on show and marked read, and the next step builds the unread list again. Souvenirs and stray
 * letters are changed on a copy of the saved record, which replaces the original only through a
 * save.
 */
#include "TallyRoam/Flows/Home/HomeFlows.hpp"

#include <algorithm>

#include "RoamCore/Records/Care/HomeVisits.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Rules/Care/RoomDecor.hpp"
#include "RoamCore/Rules/Care/RoomLayoutRules.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "RoamCore/Rules/Correspondence/StrayLetterRules.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/CalendarDay.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Json.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"

namespace roam::app {

std::string_view labelKey(HomeMainAction action) {
    return action == HomeMainAction::openMail ? "home.openMail" : "home.findPet";
}

// The distance from drafty becomes the RoomStage value: drafty itself gives 0, the stage after it
// 1. Adding or moving a stage in one enumeration alone would still compile and show the wrong
// room.
RoomStage roomStage(PostOfficeStage stage) {
    return static_cast<RoomStage>(stage.rawValue() - PostOfficeStage::drafty);
}

std::map<RoomSlot, Item> roomItems(const CareState& care, const CityCatalog& catalog, PostOfficeStage stage) {
    const ItemLibrary& library = catalog.items();
    // The lookup turns a souvenir id into a copy of its catalog item, or into nothing when the
    // catalog does not list the id.
    return RoomLayout::placements(care, roomStage(stage), [&](const CareState::Souvenir& souvenir) {
        const Item* item = library.find(souvenir.id);
        return item != nullptr ? std::optional<Item>(*item) : std::nullopt;
    });
}

std::string HomeFlows::today() const {
    return DayKey::string(model_.now(), Calendar::current());
}

std::vector<Letter> HomeFlows::unreadInReadingOrder() const {
    std::vector<Letter> unread;
    for (Letter& letter : LetterFlows(model_, clock_).letters())
        if (Mailbox::isUnreadInMailbox(letter))
            unread.push_back(std::move(letter));
    // A letter dated 2031-03-04 but delivered on the 6th still comes before one dated 2031-03-05
    // and delivered on the 5th. The id settles what is left, so the order does not hang on how the
    // letters were listed.
    std::stable_sort(unread.begin(), unread.end(), [](const Letter& a, const Letter& b) {
        // Day keys sort as text; a letter of an earlier day comes first whenever it was delivered.
        if (a.date != b.date)
            return a.date < b.date;
        if (a.deliverAt != b.deliverAt)
            return a.deliverAt < b.deliverAt;
        return a.id < b.id;
    });
    return unread;
}

HomeMainAction HomeFlows::homeMainAction() const {
    return LetterFlows(model_, clock_).unread() > 0 ? HomeMainAction::openMail : HomeMainAction::findPet;
}

// Decides from the list itself and not from homeMainAction, so a letter read since the button was
// drawn leads to the journey tab instead of an empty ritual.
void HomeFlows::activateHomeAction() {
    const std::vector<Letter> order = unreadInReadingOrder();
    if (order.empty()) {
        model_.navigate(MainTab::journey);
        return;
    }
    model_.navigate(MainTab::home);
    model_.setRitualLetterID(order.front().id);
    model_.setDeferredReplyLetterID(std::nullopt);
    // The list is a local copy, so the id stays valid while marking the letter changes the model.
    LetterFlows(model_, clock_).markRead(order.front().id, /*opened=*/true);
}

// Relies on the letter on show being marked read already, which leaves it out of the count. With
// three unread letters the first one opened shows "next" with 2, and the last one shows the
// put-away title.
std::string HomeFlows::ritualFinishTitle() const {
    const L10n l10n = model_.viewEnvironment().l10n();
    const std::size_t left = unreadInReadingOrder().size();
    if (left == 0)
        return l10n("ritual.putAway");
    return l10n("ritual.nextLetter", static_cast<std::int64_t>(left));
}

void HomeFlows::advanceRitual() {
    if (!model_.ritualLetterID() || model_.isLocked())
        return;
    // No position is kept between steps. Building the list again picks up letters delivered during
    // the ritual and leaves out those read elsewhere.
    const std::vector<Letter> order = unreadInReadingOrder();
    if (order.empty()) {
        model_.navigate(MainTab::home);
        return;
    }
    model_.setRitualLetterID(order.front().id);
    model_.setDeferredReplyLetterID(std::nullopt);
    LetterFlows(model_, clock_).markRead(order.front().id, /*opened=*/true);
}

void HomeFlows::collectAllRitualLetters() {
    if (!model_.ritualLetterID() || model_.isLocked())
        return;
    LetterFlows letters(model_, clock_);
    // The loop runs over a list made before the first markRead, so marking letters does not
    // disturb it.
    for (const Letter& letter : unreadInReadingOrder())
        letters.markRead(letter.id, /*opened=*/false);
    model_.navigate(MainTab::home);
}

// Empty only without a care record. Callers that have checked care, such as placeSouvenir and
// souvenirMemory, dereference the answer for that reason.
std::optional<PostOfficeStage> HomeFlows::postOfficeStage() const {
    if (!model_.care())
        return std::nullopt;
    const bool routeRepaired = !LetterFlows(model_, clock_).repairedMailRoutes().empty();
    return PostOfficeStage::current(static_cast<std::int64_t>(model_.care()->companionDays.size()),
                                    routeRepaired);
}

void HomeFlows::showRoomArrangement() {
    if (!model_.care() || !RoomDecor::isUnlocked(*model_.care()) || model_.isLocked())
        return;
    model_.navigate(MainTab::home);
    // Set after navigate, so that this page stands whatever page the change of tab leaves behind.
    model_.setHomePage(HomePage::arrangement);
}

bool HomeFlows::placeSouvenir(const std::optional<std::string>& itemID, RoomSlot slot) {
    if (!takesChanges(model_) || !model_.care() || !model_.catalog())
        return false;
    const FlowSnapshot before = FlowSnapshot::of(model_);
    // The placement is tried on a copy. When RoomDecor refuses it, the copy is dropped and the
    // model has not been touched.
    CareState care = *before.care;
    if (!RoomDecor::place(itemID, slot, roomStage(*postOfficeStage()), care, model_.catalog()->items()))
        return false;
    // Putting a souvenir where it already stands counts as placed, but costs no save.
    if (care == *before.care)
        return true;
    return commit(model_, {.care = std::move(care)}) != FlowOutcome::saveFailed;
}

std::optional<std::string> HomeFlows::festivalDecoration() const {
    if (!model_.state() || !model_.catalog())
        return std::nullopt;
    const CityCatalog& catalog = *model_.catalog();
    return catalog.festivals().decoration(today(), catalog.city(model_.state()->homeCityId));
}

std::optional<FriendContent::Entry> HomeFlows::visitingFriend() const {
    if (!model_.care() || !model_.state() || !model_.catalog() || !model_.care()->metFriends)
        return std::nullopt;
    const JourneyState& journey = *model_.state();
    std::vector<std::string> candidates;
    for (const CareState::MetFriend& met : *model_.care()->metFriends) {
        const auto letter = std::find_if(journey.letters.begin(), journey.letters.end(),
                                         [&](const Letter& l) { return l.id == met.letterId; });
        // A friend can visit only after the letter that met.letterId names has been read; an
        // unread or absent letter keeps the friend out of the candidates.
        if (letter != journey.letters.end() && letter->read)
            candidates.push_back(met.id);
    }
    const std::optional<std::string> chosen =
        HomeVisits::visitingFriend(journey.seed, DayKey::day(model_.now(), Calendar::current()), candidates);
    if (!chosen)
        return std::nullopt;
    // A chosen id that the catalog does not list ends in no visitor.
    for (const FriendContent::Entry& entry : model_.catalog()->friends().friends)
        if (entry.id == *chosen)
            return entry;
    return std::nullopt;
}

std::optional<std::pair<Item, std::string>> HomeFlows::souvenirMemory() const {
    if (!model_.care() || !model_.state() || !model_.catalog())
        return std::nullopt;
    const CareState& care = *model_.care();
    const JourneyState& journey = *model_.state();
    // Only souvenirs on display can be remembered: those on the shelf first, then those in the
    // room's slots in RoomSlot order.
    std::vector<std::string> displayed;
    for (const CareState::Souvenir& souvenir : RoomLayout::shelf(care))
        displayed.push_back(souvenir.id);
    for (const auto& [slot, item] : roomItems(care, *model_.catalog(), *postOfficeStage()))
        displayed.push_back(item.id);
    const std::optional<std::string> chosen =
        HomeVisits::souvenirMemory(journey.seed, DayKey::day(model_.now(), Calendar::current()), displayed);
    if (!chosen)
        return std::nullopt;
    const std::optional<Item> item = InventoryFlows(model_, clock_).ownedItem(*chosen);
    if (!item)
        return std::nullopt;
    const auto souvenir = std::find_if(care.souvenirs.begin(), care.souvenirs.end(),
                                       [&](const CareState::Souvenir& s) { return s.id == *chosen; });
    if (souvenir == care.souvenirs.end())
        return std::nullopt;
    const L10n l10n = model_.viewEnvironment().l10n();
    const std::string name = l10n.itemRunningName(*item);
    // The most telling origin wins: a daily letter names its city, then comes a box, then the
    // plain words. A souvenir with both a non-daily letter and a box falls through to the box
    // text, as does one whose letter is no longer in the journey.
    if (souvenir->letterId) {
        const auto letter = std::find_if(journey.letters.begin(), journey.letters.end(),
                                         [&](const Letter& l) { return l.id == *souvenir->letterId; });
        if (letter != journey.letters.end() && letter->kind == Letter::Kind::daily)
            return std::pair{
                *item, l10n("home.memory.city", name, l10n.cityName(model_.catalog()->city(letter->cityId)))};
    }
    if (souvenir->boxId)
        return std::pair{*item, l10n("home.memory.box", name)};
    return std::pair{*item, l10n("home.memory.plain", name)};
}

void HomeFlows::showStrayLetter() {
    if (!model_.state())
        return;
    const std::optional<StrayLetter> atDoor = StrayLetterRules::strayLetterAtDoor(*model_.state());
    if (!atDoor)
        return;
    model_.navigate(MainTab::home);
    model_.setHomePage(HomePage::stray);
    // The whole letter is kept, not just its id, because forwardStrayLetter compares it with the
    // one at the door before sending it on.
    model_.setPresentedStrayLetter(atDoor);
}

bool HomeFlows::forwardStrayLetter() {
    if (!takesChanges(model_) || !model_.state() || !model_.presentedStrayLetter())
        return false;
    // The letter on show may have changed at the door meanwhile; forwarding another would surprise.
    if (StrayLetterRules::strayLetterAtDoor(*model_.state()) != model_.presentedStrayLetter())
        return false;
    const Calendar calendar = Calendar::current();
    const std::string day = DayKey::string(clock_(), calendar);
    const EncounterAppearance appearance = petAppearance(model_);
    const FlowSnapshot before = FlowSnapshot::of(model_);
    JourneyState journey = *before.state;
    // Changes the journey copy in place and returns the letter as forwarded; the model sees
    // neither until the save below succeeds.
    const std::optional<StrayLetter> forwarded =
        StrayLetterRules::forwardStrayLetter(journey, day, calendar, appearance);
    if (!forwarded)
        return false;
    // The journey is written before it counts: after a failed write the letter is still at the door,
    // and the report to the hub starts only for a forward that was kept.
    if (!model_.changeOnceSaved({.state = std::move(journey)}))
        return false;
    model_.setPresentedStrayLetter(forwarded);
    return true;
}

}  // namespace roam::app
