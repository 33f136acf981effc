#pragma once

// The dashboard's computation cache: the boards, heat grids and presentations of one generation
// (input version, day, calendar), so that a change of metric, period or filter rebuilds only what it
// touches. One call runs at a time; callers on any thread wait their turn.
//
//     DashboardCache cache;
//     const DashboardPresentation shown = cache.result(input, request);  // on a worker

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

#include "TallyRoam/Services/Dashboard/DashboardLRU.hpp"
#include "TallyRoam/Services/Dashboard/DashboardPresentation.hpp"

namespace roam::app {

class DashboardCache {
  public:
    // What was built rather than found, since creation: the cache's own account, for whoever checks
    // that a click reused what it could.
    struct Builds {
        std::int64_t boards = 0;
        std::int64_t heats = 0;
        std::int64_t presentations = 0;
        bool operator==(const Builds&) const = default;
    };

    explicit DashboardCache(DashboardMeasurementCounters* counters = nullptr) : counters_(counters) {}

    DashboardPresentation result(const DashboardInput& input, const DashboardRequest& request);
    Builds builds() const;

  private:
    struct BoardKey {
        std::optional<std::string> start;
        std::string end;
        DashboardFilter filter;
        bool operator==(const BoardKey&) const = default;
    };
    struct HeatKey {
        DashboardFilter filter;
        DashboardMetric metric = DashboardMetric::total;
        bool operator==(const HeatKey&) const = default;
    };
    using Generation = std::tuple<std::int64_t, std::string, Calendar>;

    UsageDashboard board(const DashboardInput& input, const std::optional<std::string>& start,
                         const std::string& end, const DashboardFilter& filter, const Calendar& calendar);

    mutable std::mutex lock_;
    DashboardMeasurementCounters* counters_ = nullptr;
    std::optional<Generation> generation_;
    DashboardLRU<BoardKey, UsageDashboard> boards_;
    DashboardLRU<HeatKey, DashboardHeat> heat_;
    DashboardLRU<DashboardRequest, DashboardPresentation> results_;
    Builds builds_;
};

}  // namespace roam::app
