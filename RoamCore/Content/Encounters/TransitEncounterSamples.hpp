#pragma once

#include <string>
#include <vector>

#include "RoamCore/Content/Encounters/TransitEncounterCard.hpp"
#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

class CityCatalog;

// What snapshot mode shows of transit encounters without a hub.
struct TransitEncounterSampleInput {
    std::string day{};  // day key; the cards are delivered the day after, at 09:00
    EncounterAppearance own{};
    EncounterAppearance partner{};
    LocalizedText traveler{};
    std::vector<CourierSnapshot> couriers{};
};

// Two ordinary meetings (one over the North Pacific, one on land near Vancouver) and a route courier
// card for each courier with a sea or land route; empty without transit-encounter content or for a day
// that does not parse. Card ids are fixed: "00000000-0000-4000-8000-" and a 12-digit number, 0 and 1
// for the meetings and the courier's list position plus 2 for a courier.
std::vector<TransitEncounterCard> transitEncounterSamples(const CityCatalog& catalog,
                                                          const TransitEncounterSampleInput& input,
                                                          const Calendar& calendar);

}  // namespace roam
