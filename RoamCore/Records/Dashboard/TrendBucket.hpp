#pragma once

#include <map>
#include <string>

namespace roam {

// One bar of the trend chart: a day, or a week from its Monday.
struct TrendBucket {
    std::string start;                     // day key of the bucket's first day; unique within a trend
    bool isWeek = false;                   // 7-day bucket
    std::map<std::string, double> values;  // series key → the metric's sum

    // Summed in key order, so equal buckets give the same total to the last bit.
    double total() const {
        double sum = 0;
        for (const auto& [series, value] : values) {
            sum += value;
        }
        return sum;
    }

    bool operator==(const TrendBucket&) const = default;
};

}  // namespace roam
