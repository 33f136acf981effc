/*
 * Answers what a trip looks like as a whole: its length, progress, end points, vehicle and the
 * legs to draw. The functions keep no state and derive their results from the journey passed in,
 * leaving the arithmetic of a single leg to LegArithmetic. The phase decides first which fields
 * count. Planned segments describe the way out only, so a return is treated as one leg, and an
 * outbound trip without segments falls back to its current leg.
 */
#include "RoamCore/Rides/TripRoute.hpp"

#include "RoamCore/Journey/LegArithmetic.hpp"
#include "RoamCore/Usage/TokenRates.hpp"

#include <algorithm>
#include <cmath>

namespace roam::TripRoute {

namespace {

using Phase = JourneyPhase;
using Mode = JourneySegment::Mode;

// The two directions have their own rates, so the same cost stands for different distances out and
// home unless the rates are equal.
constexpr double kUnitsPerKm = static_cast<double>(outboundTokensPerKm);
constexpr double kUnitsPerKmHome = static_cast<double>(returnTokensPerKm);
// A single leg at least this long is drawn as a great-circle arc.
constexpr double kArcKm = 600;

const JourneySegment* currentSegment(const TripJourney& journey) {
    return LegArithmetic::currentSegment(journey.outboundSegments, journey.segmentIndex);
}

// With no travel mode to go by, the distance picks the line: 599 km is solid, 600 km is an arc.
TripRouteLeg singleLeg(const Coordinate& from, const Coordinate& to, double progress, bool current) {
    const TripRouteLeg::Line line =
        from.distanceKm(to) >= kArcKm ? TripRouteLeg::Line::arc : TripRouteLeg::Line::solid;
    return TripRouteLeg{line, from, to, progress, current};
}

// For planned segments the mode alone decides, so even a short flight is an arc and a long train
// ride stays solid.
TripRouteLeg::Line lineOf(Mode mode) {
    switch (mode) {
        case Mode::flight:
            return TripRouteLeg::Line::arc;
        case Mode::ferry:
        case Mode::liner:
            return TripRouteLeg::Line::dashed;
        case Mode::walk:
        case Mode::train:
            break;
    }
    return TripRouteLeg::Line::solid;
}

}  // namespace

double legKm(const TripJourney& journey) {
    return LegArithmetic::legKm(journey.phase, journey.legCost);
}

double legProgress(const TripJourney& journey) {
    return LegArithmetic::legProgress(journey.phase, journey.legFuel, journey.legCost);
}

double remainingKm(const TripJourney& journey) {
    return LegArithmetic::remainingKm(journey.phase, journey.legFuel, journey.legCost);
}

double outboundTripKm(const TripJourney& journey) {
    return LegArithmetic::outboundTripKm(journey.outboundSegments, journey.outboundDistanceBeforePlan,
                                         legKm(journey));
}

double outboundTripProgress(const TripJourney& journey) {
    return LegArithmetic::outboundTripProgress(journey.phase, journey.outboundSegments, journey.segmentIndex,
                                               journey.outboundDistanceBeforePlan, legKm(journey),
                                               legProgress(journey));
}

bool petIsHome(const TripJourney& journey) {
    return LegArithmetic::petIsHome(journey.phase);
}

// Null when there is no current segment or when that segment names no vehicle.
const RideVehicle* scheduledVehicle(const TripJourney& journey, const VehicleRoster& roster) {
    const JourneySegment* current = currentSegment(journey);
    if (current == nullptr || !current->vehicleId)
        return nullptr;
    return roster.vehicle(*current->vehicleId);
}

// During a stay or a return the cost is converted here at the rate of its direction, and the
// segments are not consulted. The remaining phases use the sum over the plan if there is one,
// otherwise the current leg.
double tripKm(const TripJourney& journey) {
    switch (journey.phase) {
        case Phase::staying:
            return journey.legCost / kUnitsPerKm;
        case Phase::returning:
            return journey.legCost / kUnitsPerKmHome;
        case Phase::home:
        case Phase::pending:
        case Phase::outbound:
            break;
    }
    return journey.outboundSegments != nullptr ? outboundTripKm(journey) : legKm(journey);
}

// Runs from 0 before departure to 1 on arrival, stays at 1 during the stay and then follows the
// return leg.
double tripProgress(const TripJourney& journey) {
    switch (journey.phase) {
        case Phase::home:
        case Phase::pending:
            return 0;
        case Phase::outbound:
            return journey.outboundSegments != nullptr ? outboundTripProgress(journey) : legProgress(journey);
        case Phase::staying:
            return 1;
        case Phase::returning:
            break;
    }
    return legProgress(journey);
}

double tripRemainingKm(const TripJourney& journey) {
    if (journey.phase == Phase::outbound && journey.outboundSegments != nullptr) {
        // A trip of 800 km at progress 0.25 leaves 800 * 0.75 = 600 km.
        const double left = outboundTripKm(journey) * (1 - outboundTripProgress(journey));
        // NaN needs its own test because NaN < 0 is false. Both NaN and a negative rest become 0.
        return std::isnan(left) || left < 0 ? 0 : left;
    }
    return remainingKm(journey);
}

Coordinate tripDestination(const TripJourney& journey) {
    // Comes first because the city coordinate and the segments below belong to the way out and
    // would give the wrong end for a return.
    if (journey.phase == Phase::returning)
        return journey.legTo;
    if (journey.outboundCityCoordinate)
        return *journey.outboundCityCoordinate;
    // The emptiness test is needed since back() on an empty vector is undefined. An empty plan
    // falls through to the end of the current leg.
    if (journey.outboundSegments != nullptr && !journey.outboundSegments->empty())
        return journey.outboundSegments->back().to;
    return journey.legTo;
}

Coordinate tripOrigin(const TripJourney& journey) {
    return journey.phase == Phase::returning ? journey.legFrom : journey.homeCoordinate;
}

// The segment the traveller is riding right now. A current train segment counts at once, a flight,
// ferry or liner only after boardedOn is set, and a walk never does.
std::optional<JourneySegment> aboardSegment(const TripJourney& journey) {
    if (journey.phase != Phase::outbound)
        return std::nullopt;
    const JourneySegment* current = currentSegment(journey);
    if (current == nullptr)
        return std::nullopt;
    switch (current->mode) {
        case Mode::walk:
            return std::nullopt;
        case Mode::train:
            return *current;
        case Mode::flight:
        case Mode::ferry:
        case Mode::liner:
            break;
    }
    return journey.boardedOn ? std::optional<JourneySegment>(*current) : std::nullopt;
}

// A ride on a planned segment takes precedence: if it has no known vehicle the result is null, and
// the current ride is not tried. The day matters only for the current ride, which must carry
// exactly that day.
const RideVehicle* vehicleAboard(const TripJourney& journey, std::string_view day,
                                 const VehicleRoster& roster) {
    if (aboardSegment(journey))
        return scheduledVehicle(journey, roster);
    if (journey.phase == Phase::outbound && journey.currentRide != nullptr && journey.currentRide->day == day)
        return &journey.currentRide->vehicle;
    return nullptr;
}

std::vector<TripRouteLeg> tripRouteLegs(const TripJourney& journey) {
    if (petIsHome(journey))
        return {};
    if (journey.phase == Phase::returning)
        return {singleLeg(journey.legFrom, journey.legTo, legProgress(journey), true)};
    const bool staying = journey.phase == Phase::staying;
    if (journey.outboundSegments == nullptr) {
        // A stay without a plan is drawn as one finished leg to the destination, with no leg
        // marked as current.
        if (staying)
            return {singleLeg(journey.legFrom, tripDestination(journey), 1, false)};
        return {singleLeg(journey.legFrom, journey.legTo, legProgress(journey), true)};
    }
    std::vector<TripRouteLeg> legs;
    legs.reserve(journey.outboundSegments->size());
    const double progress = legProgress(journey);
    for (std::size_t i = 0; i < journey.outboundSegments->size(); ++i) {
        const JourneySegment& segment = (*journey.outboundSegments)[i];
        // Starts out as a finished leg, which is already right for a stay and for segments behind
        // the current one. With three segments, index 1 and leg progress 0.4, the legs end up at
        // 1, 0.4 and 0.
        TripRouteLeg leg{lineOf(segment.mode), segment.from, segment.to, 1, false};
        if (!staying) {
            const auto index = static_cast<std::int64_t>(i);
            if (index == journey.segmentIndex) {
                leg.progress = progress;
                leg.isCurrent = true;
            } else if (index > journey.segmentIndex) {
                leg.progress = 0;
            }
        }
        legs.push_back(leg);
    }
    return legs;
}

// The stops between segments, without origin and destination: segments A to B, B to C and C to D
// give B and C. Fewer than two segments have no stop between them.
std::vector<Coordinate> tripTransfers(const TripJourney& journey) {
    const bool onTrip = journey.phase == Phase::outbound || journey.phase == Phase::staying;
    if (!onTrip || journey.outboundSegments == nullptr || journey.outboundSegments->size() < 2)
        return {};
    std::vector<Coordinate> transfers;
    for (std::size_t i = 0; i + 1 < journey.outboundSegments->size(); ++i)
        transfers.push_back((*journey.outboundSegments)[i].to);
    return transfers;
}

}  // namespace roam::TripRoute
