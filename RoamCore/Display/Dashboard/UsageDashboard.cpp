/*
 * Computes a usage board for a range of days from raw day records. The constructor does the main
 * work: it filters and repairs the records, sorts them, drops repeated and unreadable days, then
 * derives totals, peak, previous period and streaks. What remains is kept by day ordinal in days,
 * with the ordinals of token-using days in active_. The const methods read from these on demand
 * for buckets, heat cells and weekday sums. Days outside the range are kept too, since the heat
 * cells and the current streak may reach back before its start.
 */
#include "RoamCore/Display/Dashboard/UsageDashboard.hpp"

#include <algorithm>
#include <utility>

#include "RoamCore/Records/Dashboard/DashboardMeasurementCounters.hpp"
#include "RoamCore/Records/Dashboard/DayOrdinals.hpp"
#include "RoamCore/Records/Dashboard/NegativeCount.hpp"
#include "RoamCore/Support/CheckedArithmetic.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam {

namespace {

// Ranges beyond this many days have weekly buckets; 90 days is still daily.
constexpr std::int64_t dailyTrendDays = 90;
constexpr std::int64_t daysPerWeek = 7;
// Ranges shorter than a week have no previous period.
constexpr std::int64_t shortestComparedRange = 7;

// Only tokens make a day active: rows with cost or messages alone do not.
bool isActive(const DayDetail& day) {
    return std::any_of(day.rows.begin(), day.rows.end(),
                       [](const UsageRow& row) { return row.tokens.total() > 0; });
}

// Sums the counts of the rows first and takes the total once at the end.
std::int64_t dayTokens(const DayDetail& day) {
    UsageTotals sum;
    for (const UsageRow& row : day.rows) {
        sum += row.tokens;
    }
    return sum.total();
}

// In row order, so that equal days give equal sums to the last bit.
double metricSum(DashboardMetric metric, const DayDetail& day) {
    double sum = 0;
    for (const UsageRow& row : day.rows) {
        sum += value(metric, row.tokens);
    }
    return sum;
}

}  // namespace

