#include "RoamCore/Content/Journey/ItineraryPlanner.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/World/WorldMapData.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::ItineraryPlanner {

namespace {

using Mode = JourneySegment::Mode;
using Kind = JourneyHub::Kind;

constexpr double shortTripMinimumKm = 600;
constexpr double shortTripMedians = 3;
constexpr double hubAccessRadiusKm = 300;
constexpr double portPairMaximumKm = 600;
constexpr double longHaulPairMinimumKm = 600;  // rail and flight pairs
constexpr double walkMinimumKm = 30;           // shorter access and egress walks are not worth a leg
constexpr double keptAccessWalkMinimumKm = 0.5;
constexpr double defaultTrainMultiplier = 6.0;
constexpr std::int64_t flightNumberBase = 100;
constexpr std::uint64_t flightNumberCount = 9900;  // 100…9999
constexpr std::string_view flightPrefix = "PIKA ";

double shortTripLimitKm(double medianKm) {
    return std::max(shortTripMedians * medianKm, shortTripMinimumKm);
}

struct HubPair {
    const JourneyHub* departure;
    const JourneyHub* arrival;
};

struct HubDistance {
    const JourneyHub* hub;
    double km;
};

std::vector<HubDistance> hubsWithin(const std::vector<const JourneyHub*>& hubs, const Coordinate& point) {
    std::vector<HubDistance> near;
    for (const JourneyHub* hub : hubs) {
        const double km = point.distanceKm(hub->coordinate());
        if (km <= hubAccessRadiusKm)
            near.push_back({hub, km});
    }
    return near;
}

// The connected pair of hubs of one kind with the shortest walks at both ends.
std::optional<HubPair> transferPair(
    const Coordinate& from, const Coordinate& to, const std::vector<JourneyHub>& hubs, Kind kind,
    const std::function<bool(const JourneyHub&, const JourneyHub&)>& connects) {
    std::vector<const JourneyHub*> ofKind;
    for (const JourneyHub& hub : hubs)
        if (hub.kind == kind)
            ofKind.push_back(&hub);
    const std::vector<HubDistance> departures = hubsWithin(ofKind, from);
    const std::vector<HubDistance> arrivals = hubsWithin(ofKind, to);

    std::optional<HubPair> best;
    double bestScore = 0;
    for (const HubDistance& departure : departures) {
        for (const HubDistance& arrival : arrivals) {
            if (departure.hub->id == arrival.hub->id || !connects(*departure.hub, *arrival.hub))
                continue;
            const double score = departure.km + arrival.km;
            const bool better =
                !best || score < bestScore ||
                (score == bestScore &&
                 (departure.hub->id < best->departure->id ||
                  (departure.hub->id == best->departure->id && arrival.hub->id < best->arrival->id)));
            if (better) {
                best = HubPair{departure.hub, arrival.hub};
                bestScore = score;
            }
        }
    }
    return best;
}

const JourneyHub* nearestHub(const Coordinate& point, const std::vector<const JourneyHub*>& hubs) {
    const JourneyHub* nearest = nullptr;
    double nearestKm = 0;
    for (const JourneyHub* hub : hubs) {
        const double km = point.distanceKm(hub->coordinate());
        if (nearest == nullptr || km < nearestKm || (km == nearestKm && hub->id < nearest->id)) {
            nearest = hub;
            nearestKm = km;
        }
    }
    return nearest;
}

std::optional<std::string> serviceNumber(Mode mode, const RideVehicle* vehicle, std::uint32_t seed,
                                         std::int64_t tripNumber) {
    if (mode != Mode::flight)
        return vehicle ? std::optional<std::string>(vehicle->number) : std::nullopt;
    if (vehicle) {
        if (vehicle->number.starts_with(flightPrefix))
            return vehicle->number;
        return std::string(flightPrefix) + vehicle->number;
    }
    const std::uint64_t start =
        seedKey(seed, static_cast<std::uint64_t>(tripNumber)) ^ SplitMix64::value(flightNumberSalt);
    const std::uint64_t r = SplitMix64::firstOutput(start);
    return std::string(flightPrefix) +
           std::to_string(flightNumberBase + static_cast<std::int64_t>(r % flightNumberCount));
}

std::vector<JourneySegment> via(const JourneyHub& departure, const JourneyHub& arrival, Mode mode,
                                const PlanInput& trip) {
    std::vector<JourneySegment> segments;
    const double accessKm = trip.from.distanceKm(departure.coordinate());
    const double accessMinimum = trip.keepsHubAccess ? keptAccessWalkMinimumKm : walkMinimumKm;
    const bool startsInHubCity = trip.fromCityId && departure.cityId && *trip.fromCityId == *departure.cityId;
    if (accessKm >= accessMinimum && !startsInHubCity) {
        segments.push_back(
            JourneySegment::make(trip.from, departure.coordinate(), Mode::walk, std::nullopt, departure.id));
        // The nearest airport may stand on another island (Ushuaia's is Punta Arenas's).
        if (trip.catalog && trip.fromCityId && departure.cityId)
            segments.back().terrain = trip.catalog->legTerrain(trip.from, departure.coordinate(),
                                                               *trip.fromCityId, *departure.cityId);
    }

    std::optional<std::string> continent;
    if (trip.catalog)
        continent = trip.catalog->continent(departure.coordinate(), departure.cityId);
    const RideVehicle* vehicle = trip.vehicles.scheduledVehicle(mode, continent, trip.seed, trip.tripNumber);
    segments.push_back(
        JourneySegment::make(departure.coordinate(), arrival.coordinate(), mode, departure.id, arrival.id));
    serve(segments.back(), vehicle, trip.seed, trip.tripNumber);

    const Coordinate destination = trip.to.coordinate();
    const bool endsInDestination = arrival.cityId && *arrival.cityId == trip.to.id;
    if (arrival.coordinate().distanceKm(destination) >= walkMinimumKm && !endsInDestination) {
        segments.push_back(JourneySegment::make(arrival.coordinate(), destination, Mode::walk, arrival.id));
        if (trip.catalog && arrival.cityId)
            segments.back().terrain =
                trip.catalog->legTerrain(arrival.coordinate(), destination, *arrival.cityId, trip.to.id);
    }
    return segments;
}

double estimatedDays(const std::vector<JourneySegment>& segments, double medianKm) {
    double days = 0;
    for (const JourneySegment& segment : segments) {
        switch (segment.mode) {
            case Mode::walk:
                days += std::ceil(segment.km / medianKm);
                break;
            case Mode::flight:
            case Mode::ferry:
                days += 1;
                break;
            case Mode::liner:
                days += 2;
                break;
            case Mode::train:
                days += std::ceil(segment.km /
                                  (segment.trainMultiplier.value_or(defaultTrainMultiplier) * medianKm));
                break;
        }
    }
    return days;
}

bool hasNetwork(const JourneyHub& hub) {
    return hub.network && !text::trimmed(*hub.network).empty();
}

}  // namespace

