#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "RoamCore/Records/Memory/DailyMetrics.hpp"
#include "RoamCore/Records/Memory/LocalMetricsSummary.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

// The rules over the on-device day records: how long they are kept, what counts as a prompt
// opening, and the summary of rates.
namespace roam::LocalMetrics {

using DayTable = std::map<std::string, DailyMetrics>;  // by day key

inline constexpr std::int64_t retentionDays = 400;

// The table without the entries older than the 400 days ending today. Keys are compared as text,
// not read: a future day stays, and so does any key that sorts after the cut-off.
DayTable retained(const DayTable& days, Instant at, const Calendar& calendar);

// Opened 0 to 24 hours after delivery, both ends included.
bool isPrompt(Instant deliveredAt, Instant openedAt);

// The rates of the retained days that are real days not after today. Never fails.
LocalMetricsSummary summarize(const DayTable& days, const std::optional<std::string>& hatchedAt, Instant at,
                              const Calendar& calendar);

}  // namespace roam::LocalMetrics
