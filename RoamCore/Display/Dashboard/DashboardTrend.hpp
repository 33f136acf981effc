#pragma once

// The stacked trend chart: its bars, legend, axis labels and the readout of each bar under the pointer.
// A single day is shown by hour of the day, every other range by the board's day or week buckets.
//
//     const DashboardTrend trend = DashboardTrend::from({.board = board, .hours = profile,
//                                                        .metric = DashboardMetric::total, .tools = tools});

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "RoamCore/Display/Dashboard/UsageDashboard.hpp"
#include "RoamCore/Records/Dashboard/DashboardMetric.hpp"
#include "RoamCore/Records/Dashboard/TrendBucket.hpp"

namespace roam {

struct DashboardTrend {
    // One bar segment.
    struct Mark {
        std::string bucket;  // the bucket's start
        std::string series;
        double value = 0;

        std::string id() const { return bucket + "-" + series; }
        bool operator==(const Mark&) const = default;
    };

    struct Series {
        std::string name;
        double value = 0;

        bool operator==(const Series&) const = default;
    };

    struct Readout {
        std::string start;
        bool isWeek = false;
        double total = 0;
        std::vector<Series> series;  // the largest four, equal values by name

        bool operator==(const Readout&) const = default;
    };

    struct Input {
        const UsageDashboard& board;
        std::span<const double> hours;  // the range's hour profile; empty when filtered
        DashboardMetric metric = DashboardMetric::total;
        std::span<const std::string> tools;  // clients with a series of their own, in series order
    };

    // What the legend's shares are taken against when nothing was used, so that no share divides by 0.
    static constexpr double smallestLegendTotal = 0.000001;

    std::vector<TrendBucket> buckets;
    std::vector<Mark> marks;
    std::vector<std::string> keys;    // bucket starts, the chart's categories
    std::vector<std::string> labels;  // the keys that carry an axis label
    std::vector<Series> legend;
    double legendTotal = smallestLegendTotal;
    std::map<std::string, Readout> readouts;  // by bucket start
    std::optional<Readout> highest;           // the bucket with the greatest total, the earliest on a tie
    bool isSingleDay = false;                 // the buckets are the hours "00" … "23"
    bool filtered = false;

    static DashboardTrend from(const Input& input);

    bool operator==(const DashboardTrend&) const = default;
};

}  // namespace roam
