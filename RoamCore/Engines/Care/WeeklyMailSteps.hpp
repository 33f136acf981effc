#pragma once

// The steps of the weekly letter whose results it keeps: the week's sums, the tools' shares and how
// the week compares with the one before.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Journey/DayRecord.hpp"
#include "RoamCore/Records/Journey/JourneyRecords.hpp"
#include "RoamCore/Records/Pets/WeeklyMailContent.hpp"

namespace roam::CareEngine {

struct WeekTotals {
    std::int64_t fuel = 0;
    std::int64_t tokens = 0;
    double distance = 0;                         // km
    std::map<std::string, std::int64_t> byTool;  // tokens by client id; only tools that had any
    bool operator==(const WeekTotals&) const = default;
};

// The days' sums, each count saturating rather than wrapping.
WeekTotals weekTotals(const std::map<std::string, const DayRecord*>& records);

// The tools' shares of the week's tokens in whole percent, largest first, equal shares by client id; a
// tool whose share rounds to 0% is left out.
std::vector<VehicleShare> toolShares(const std::map<std::string, std::int64_t>& tokensByTool);

// How the week's distance reads beside the week before's: the line kind and, for "trendUp" and
// "trendDown", the percentage it shows.
struct WeeklyTrend {
    std::string kind;
    std::optional<std::int64_t> percent;
    bool operator==(const WeeklyTrend&) const = default;
};

// The trend of `week` km after `previous` km; the words for an extreme only when `content` has their
// line. None when the change is under 1% or ten times or more: no figure a reader can use.
std::optional<WeeklyTrend> weeklyTrend(double previous, double week, const WeeklyMailContent& content);

}  // namespace roam::CareEngine
