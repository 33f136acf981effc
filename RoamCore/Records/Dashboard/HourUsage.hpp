#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Dashboard/DashboardMetric.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// One hour of one day's usage, as the usage tool's hourly report gives it. Several records may share a
// day and hour; their readers add them up.
struct HourUsage {
    std::string date;       // day key
    std::int64_t hour = 0;  // 0…23 in a well-formed report; anything else is ignored by its readers
    UsageTotals tokens;

    // A valid day key of the calendar and an hour of the day: what the dashboard's disk cache accepts.
    bool isValid(const Calendar& calendar) const;

    // The metric summed per hour of the day (24 values, index = hour) over the records from `start` to
    // `end` inclusive; other days and hours outside 0…23 are left out.
    static std::vector<double> profile(std::span<const HourUsage> hours, std::string_view start,
                                       std::string_view end, DashboardMetric metric);

    bool operator==(const HourUsage&) const = default;

    static HourUsage fromJson(const Json& json, const JsonPath& path);
};
void to_json(Json& json, const HourUsage& hour);

}  // namespace roam
