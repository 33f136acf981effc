#pragma once

#include <cstdint>
#include <string>

#include "RoamCore/Usage/UsageRecords.hpp"

namespace roam {

// One hour of one day's usage, as the usage tool's hourly report gives it.
struct HourUsage {
    std::string date;       // day key
    std::int64_t hour = 0;  // 0…23 in a well-formed report; anything else is ignored by its readers
    UsageTotals tokens;

    bool operator==(const HourUsage&) const = default;
};

}  // namespace roam
