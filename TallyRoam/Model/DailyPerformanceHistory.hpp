#pragma once

// A once-a-day ledger in the user defaults: per key, the day keys on which something already
// happened, oldest first and at most the 7 most recent, so that a pet's gift, greeting or road show
// plays once a day.
//
//     if (DailyPerformanceHistory::take(today, "roadShow.pigeon.cat", defaults))
//         playRoadShow();

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "TallyRoam/Platform/UserDefaults.hpp"

namespace roam::app {

namespace DailyPerformanceHistory {

inline constexpr std::size_t keptDays = 7;

// The days stored under `key`: a list of texts, or one text as a one-day list; nothing else counts.
std::vector<std::string> days(std::string_view key, const UserDefaults& defaults);

// False, writing nothing, when `day` is already recorded; otherwise records it, keeping the most
// recent days only, and answers true.
bool take(const std::string& day, std::string_view key, UserDefaults& defaults);

}  // namespace DailyPerformanceHistory

}  // namespace roam::app
