#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Encounters/EncounterPhoto.hpp"
#include "RoamCore/Records/Encounters/EncounterPostcardContent.hpp"
#include "RoamCore/Records/Journey/DeliveryTime.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/CalendarDay.hpp"

namespace roam {

// The journey's meetings: photos wait in `encounterPhotos` until the day step turns each into a
// postcard letter that carries it. One city spot (a city without a spot counting as spot 0) and one
// courier are photographed once per journey.

// Whether a pending photo or a letter's photo already holds `slot`.
bool hasEncounter(const JourneyState& journey, const EncounterPhoto::Slot& slot);

// The spot indices of `cityId` that meetings with pets already hold (0 for a photo without a spot);
// courier photos never count.
std::set<std::int64_t> visitedEncounterSpots(const JourneyState& journey, const std::string& cityId);

// Keeps the photo pending unless its slot is already held.
void recordEncounter(JourneyState& journey, EncounterPhoto photo);

// The pending photos of `day` or earlier whose slot no letter's photo holds yet, in settling order:
// pets before couriers, then by city (or courier) id and spot.
std::vector<EncounterPhoto> dueEncounterPhotos(const JourneyState& journey, const std::string& day);

// Turns every due photo into a postcard letter delivered the day after `day` at the delivery time.
// The photos stay pending, so a photo that cannot be lettered today is tried again on the next day
// and none is lost; a lettered one never settles twice. Encounter letters count down from one below
// the largest id, apart from the journey's other letters.
void settleEncounters(JourneyState& journey, CalendarDay day, const EncounterPostcardContent& content,
                      const Calendar& calendar, const DeliveryTime& deliveryTime);

}  // namespace roam
