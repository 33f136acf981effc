#pragma once

// What the user looks at on the dashboard: a period or a picked day, an optional tool and model filter,
// the charted metric and whether the detail table lists models. The application model holds the live
// one; the dashboard views edit it through the setter they are handed.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Records/Dashboard/DashboardMetric.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam::app {

enum class DashboardPeriod { today, week, month, quarter, year, all };

inline constexpr std::array<DashboardPeriod, 6> allDashboardPeriods{
    DashboardPeriod::today,   DashboardPeriod::week, DashboardPeriod::month,
    DashboardPeriod::quarter, DashboardPeriod::year, DashboardPeriod::all};

constexpr auto enumTexts(DashboardPeriod) {
    return enumTextTable<DashboardPeriod>("DashboardPeriod", {{DashboardPeriod::today, "today"},
                                                              {DashboardPeriod::week, "week"},
                                                              {DashboardPeriod::month, "month"},
                                                              {DashboardPeriod::quarter, "quarter"},
                                                              {DashboardPeriod::year, "year"},
                                                              {DashboardPeriod::all, "all"}});
}

// Days before today where the period's range begins; none for the whole history. A year is 365 days
// counted inclusively, so it reaches back 364.
std::optional<int> daysBack(DashboardPeriod period);

struct DashboardSelection {
    DashboardPeriod period = DashboardPeriod::month;
    std::optional<std::string> day = {};  // a day key; overrides the period
    std::optional<std::string> client = {};
    std::optional<std::string> model = {};
    DashboardMetric metric = DashboardMetric::total;
    bool showModels = false;

    // Choosing the entry that already filters removes the filter; another entry replaces it.
    DashboardSelection togglingClient(std::string_view name) const;
    DashboardSelection togglingModel(std::string_view name) const;

    bool operator==(const DashboardSelection&) const = default;
};

}  // namespace roam::app
