#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/CalendarDay.hpp"

namespace roam::WeeklyEngine {

// The Monday on or before the day; absent only when the calendar cannot step back to it.
std::optional<CalendarDay> weekStart(CalendarDay day, const Calendar& calendar);
// The same for a key; absent when the key does not name a day.
std::optional<std::string> weekStart(std::string_view day, const Calendar& calendar);

// Whether the day lies in a week whose first box gives a bag item: weeks 3, 7, 11 … counted from the
// hatching week (week 0).
bool isBagWeek(CalendarDay day, CalendarDay hatchedAt, const Calendar& calendar);
// The same for keys; false whenever a key does not parse.
bool isBagWeek(std::string_view day, std::string_view hatchedAt, const Calendar& calendar);

}  // namespace roam::WeeklyEngine
