#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"

namespace roam {

class CityCatalog;

// The name of the place a meeting on the road happened: a named sea over water, else the country of
// the nearest city.
namespace TransitRegions {

// One named box of sea. A box whose `east` is below its `west` crosses the 180° meridian.
struct Sea {
    LocalizedText names;
    double southernmost = 0;  // degrees, included
    double northernmost = 0;  // degrees, included
    double west = 0;
    double east = 0;

    double area() const;  // in square degrees, for the ordering
    bool contains(const Coordinate& at) const;
    bool operator==(const Sea&) const = default;
};

// The 29 boxes, smallest first (a stable sort by area), so that where boxes overlap the most specific
// one names the water: the Yellow Sea before the East China Sea before the North Pacific.
const std::vector<Sea>& seas();

// The countries whose English name reads with "the ", as in "the Netherlands".
inline constexpr std::array<std::string_view, 23> articleCountries{
    "AE", "AX", "BS", "CF", "CK", "DO", "FK", "FO", "GB", "GM", "IM", "KM",
    "KY", "MH", "MP", "MV", "NL", "PH", "SB", "SC", "TC", "US", "VI"};

// The region's name in both languages; nothing at sea outside every box (which the oceans make
// impossible) or on land when the catalog has no city or no name for its country.
std::optional<LocalizedText> names(const Coordinate& at, TransitTerrain terrain, const CityCatalog& catalog);

}  // namespace TransitRegions

}  // namespace roam
