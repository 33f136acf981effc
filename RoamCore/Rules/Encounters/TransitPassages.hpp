#pragma once

// The journey's daily registration for a meeting on the road, and the hub's answers to it.
//
//     JourneyState work = journey;
//     TransitPassages::expireTransitPassages(work, today, now);
//     if (auto passage = TransitPassages::prepareTransitPassage(work, {.at = now, .appearance = look},
//                                                               catalog, calendar))
//         register *passage with the hub, then apply each answer:
//     TransitPassages::recordTransitPassageResult(work, answer, catalog, deliveryTime, calendar);
//
// Every operation is a function of the journey value: no clock, file or network. One that refuses
// leaves the journey exactly as it was.

#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Records/Encounters/TransitPassage.hpp"
#include "RoamCore/Records/Journey/DeliveryTime.hpp"
#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::TransitPassages {

// Both meeting slots of a trip's phase; a later pairing of that phase is given up.
inline constexpr int slotsPerPhase = 2;
// A passage waiting this long after its registration is given up.
inline constexpr double waitingLimit = 7 * 86'400.0;

struct PassageRequest {
    Instant at{};                      // now
    EncounterAppearance appearance{};  // the pet as others see it
    bool routeCouriersEnabled = false;
    bool sameRideEnabled = false;
};

// One hub answer for a passage.
struct PassageResult {
    Uuid id{};  // the passage's id
    TransitPassage::Status status = TransitPassage::Status::waiting;
    Instant at{};  // when the answer came
    std::optional<EncounterAppearance> partner{};
    std::optional<CourierSnapshot> courier{};
    bool sameRide = false;
    LocalizedText traveler{};  // the partner's traveller name; may be empty
};

// Today's passage to register: the pending one already prepared today, a new one appended to the
// journey, or nothing (changing nothing) when today is no day for a meeting.
std::optional<TransitPassage> prepareTransitPassage(JourneyState& journey, const PassageRequest& request,
                                                    const CityCatalog& catalog, const Calendar& calendar);

// Gives up pending passages of earlier days that ask for neither a courier nor a vehicle, and
// passages still waiting a week after their registration.
void expireTransitPassages(JourneyState& journey, std::string_view today, Instant now);

// Encounters were turned off: every open passage is given up.
void abandonTransitPassages(JourneyState& journey);

// Applies a hub answer; a pairing writes the passage's card, shown on the day after the passage at the
// delivery time. False, changing nothing, when the answer cannot be applied (the caller may retry).
bool recordTransitPassageResult(JourneyState& journey, const PassageResult& result,
                                const CityCatalog& catalog, DeliveryTime deliveryTime,
                                const Calendar& calendar);

// The pet walks to its plane: no passage then, the flight is only minutes away.
bool walksToFlight(const JourneyState& journey);
// The pet reached a city or came home on `day`.
bool hasArrived(const JourneyState& journey, std::string_view day, const Calendar& calendar);
// Both slots of the trip's phase are taken by pairings (and, with `holdingWaiting`, by waiting passages).
bool hasFilledTransitEncounterSlots(const JourneyState& journey, std::int64_t tripNumber, JourneyPhase phase,
                                    bool holdingWaiting);
// The terrain under `point` of the current leg: a ferry or liner is at sea and a train on land
// whatever the map says; everything else takes the land mask.
TransitTerrain terrain(const JourneyState& journey, const Coordinate& point);

}  // namespace roam::TransitPassages
