#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "RoamCore/Display/Dashboard/UsageDashboard.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"

namespace roam {

// The figures of the metric tiles, copied out of a board so that the tiles compare cheaply.
struct DashboardStats {
    using Peak = UsageDashboard::Peak;

    UsageTotals totals;
    std::optional<UsageTotals> previous;  // the period before, when the board has one
    std::int64_t calendarDays = 0;
    std::int64_t activeDays = 0;
    std::int64_t currentStreak = 0;
    std::int64_t longestStreak = 0;
    std::optional<std::int64_t> activeMs;
    std::optional<Peak> peak;
    std::optional<std::string> topModel;

    static DashboardStats from(const UsageDashboard& board);

    bool operator==(const DashboardStats&) const = default;
};

}  // namespace roam
