#pragma once

// Whether a pet between two cities is in one of them or out on the open road, by how far it stands from
// each: one rule for the letters that say where the pet spent a festival's eve and for the tools that
// check them.
//
//     const CityEdge::Standing standing = CityEdge::standing(from, to, journey.position());
//     if (standing.inCity) … told from standing.nearer == CityEdge::End::to ? toId : fromId

#include "RoamCore/Records/World/Coordinate.hpp"

namespace roam::CityEdge {

// A pet within this many km of a city's centre spends its evening there; farther out it is on the open
// road. Wide enough for a great city's outskirts, narrow enough that the road between two neighbours is
// still a road.
inline constexpr double km = 50;

enum class End { from, to };

struct Standing {
    End nearer = End::from;  // the end it stands nearer to; `from` when both are as near
    bool inCity = false;     // within `km` of the nearer end, so in that city
};

// Where a pet at `at` stands between the cities at `from` and `to`. Near both, as between two
// neighbouring cities, it is in the nearer one.
Standing standing(const Coordinate& from, const Coordinate& to, const Coordinate& at);

}  // namespace roam::CityEdge
