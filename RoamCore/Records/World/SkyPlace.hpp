#pragma once

#include <optional>
#include <vector>

#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Sky.hpp"

namespace roam {

// A place at a moment, whose sky a line that needs a light is told under.
struct SkyPlace {
    Coordinate place;
    Instant at;
    std::optional<double> heading = std::nullopt;  // the way the traveller was going, clockwise from north

    // Whether the sky over the place at that moment gives what a line needs.
    bool gives(Sky::Need need) const;

    static SkyPlace fromJson(const Json& json, const JsonPath& path);
    bool operator==(const SkyPlace&) const = default;
};

void to_json(Json& json, const SkyPlace& sky);

// Whether any of the skies gives what a line needs; a line of any light is told under every sky.
bool anyGives(const std::vector<SkyPlace>& skies, const std::optional<Sky::Need>& need);

}  // namespace roam