// The order of steps matters: ranges and ledgers are taken as views into the sorted records, so
// they must be finished before those records are moved into days near the end.
UsageDashboard::UsageDashboard(const Input& input)
    : end(input.end.text()), filter(input.filter), calendar(input.calendar) {
    // Read before any work, so that the event recorded at the end spans the whole construction.
    const std::optional<std::uint64_t> began = input.counters ? input.counters->start() : std::nullopt;

    lastDay = DayKey::ordinal(input.end, calendar);
    if (input.start) {
        start = input.start->text();
        firstDay = DayKey::ordinal(*input.start, calendar);
    }

    std::vector<DayDetail> filtered;
    filtered.reserve(input.days.size());
    for (const DayDetail& day : input.days) {
        // The day is kept even if no row passes the filter, because its date may still decide
        // where an open-ended range begins.
        DayDetail& kept = filtered.emplace_back(DayDetail{day.date, {}, day.activeMs});
        if (filter.isEmpty()) {
            kept.rows.reserve(day.rows.size());
        }
        // A negative time counts as zero, and the day's rows are still used.
        if (day.activeMs < 0) {
            kept.activeMs = 0;
            ++skippedActiveTimes;
        }
        for (const UsageRow& row : day.rows) {
            // Tested before the filter, so the count of skipped rows is the same whatever the
            // filter is.
            if (hasNegativeCount(row.tokens)) {
                ++skippedRows;
            } else if (filter.matches(row)) {
                kept.rows.push_back(row);
            }
        }
    }
    // Date order makes the sums below independent of the report's order; of a day given twice the later
    // record stands, as it would in a map filled in report order.
    std::stable_sort(filtered.begin(), filtered.end(),
                     [](const DayDetail& a, const DayDetail& b) { return a.date < b.date; });
    std::vector<std::size_t> unique;
    unique.reserve(filtered.size());
    std::vector<const std::string*> keys;
    keys.reserve(filtered.size());
    for (std::size_t i = 0; i < filtered.size(); ++i) {
        // Only the last of a run of equal dates survives. Three records for one date add two to
        // skippedDays and keep the third, which the stable sort leaves as the latest in the
        // report.
        if (i + 1 < filtered.size() && filtered[i + 1].date == filtered[i].date) {
            ++skippedDays;
            continue;
        }
        unique.push_back(i);
        // Points into filtered, which must therefore not grow or be reordered until the ordinals
        // have been looked up.
        keys.push_back(&filtered[i].date);
    }
    const std::vector<std::optional<std::int64_t>> keyOrdinals = DayOrdinals::ofSortedKeys(keys, calendar);
    std::vector<DayDetail> sorted;
    sorted.reserve(unique.size());
    std::vector<std::int64_t> ordinals;
    ordinals.reserve(unique.size());
    for (std::size_t k = 0; k < unique.size(); ++k) {
        // A date without an ordinal cannot be placed on the calendar, so its record is dropped.
        // From here on, sorted and ordinals run in parallel, and the same index means the same day
        // in both.
        if (!keyOrdinals[k]) {
            ++skippedDays;
            continue;
        }
        ordinals.push_back(*keyOrdinals[k]);
        sorted.push_back(std::move(filtered[unique[k]]));
    }
    if (!input.start) {
        // The first recorded day not after the end, filtered out or not.
        // Both are keys with an ordinal, so the ordinal of the first is already known.
        const bool fromFirstRecord = !sorted.empty() && sorted.front().date <= end;
        start = fromFirstRecord ? sorted.front().date : end;
        firstDay = fromFirstRecord ? ordinals.front() : lastDay;
    }

    // Finds the first record at or after a key by comparing date texts, which relies on the sort
    // above.
    const auto keyAtLeast = [&sorted](std::string_view key) {
        return std::lower_bound(sorted.begin(), sorted.end(), key,
                                [](const DayDetail& day, std::string_view k) { return day.date < k; });
    };
    const auto rangeBegin = keyAtLeast(start);
    const auto rangeEnd =
        std::upper_bound(sorted.begin(), sorted.end(), std::string_view(end),
                         [](std::string_view k, const DayDetail& day) { return k < day.date; });
    // A start later than the end would put rangeBegin after rangeEnd; the range is then empty
    // instead of reversed.
    const std::span<const DayDetail> range = rangeBegin < rangeEnd
                                                 ? std::span<const DayDetail>(rangeBegin, rangeEnd)
                                                 : std::span<const DayDetail>();

    ledger = UsageLedger(range);
    // Both ends count: ordinals 10 to 16 make 7 days. A start after the end gives zero or less,
    // which calendarDays holds at 0.
    const std::int64_t n = lastDay - firstDay + 1;
    calendarDays = std::max<std::int64_t>(0, n);

    std::int64_t peakTotal = 0;
    const DayDetail* peakDay = nullptr;
    std::int64_t activeTime = 0;
    for (const DayDetail& day : range) {
        // Saturates, so extreme recorded times stop at the limit instead of overflowing.
        activeTime = saturatingAdd(activeTime, day.activeMs);
        if (!isActive(day)) {
            continue;
        }
        ++activeDays;
        // Days are in date order, so only a greater total replaces the earlier day.
        const std::int64_t total = dayTokens(day);
        if (peakDay == nullptr || total > peakTotal) {
            peakDay = &day;
            peakTotal = total;
        }
    }
    // Active time is recorded for a whole day and not by row, so it cannot be split by a filter
    // and stays absent under one.
    if (filter.isEmpty()) {
        activeMs = activeTime;
    }
    // The date is copied, as peakDay points into records that are moved away below.
    if (peakDay != nullptr) {
        peak = Peak{peakDay->date, peakTotal};
    }

    // The previous period has the same length and ends the day before the range. With firstDay 100
    // and 30 days it covers ordinals 70 to 99. A range without a given start gets none, and one
    // without records there still gets an empty ledger.
    if (input.start && n >= shortestComparedRange) {
        const std::string previousStart = DayKey::string(firstDay - calendarDays, calendar);
        const auto previousBegin = keyAtLeast(previousStart);
        previous = UsageLedger(std::span<const DayDetail>(previousBegin, rangeBegin));
    }

    active_.reserve(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        // The day must be tested before it is moved into the map on the last line of the loop.
        // Ordinals ascend, so each insertion belongs at the end, as the hint says.
        if (isActive(sorted[i])) {
            active_.insert(ordinals[i]);
        }
        days.emplace_hint(days.end(), ordinals[i], std::move(sorted[i]));
    }

    // A day without usage so far, typically today, does not break the streak.
    std::int64_t day = active_.contains(lastDay) ? lastDay : lastDay - 1;
    // Walks back over all recorded days, not just the range, so the current streak can be longer
    // than longestStreak, which looks only inside the range.
    while (active_.contains(day)) {
        ++currentStreak;
        --day;
    }

    std::int64_t run = 0;
    std::int64_t previousActive = 0;
    for (auto it = days.lower_bound(firstDay); it != days.end() && it->first <= lastDay; ++it) {
        if (!active_.contains(it->first)) {
            continue;
        }
        // A gap restarts the run at 1. Active days 3, 4, 5, 8, 9 give runs of 1, 2, 3, 1, 2 and a
        // longest streak of 3. Testing run first keeps the initial previousActive of 0 from
        // counting as a real day.
        run = (run > 0 && it->first == previousActive + 1) ? run + 1 : 1;
        previousActive = it->first;
        longestStreak = std::max(longestStreak, run);
    }

    if (input.counters) {
        input.counters->record(DashboardMeasurementCounters::Event::usageDashboardInit, began);
    }
}

