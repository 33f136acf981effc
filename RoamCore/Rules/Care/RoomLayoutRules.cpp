/*
 * Filters the stored care record down to what the room can show at the given stage. The record may
 * hold placements in closed slots or more shelved souvenirs than fit, so each reader applies the
 * limits itself. The count of boxed souvenirs is built on the shelf reader and uses the same lock
 * and slot checks as the drawn placements, though it does not ask whether an item can be resolved.
 */
#include "RoamCore/Rules/Care/RoomLayoutRules.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "RoamCore/Rules/Care/RoomDecor.hpp"

namespace roam::RoomLayout {

namespace {

constexpr std::size_t shelfSize = 4;
constexpr std::int64_t storedBoxes = 8;
constexpr double napGraceSeconds = 3600;

bool isOpen(const std::vector<RoomSlot>& open, RoomSlot slot) {
    return std::find(open.begin(), open.end(), slot) != open.end();
}

}  // namespace

std::vector<CareState::Souvenir> shelf(const CareState& care) {
    std::vector<CareState::Souvenir> shown;
    for (const CareState::Souvenir& souvenir : care.souvenirs) {
        if (shown.size() == shelfSize)
            break;
        if (souvenir.shelved)
            shown.push_back(souvenir);
    }
    return shown;
}

std::int64_t storedSouvenirCount(const CareState& care, RoomStage stage) {
    // Sets of ids, so a souvenir owned twice counts once, and one both shelved and placed is
    // subtracted once.
    std::set<std::string> owned;
    for (const CareState::Souvenir& souvenir : care.souvenirs)
        owned.insert(souvenir.id);
    std::set<std::string> shown;
    // Goes through shelf and not the shelved flag, so a fifth shelved souvenir counts as boxed
    // unless it stands in an open slot.
    for (const CareState::Souvenir& souvenir : shelf(care))
        shown.insert(souvenir.id);
    if (RoomDecor::isUnlocked(care) && care.roomPlacements) {
        const std::vector<RoomSlot> open = RoomSlots::available(stage);
        for (const CareState::RoomPlacement& placement : *care.roomPlacements) {
            const std::optional<RoomSlot> slot = RoomSlots::fromRaw(placement.slot);
            if (slot && isOpen(open, *slot) && owned.contains(placement.itemID))
                shown.insert(placement.itemID);
        }
    }
    const auto stored = static_cast<std::int64_t>(std::count_if(
        owned.begin(), owned.end(), [&shown](const std::string& id) { return !shown.contains(id); }));
    // With 14 distinct ids, 4 on the shelf and 1 in an open slot, 9 are left and 8 are reported.
    return std::min(stored, storedBoxes);
}

bool isNapping(const JourneyState& journey, const std::optional<UsageEventNote>& nightcapNote, Instant now,
               const Calendar& calendar) {
    if (journey.phase != JourneyState::Phase::home || nightcapNote)
        return false;
    // Exactly 3600 seconds after the return the grace is over and the pet may nap.
    if (journey.homecoming && now.since(journey.homecoming->returnedAt) < napGraceSeconds)
        return false;
    const int hour = calendar.hour(now);
    // The window crosses midnight, so it is two ranges joined: hour 23, or hours 0 to 4.
    return hour == 23 || (hour >= 0 && hour <= 4);
}

std::map<RoomSlot, Item> placements(
    const CareState& care, RoomStage stage,
    const std::function<std::optional<Item>(const CareState::Souvenir&)>& item) {
    std::map<RoomSlot, Item> shown;
    if (!RoomDecor::isUnlocked(care) || !care.roomPlacements)
        return shown;
    const std::vector<RoomSlot> open = RoomSlots::available(stage);
    for (const CareState::RoomPlacement& placement : *care.roomPlacements) {
        const std::optional<RoomSlot> slot = RoomSlots::fromRaw(placement.slot);
        if (!slot || !isOpen(open, *slot))
            continue;
        const auto souvenir = std::find_if(
            care.souvenirs.begin(), care.souvenirs.end(),
            [&placement](const CareState::Souvenir& owned) { return owned.id == placement.itemID; });
        if (souvenir == care.souvenirs.end())
            continue;
        std::optional<Item> found = item(*souvenir);
        if (!found)
            continue;
        // Replaces an earlier entry for the slot, but only once the later one has passed every
        // check; a skipped entry leaves the earlier item in place.
        shown.insert_or_assign(*slot, std::move(*found));
    }
    return shown;
}

}  // namespace roam::RoomLayout
