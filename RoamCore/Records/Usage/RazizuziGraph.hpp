#pragma once

// The usage tool's daily ("graph") report: {"contributions": [{"date", "clients": [{"client",
// "modelId", "tokens": {"input", "output", "cacheRead", "cacheWrite", "reasoning"}, "cost",
// "messages"}], "activeTimeMs"}]}. Keys not listed are ignored; optional keys may be missing or null.

#include <string_view>
#include <vector>

#include "RoamCore/Records/Usage/UsageRecords.hpp"

namespace roam::RazizuziGraph {

// Stands in UsageRow::model for rows the report gave no model; the leading NUL keeps it apart from every
// real model name.
inline constexpr std::string_view unknownModel{"\0roam.unknownModel", 18};

// One DayDetail per reported day, in report order, nothing merged. A day whose usage no person can make
// (DayDetail::isPossible) is left out, and only that day. All or nothing otherwise: bytes that are not
// JSON, a missing or null required key, or a value of the wrong type throw DecodingError naming the key
// path, and no day is returned. Memory: the records and one day's document, never the whole report's.
std::vector<DayDetail> parseDetails(std::string_view report);

// parseDetails, then DayDetail::usage of each day.
std::vector<DayUsage> parse(std::string_view report);

}  // namespace roam::RazizuziGraph
