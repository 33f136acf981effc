#pragma once

// Rides on the way out: the seeded draw of the day's ride on a walking segment, and the ride book
// with the day record's traces of every vehicle the pet travels with.

#include <optional>
#include <string>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Journey/JourneySegment.hpp"
#include "RoamCore/Records/Rides/CurrentRide.hpp"
#include "RoamCore/Records/Rides/RideVehicle.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Rules/Rides/VehicleMail.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {
class CityCatalog;
class LandModel;
}  // namespace roam

namespace roam::JourneyEngine {

// Whether a walk from `from` to `to` on the way between two cities crosses water: the land mask sees
// open water between two stretches of land, or the walk runs from one city to the other and no land
// or fixed link joins their land masses; where the land model does not know a city, when one is an
// island the other is not on (one tagged "island", or both in different countries).
bool crossesWater(const Coordinate& from, const Coordinate& to, const City& fromCity, const City& toCity,
                  const LandModel& land);

// The ride a walking segment is offered today, or nothing; the same journey, day, trip and segment
// always meet the same vehicle. A walk across water is offered the vehicles of the sea (and the air),
// never a road's. Changes nothing. Requires the plan's median.
std::optional<CurrentRide> chooseRide(const JourneyState& journey, const JourneySegment& segment,
                                      double remainingKm, Instant at, const std::string& day,
                                      const Calendar& calendar, const CityCatalog& catalog, bool guarantee);

// Where and when a vehicle boarding now tells its line: a flight, a crossing or a train at the segment's
// end, where it lands; a ride of the road where the pet stands.
VehicleMail::LineSky lineSky(const JourneyState& journey, Instant at);
// What lies under the route of a vehicle boarding now: the segment it serves or the pet walks, else the
// leg; absent without the land file.
std::optional<LandModel::Below> lineBelow(const JourneyState& journey, const CityCatalog& catalog);

// A scheduled segment about to board keeps its vehicle when the sky at its departure, at `at`, gives
// the vehicle's hours; else it takes another of its mode that runs then, or none (a night train does
// not leave at noon).
void fitDeparture(JourneyState& journey, Instant at, const CityCatalog& catalog);

// Enters a vehicle the pet travels with on `day` in the ride book and in that day's record: a road
// ride always boards, a scheduled vehicle or train at most once per trip and only once the trip has a
// useful day. `at` is the moment of boarding, whose sky its letter line is told under.
void recordVehicle(JourneyState& journey, const RideVehicle& vehicle, bool direct, const std::string& day,
                   Instant at, const Calendar& calendar, const CityCatalog& catalog);

}  // namespace roam::JourneyEngine
