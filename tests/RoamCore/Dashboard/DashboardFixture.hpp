#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Dashboard/UsageDashboard.hpp"

namespace roam::test {

// New York: clocks go forward on 2024-03-10 (a 23-hour day) and back on 2023-11-05; 2024 is a leap year.
inline const Calendar& newYork() {
    static const Calendar calendar = Calendar::gregorian("America/New_York");
    return calendar;
}

// A board in New York's calendar.
inline UsageDashboard board(const std::vector<DayDetail>& days, std::optional<std::string> start,
                            std::string end, DashboardFilter filter = {}) {
    return UsageDashboard({.days = days,
                           .start = std::move(start),
                           .end = std::move(end),
                           .filter = std::move(filter),
                           .calendar = newYork()});
}

}  // namespace roam::test
