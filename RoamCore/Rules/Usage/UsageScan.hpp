#pragma once

// How much usage history one scan asks the usage tool for: the first day of the daily report, and the past
// days whose hourly report is read as well. Pure functions of their arguments.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::UsageScan {

// The normal window: today and the six days before it.
inline constexpr std::int64_t weekReachDays = 6;
// How many of the newest earlier day records are checked for a missing token total.
inline constexpr std::size_t backfillDepth = 14;
// An earlier day record counts only with at least this much usage.
inline constexpr std::int64_t leastUsage = 1;
// The oldest day whose hourly report is read lies this many days before today.
inline constexpr std::int64_t hourlyReachDays = 29;

// The first day of the daily report. `historyDate` is the day for which the caller last built its usage
// history, absent when it has not built one; once that is today, the window starts at the journey's open
// day (or today, when that is earlier). Without a history, the window reaches back far enough to fill in
// recent day records that lack their token totals.
std::string since(const JourneyState& state, Instant now, std::optional<std::string_view> historyDate,
                  const Calendar& calendar);

// The days of the daily report just read whose hourly report is needed as well: those of the last 29 days
// before today, from the journey's open day on, that saw more tokens than their day record holds. In
// ascending order; a day given twice is returned twice.
std::vector<std::string> hourlyDates(std::span<const DayUsage> days, const JourneyState& state, Instant now,
                                     const Calendar& calendar);

}  // namespace roam::UsageScan
