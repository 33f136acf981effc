/*
 * Prepares all that the trend chart draws from one board. Buckets come first, from the hour
 * profile for a single day or from the board otherwise, and marks, keys, labels, legend and
 * readouts are then derived from them in one pass of from(). Marks and legend share one series
 * order, the given tools followed by the catch-all series, so that both list the series alike.
 */
#include "RoamCore/Display/Dashboard/DashboardTrend.hpp"

#include <algorithm>
#include <cstdio>

namespace roam {

namespace {

// About eight labels fit under the chart.
constexpr std::size_t labelCount = 8;
constexpr std::size_t readoutSeries = 4;

std::vector<TrendBucket> hourBuckets(std::span<const double> hours) {
    std::vector<TrendBucket> buckets;
    buckets.reserve(hours.size());
    for (std::size_t i = 0; i < hours.size(); ++i) {
        char start[24];
        // Zero-padded so that the keys sort as text in hour order: hour 7 becomes "07" and comes
        // before "10".
        std::snprintf(start, sizeof start, "%02zu", i);
        TrendBucket bucket{start, false, {}};
        // An hour without usage keeps its bucket but gets no value, so the axis has no gaps and no
        // empty mark is drawn.
        if (hours[i] > 0) {
            bucket.values.emplace(UsageDashboard::otherSeries, hours[i]);
        }
        buckets.push_back(std::move(bucket));
    }
    return buckets;
}

DashboardTrend::Readout readoutOf(const TrendBucket& bucket) {
    // The total comes from the whole bucket, so it also covers series that the cut below drops.
    DashboardTrend::Readout readout{bucket.start, bucket.isWeek, bucket.total(), {}};
    for (const auto& [name, value] : bucket.values) {
        readout.series.push_back({name, value});
    }
    // The values come in name order, so a stable sort by value keeps equal values by name.
    std::stable_sort(readout.series.begin(), readout.series.end(),
                     [](const auto& a, const auto& b) { return a.value > b.value; });
    if (readout.series.size() > readoutSeries) {
        readout.series.resize(readoutSeries);
    }
    return readout;
}

}  // namespace

DashboardTrend DashboardTrend::from(const Input& input) {
    const UsageDashboard& board = input.board;
    DashboardTrend trend;
    trend.isSingleDay = board.calendarDays == 1;
    trend.filtered = !board.filter.isEmpty();
    // The hour profile carries no clients, so a single day has the catch-all series alone, and
    // metric and tools do not affect its buckets.
    trend.buckets = trend.isSingleDay ? hourBuckets(input.hours) : board.trend(input.metric, input.tools);

    std::vector<std::string> seriesOrder(input.tools.begin(), input.tools.end());
    seriesOrder.emplace_back(UsageDashboard::otherSeries);

    for (const TrendBucket& bucket : trend.buckets) {
        for (const std::string& series : seriesOrder) {
            const auto found = bucket.values.find(series);
            if (found != bucket.values.end()) {
                trend.marks.push_back({bucket.start, series, found->second});
            }
        }
        trend.keys.push_back(bucket.start);
    }

    const std::size_t n = trend.keys.size();
    // Labels sit in the middle of each stride. 24 keys give a stride of 3 and labels at 1, 4, …
    // 22, eight in all; 7 keys give a stride of 1 and a label on each. Integer division can give
    // more than eight: 30 keys also have a stride of 3 and get ten.
    const std::size_t stride = n >= labelCount ? n / labelCount : 1;
    for (std::size_t i = 0; i < n; ++i) {
        if (i % stride == stride / 2) {
            trend.labels.push_back(trend.keys[i]);
        }
    }

    double marksTotal = 0;
    for (const std::string& series : seriesOrder) {
        bool seen = false;
        double sum = 0;
        for (const Mark& mark : trend.marks) {
            if (mark.series == series) {
                seen = true;
                sum += mark.value;
            }
        }
        // A series without a mark gets no legend entry.
        if (seen) {
            trend.legend.push_back({series, sum});
        }
    }
    for (const Mark& mark : trend.marks) {
        marksTotal += mark.value;
    }
    trend.legendTotal = marksTotal > smallestLegendTotal ? marksTotal : smallestLegendTotal;

    for (const TrendBucket& bucket : trend.buckets) {
        Readout readout = readoutOf(bucket);
        // The strict comparison keeps the earliest bucket on a tie. The readout is copied here
        // because it is moved into the map just after.
        if (!trend.highest || readout.total > trend.highest->total) {
            trend.highest = readout;
        }
        trend.readouts.emplace(bucket.start, std::move(readout));
    }
    return trend;
}

}  // namespace roam
