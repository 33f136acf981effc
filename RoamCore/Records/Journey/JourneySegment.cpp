/*
 * Builds, checks and stores the legs of an outbound trip. A planned leg comes from make, which
 * derives terrain and length from the mode and the two ends, while a stored leg comes back through
 * fromJson, which takes both as written. Neither route checks the result, so isValid has to be
 * called separately before a leg is relied on.
 */
#include "RoamCore/Records/Journey/JourneySegment.hpp"

#include <cmath>

#include "RoamCore/Records/World/WorldMapData.hpp"

namespace roam {

namespace {

// Half the Earth's circumference, rounded up: no great-circle leg is longer.
constexpr double kLongestLegKm = 20016;
// Inclusive lower bound: a train multiplier of exactly 1.5 passes isValid, 1.49 does not.
constexpr double kSlowestTrainMultiplier = 1.5;

// Written so that NaN fails.
bool within(double value, double low, double high) {
    // Any comparison with NaN is false, so the negated form !(value < low || value > high) would
    // let NaN through.
    return value >= low && value <= high;
}

bool onTheGlobe(const Coordinate& point) {
    return within(point.lat, -90, 90) && within(point.lon, -180, 180);
}

}  // namespace

JourneySegment JourneySegment::make(const Coordinate& from, const Coordinate& to, Mode mode,
                                    std::optional<std::string> fromHubId, std::optional<std::string> toHubId,
                                    std::optional<std::string> serviceNumber,
                                    std::optional<std::string> vehicleId,
                                    std::optional<double> trainMultiplier) {
    TransitTerrain terrain = TransitTerrain::land;
    switch (mode) {
        case Mode::walk:
            // A walk is the one mode whose terrain depends on where the ends lie; the others have
            // it fixed by the mode.
            terrain = WorldMapData::terrain(from, to);
            break;
        case Mode::flight:
            terrain = TransitTerrain::air;
            break;
        case Mode::ferry:
        case Mode::liner:
            terrain = TransitTerrain::sea;
            break;
        case Mode::train:
            terrain = TransitTerrain::land;
            break;
    }
    // The initialisers are matched by position, so they must follow the field order in the struct.
    // Two neighbours of the same type, such as the hub ids, would swap without a compile error.
    return JourneySegment{from,
                          to,
                          std::move(fromHubId),
                          std::move(toHubId),
                          mode,
                          terrain,
                          from.distanceKm(to),
                          std::move(serviceNumber),
                          std::move(vehicleId),
                          trainMultiplier};
}

std::int64_t JourneySegment::scheduledUsefulDays(Mode mode) {
    switch (mode) {
        case Mode::flight:
        case Mode::ferry:
            return 1;
        case Mode::liner:
            return 2;
        case Mode::walk:
        case Mode::train:
            return 0;
    }
    // Reached only by a value outside the enumerators, since the switch returns for each named
    // mode.
    return 0;
}

bool JourneySegment::isValid() const {
    // km is tested for its range alone and is not compared with the distance between the ends.
    if (!onTheGlobe(from) || !onTheGlobe(to) || !within(km, 0, kLongestLegKm)) {
        return false;
    }
    // An absent multiplier is valid for every mode, trains included.
    if (trainMultiplier) {
        return mode == Mode::train && std::isfinite(*trainMultiplier) &&
               *trainMultiplier >= kSlowestTrainMultiplier;
    }
    return true;
}

JourneySegment JourneySegment::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    JourneySegment segment;
    segment.from = r.required<Coordinate>("from");
    segment.to = r.required<Coordinate>("to");
    segment.fromHubId = r.optional<std::string>("fromHubId");
    segment.toHubId = r.optional<std::string>("toHubId");
    segment.mode = r.required<Mode>("mode");
    segment.terrain = r.required<TransitTerrain>("terrain");
    segment.km = r.required<double>("km");
    segment.serviceNumber = r.optional<std::string>("serviceNumber");
    segment.vehicleId = r.optional<std::string>("vehicleId");
    segment.trainMultiplier = r.optional<double>("trainMultiplier");
    return segment;
}

// The keys must stay the same as those in fromJson. Optional fields go through putIfPresent,
// matching the optional reads there.
void to_json(Json& json, const JourneySegment& segment) {
    JsonObjectWriter w(json);
    w.put("from", segment.from);
    w.put("to", segment.to);
    w.putIfPresent("fromHubId", segment.fromHubId);
    w.putIfPresent("toHubId", segment.toHubId);
    w.put("mode", segment.mode);
    w.put("terrain", segment.terrain);
    w.put("km", segment.km);
    w.putIfPresent("serviceNumber", segment.serviceNumber);
    w.putIfPresent("vehicleId", segment.vehicleId);
    w.putIfPresent("trainMultiplier", segment.trainMultiplier);
}

}  // namespace roam
