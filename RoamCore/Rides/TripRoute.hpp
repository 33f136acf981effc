#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "RoamCore/Journey/JourneyPhase.hpp"
#include "RoamCore/Journey/JourneySegment.hpp"
#include "RoamCore/Rides/CurrentRide.hpp"
#include "RoamCore/Rides/VehicleRoster.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/World/Coordinate.hpp"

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

// The journey fields the trip's facts are computed from, viewed without copying. The pointers may
// be null (no plan, no ride) and must outlive the view.
struct TripJourney {
    JourneyPhase phase = JourneyPhase::home;
    Coordinate homeCoordinate;
    Coordinate legFrom;
    Coordinate legTo;
    double legCost = 0;  // fuel units of the current leg: 1,000,000 a km, 100,000 on the way home
    double legFuel = 0;  // fuel units applied to it so far
    const std::vector<JourneySegment>* outboundSegments = nullptr;  // the outbound plan, when one exists
    std::int64_t segmentIndex = 0;
    std::optional<double> outboundDistanceBeforePlan;  // km
    std::optional<Coordinate> outboundCityCoordinate;
    std::optional<Instant> boardedOn;  // set once the pet boarded the current scheduled segment
    const CurrentRide* currentRide = nullptr;
};

// What maps, status lines and the home tab show of the current trip. Pure reads of the journey.
namespace TripRoute {

// Leg arithmetic of the journey.
double legKm(const TripJourney& journey);
double legProgress(const TripJourney& journey);  // 0 at home and while pending
double remainingKm(const TripJourney& journey);
double outboundTripKm(const TripJourney& journey);
double outboundTripProgress(const TripJourney& journey);
bool petIsHome(const TripJourney& journey);
// The roster vehicle named by the current segment of the plan.
const RideVehicle* scheduledVehicle(const TripJourney& journey, const VehicleRoster& roster);

// The trip as a whole, in km and as a fraction.
double tripKm(const TripJourney& journey);
double tripProgress(const TripJourney& journey);
double tripRemainingKm(const TripJourney& journey);  // never negative
Coordinate tripDestination(const TripJourney& journey);
Coordinate tripOrigin(const TripJourney& journey);

// The scheduled segment the pet rides now: a train at once, a flight, ferry or liner once boarded,
// never a walk.
std::optional<JourneySegment> aboardSegment(const TripJourney& journey);
// The vehicle the pet is aboard on that day: the aboard segment's scheduled vehicle while there is
// one, else the ride boarded that day on the way out. Points into the roster or the journey.
const RideVehicle* vehicleAboard(const TripJourney& journey, std::string_view day,
                                 const VehicleRoster& roster);

// The trip as map legs in travel order, and the transfer points between its segments.
std::vector<TripRouteLeg> tripRouteLegs(const TripJourney& journey);
std::vector<Coordinate> tripTransfers(const TripJourney& journey);

}  // namespace TripRoute

}  // namespace roam
