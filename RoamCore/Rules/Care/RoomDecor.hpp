#pragma once

#include <optional>
#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Content/Care/ItemLibrary.hpp"
#include "RoamCore/Records/Care/RoomSlot.hpp"
#include "RoamCore/Records/Care/RoomStage.hpp"

// Arranging souvenirs in the home room. Decoration as a whole opens with the pet's growth (from the
// teen stage on); single slots open with the post office's stage. These rules change only the care
// record handed to them.
//
//     if (RoomDecor::place("teacup", RoomSlot::teaTable, RoomStage::teaCorner, care, library))
//         …   // placed: off the shelf, out of any other slot
namespace roam::RoomDecor {

// True from the teen growth stage on, counted by the care record's companion days.
bool isUnlocked(const CareState& care);

// The item placed in the slot: the first stored placement naming the slot; absent when none does.
std::optional<std::string> item(RoomSlot slot, const CareState& care);

// Puts an owned souvenir into the slot, or empties the slot when `itemID` is absent. Refuses (false,
// care untouched) while decoration is locked, when the slot is not open at `stage`, or when the item
// is not a souvenir of the library that the pet owns. A placed souvenir leaves the shelf and any
// other slot; the placement list exists afterwards even when it was absent.
bool place(const std::optional<std::string>& itemID, RoomSlot slot, RoomStage stage, CareState& care,
           const ItemLibrary& library);

// Puts the shelf and the room back in order after a load: at most four souvenirs shelved, each id
// once, the earliest kept; a room placement stays only in a real slot, for an owned souvenir, in a
// slot and for an item no earlier kept placement took, and (with a library) for an item the library
// holds as a souvenir. Which slots the post office has opened is not looked at here: readers filter
// by stage. An absent placement list stays absent. Never fails.
void clean(CareState& care, const ItemLibrary* library);

}  // namespace roam::RoomDecor
