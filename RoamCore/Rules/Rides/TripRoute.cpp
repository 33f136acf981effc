/*
 * Derives trip-wide length, progress, endpoints and map legs from a journey, changing nothing in
 * it. The phase decides first which leg or trip figures apply; on the way out, the presence of
 * outbound segments then separates a trip of several stretches from a single leg. The vehicle
 * lookup rests on the aboard-segment check, and the leg list borrows the trip's destination for a
 * stay without segments.
 */
#include "RoamCore/Rules/Rides/TripRoute.hpp"

#include "RoamCore/Records/Usage/TokenRates.hpp"

#include <algorithm>
#include <cmath>

namespace roam::TripRoute {

namespace {

using Phase = JourneyPhase;
using Mode = JourneySegment::Mode;

// The leg cost is counted in tokens, so dividing it by the rate of its direction gives kilometres.
constexpr double kUnitsPerKm = static_cast<double>(outboundTokensPerKm);
constexpr double kUnitsPerKmHome = static_cast<double>(returnTokensPerKm);
// A single leg at least this long is drawn as a great-circle arc.
constexpr double kArcKm = 600;

// The limit is inclusive: a leg of exactly 600 km is an arc, one of 599 km a solid line.
TripRouteLeg singleLeg(const Coordinate& from, const Coordinate& to, double progress, bool current) {
    const TripRouteLeg::Line line =
        from.distanceKm(to) >= kArcKm ? TripRouteLeg::Line::arc : TripRouteLeg::Line::solid;
    return TripRouteLeg{line, from, to, progress, current};
}

// The mode alone decides here, whatever the distance: a 300 km flight is an arc, while a 2000 km
// train stretch stays solid.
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

// During a stay the leg cost is still converted at the outbound rate; only the return uses the
// other one. Mixing them up would misstate the length wherever the two rates differ.
double tripKm(const JourneyState& journey) {
    switch (journey.phase) {
        case Phase::staying:
            return static_cast<double>(journey.legCost) / kUnitsPerKm;
        case Phase::returning:
            return static_cast<double>(journey.legCost) / kUnitsPerKmHome;
        case Phase::home:
        case Phase::pending:
        case Phase::outbound:
            break;
    }
    return journey.outboundSegments.has_value() ? journey.outboundTripKm() : journey.legKm();
}

double tripProgress(const JourneyState& journey) {
    switch (journey.phase) {
        case Phase::home:
        case Phase::pending:
            return 0;
        case Phase::outbound:
            return journey.outboundSegments.has_value() ? journey.outboundTripProgress()
                                                        : journey.legProgress();
        case Phase::staying:
            return 1;
        case Phase::returning:
            break;
    }
    return journey.legProgress();
}

double tripRemainingKm(const JourneyState& journey) {
    if (journey.phase == Phase::outbound && journey.outboundSegments.has_value()) {
        const double left = journey.outboundTripKm() * (1 - journey.outboundTripProgress());
        // NaN fails every comparison, so it needs its own test beside the one for negatives. A
        // trip of 800 km at progress 0.25 leaves 600 km; a progress above 1 would go below zero
        // and is cut to 0.
        return std::isnan(left) || left < 0 ? 0 : left;
    }
    return journey.remainingKm();
}

Coordinate tripDestination(const JourneyState& journey) {
    // The return is settled first, since an outbound city coordinate that is still set would
    // otherwise win over the leg that leads home.
    if (journey.phase == Phase::returning)
        return journey.legTo();
    if (journey.outboundCityCoordinate)
        return *journey.outboundCityCoordinate;
    // The emptiness check guards back(), which is undefined on an empty vector; such a list falls
    // through to the end of the leg.
    if (journey.outboundSegments.has_value() && !journey.outboundSegments->empty())
        return journey.outboundSegments->back().to;
    return journey.legTo();
}

Coordinate tripOrigin(const JourneyState& journey) {
    return journey.phase == Phase::returning ? journey.legFrom() : journey.homeCoordinate;
}

std::optional<JourneySegment> aboardSegment(const JourneyState& journey) {
    if (journey.phase != Phase::outbound)
        return std::nullopt;
    std::optional<JourneySegment> current = journey.currentSegment();
    if (!current)
        return std::nullopt;
    switch (current->mode) {
        case Mode::walk:
            return std::nullopt;
        case Mode::train:
            return current;
        case Mode::flight:
        case Mode::ferry:
        case Mode::liner:
            break;
    }
    // Until boardedOn is set, a pet waiting for its flight or ship counts as not aboard, and
    // vehicleAboard goes on to the ride of the day.
    return journey.boardedOn ? current : std::nullopt;
}

const RideVehicle* vehicleAboard(const JourneyState& journey, std::string_view day,
                                 const VehicleRoster& roster) {
    // An aboard segment settles the answer: the scheduled vehicle is returned as found, and the
    // day's ride is not consulted.
    if (aboardSegment(journey))
        return journey.scheduledVehicle(roster);
    // The day must match because currentRide can still hold a ride of another day. The pointer
    // returned below lasts only as long as that ride stays in the journey.
    if (journey.phase == Phase::outbound && journey.currentRide && journey.currentRide->day == day)
        return &journey.currentRide->vehicle;
    return nullptr;
}

std::vector<TripRouteLeg> tripRouteLegs(const JourneyState& journey) {
    if (journey.petIsHome())
        return {};
    if (journey.phase == Phase::returning)
        return {singleLeg(journey.legFrom(), journey.legTo(), journey.legProgress(), true)};
    const bool staying = journey.phase == Phase::staying;
    if (!journey.outboundSegments) {
        if (staying)
            return {singleLeg(journey.legFrom(), tripDestination(journey), 1, false)};
        return {singleLeg(journey.legFrom(), journey.legTo(), journey.legProgress(), true)};
    }
    std::vector<TripRouteLeg> legs;
    legs.reserve(journey.outboundSegments->size());
    const double progress = journey.legProgress();
    for (std::size_t i = 0; i < journey.outboundSegments->size(); ++i) {
        const JourneySegment& segment = (*journey.outboundSegments)[i];
        // Each leg starts out as finished and is corrected only while travelling. With three
        // segments, segmentIndex 1 and progress 0.4, the legs get 1, 0.4 and 0, and only the
        // second is current; during a stay all keep 1.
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

std::vector<Coordinate> tripTransfers(const JourneyState& journey) {
    const bool onTrip = journey.phase == Phase::outbound || journey.phase == Phase::staying;
    if (!onTrip || !journey.outboundSegments || journey.outboundSegments->size() < 2)
        return {};
    std::vector<Coordinate> transfers;
    // The last segment is left out because its end is the destination, not a transfer: A to B, B
    // to C and C to D give B and C.
    for (std::size_t i = 0; i + 1 < journey.outboundSegments->size(); ++i)
        transfers.push_back((*journey.outboundSegments)[i].to);
    return transfers;
}

}  // namespace roam::TripRoute
