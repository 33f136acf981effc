#include "RoamCore/Content/Journey/ItineraryPlanner.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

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

bool coastal(const City* city) {
    return city != nullptr && std::find(city->tags.begin(), city->tags.end(), "coast") != city->tags.end();
}

// The coastal city on the land of `side` (the side's city or one joined to it by land) that bends a
// route from `before` to `after` least; absent when the land model does not know the side or the
// catalog holds no coastal city on it.
const City* shoreCity(const CityCatalog& catalog, std::string_view side, const Coordinate& before,
                      const Coordinate& after) {
    const City* sideCity = catalog.findCity(side);
    if (sideCity == nullptr || !catalog.land().landMassOf(sideCity->id))
        return nullptr;
    const City* best = nullptr;
    double bestKm = 0;
    // `active` is in id order, so keeping the first of equal bends keeps the smaller id.
    for (const City& city : catalog.active()) {
        if (!coastal(&city) || !catalog.land().landMassOf(city.id) ||
            !catalog.joinedByLand(city.id, sideCity->id))
            continue;
        const double km = before.distanceKm(city.coordinate()) + city.coordinate().distanceKm(after);
        if (best == nullptr || km < bestKm) {
            best = &city;
            bestKm = km;
        }
    }
    return best;
}

// Where a walk between two lands leaves the land it starts on and reaches the land it ends on, as
// fractions of the way, looked at some 5 km apart (a fifth of a grid cell at the equator, so a landing
// is not a town off): from the first water of the way to its last, an island or cape under 50 km on the
// way being part of the crossing (Bali's and Java's tips between Denpasar and Malang). The grid keeps
// lakes as water, so water under 20 km that lies beyond 50 km of land is a pond or a reservoir of the
// road (short of Moshi), unless the way has no other water. Absent without a grid, or when it shows no
// water on the way (a strait narrower than its cells).
struct Shores {
    double leave = 0;  // 0 when the way starts on the water
    double reach = 1;  // 1 when it ends on the water
};

std::optional<Shores> shoresOf(const LandModel& land, const Coordinate& from, const Coordinate& to) {
    constexpr double lookKm = 5;
    constexpr int mostLooks = 2000;  // a walk between lands is at most a few thousand km
    constexpr double islandKm = 50;
    constexpr double pondKm = 20;
    const int looks = std::clamp(static_cast<int>(from.distanceKm(to) / lookKm), 1, mostLooks);
    const int islandLooks = static_cast<int>(islandKm / std::max(lookKm, from.distanceKm(to) / looks));
    // Stretches of water, from their first look to their last, with the looks of water in them.
    struct Water {
        int first = 0;
        int last = 0;
        int looks = 0;
    };
    std::vector<Water> stretches;
    for (int i = 1; i <= looks; ++i) {
        const std::optional<bool> isLand = land.isLand(from.greatCirclePoint(to, double(i) / (looks + 1)));
        if (!isLand)
            return std::nullopt;
        if (*isLand)
            continue;
        if (stretches.empty() || i - stretches.back().last > islandLooks)
            stretches.push_back({i, i, 0});
        stretches.back().last = i;
        stretches.back().looks += 1;
    }
    if (stretches.empty())
        return std::nullopt;
    std::vector<Water> crossing;
    std::copy_if(stretches.begin(), stretches.end(), std::back_inserter(crossing),
                 [&](const Water& water) { return water.looks * lookKm >= pondKm; });
    if (crossing.empty())
        crossing = stretches;
    return Shores{double(crossing.front().first - 1) / (looks + 1),
                  double(crossing.back().last + 1) / (looks + 1)};
}

