/*
 * Answers a dashboard request from three layers: finished presentations, then heat grids, then the
 * boards that both are made from. A request whose version, day or calendar differs from the last
 * one empties all three first, so the shorter keys below need not carry those values. What a
 * lookup misses is built, counted in the build totals and stored for the next request.
 */
#include "TallyRoam/Services/Dashboard/DashboardCache.hpp"

#include <utility>

namespace roam::app {

DashboardCache::Builds DashboardCache::builds() const {
    const std::lock_guard guard(lock_);
    return builds_;
}

// Call with lock_ held: this changes boards_ and builds_ without locking, and locking the same
// std::mutex again would be undefined.
UsageDashboard DashboardCache::board(const DashboardInput& input, const std::optional<std::string>& start,
                                     const std::string& end, const DashboardFilter& filter,
                                     const Calendar& calendar) {
    // The days and calendar are not part of the key: the whole cache belongs to one generation.
    const BoardKey key{start, end, filter};
    if (const UsageDashboard* hit = boards_.value(key))
        return *hit;
    UsageDashboard built = buildDashboardBoard(input, start, end, filter, calendar, counters_);
    ++builds_.boards;
    boards_.insert(built, key);
    return built;
}

DashboardPresentation DashboardCache::result(const DashboardInput& input, const DashboardRequest& request) {
    const std::lock_guard guard(lock_);
    Generation generation{request.version, request.today, request.calendar};
    // The input itself is never compared, so changed data must come with a new version or old
    // results are served.
    if (generation_ != generation) {
        boards_.clear();
        heat_.clear();
        results_.clear();
        generation_ = std::move(generation);
    }
    if (const DashboardPresentation* hit = results_.value(request))
        return *hit;

    UsageDashboard range = board(input, request.start, request.end, request.filter, request.calendar);
    // With an empty filter this board and the next have equal keys, so one build can serve both.
    UsageDashboard yearBoard = board(input, std::nullopt, request.today, request.filter, request.calendar);
    UsageDashboard everything = board(input, std::nullopt, request.today, {}, request.calendar);

    // The period is left out of the key because the heat comes from yearBoard, which does not
    // depend on request.start or request.end.
    const HeatKey heatKey{request.filter, request.metric};
    DashboardHeat heat;
    if (const DashboardHeat* hit = heat_.value(heatKey)) {
        heat = *hit;
    } else {
        heat = dashboardHeat(yearBoard, request.metric);
        ++builds_.heats;
        heat_.insert(heat, heatKey);
    }

    std::vector<std::string> tools = dashboardTools(everything, request.seriesLimit);
    std::vector<double> hours = dashboardHours(input, request, range);
    // The boards are moved from here, so tools and hours, which read them, must be computed
    // before.
    DashboardPresentation presentation =
        assemblePresentation(request, {std::move(range), std::move(yearBoard), std::move(everything)},
                             std::move(tools), std::move(hours), std::move(heat));
    ++builds_.presentations;
    results_.insert(presentation, request);
    return presentation;
}

}  // namespace roam::app
