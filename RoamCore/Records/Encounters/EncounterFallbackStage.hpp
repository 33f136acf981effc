#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"

namespace roam {

// The backdrop the system paints itself when a city has no scene pack (or a pack leaves a spot's rows
// out): rows of scene-grid palette characters, the same for the same inputs. The city id picks the sky
// and the sun, the city's tags add water with a bridge or a boat, its continent a pagoda or a clock
// tower; transit scenes show a ship's deck at sea and a railway crossing on land or in the air.
//
//     const std::vector<std::string> rows = EncounterFallbackStage::rows(city, false);
//     EncounterSceneGrid::colors().at(rows[0][0]);  // the top-left pixel's colour
namespace EncounterFallbackStage {

// The city scene of `city`.
std::vector<std::string> rows(const City& city, bool dark);

// With no terrain the city scene of `cityID` (using `city` only when its id is exactly `cityID`); with
// sea the deck, with land or air the railway crossing.
std::vector<std::string> rows(std::string_view cityID, const std::optional<City>& city, bool dark,
                              std::optional<TransitTerrain> route);

}  // namespace EncounterFallbackStage

}  // namespace roam
