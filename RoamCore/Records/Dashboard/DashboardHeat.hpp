#pragma once

#include <cstdint>
#include <vector>

#include "RoamCore/Records/Dashboard/HeatCell.hpp"

namespace roam {

// The activity grid as drawn: its cells, the month labels above its columns and its size.
struct DashboardHeat {
    struct Month {
        std::int64_t week = 0;  // the column the label stands over
        int month = 1;          // 1…12

        bool operator==(const Month&) const = default;
    };

    std::vector<HeatCell> cells;
    std::vector<Month> months;
    std::int64_t weeks = 1;        // columns
    std::int64_t activeCount = 0;  // cells with a level of 1 or more

    static DashboardHeat from(std::vector<HeatCell> cells);

    bool operator==(const DashboardHeat&) const = default;
};

}  // namespace roam
