#pragma once

#include "RoamCore/Support/Json.hpp"

namespace roam {

// How a stretch of travel goes; stored as "land", "sea" or "air", and no other text decodes.
enum class TransitTerrain { land, sea, air };

constexpr auto enumTexts(TransitTerrain) {
    return enumTextTable<TransitTerrain>(
        "TransitTerrain",
        {{TransitTerrain::land, "land"}, {TransitTerrain::sea, "sea"}, {TransitTerrain::air, "air"}});
}

}  // namespace roam
