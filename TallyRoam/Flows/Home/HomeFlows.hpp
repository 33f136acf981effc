#pragma once

// The pet's room, which is also its post office: the home card's main button, the reading ritual that
// walks through the unread letters one at a time, arranging souvenirs in the room, what the day brings
// home (a festival decoration, a visiting friend, a souvenir the pet thinks of) and the stray letter at
// the door with forwarding it on.
//
//     HomeFlows home(model, clock);
//     if (home.homeMainAction() == HomeMainAction::openMail) home.activateHomeAction();
//     home.placeSouvenir("teacup", RoomSlot::teaTable);

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Records/Care/RoomSlot.hpp"
#include "RoamCore/Records/Care/RoomStage.hpp"
#include "RoamCore/Records/Letters/PostOfficeStage.hpp"
#include "RoamCore/Records/Road/FriendContent.hpp"
#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

// The home card's main button.
enum class HomeMainAction { openMail, findPet };
// Its label key.
std::string_view labelKey(HomeMainAction action);

// The room draws its furniture by the post office's stage; the two enumerations count the same stages.
RoomStage roomStage(PostOfficeStage stage);

// The items in the room's open slots: each placed souvenir resolved through the catalog's items.
std::map<RoomSlot, Item> roomItems(const CareState& care, const CityCatalog& catalog, PostOfficeStage stage);

class HomeFlows {
  public:
    HomeFlows(AppModel& model, AppModel::Clock clock) : model_(model), clock_(std::move(clock)) {}

    // Delivered letters still unread in the mailbox, earliest day first; on one day by delivery time,
    // then by number.
    std::vector<Letter> unreadInReadingOrder() const;
    HomeMainAction homeMainAction() const;
    // The first unread letter opens in the reading ritual; with none the journey tab shows.
    void activateHomeAction();
    // The ritual's finishing button: the next letter, with how many remain, or putting them away.
    std::string ritualFinishTitle() const;
    void advanceRitual();
    // Takes every remaining letter at once (collected, not opened) and returns to the room.
    void collectAllRitualLetters();

    // How far the home has grown: by companion days, a repaired mail route hanging the photo wall early.
    std::optional<PostOfficeStage> postOfficeStage() const;
    void showRoomArrangement();
    // None empties the slot. False, changing nothing, when the slot is not open yet, the item is no owned
    // souvenir or the pet is too young to arrange; true once placed, its save on the way (a failed save
    // puts the model back to what the files hold and lands in `lastError`).
    bool placeSouvenir(const std::optional<std::string>& itemID, RoomSlot slot);

    std::optional<std::string> festivalDecoration() const;
    std::optional<FriendContent::Entry> visitingFriend() const;
    // The souvenir the pet thinks of today, with the words it says about it.
    std::optional<std::pair<Item, std::string>> souvenirMemory() const;

    void showStrayLetter();
    // Sends the presented stray letter on: writes the journey first, then shows the letter forwarded and
    // answers true. False when it is no longer the one at the door, or when the write failed: the
    // letter still waits at the door and `lastError` says why.
    bool forwardStrayLetter();

  private:
    std::string today() const;

    AppModel& model_;
    AppModel::Clock clock_;
};

}  // namespace roam::app
