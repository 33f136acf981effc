/*
 * Builds vehicles, sprites and rosters that pass the roster rules, so that a test can break one
 * thing and see one finding. validVehicle is the base; spritesFor, rosterOf and rosterFile wrap a
 * list of such vehicles as a sprite map, a roster in memory or the JSON text of one.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "RoamCore/Records/Rides/RideVehicle.hpp"
#include "RoamCore/Records/Rides/VehicleRoster.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/PixelSprite.hpp"

namespace roam::test {

inline LocalizedText bilingual(const std::string& zh, const std::string& en) {
    return {{"zh-Hans", zh}, {"en", en}};
}

// A vehicle that keeps every roster rule for its tier (named rides head for "paris").
inline RideVehicle validVehicle(const std::string& id, RideVehicle::Tier tier = RideVehicle::Tier::common) {
    using Tier = RideVehicle::Tier;
    RideVehicle v;
    v.id = id;
    v.number = "No. 7";
    v.tier = tier;
    v.type = "coach";
    v.names = bilingual("长途车", "Coach");
    v.multiplier = 2.0;
    v.terrain = TransitTerrain::land;
    v.crew = RideVehicle::Crew{RideVehicle::Crew::Role::driver, bilingual("老王", "Wang")};
    // Two lines of each kind is the least the rules accept, so removing one is enough to break
    // them.
    v.crewLines = {bilingual("坐稳了。", "Hold on."), bilingual("快到了。", "Nearly there.")};
    v.letterLines = {bilingual("我们去{target}。", "We head for {target}."),
                     bilingual("车开往{target}。", "The coach rolls to {target}.")};
    if (tier == Tier::rare || tier == Tier::epic) {
        v.set = "harbour";
    } else if (tier == Tier::named) {
        v.destinationCityId = "paris";
    } else if (tier == Tier::scheduled) {
        // A scheduled vehicle starts as a flight, which must be in the air and carry no
        // multiplier, so the 2.0 set above is cleared. A test that turns it into a train must set
        // land and a multiplier again.
        v.mode = JourneySegment::Mode::flight;
        v.terrain = TransitTerrain::air;
        v.multiplier.reset();
    }
    return v;
}

// 20×20 of "." with one "k" pixel.
inline PixelSprite vehicleSprite(char ink = 'k') {
    PixelSprite sprite{{20, 20}, std::vector<std::string>(20, std::string(20, '.'))};
    sprite.rows[10][10] = ink;
    return sprite;
}

// Sprites are keyed by id, and emplace keeps the first entry, so vehicles that share an id share
// one sprite.
inline std::map<std::string, PixelSprite> spritesFor(const std::vector<RideVehicle>& vehicles) {
    std::map<std::string, PixelSprite> sprites;
    for (const RideVehicle& v : vehicles)
        sprites.emplace(v.id, vehicleSprite());
    return sprites;
}

// The last argument lists the ids to retire; here it is empty, so every vehicle is active.
inline VehicleRoster rosterOf(const std::vector<RideVehicle>& vehicles) {
    return VehicleRoster(vehicles, spritesFor(vehicles), {});
}

// The "." has to be in the set as well, because the fixture sprites are mostly made of it.
inline const std::set<std::string> kSymbols{".", "k", "w"};

// The text of a "world/vehicles.json".
inline std::string rosterFile(const std::vector<RideVehicle>& vehicles, int version = 1) {
    Json json;
    JsonObjectWriter w(json);
    w.put("version", version);
    w.put("vehicles", vehicles);
    return dumpJson(json);
}

}  // namespace roam::test
