#pragma once

// The usage of one day range under one filter, with the figures the dashboard shows: totals against the
// period before, active days and streaks, active time, the peak day, trend buckets, heat cells and the
// weekday profile. Days are indexed by day ordinal, so daylight-saving days count as one day each.
//
//     const UsageDashboard board({.days = details, .start = "2024-03-04", .end = "2024-03-10",
//                                 .calendar = Calendar::current()});
//     const std::optional<double> percent = board.change(DashboardMetric::total);
//
// Outside data is left out rather than summed: a row with a negative count, a day whose key the calendar
// does not have, and an earlier record of a day given twice (the later one stands) are dropped and
// counted in the `skipped…` fields.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "RoamCore/Records/Dashboard/DashboardFilter.hpp"
#include "RoamCore/Records/Dashboard/DashboardMetric.hpp"
#include "RoamCore/Records/Dashboard/HeatCell.hpp"
#include "RoamCore/Records/Dashboard/TrendBucket.hpp"
#include "RoamCore/Records/Usage/UsageLedger.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/CalendarDay.hpp"

namespace roam {

class DashboardMeasurementCounters;

struct UsageDashboard {
    struct Peak {
        std::string date;        // day key
        std::int64_t total = 0;  // tokens of every kind

        bool operator==(const Peak&) const = default;
    };

    struct Input {
        std::span<const DayDetail> days;   // any order, one record per date
        std::optional<CalendarDay> start;  // absent: from the first recorded day
        CalendarDay end;                   // inclusive
        DashboardFilter filter;
        Calendar calendar;
        DashboardMeasurementCounters* counters = nullptr;  // whoever measures; none: nobody does
    };

    // The series of every client that has none of its own; the leading NUL keeps client names from it.
    static constexpr std::string_view otherSeries{"\0roam.other", 11};

    std::string start;
    std::string end;
    DashboardFilter filter;
    UsageLedger ledger;                      // the filtered days of the range
    std::optional<UsageLedger> previous;     // the as long period before; only for a given start and 7+ days
    std::int64_t calendarDays = 0;           // start to end inclusive, never below 0
    std::int64_t activeDays = 0;             // days of the range with tokens after the filter
    std::int64_t currentStreak = 0;          // may reach back before start
    std::int64_t longestStreak = 0;          // within the range
    std::optional<std::int64_t> activeMs;    // absent under a filter: active time has no client or model
    std::optional<Peak> peak;                // the busiest day by tokens; the earlier one on a tie
    std::map<std::int64_t, DayDetail> days;  // ordinal → filtered day, every day, not only the range
    Calendar calendar;
    std::int64_t firstDay = 0;            // ordinal of start
    std::int64_t lastDay = 0;             // ordinal of end
    std::int64_t skippedRows = 0;         // rows with a negative count
    std::int64_t skippedDays = 0;         // days given twice (earlier record) or with an unknown key
    std::int64_t skippedActiveTimes = 0;  // negative active times, taken as none

    explicit UsageDashboard(const Input& input);

    // Active days per calendar day; 0 for an empty range.
    double activeRate() const;
    // The model with the most tokens, the smaller name on a tie.
    std::optional<std::string> topModel() const;
    // Percent against the previous period; absent without one or when it measured nothing.
    std::optional<double> change(DashboardMetric metric) const;
    // Daily buckets up to 90 days, weekly ones from Monday beyond; `series` are the clients with a key of
    // their own, the rest fall under otherSeries.
    std::vector<TrendBucket> trend(DashboardMetric metric, std::span<const std::string> series) const;
    // `weeks` whole weeks back from the week of the end day, up to the end day.
    std::vector<HeatCell> heatCells(DashboardMetric metric, std::int64_t weeks) const;
    // Sums per weekday over the range, Monday first.
    std::vector<double> weekdayProfile(DashboardMetric metric) const;

  private:
    double daySum(DashboardMetric metric, std::int64_t ordinal) const;
    // Days since Monday (0…6) of the day with that ordinal.
    std::int64_t weekdayIndex(std::int64_t ordinal) const;

    std::unordered_set<std::int64_t> active_;  // ordinals of every active day
};

}  // namespace roam
