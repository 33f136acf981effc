#pragma once

// The journey's clock: each call closes every day from the open day up to today, applying that
// day's token usage, running its timers, recording its ride and leg and writing its letter, and then
// applies today's usage so far at the current time.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Engines/Journey/JourneyEngine.hpp"
#include "RoamCore/Records/Correspondence/WishTarget.hpp"
#include "RoamCore/Records/Dashboard/HourUsage.hpp"
#include "RoamCore/Records/Journey/DeliveryTime.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/CalendarDay.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

class CityCatalog;

namespace JourneyEngine {

// Hourly entries of the usage tool, by day key.
using HourlyUsage = std::map<std::string, std::vector<HourUsage>>;

// What one day step is handed, filled by name: `sync(journey, {.today = …, .now = …, …})`.
// References only (the observer aside): it lives no longer than the call.
struct SyncInput {
    const DayUsage& today;                   // today's usage so far; its date is today's key
    const std::vector<DayUsage>& finalized;  // complete usage of past days; a later entry wins
    const HourlyUsage& hourly;               // the hourly entries by day
    Instant now;
    const Calendar& calendar;
    const CityCatalog& catalog;
    const std::set<std::string>& wishTags;  // stand in for a missing wish target
    const std::optional<WishTarget>& wishTarget;
    const std::set<std::string>& revisitCities;  // may be drawn again as destinations
    const DeliveryTime& deliveryTime;
    OutboundObserver onOutbound = {};  // hears each outbound observation, in order; may be empty
};

// The day step. A `today` earlier than the open day changes nothing. Throws JourneyError when the
// open day or today's key is not a valid day key, a day cannot be stepped, or a total overflows; the
// journey is then left exactly as it was.
void sync(JourneyState& journey, const SyncInput& input);

// Applies one day's usage at `at`: the day record's totals only ever grow, and their growth is spent
// as tokens, spread over the ends of the hours in which they were used when `hourly` has usable
// entries (the day's clock then runs on those hours), else all at `at`. `usageDay` is the usage's date,
// parsed.
void apply(JourneyState& journey, const DayUsage& day, CalendarDay usageDay, Instant at,
           const std::vector<HourUsage>* hourly, const Surroundings& surroundings);

// Fills a missing `tokens` of existing day records from usage history; creates and changes nothing else.
void backfillTokens(JourneyState& journey, const std::vector<DayUsage>& usages);

}  // namespace JourneyEngine

}  // namespace roam
