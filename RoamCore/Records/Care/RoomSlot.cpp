/*
 * Turns slots into their stored names and back, and narrows the slots by room stage.
 */
#include "RoamCore/Records/Care/RoomSlot.hpp"

#include <algorithm>

namespace roam::RoomSlots {

std::string_view rawValue(RoomSlot slot) {
    switch (slot) {
        case RoomSlot::windowsill:
            return "windowsill";
        case RoomSlot::cabinet:
            return "cabinet";
        case RoomSlot::wall:
            return "wall";
        case RoomSlot::floor:
            return "floor";
        case RoomSlot::teaTable:
            return "teaTable";
    }
    return "";
}

// Searches through rawValue, so both directions share one set of names; case counts, and
// "teatable" finds nothing.
std::optional<RoomSlot> fromRaw(std::string_view raw) {
    for (const RoomSlot slot : allCases) {
        if (rawValue(slot) == raw)
            return slot;
    }
    return std::nullopt;
}

std::vector<RoomSlot> available(RoomStage stage) {
    std::vector<RoomSlot> slots(allCases.begin(), allCases.end());
    // Depends on the declaration order of RoomStage: drafty, lamplit and arranged compare below
    // teaCorner.
    if (stage < RoomStage::teaCorner)
        std::erase(slots, RoomSlot::teaTable);
    return slots;
}

}  // namespace roam::RoomSlots
