#pragma once

// The usage tool's daily ("graph") report: {"contributions": [{"date", "clients": [{"client",
// "modelId", "tokens": {"input", "output", "cacheRead", "cacheWrite", "reasoning"}, "cost",
// "messages"}], "activeTimeMs"}]}. Keys not listed are ignored; optional keys may be missing or null.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Usage/UsageRecords.hpp"

namespace roam::RazizuziGraph {

// Stands in UsageRow::model for rows the report gave no model; the leading NUL keeps it apart from every
// real model name.
inline constexpr std::string_view unknownModel{"\0roam.unknownModel", 18};

// The days of a report that are no usage and were left out.
struct Refused {
    std::size_t days = 0;
    std::string firstDate;  // the first of them, as reported
};

// One DayDetail per reported day, in report order, nothing merged. A day that is no usage is left out,
// and only that day, counted in `refused` when given: one whose usage no person can make
// (DayDetail::isPossible), or one dated "YYYY-MM-DD" before DayDetail::firstUsageDay or, when
// `latestDay` is given, after it. All or nothing otherwise: bytes that are not JSON, a missing or null
// required key, or a value of the wrong type throw DecodingError naming the key path, and no day is
// returned. Memory: the records and one day's document, never the whole report's.
std::vector<DayDetail> parseDetails(std::string_view report,
                                    const std::optional<std::string>& latestDay = std::nullopt,
                                    Refused* refused = nullptr);

// parseDetails, then DayDetail::usage of each day.
std::vector<DayUsage> parse(std::string_view report);

}  // namespace roam::RazizuziGraph
