#pragma once

#include <optional>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Care/BagChemistryContent.hpp"

namespace roam {

class CityCatalog;

// What the carried bag item does in the cities a daily letter arrives in. Nothing here is random: the
// first arrival with a match wins, then the smallest combo id.
namespace BagChemistryRules {

// A combo not found before (by the care record or by an earlier letter) between the carried item and
// an arrival city.
std::optional<BagComboFind> combo(const Letter& letter, const JourneyState& journey, const CareState& care,
                                  const std::optional<BagChemistryContent>& content,
                                  const CityCatalog& catalog);

// The barter of the carried gift, when the bag still holds it and an arrival city meets its condition.
std::optional<BarterSettlement> barter(const Letter& letter, const CareState& care,
                                       const std::optional<BagChemistryContent>& content,
                                       const CityCatalog& catalog);

}  // namespace BagChemistryRules

}  // namespace roam
