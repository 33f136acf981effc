#pragma once

#include <array>
#include <string_view>

#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"

namespace roam::WorldMapData {

// The built-in land mask: row 0 is the band just below latTop, column 0 starts at longitude -180.
inline constexpr int width = 480;
inline constexpr int height = 200;
inline constexpr double latTop = 84.0;
inline constexpr double latBottom = -60.0;

// 200 rows of 480 cells, "#" land and "." sea; also drawn by the journey map.
extern const std::array<std::string_view, height> rows;

// Land or sea under a point; everything outside latBottom...latTop is sea.
TransitTerrain terrain(const Coordinate& at);
// Land or sea for a whole leg: sea when more than half of 32 evenly spaced samples are sea.
TransitTerrain terrain(const Coordinate& from, const Coordinate& to);
// Whether a leg crosses open water: between two stretches of land, sea runs on along it for at least
// `minimumKm`. Water at either end is the coast of a city whose cell the mask counts as sea, not a
// crossing; a strait narrower than a cell is not seen at all (the island tags of cities tell those).
bool crossesWater(const Coordinate& from, const Coordinate& to, double minimumKm = 20);

}  // namespace roam::WorldMapData
