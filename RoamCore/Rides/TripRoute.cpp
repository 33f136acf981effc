#include "RoamCore/Rides/TripRoute.hpp"

#include "RoamCore/Usage/TokenRates.hpp"

#include <algorithm>
#include <cmath>

namespace roam::TripRoute {

namespace {

using Phase = JourneyPhase;
using Mode = JourneySegment::Mode;

constexpr double kUnitsPerKm = static_cast<double>(outboundTokensPerKm);
constexpr double kUnitsPerKmHome = static_cast<double>(returnTokensPerKm);
// A single leg at least this long is drawn as a great-circle arc.
constexpr double kArcKm = 600;

double unitsPerKm(const TripJourney& journey) {
    return journey.phase == Phase::returning ? kUnitsPerKmHome : kUnitsPerKm;
}

const JourneySegment* currentSegment(const TripJourney& journey) {
    if (journey.outboundSegments == nullptr || journey.segmentIndex < 0 ||
        static_cast<std::size_t>(journey.segmentIndex) >= journey.outboundSegments->size())
        return nullptr;
    return &(*journey.outboundSegments)[static_cast<std::size_t>(journey.segmentIndex)];
}

double planKm(const std::vector<JourneySegment>& segments, std::size_t count) {
    double km = 0;
    for (std::size_t i = 0; i < count && i < segments.size(); ++i)
        km += segments[i].km;
    return km;
}

TripRouteLeg singleLeg(const Coordinate& from, const Coordinate& to, double progress, bool current) {
    const TripRouteLeg::Line line =
        from.distanceKm(to) >= kArcKm ? TripRouteLeg::Line::arc : TripRouteLeg::Line::solid;
    return TripRouteLeg{line, from, to, progress, current};
}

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
    return journey.legCost / unitsPerKm(journey);
}

double legProgress(const TripJourney& journey) {
    // A leg always costs at least a kilometre; a zero cost would only ever be a broken journey.
    if (petIsHome(journey) || journey.legCost <= 0)
        return 0;
    return journey.legFuel / journey.legCost;
}

double remainingKm(const TripJourney& journey) {
    const double fuel = petIsHome(journey) ? journey.legCost : journey.legCost - journey.legFuel;
    return fuel / unitsPerKm(journey);
}

double outboundTripKm(const TripJourney& journey) {
    if (journey.outboundSegments == nullptr)
        return legKm(journey);
    return journey.outboundDistanceBeforePlan.value_or(0) +
           planKm(*journey.outboundSegments, journey.outboundSegments->size());
}

double outboundTripProgress(const TripJourney& journey) {
    switch (journey.phase) {
        case Phase::staying:
            return 1;
        case Phase::returning:
        case Phase::home:
        case Phase::pending:
            return 0;
        case Phase::outbound:
            break;
    }
    const double total = outboundTripKm(journey);
    const JourneySegment* current = currentSegment(journey);
    if (journey.outboundSegments == nullptr || !(total > 0) || current == nullptr)
        return legProgress(journey);
    const double travelled =
        journey.outboundDistanceBeforePlan.value_or(0) +
        planKm(*journey.outboundSegments, static_cast<std::size_t>(journey.segmentIndex)) +
        current->km * legProgress(journey);
    return std::min(1.0, travelled / total);
}

bool petIsHome(const TripJourney& journey) {
    return journey.phase == Phase::home || journey.phase == Phase::pending;
}

const RideVehicle* scheduledVehicle(const TripJourney& journey, const VehicleRoster& roster) {
    const JourneySegment* current = currentSegment(journey);
    if (current == nullptr || !current->vehicleId)
        return nullptr;
    return roster.vehicle(*current->vehicleId);
}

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
        const double left = outboundTripKm(journey) * (1 - outboundTripProgress(journey));
        return std::isnan(left) || left < 0 ? 0 : left;
    }
    return remainingKm(journey);
}

Coordinate tripDestination(const TripJourney& journey) {
    if (journey.phase == Phase::returning)
        return journey.legTo;
    if (journey.outboundCityCoordinate)
        return *journey.outboundCityCoordinate;
    if (journey.outboundSegments != nullptr && !journey.outboundSegments->empty())
        return journey.outboundSegments->back().to;
    return journey.legTo;
}

Coordinate tripOrigin(const TripJourney& journey) {
    return journey.phase == Phase::returning ? journey.legFrom : journey.homeCoordinate;
}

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
        if (staying)
            return {singleLeg(journey.legFrom, tripDestination(journey), 1, false)};
        return {singleLeg(journey.legFrom, journey.legTo, legProgress(journey), true)};
    }
    std::vector<TripRouteLeg> legs;
    legs.reserve(journey.outboundSegments->size());
    const double progress = legProgress(journey);
    for (std::size_t i = 0; i < journey.outboundSegments->size(); ++i) {
        const JourneySegment& segment = (*journey.outboundSegments)[i];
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
