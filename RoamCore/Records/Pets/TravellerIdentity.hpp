/*
 * Defines the traveller identities with their fixed order and stored text.
 */
#pragma once

#include <array>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The six traveller identities, in the order every rule walks them; stored as their names.
enum class TravellerIdentity { liaison, sketcher, gourmet, collector, pathfinder, neighbour };

// PetMomentContent::load demands one card for each entry, so a new identity must be added here
// too. With fewer than 6 initializers the rest would silently become liaison, the zero value.
inline constexpr std::array<TravellerIdentity, 6> allTravellerIdentities{
    TravellerIdentity::liaison,   TravellerIdentity::sketcher,   TravellerIdentity::gourmet,
    TravellerIdentity::collector, TravellerIdentity::pathfinder, TravellerIdentity::neighbour};

constexpr auto enumTexts(TravellerIdentity) {
    using I = TravellerIdentity;
    // These strings are the stored form; changing one stops existing data from matching.
    return enumTextTable<I>("TravellerIdentity", {{I::liaison, "liaison"},
                                                  {I::sketcher, "sketcher"},
                                                  {I::gourmet, "gourmet"},
                                                  {I::collector, "collector"},
                                                  {I::pathfinder, "pathfinder"},
                                                  {I::neighbour, "neighbour"}});
}

}  // namespace roam
