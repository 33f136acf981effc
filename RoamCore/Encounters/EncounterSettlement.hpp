#pragma once

#include <string>

#include "RoamCore/Catalog/CityCatalog.hpp"
#include "RoamCore/Journey/DeliveryTime.hpp"
#include "RoamCore/Journey/JourneyState.hpp"
#include "RoamCore/Support/Calendar.hpp"

namespace roam {

// Encounter photos of `day` or earlier that have no letter yet are due to become postcard letters,
// each with a line from the encounter postcard content. The catalog carries no encounter postcard
// content yet, so due photos stay pending (they settle on a later day) and nothing is written.
void settleEncounters(JourneyState& journey, const std::string& day, const CityCatalog& catalog,
                      const Calendar& calendar, const DeliveryTime& deliveryTime);

// The pending photos of `day` or earlier whose slot no letter's photo holds yet, in settling order.
std::vector<EncounterPhoto> dueEncounterPhotos(const JourneyState& journey, const std::string& day);

}  // namespace roam
