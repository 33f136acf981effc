/*
 * Computes a dashboard presentation from the input and one request. Boards come first, then the
 * tools, hours and heat read from them, and `assemblePresentation` derives the rest and moves it
 * all into one value. `compose` runs that whole path without a cache; the single steps are open to
 * callers that already hold some of the boards. The functions keep no state between calls.
 */
#include "TallyRoam/Services/Dashboard/DashboardPresentation.hpp"

#include <algorithm>
#include <utility>

#include "RoamCore/Support/DayKey.hpp"

namespace roam::app {

UsageDashboard buildDashboardBoard(const DashboardInput& input, const std::optional<std::string>& start,
                                   const std::string& end, const DashboardFilter& filter,
                                   const Calendar& calendar, DashboardMeasurementCounters* counters) {
    // Requests carry keys the store made from dates or the user picked from the grid; a key the
    // calendar lacks still gets a board (an empty range at the epoch day) rather than a crash.
    const auto day = [&](const std::string& key) {
        return DayKey::parse(key, calendar).value_or(DayKey::day(Instant{}, calendar));
    };
    // An absent start stays absent here instead of falling back to a day, so the board covers the
    // history from its beginning.
    std::optional<CalendarDay> first;
    if (start)
        first = day(*start);
    return UsageDashboard({.days = input.days,
                           .start = first,
                           .end = day(end),
                           .filter = filter,
                           .calendar = calendar,
                           .counters = counters});
}

std::vector<std::string> dashboardTools(const UsageDashboard& everything, std::int64_t seriesLimit) {
    // Taken in the order the ledger lists them; nothing is sorted here, so the ranking is the
    // ledger's.
    const auto& clients = everything.ledger.byClient;
    // The limit is raised to zero before the cast, since -1 as an unsigned size would be huge and
    // let every client through. With three clients, a limit of 5 gives 3 and a limit of -1 gives
    // 0.
    const std::size_t count =
        std::min(clients.size(), static_cast<std::size_t>(std::max<std::int64_t>(seriesLimit, 0)));
    std::vector<std::string> tools;
    tools.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        tools.push_back(clients[i].name);
    return tools;
}

std::vector<double> dashboardHours(const DashboardInput& input, const DashboardRequest& request,
                                   const UsageDashboard& board) {
    // Hourly readings carry no client or model, so a filtered range has no hour profile.
    if (!request.filter.isEmpty())
        return {};
    // The range comes from the board, which holds parsed days, and not from the request, whose
    // keys are text and whose start may be absent.
    return HourUsage::profile(input.hours, board.start, board.end, request.metric);
}

DashboardHeat dashboardHeat(const UsageDashboard& yearBoard, DashboardMetric metric) {
    return DashboardHeat::from(yearBoard.heatCells(metric, dashboardHeatWeeks));
}

DashboardPresentation assemblePresentation(const DashboardRequest& request, DashboardBoards boards,
                                           std::vector<std::string> tools, std::vector<double> hours,
                                           DashboardHeat heat) {
    // Trend, stats and weekdays read the board, hours and tools, so they have to be computed
    // before the return statement moves those away.
    DashboardTrend trend = DashboardTrend::from(
        {.board = boards.board, .hours = hours, .metric = request.metric, .tools = tools});
    DashboardStats stats = DashboardStats::from(boards.board);
    std::vector<double> weekdays = boards.board.weekdayProfile(request.metric);
    return DashboardPresentation{.request = request,
                                 .board = std::move(boards.board),
                                 .yearBoard = std::move(boards.yearBoard),
                                 .everything = std::move(boards.everything),
                                 .stats = std::move(stats),
                                 .tools = std::move(tools),
                                 .trend = std::move(trend),
                                 .heat = std::move(heat),
                                 .hours = std::move(hours),
                                 .weekdays = std::move(weekdays)};
}

// Builds three boards from the same days. They differ in range and filter: the board follows the
// request in both, the year board keeps only the filter, and the last one keeps neither.
DashboardPresentation DashboardPresentation::compose(const DashboardInput& input,
                                                     const DashboardRequest& request,
                                                     DashboardMeasurementCounters* counters) {
    UsageDashboard board =
        buildDashboardBoard(input, request.start, request.end, request.filter, request.calendar, counters);
    // Ends at the request's today and not at its end, so picking a single past day leaves the heat
    // grid's range alone.
    UsageDashboard yearBoard =
        buildDashboardBoard(input, std::nullopt, request.today, request.filter, request.calendar, counters);
    // The empty filter keeps the tool ranking the same whichever client or model is chosen.
    UsageDashboard everything =
        buildDashboardBoard(input, std::nullopt, request.today, {}, request.calendar, counters);
    // These three read the boards and so have to come before the call below moves them. Holding
    // them in named values also avoids relying on the order in which call arguments are evaluated,
    // which C++ leaves open.
    std::vector<std::string> tools = dashboardTools(everything, request.seriesLimit);
    std::vector<double> hours = dashboardHours(input, request, board);
    DashboardHeat heat = dashboardHeat(yearBoard, request.metric);
    return assemblePresentation(request, {std::move(board), std::move(yearBoard), std::move(everything)},
                                std::move(tools), std::move(hours), std::move(heat));
}

}  // namespace roam::app
