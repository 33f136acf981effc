#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace roam {

// Which of a friend's notes shows on a day.
namespace FriendRules {

// The pet meets its first friend after 6 companion days and another every 21 days after that.
inline constexpr std::int64_t firstMeeting = 6;
inline constexpr std::int64_t meetingInterval = 21;

// The latest meeting threshold the count has reached (6, 27, 48, …); absent below 6.
std::optional<std::int64_t> latestThreshold(std::int64_t companionDays);
// The friend met at a threshold: a seeded pick among the unmet ids in ascending order; absent when
// everyone has been met.
std::optional<std::string> choose(std::vector<std::string> unmetIDs, std::uint32_t seed,
                                  std::int64_t threshold);

// An index below `count` (at least 1) fixed for one seed, friend and day; it moves on by one each
// calendar day from a start the seed and the friend id fix. `date` is a valid day key.
std::size_t noteIndex(std::uint32_t seed, std::string_view friendId, std::string_view date,
                      std::size_t count);

}  // namespace FriendRules

}  // namespace roam
