#pragma once

// The seeded daily home events and the day number they, and other once-a-day draws, are drawn from.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/CalendarDay.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam::HomeVisits {

// Whole days from 1970-01-01 to the day, its year, month and day read in the Gregorian calendar at GMT,
// so the number is the same in every time zone: 1970-01-01 is 0, 1969-12-31 is -1.
std::int64_t dayNumber(CalendarDay day);

// Each home event's own draw; any fixed distinct values serve, but changing one changes every save's days.
inline constexpr SplitMix64::Salt visitingFriendSalt = static_cast<SplitMix64::Salt>(0x6F1D2A94C37E05B8ULL);
inline constexpr SplitMix64::Salt leavesNoteSalt = static_cast<SplitMix64::Salt>(0xB5E0937A1C6D48F2ULL);
inline constexpr SplitMix64::Salt souvenirMemorySalt = static_cast<SplitMix64::Salt>(0x28C7F4E15AD9036BULL);

// The friend who visits on the day, about one day in two; none without friends.
std::optional<std::string> visitingFriend(std::uint32_t seed, CalendarDay date,
                                          const std::vector<std::string>& friendIDs);
// Whether a note is left on the day, about one day in three, apart from any visit.
bool leavesNote(std::uint32_t seed, CalendarDay date);
// The shelved souvenir that comes back to the pet's mind on the day; none with an empty shelf.
std::optional<std::string> souvenirMemory(std::uint32_t seed, CalendarDay date,
                                          const std::vector<std::string>& displayedIDs);

}  // namespace roam::HomeVisits