std::vector<JourneySegment> plan(const PlanInput& input) {
    const Coordinate& from = input.from;
    const City& to = input.to;
    const double medianKm = input.medianKm;
    const std::vector<JourneyHub>& hubs = input.hubs;
    const Coordinate destination = to.coordinate();
    JourneySegment direct = JourneySegment::make(from, destination, Mode::walk);
    if (hubs.empty() || to.isPlaceholder())
        return {direct};
    // Two cities that no land or bridge joins are never walked or ridden by train between, however
    // narrow the water is.
    if (input.catalog && input.fromCityId)
        direct.terrain = input.catalog->legTerrain(from, destination, *input.fromCityId, to.id);

    const bool overLand = direct.terrain == TransitTerrain::land;
    if (direct.km <= shortTripLimitKm(medianKm)) {
        if (overLand)
            return {direct};
        const auto pair =
            transferPair(from, destination, hubs, Kind::port, [](const JourneyHub& a, const JourneyHub& b) {
                return a.coordinate().distanceKm(b.coordinate()) <= portPairMaximumKm;
            });
        if (pair)
            return via(*pair->departure, *pair->arrival, Mode::ferry, input);
    } else if (overLand) {
        const auto pair =
            transferPair(from, destination, hubs, Kind::rail, [](const JourneyHub& a, const JourneyHub& b) {
                return hasNetwork(a) && b.network == a.network &&
                       a.coordinate().distanceKm(b.coordinate()) >= longHaulPairMinimumKm;
            });
        if (pair) {
            std::vector<JourneySegment> byTrain = via(*pair->departure, *pair->arrival, Mode::train, input);
            if (estimatedDays(byTrain, medianKm) <= static_cast<double>(estimatedMaximumDays))
                return byTrain;
        }
    }

    // A domestic trip may use domestic airports; any other flies between international ones.
    const std::optional<std::string>& fromCountryCode = input.fromCountryCode;
    const bool domestic = fromCountryCode && *fromCountryCode == to.countryCode;
    std::vector<const JourneyHub*> airports;
    for (const JourneyHub& hub : hubs) {
        const bool eligible =
            domestic ? (hub.kind == Kind::internationalAirport || hub.kind == Kind::domesticAirport) &&
                           hub.countryCode == *fromCountryCode
                     : hub.kind == Kind::internationalAirport;
        if (eligible)
            airports.push_back(&hub);
    }
    const JourneyHub* departure = nearestHub(from, airports);
    const JourneyHub* arrival = nearestHub(destination, airports);
    if (departure && arrival &&
        departure->coordinate().distanceKm(arrival->coordinate()) >= longHaulPairMinimumKm)
        return via(*departure, *arrival, Mode::flight, input);
    return {direct};
}

bool isNearLand(const Coordinate& from, const Coordinate& to, double medianKm) {
    return from.distanceKm(to) <= shortTripLimitKm(medianKm) &&
           WorldMapData::terrain(from, to) == TransitTerrain::land;
}

std::int64_t estimateUsefulDays(const std::vector<JourneySegment>& segments, double medianKm) {
    const double days = estimatedDays(segments, medianKm);
    // A median of 0 makes a walk endless; the cap holds then too.
    if (!(days <= static_cast<double>(estimatedMaximumDays)))
        return estimatedMaximumDays;
    return static_cast<std::int64_t>(days);
}

void serve(JourneySegment& segment, const RideVehicle* vehicle, std::uint32_t seed, std::int64_t tripNumber) {
    segment.serviceNumber = serviceNumber(segment.mode, vehicle, seed, tripNumber);
    segment.vehicleId = vehicle ? std::optional<std::string>(vehicle->id) : std::nullopt;
    segment.trainMultiplier = segment.mode == Mode::train && vehicle ? vehicle->multiplier : std::nullopt;
}

}  // namespace roam::ItineraryPlanner
