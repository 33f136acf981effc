#pragma once

// The values that travel between the dashboard store and its worker: the input every figure is computed
// from, one request, and the presentation that answers it. All are immutable once made and safe to hand
// between threads.
//
//     const DashboardPresentation shown = DashboardPresentation::compose(input, request);

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Display/Dashboard/DashboardStats.hpp"
#include "RoamCore/Display/Dashboard/DashboardTrend.hpp"
#include "RoamCore/Display/Dashboard/UsageDashboard.hpp"
#include "RoamCore/Records/Dashboard/DashboardFilter.hpp"
#include "RoamCore/Records/Dashboard/DashboardHeat.hpp"
#include "RoamCore/Records/Dashboard/DashboardMetric.hpp"
#include "RoamCore/Records/Dashboard/HourUsage.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSelection.hpp"

namespace roam {
class DashboardMeasurementCounters;
}

namespace roam::app {

struct DashboardInput {
    std::vector<DayDetail> days = {};
    std::vector<HourUsage> hours = {};  // the month's hours without today, then today's

    bool operator==(const DashboardInput&) const = default;
};

struct DashboardRequest {
    std::int64_t version = 0;               // the store's input version when asked
    std::string today = {};                 // the store's day when asked
    std::optional<std::string> start = {};  // absent: from the first day of the history
    std::string end = {};
    DashboardFilter filter = {};
    DashboardMetric metric = DashboardMetric::total;
    std::int64_t seriesLimit = 0;  // tools with a chart colour of their own
    Calendar calendar = Calendar::gregorian("UTC");

    bool operator==(const DashboardRequest&) const = default;
};

// How many weeks the activity grid reaches back.
inline constexpr std::int64_t dashboardHeatWeeks = 53;

struct DashboardPresentation {
    DashboardRequest request;
    UsageDashboard board;
    UsageDashboard yearBoard;   // the history up to today under the filter: the heat grid's
    UsageDashboard everything;  // the history up to today, unfiltered: it ranks the tools
    DashboardStats stats;
    std::vector<std::string> tools = {};  // at most seriesLimit clients, most tokens over all time first
    DashboardTrend trend;
    DashboardHeat heat;
    std::vector<double> hours = {};     // hour-of-day profile of the range; empty under a filter
    std::vector<double> weekdays = {};  // Monday first

    // Everything built straight from the input, with no cache in between.
    static DashboardPresentation compose(const DashboardInput& input, const DashboardRequest& request,
                                         DashboardMeasurementCounters* counters = nullptr);
};

// The parts of a presentation other than its boards, built from boards already at hand: what the cache
// and the uncached composition share.
// The boards move into the presentation: each holds every day of the history, too much to copy.
struct DashboardBoards {
    UsageDashboard board;
    UsageDashboard yearBoard;
    UsageDashboard everything;
};
std::vector<std::string> dashboardTools(const UsageDashboard& everything, std::int64_t seriesLimit);
std::vector<double> dashboardHours(const DashboardInput& input, const DashboardRequest& request,
                                   const UsageDashboard& board);
DashboardHeat dashboardHeat(const UsageDashboard& yearBoard, DashboardMetric metric);
DashboardPresentation assemblePresentation(const DashboardRequest& request, DashboardBoards boards,
                                           std::vector<std::string> tools, std::vector<double> hours,
                                           DashboardHeat heat);

// Builds one board of the input's days.
UsageDashboard buildDashboardBoard(const DashboardInput& input, const std::optional<std::string>& start,
                                   const std::string& end, const DashboardFilter& filter,
                                   const Calendar& calendar, DashboardMeasurementCounters* counters);

}  // namespace roam::app
