#pragma once

// The days every fixture counts in: the calendar of the machine's user (as the application's own day
// keys are), a day's key in it, a day some days away, and the day step run over a day's usage with no
// wish, tags or revisits, which is all a fixture asks of it.
//
//     const Instant start = FixtureDays::plusDays(now, -3);
//     journey.openDate = FixtureDays::keyOf(start);
//     FixtureDays::sync(journey, catalog, DayUsage(FixtureDays::keyOf(now), 0, {}), {}, now);

#include <cstdint>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::app::Snapshots::FixtureDays {

Calendar calendar();
std::string keyOf(Instant at);
// D + n days in the calendar; a day the calendar cannot form stays at D + n × 24 h.
Instant plusDays(Instant at, std::int64_t days);
// The day step to `now` over `today` and the `finalized` days before it, delivering at the standard time.
void sync(JourneyState& journey, const CityCatalog& catalog, const DayUsage& today,
          const std::vector<DayUsage>& finalized, Instant now);

}  // namespace roam::app::Snapshots::FixtureDays
