/*
 * Puts the user's calendar and the engine's day step behind a few calls, so that the keys, the day
 * arithmetic and the steps of a fixture agree on where a day begins.
 */
#include "TallyRoam/Snapshot/Fixtures/FixtureDays.hpp"

#include <optional>
#include <set>

#include "RoamCore/Engines/Journey/DayStep.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::app::Snapshots::FixtureDays {

Calendar calendar() {
    return Calendar::current();
}

std::string keyOf(Instant at) {
    return DayKey::string(at, calendar());
}

Instant plusDays(Instant at, std::int64_t days) {
    // A calendar day may last 23 or 25 hours where the clocks change, so seconds are counted only
    // as the fallback: -3 days is then -259200 seconds.
    return calendar().addingDays(days, at).value_or(at.advanced(static_cast<double>(days) * 86400));
}

void sync(JourneyState& journey, const CityCatalog& catalog, const DayUsage& today,
          const std::vector<DayUsage>& finalized, Instant now) {
    const Calendar days = calendar();
    // These stay empty, so what a step does depends on the journey, the catalog, the usage and the
    // time passed in.
    const JourneyEngine::HourlyUsage hourly;
    const std::set<std::string> none;
    const std::optional<WishTarget> noWish;
    JourneyEngine::sync(journey, {.today = today,
                                  .finalized = finalized,
                                  .hourly = hourly,
                                  .now = now,
                                  .calendar = days,
                                  .catalog = catalog,
                                  .wishTags = none,
                                  .wishTarget = noWish,
                                  .revisitCities = none,
                                  .deliveryTime = DeliveryTime::standard});
}

}  // namespace roam::app::Snapshots::FixtureDays
