/*
 * Repairs the shelf first and the room second, because the ids left on the shelf may not be placed
 * in the room.
 */
#include "RoamCore/Care/RoomDecor.hpp"

#include <algorithm>
#include <set>
#include <string>

namespace roam::RoomDecor {

namespace {
constexpr std::size_t shelfSize = 4;
}  // namespace

void clean(CareState& care, const ItemLibrary* library) {
    std::set<std::string> shelved;
    for (auto& souvenir : care.souvenirs) {
        if (!souvenir.shelved) {
            continue;
        }
        // The set counts distinct ids kept so far: of shelved A, B, A, C, D, E, the second A and
        // the E are taken off.
        if (shelved.size() < shelfSize && !shelved.contains(souvenir.id)) {
            shelved.insert(souvenir.id);
        } else {
            souvenir.shelved = false;
        }
    }
    if (!care.roomPlacements) {
        return;
    }
    std::set<std::string> usedSlots;
    std::set<std::string> usedItems = shelved;
    const auto owned = [&care](const std::string& id) {
        return std::any_of(care.souvenirs.begin(), care.souvenirs.end(),
                           [&id](const CareState::Souvenir& souvenir) { return souvenir.id == id; });
    };
    // The sets are captured by reference and grow as the list is walked, so an earlier valid
    // placement wins over a later one.
    std::erase_if(*care.roomPlacements, [&](const CareState::RoomPlacement& placement) {
        const bool realSlot =
            std::find(slotNames.begin(), slotNames.end(), placement.slot) != slotNames.end();
        bool keep = realSlot && owned(placement.itemID) && !usedSlots.contains(placement.slot) &&
                    !usedItems.contains(placement.itemID);
        if (keep && library != nullptr) {
            const Item* item = library->find(placement.itemID);
            keep = item != nullptr && item->kind == "souvenir";
        }
        // Only a kept placement claims its slot and item; a rejected one leaves the slot free for
        // a later entry.
        if (keep) {
            usedSlots.insert(placement.slot);
            usedItems.insert(placement.itemID);
        }
        return !keep;
    });
}

}  // namespace roam::RoomDecor
