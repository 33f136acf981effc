#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Records/Care/RoomSlot.hpp"
#include "RoamCore/Records/Care/RoomStage.hpp"
#include "RoamCore/Records/Usage/UsageEvents.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

// What the home room shows of the care record and the journey; the room's geometry is in
// RoomLayout.hpp. Pure readers: nothing here changes a record.
namespace roam::RoomLayout {

// The shelved souvenirs in owned order, at most the first four.
std::vector<CareState::Souvenir> shelf(const CareState& care);

// Owned souvenir ids that are neither on the shelf nor (with decoration unlocked) in a slot open at
// `stage`: the boxes in the cabinet, at most 8.
std::int64_t storedSouvenirCount(const CareState& care, RoomStage stage);

// The pet naps at home (not pending) between 23:00 and 04:59 in the user's calendar, unless it
// has its nightcap note or came home less than an hour ago.
bool isNapping(const JourneyState& journey, const std::optional<UsageEventNote>& nightcapNote, Instant now,
               const Calendar& calendar);

// The souvenirs to draw in their slots: nothing while decoration is locked; stored entries for
// unknown or closed slots, unowned souvenirs or items `item` does not know are left out, and a
// later entry for a slot wins.
std::map<RoomSlot, Item> placements(
    const CareState& care, RoomStage stage,
    const std::function<std::optional<Item>(const CareState::Souvenir&)>& item);

}  // namespace roam::RoomLayout