double UsageDashboard::activeRate() const {
    // An empty range has a rate of 0 and avoids the division.
    return calendarDays == 0 ? 0 : static_cast<double>(activeDays) / static_cast<double>(calendarDays);
}

// Takes the ledger's first model, so the answer depends on the order in which the ledger keeps
// byModel.
std::optional<std::string> UsageDashboard::topModel() const {
    if (ledger.byModel.empty()) {
        return std::nullopt;
    }
    return ledger.byModel.front().name;
}

std::optional<double> UsageDashboard::change(DashboardMetric metric) const {
    if (!previous) {
        return std::nullopt;
    }
    const double before = value(metric, previous->totals);
    // No percentage exists against nothing, so a zero base gives no value. Written as a negation,
    // the test also turns away NaN.
    if (!(before > 0)) {
        return std::nullopt;
    }
    // In percent: 200 before and 250 now give 25, and 150 now gives -25.
    return (value(metric, ledger.totals) / before - 1) * 100;
}

std::vector<TrendBucket> UsageDashboard::trend(DashboardMetric metric,
                                               std::span<const std::string> series) const {
    const bool weekly = calendarDays > dailyTrendDays;
    const std::int64_t step = weekly ? daysPerWeek : 1;
    std::vector<TrendBucket> buckets;
    // Weekly buckets start on the Monday on or before firstDay. For a Thursday, index 3, that is
    // three days before the range, so the first bucket's key can precede start.
    std::int64_t bucketStart = weekly ? firstDay - weekdayIndex(firstDay) : firstDay;
    if (bucketStart > lastDay) {
        return buckets;
    }
    const auto keyOf = [&series](const std::string& client) -> std::string_view {
        const bool own = std::find(series.begin(), series.end(), client) != series.end();
        return own ? std::string_view(client) : otherSeries;
    };
    while (true) {
        TrendBucket bucket{DayKey::string(bucketStart, calendar), weekly, {}};
        // Clamped to the range at both ends, so a partial first or last week does not take in days
        // outside it.
        const std::int64_t from = std::max(bucketStart, firstDay);
        const std::int64_t to = std::min(bucketStart + step - 1, lastDay);
        for (auto it = days.lower_bound(from); it != days.end() && it->first <= to; ++it) {
            for (const UsageRow& row : it->second.rows) {
                const double v = value(metric, row.tokens);
                // Skipping zeros keeps a client without usage from appearing in the bucket as an
                // empty series.
                if (v > 0) {
                    bucket.values[std::string(keyOf(row.client))] += v;
                }
            }
        }
        buckets.push_back(std::move(bucket));
        // Tested after the push, so the bucket that holds lastDay is included before the loop
        // ends.
        if (bucketStart + step > lastDay) {
            break;
        }
        bucketStart += step;
    }
    return buckets;
}

