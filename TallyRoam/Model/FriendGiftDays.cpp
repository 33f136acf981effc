/*
 * Finds newly given clothes by comparing two wardrobes and keeps the gift days as one JSON object
 * per journey and pet. recordNewGifts gathers the friends behind the new items and passes them to
 * record, which merges the day into what read returns and writes the whole table back.
 */
#include "TallyRoam/Model/FriendGiftDays.hpp"

#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::app::FriendGiftDays {

std::string key(const JourneyState& journey, const CareState& care) {
    return "wardrobe.friendGiftDays." + std::to_string(journey.seed) + "." + care.species.rawValue + "." +
           care.hatchedAt;
}

std::map<std::string, std::string> read(const UserDefaults& defaults, const JourneyState& journey,
                                        const CareState& care) {
    std::map<std::string, std::string> days;
    const std::optional<Json> stored = defaults.value(key(journey, care));
    if (!stored || !stored->is_object())
        return days;
    for (const auto& [friendID, day] : stored->items()) {
        // One day that is not a text voids the whole table, so the next record starts from empty
        // and replaces it.
        if (!day.is_string())
            return {};
        days.emplace(friendID, day.get<std::string>());
    }
    return days;
}

void record(UserDefaults& defaults, const JourneyState& journey, const CareState& care,
            const std::set<std::string>& friends, Instant at) {
    if (friends.empty())
        return;
    std::map<std::string, std::string> days = read(defaults, journey, care);
    const std::string today = DayKey::string(at, Calendar::current());
    // A later gift from the same friend overwrites the earlier day; other friends keep theirs.
    for (const std::string& friendID : friends)
        days[friendID] = today;
    defaults.set(key(journey, care), Json(days));
}

void recordNewGifts(UserDefaults& defaults, const JourneyState& journey,
                    const std::optional<CareState>& before, const CareState& after, Instant at) {
    recordNewGifts(defaults, journey, before ? &*before : nullptr, after, at);
}

void recordNewGifts(UserDefaults& defaults, const JourneyState& journey, const CareState* before,
                    const CareState& after, Instant at) {
    if (!after.wardrobe)
        return;
    std::set<std::string> friends;
    for (const std::string& item : after.wardrobe->owned) {
        // Without an earlier record or wardrobe, everything owned counts as new. Items that belong
        // to no friend are skipped below.
        const bool owned = before && before->wardrobe && before->wardrobe->owned.contains(item);
        if (owned)
            continue;
        if (std::optional<std::string> friendID = WardrobeRules::friendID(item))
            friends.insert(std::move(*friendID));
    }
    record(defaults, journey, after, friends, at);
}

}  // namespace roam::app::FriendGiftDays
