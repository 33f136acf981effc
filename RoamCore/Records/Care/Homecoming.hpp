#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"

namespace roam {

// The pet's latest return home. The journey's copy gains opened parcels; the day record's copy does not.
struct Homecoming {
    std::int64_t tripNumber = 0;  // the trip that ended, counting from 1
    std::string cityId;           // where the pet came home from
    Instant returnedAt;
    double distanceKm = 0;  // great-circle km between home and that city
    double medianKm = 0;    // median daily km at the return; the next trip's plan reads it back
    std::optional<TransitTerrain> returnTerrain;
    std::vector<std::string> openedParcelIDs;  // in the order opened

    static Homecoming fromJson(const Json& json, const JsonPath& path);
    bool operator==(const Homecoming&) const = default;
};

void to_json(Json& json, const Homecoming& homecoming);

}  // namespace roam
