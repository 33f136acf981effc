#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Display/Dashboard/UsageDashboard.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::test {

// New York: clocks go forward on 2024-03-10 (a 23-hour day) and back on 2023-11-05; 2024 is a leap year.
inline const Calendar& newYork() {
    static const Calendar calendar = Calendar::gregorian("America/New_York");
    return calendar;
}

// A board in New York's calendar, over days given as keys that parse.
inline UsageDashboard board(const std::vector<DayDetail>& days, const std::optional<std::string>& start,
                            const std::string& end, DashboardFilter filter = {}) {
    return UsageDashboard(
        {.days = days,
         .start = start ? std::optional<CalendarDay>(DayKey::parse(*start, newYork()).value()) : std::nullopt,
         .end = DayKey::parse(end, newYork()).value(),
         .filter = std::move(filter),
         .calendar = newYork()});
}

}  // namespace roam::test
