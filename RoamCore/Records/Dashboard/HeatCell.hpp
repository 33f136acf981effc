#pragma once

#include <cstdint>
#include <string>

namespace roam {

// One day of the activity grid: columns are weeks from the oldest shown, rows weekdays from Monday.
struct HeatCell {
    std::string date;          // day key
    std::int64_t week = 0;     // 0 = the oldest week shown
    std::int64_t weekday = 0;  // 0 = Monday … 6 = Sunday
    double value = 0;          // the metric's sum that day
    int level = 0;             // 0 (no use) to 4, by quartile of the active days shown

    bool operator==(const HeatCell&) const = default;
};

}  // namespace roam
