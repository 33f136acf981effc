#pragma once

// The seeded daily home events and the day number they, and other once-a-day draws, are drawn from.

#include <cstdint>
#include <string_view>

namespace roam::HomeVisits {

// Whole days from 1970-01-01 to the day of a "yyyy-MM-dd" key, read in the Gregorian calendar at GMT, so
// the number is the same in every time zone: 1970-01-01 is 0, 1969-12-31 is -1. Throws
// std::invalid_argument for a key that does not name a real day; keys made by DayKey always do.
std::int64_t dayNumber(std::string_view dayKey);

}  // namespace roam::HomeVisits
