#pragma once

// Day ordinals of many day keys at once, for boards over years of history. Asking the calendar costs a
// few microseconds a key; a Gregorian key's ordinal is its count of civil days plus an offset that
// changes only where a time zone moved across the date line, so the calendar is asked only every few
// keys and wherever that offset changes between two of them. The results are those of DayKey::ordinal.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "RoamCore/Support/Calendar.hpp"

namespace roam::DayOrdinals {

// DayKey::ordinal of each key (absent where it refuses the key); `keys` in ascending text order.
std::vector<std::optional<std::int64_t>> ofSortedKeys(std::span<const std::string* const> keys,
                                                      const Calendar& calendar);

// Days since Monday (0…6) of the day a key names; the key must be one the calendar accepts.
int weekdayIndex(const std::string& key, const Calendar& calendar);

}  // namespace roam::DayOrdinals
