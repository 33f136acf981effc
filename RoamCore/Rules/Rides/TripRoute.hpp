#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Journey/JourneySegment.hpp"
#include "RoamCore/Records/Rides/RideVehicle.hpp"
#include "RoamCore/Records/Rides/VehicleRoster.hpp"
#include "RoamCore/Records/World/Coordinate.hpp"

namespace roam {

// One drawable stretch of the trip; never stored.
struct TripRouteLeg {
    enum class Line { solid, dashed, arc };

    Line line = Line::solid;
    Coordinate from;
    Coordinate to;
    double progress = 0;  // 0 before the stretch, 1 after it
    bool isCurrent = false;

    bool operator==(const TripRouteLeg&) const = default;
};

// What maps, status lines and the home tab show of the current trip. Pure reads of the journey: its
// phase and trip fields, and its own leg getters (`legKm`, `legProgress`, `remainingKm`, the outbound
// trip's length and progress, `scheduledVehicle`), so a map never measures a trip apart from the journey.
namespace TripRoute {

// The trip as a whole, in km and as a fraction.
double tripKm(const JourneyState& journey);
double tripProgress(const JourneyState& journey);
double tripRemainingKm(const JourneyState& journey);  // never negative
Coordinate tripDestination(const JourneyState& journey);
Coordinate tripOrigin(const JourneyState& journey);

// The scheduled segment the pet rides now: a train at once, a flight, ferry or liner once boarded,
// never a walk.
std::optional<JourneySegment> aboardSegment(const JourneyState& journey);
// The vehicle the pet is aboard on that day: the aboard segment's scheduled vehicle while there is
// one, else the ride boarded that day on the way out. Points into the roster or the journey.
const RideVehicle* vehicleAboard(const JourneyState& journey, std::string_view day,
                                 const VehicleRoster& roster);

// The trip as map legs in travel order, and the transfer points between its segments.
std::vector<TripRouteLeg> tripRouteLegs(const JourneyState& journey);
std::vector<Coordinate> tripTransfers(const JourneyState& journey);

}  // namespace TripRoute

}  // namespace roam
