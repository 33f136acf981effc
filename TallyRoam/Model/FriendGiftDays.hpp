#pragma once

// The day each friend's clothing gift came, kept per journey and pet in the user defaults so that the
// friend's note can mention the gift for three days. Every path that can grant a gift (the model's
// letter processing at launch and on the loop's scan and tick, reading a letter, a bond point) notes it
// here, so the note does not depend on which of them settled the gift first.
//
//     FriendGiftDays::recordNewGifts(model.defaults(), journey, careBefore, careAfter, now);

#include <map>
#include <optional>
#include <set>
#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"

namespace roam::app::FriendGiftDays {

// "wardrobe.friendGiftDays." + seed + "." + species + "." + hatch day: a new journey or pet starts afresh.
std::string key(const JourneyState& journey, const CareState& care);
// Friend id → gift day; a missing or malformed entry is an empty map.
std::map<std::string, std::string> read(const UserDefaults& defaults, const JourneyState& journey,
                                        const CareState& care);
// Notes the day of `at` (the user's calendar) as the gift day of each friend.
void record(UserDefaults& defaults, const JourneyState& journey, const CareState& care,
            const std::set<std::string>& friends, Instant at);
// The friends whose gift `after` owns and `before` did not, noted as given on the day of `at`.
void recordNewGifts(UserDefaults& defaults, const JourneyState& journey,
                    const std::optional<CareState>& before, const CareState& after, Instant at);
// The same with `before` held elsewhere (none: there was no record).
void recordNewGifts(UserDefaults& defaults, const JourneyState& journey, const CareState* before,
                    const CareState& after, Instant at);

}  // namespace roam::app::FriendGiftDays
