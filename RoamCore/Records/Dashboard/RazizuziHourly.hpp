#pragma once

// The usage tool's hourly report: {"entries": [{"hour": "2025-03-14 09:00", "input", "output",
// "cacheRead", "cacheWrite", "reasoning", "messageCount", "cost"}]}. Only "entries" and each entry's
// "hour" are required; the counts may be missing or null (0). Keys not listed are ignored.
//
//     const RazizuziHourly::Result read = RazizuziHourly::parse(bytes, Calendar::current());
//     store(read.hours);  // read.skipped entries were left out

#include <cstdint>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Dashboard/HourUsage.hpp"
#include "RoamCore/Support/Calendar.hpp"

namespace roam::RazizuziHourly {

struct Result {
    std::vector<HourUsage> hours;  // in entry order; entries for the same hour stay apart
    std::int64_t skipped = 0;      // entries left out (see parse)
};

// All or nothing for the document: bytes that are not JSON, no "entries", an entry without "hour", or a
// value of the wrong kind (text for a number, 1.5 for an integer, an integer past 64 bits) throw
// DecodingError naming the key path, and nothing is returned. A single bad entry is only skipped: an
// "hour" text that is not a day key, spaces and an hour; a day the calendar does not have; an hour
// outside 0…23; or a negative count. Such entries would otherwise be cached and make the whole cache
// unreadable at the next launch, or subtract from the day's usage.
Result parse(std::string_view report, const Calendar& calendar);

}  // namespace roam::RazizuziHourly
