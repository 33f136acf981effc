#pragma once

// Rides on the way out: the seeded draw of the day's ride on a walking segment, and the ride book
// with the day record's traces of every vehicle the pet travels with.

#include <optional>
#include <string>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Journey/JourneySegment.hpp"
#include "RoamCore/Records/Rides/CurrentRide.hpp"
#include "RoamCore/Records/Rides/RideVehicle.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::JourneyEngine {

// The ride a walking segment is offered today, or nothing; the same journey, day, trip and segment
// always meet the same vehicle. Changes nothing. Requires the plan's median.
std::optional<CurrentRide> chooseRide(const JourneyState& journey, const JourneySegment& segment,
                                      double remainingKm, Instant at, const std::string& day,
                                      const Calendar& calendar, const CityCatalog& catalog, bool guarantee);

// Enters a vehicle the pet travels with on `day` in the ride book and in that day's record: a road
// ride always boards, a scheduled vehicle or train at most once per trip and only once the trip has a
// useful day.
void recordVehicle(JourneyState& journey, const RideVehicle& vehicle, bool direct, const std::string& day,
                   const Calendar& calendar, const CityCatalog& catalog);

}  // namespace roam::JourneyEngine
