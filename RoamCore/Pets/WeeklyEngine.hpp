#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Support/Calendar.hpp"

namespace roam::WeeklyEngine {

// The day key of the Monday on or before the day; absent when the key does not name a day or is
// not written the way formatting that day gives back (a month without its leading zero).
std::optional<std::string> weekStart(std::string_view day, const Calendar& calendar);

// Whether the day lies in a week whose first box gives a bag item: weeks 3, 7, 11 … counted from the
// hatching week (week 0). False whenever a key does not convert.
bool isBagWeek(std::string_view day, std::string_view hatchedAt, const Calendar& calendar);

}  // namespace roam::WeeklyEngine
