#pragma once

// How the pet gets to its destination: one walk, or a walk to a port, station or airport, the
// ferry, train or flight, and a walk on from the far end.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Journey/JourneyHub.hpp"
#include "RoamCore/Records/Journey/JourneySegment.hpp"
#include "RoamCore/Records/Rides/VehicleRoster.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::ItineraryPlanner {

// The useful outbound day from which the day step considers a direct ride.
inline constexpr std::int64_t directRideFirstDay = 4;
// The cap of estimateUsefulDays.
inline constexpr std::int64_t estimatedMaximumDays = 5;

// Starts the draw of a flight number when no scheduled vehicle serves the flight.
inline constexpr SplitMix64::Salt flightNumberSalt{0x7ADDE63419CF85F2ULL};

// What one trip is planned from, filled by name:
//     plan({.from = home, .fromCityId = homeId, …, .catalog = &catalog, .keepsHubAccess = true})
// References only: it lives no longer than the call.
struct PlanInput {
    Coordinate from;
    const std::optional<std::string>& fromCityId;       // absent on the road between cities
    const std::optional<std::string>& fromCountryCode;  // absent on the road: no domestic flight then
    const City& to;
    double medianKm = 0;  // the journey's effective median daily distance
    const std::vector<JourneyHub>& hubs;
    std::uint32_t seed = 0;
    std::int64_t tripNumber = 0;
    const VehicleRoster& vehicles;
    const CityCatalog* catalog = nullptr;  // when given, tells the continent a scheduled vehicle must serve
    bool keepsHubAccess = false;           // even a short walk to the first hub is a leg of its own
};

// The segments of one trip. Never fails: without a fitting ferry, train or flight the trip is one
// walk.
std::vector<JourneySegment> plan(const PlanInput& input);

// Puts the scheduled vehicle (or none) on a segment: its id, the service number shown for it and, on a
// train, its speed.
void serve(JourneySegment& segment, const RideVehicle* vehicle, std::uint32_t seed, std::int64_t tripNumber);

// A short trip over land, one the planner walks.
bool isNearLand(const Coordinate& from, const Coordinate& to, double medianKm);

// Travel days the segments take at the median daily distance, at most estimatedMaximumDays.
std::int64_t estimateUsefulDays(const std::vector<JourneySegment>& segments, double medianKm);

}  // namespace roam::ItineraryPlanner
