#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Support/Calendar.hpp"

namespace roam::WeeklyEngine {

// The day key of the Monday on or before the day; absent when the key does not name a day or is
// not written the way formatting that day gives back (a month without its leading zero).
std::optional<std::string> weekStart(std::string_view day, const Calendar& calendar);

}  // namespace roam::WeeklyEngine
