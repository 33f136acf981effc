/*
 * Opens the room to decoration, reads and writes its placements, and repairs the care record after
 * a load. Placements hold the slot as text, so slots are compared by raw value. Writing and
 * repairing keep the same rule: one item to a slot and one slot to an item. Reading a slot reports
 * what is stored, even if decoration is locked.
 */
#include "RoamCore/Rules/Care/RoomDecor.hpp"

#include <algorithm>
#include <set>
#include <vector>

#include "RoamCore/Records/Pets/StageRules.hpp"

namespace roam::RoomDecor {

namespace {

bool owns(const CareState& care, const std::string& id) {
    return std::any_of(care.souvenirs.begin(), care.souvenirs.end(),
                       [&id](const CareState::Souvenir& souvenir) { return souvenir.id == id; });
}

bool isSouvenir(const ItemLibrary& library, const std::string& id) {
    // With an empty library place refuses every item and clean drops every placement; a null
    // library makes clean skip this check instead.
    if (library.all().empty())
        return false;
    const Item* item = library.find(id);
    return item != nullptr && item->kind == "souvenir";
}

}  // namespace

bool isUnlocked(const CareState& care) {
    const Stage stage = StageRules::current(static_cast<std::int64_t>(care.companionDays.size()));
    return stage >= Stage::teen;
}

std::optional<std::string> item(RoomSlot slot, const CareState& care) {
    if (!care.roomPlacements)
        return std::nullopt;
    const std::string_view raw = RoomSlots::rawValue(slot);
    for (const CareState::RoomPlacement& placement : *care.roomPlacements) {
        if (placement.slot == raw)
            return placement.itemID;
    }
    return std::nullopt;
}

bool place(const std::optional<std::string>& itemID, RoomSlot slot, RoomStage stage, CareState& care,
           const ItemLibrary& library) {
    if (!isUnlocked(care))
        return false;
    const std::vector<RoomSlot> open = RoomSlots::available(stage);
    if (std::find(open.begin(), open.end(), slot) == open.end())
        return false;
    // Emptying a slot skips this check but still needs the two above. All refusals come before the
    // first write.
    if (itemID && (!isSouvenir(library, *itemID) || !owns(care, *itemID)))
        return false;

    const std::string_view raw = RoomSlots::rawValue(slot);
    std::vector<CareState::RoomPlacement> placements =
        care.roomPlacements.value_or(std::vector<CareState::RoomPlacement>{});
    // Two entries may go at once: moving a teacup from slot A to slot B, where a lamp stands,
    // removes both old entries before the new one is added.
    std::erase_if(placements, [&](const CareState::RoomPlacement& placement) {
        return placement.slot == raw || (itemID && placement.itemID == *itemID);
    });
    if (itemID) {
        for (CareState::Souvenir& souvenir : care.souvenirs) {
            if (souvenir.id == *itemID)
                souvenir.shelved = false;
        }
        placements.push_back(CareState::RoomPlacement{std::string(raw), *itemID});
    }
    care.roomPlacements = std::move(placements);
    return true;
}

void clean(CareState& care, const ItemLibrary* library) {
    std::set<std::string> shelved;
    for (CareState::Souvenir& souvenir : care.souvenirs) {
        if (!souvenir.shelved)
            continue;
        // The set holds only kept ids, so a repeat takes up no room: with a capacity of four,
        // shelved a, a, b, c, d, e keeps the first a, b, c and d.
        if (shelved.size() >= static_cast<std::size_t>(CareRules::shelfCapacity) ||
            shelved.contains(souvenir.id)) {
            souvenir.shelved = false;
        } else {
            shelved.insert(souvenir.id);
        }
    }
    if (!care.roomPlacements)
        return;
    std::set<std::string> usedSlots;
    std::set<std::string> usedItems;
    std::erase_if(*care.roomPlacements, [&](const CareState::RoomPlacement& placement) {
        bool keep = RoomSlots::fromRaw(placement.slot).has_value() && owns(care, placement.itemID) &&
                    !usedSlots.contains(placement.slot) && !usedItems.contains(placement.itemID);
        if (keep && library != nullptr)
            keep = isSouvenir(*library, placement.itemID);
        // Only a kept placement claims its slot and item, so a dropped entry never blocks a valid
        // later one.
        if (keep) {
            usedSlots.insert(placement.slot);
            usedItems.insert(placement.itemID);
        }
        return !keep;
    });
}

}  // namespace roam::RoomDecor