// Appends a walk between two cities' points. Where no land or bridge joins them, the way goes over
// land to where it meets the water, by sea across, and over land again from where it meets the far
// side's coast, so a boat carries the pet only where there is water (Zanzibar to Arusha lands on the
// mainland's coast and goes on by road; Denpasar to Malang lands on Java's eastern tip, not in a port
// 300 km round by sea). When the grid sees no water on the way, a strait narrower than its cells, the
// shores are the coastal cities of the two sides that bend the route least. The first part keeps the
// walk's start hub, the last its end hub.
void appendWalk(std::vector<JourneySegment>& segments, const JourneySegment& walk,
                std::string_view fromCityId, std::string_view toCityId, const CityCatalog& catalog) {
    if (catalog.joinedByLand(fromCityId, toCityId)) {
        segments.push_back(walk);
        segments.back().terrain = catalog.legTerrain(walk.from, walk.to, fromCityId, toCityId);
        return;
    }
    // A stop of the way and the city whose land it stands on.
    struct Stop {
        Coordinate at;
        std::string_view side;
    };
    Stop leave{walk.from, fromCityId};
    Stop landing{walk.to, toCityId};
    if (const std::optional<Shores> shores = shoresOf(catalog.land(), walk.from, walk.to)) {
        // A coastal city has its own harbour: the boat leaves or lands there, not at a beach across its
        // island (Visby to Klaipėda sails from Visby).
        if (!coastal(catalog.findCity(fromCityId)))
            leave.at = walk.from.greatCirclePoint(walk.to, shores->leave);
        if (!coastal(catalog.findCity(toCityId)))
            landing.at = walk.from.greatCirclePoint(walk.to, shores->reach);
    } else {
        if (const City* shore = shoreCity(catalog, toCityId, walk.from, walk.to))
            landing.at = shore->coordinate();
        if (const City* shore = shoreCity(catalog, fromCityId, walk.from, landing.at))
            leave.at = shore->coordinate();
    }
    std::vector<Stop> stops{{walk.from, fromCityId}};
    if (leave.at.distanceKm(walk.from) >= walkMinimumKm)
        stops.push_back(leave);
    if (landing.at.distanceKm(walk.to) >= walkMinimumKm)
        stops.push_back(landing);
    stops.push_back({walk.to, toCityId});
    for (std::size_t at = 0; at + 1 < stops.size(); ++at) {
        const Stop& start = stops[at];
        const Stop& end = stops[at + 1];
        segments.push_back(JourneySegment::make(start.at, end.at, Mode::walk,
                                                at == 0 ? walk.fromHubId : std::nullopt,
                                                at + 2 == stops.size() ? walk.toHubId : std::nullopt));
        segments.back().terrain = catalog.legTerrain(start.at, end.at, start.side, end.side);
    }
}

std::vector<JourneySegment> via(const JourneyHub& departure, const JourneyHub& arrival, Mode mode,
                                const PlanInput& trip) {
    std::vector<JourneySegment> segments;
    const double accessKm = trip.from.distanceKm(departure.coordinate());
    const double accessMinimum = trip.keepsHubAccess ? keptAccessWalkMinimumKm : walkMinimumKm;
    const bool startsInHubCity = trip.fromCityId && departure.cityId && *trip.fromCityId == *departure.cityId;
    if (accessKm >= accessMinimum && !startsInHubCity) {
        // The nearest airport may stand on another island (Ushuaia's is Punta Arenas's).
        const JourneySegment access =
            JourneySegment::make(trip.from, departure.coordinate(), Mode::walk, std::nullopt, departure.id);
        if (trip.catalog && trip.fromCityId && departure.cityId)
            appendWalk(segments, access, *trip.fromCityId, *departure.cityId, *trip.catalog);
        else
            segments.push_back(access);
    }

    std::optional<std::string> continent;
    if (trip.catalog)
        continent = trip.catalog->continent(departure.coordinate(), departure.cityId);
    // A vehicle of one country's lines (its crew named as people are there) serves a segment within it,
    // a country's airline one from or to home.
    const RideVehicle* vehicle = trip.vehicles.scheduledVehicle(
        mode, continent, JourneyHub::segmentCountries(&departure, &arrival), trip.seed, trip.tripNumber);
    segments.push_back(
        JourneySegment::make(departure.coordinate(), arrival.coordinate(), mode, departure.id, arrival.id));
    serve(segments.back(), vehicle, trip.seed, trip.tripNumber);

    const Coordinate destination = trip.to.coordinate();
    const bool endsInDestination = arrival.cityId && *arrival.cityId == trip.to.id;
    if (arrival.coordinate().distanceKm(destination) >= walkMinimumKm && !endsInDestination) {
        const JourneySegment egress =
            JourneySegment::make(arrival.coordinate(), destination, Mode::walk, arrival.id);
        if (trip.catalog && arrival.cityId)
            appendWalk(segments, egress, *arrival.cityId, trip.to.id, *trip.catalog);
        else
            segments.push_back(egress);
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
    if (!input.catalog || !input.fromCityId)
        return {direct};
    std::vector<JourneySegment> segments;
    appendWalk(segments, direct, *input.fromCityId, to.id, *input.catalog);
    return segments;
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