std::vector<HeatCell> UsageDashboard::heatCells(DashboardMetric metric, std::int64_t weeks) const {
    std::vector<HeatCell> cells;
    // Far more weeks than any calendar holds would only overflow the arithmetic below.
    constexpr std::int64_t mostWeeks = std::int64_t{1} << 40;
    if (weeks <= 0 || weeks > mostWeeks) {
        return cells;
    }
    // Goes back to the Monday of the earliest week, so the grid begins with a full column and ends
    // at lastDay. For 2 weeks ending on a Wednesday that makes 7 + 3 = 10 cells.
    const std::int64_t back = lastDay - (weeks - 1) * daysPerWeek;
    const std::int64_t first = back - weekdayIndex(back);
    for (std::int64_t d = first; d <= lastDay; ++d) {
        // The offset from the first Monday gives the column by division and the weekday by
        // remainder: offset 9 is column 1, Wednesday.
        const std::int64_t k = d - first;
        cells.push_back(
            HeatCell{DayKey::string(d, calendar), k / daysPerWeek, k % daysPerWeek, daySum(metric, d), 0});
    }
    // Only days with usage set the thresholds; counting idle days would pull the quartiles towards
    // zero.
    std::vector<double> used;
    for (const HeatCell& cell : cells) {
        if (cell.value > 0) {
            used.push_back(cell.value);
        }
    }
    if (used.empty()) {
        return cells;
    }
    std::sort(used.begin(), used.end());
    const std::size_t m = used.size();
    const auto quantile = [&used, m](double p) {
        // Picks an element without interpolating. For the values 1 to 8 the indices are 2, 4 and
        // 6, giving 3, 5 and 7, so 1 and 2 get level 1, 3 and 4 level 2, 5 and 6 level 3, 7 and 8
        // level 4.
        return used[std::min(m - 1, static_cast<std::size_t>(static_cast<double>(m) * p))];
    };
    const double q1 = quantile(0.25);
    const double q2 = quantile(0.5);
    const double q3 = quantile(0.75);
    for (HeatCell& cell : cells) {
        if (!(cell.value > 0)) {
            cell.level = 0;
        } else if (cell.value < q1) {
            cell.level = 1;
        } else if (cell.value < q2) {
            // The top quarter is tested before level 3, so when all used days are equal they share
            // level 4.
            cell.level = 2;
        } else if (cell.value >= q3) {
            cell.level = 4;
        } else {
            cell.level = 3;
        }
    }
    return cells;
}

std::vector<double> UsageDashboard::weekdayProfile(DashboardMetric metric) const {
    // Seven sums are returned even for an empty range, so callers can index by weekday without
    // checking the size.
    std::vector<double> sums(daysPerWeek, 0.0);
    for (auto it = days.lower_bound(firstDay); it != days.end() && it->first <= lastDay; ++it) {
        sums[static_cast<std::size_t>(DayOrdinals::weekdayIndex(it->second.date, calendar))] +=
            metricSum(metric, it->second);
    }
    return sums;
}

double UsageDashboard::daySum(DashboardMetric metric, std::int64_t ordinal) const {
    // A day without a record counts as 0, the same as a recorded day without usage.
    const auto found = days.find(ordinal);
    return found == days.end() ? 0 : metricSum(metric, found->second);
}

std::int64_t UsageDashboard::weekdayIndex(std::int64_t ordinal) const {
    // The calendar's weekday runs 1 = Sunday … 7 = Saturday; the dashboard's weeks start on Monday.
    const int weekday = calendar.weekday(DayKey::date(ordinal, calendar));
    // Adding 5 turns the numbering so that Monday, 2, becomes 0, Saturday, 7, becomes 5 and
    // Sunday, 1, becomes 6.
    return (weekday + 5) % daysPerWeek;
}

}  // namespace roam
