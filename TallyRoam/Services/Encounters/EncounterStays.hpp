#pragma once

// The rules of one encounter stay at the hub: when a fresh arrival opens a stay, when a recorded stay
// is registered, polled or checked a last time, what an answer or a failure changes, and which photo
// an answer makes. Pure: values in, values out; the encounter work sends the requests and saves.
//
//     if (auto stay = EncounterStays::open({.previous = before, .journey = now, …}))
//         journey.encounterStaysByTrip[trip] = *stay;
//     if (auto step = EncounterStays::visit(journey, trip, stay, now)) send(step->request, step->before);
//
// Retries are paced by dates kept in the stay itself (900 s), never by timers: the next pass of the
// run loop picks them up.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Records/Encounters/EncounterPhoto.hpp"
#include "RoamCore/Records/Encounters/EncounterScenePack.hpp"
#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Services/Hub/HubEncounters.hpp"

namespace roam::app {

// How a stay request failed, as far as retrying goes.
enum class StayFailure {
    retryable,  // 429, 500 and above, transport failures and time-outs
    cancelled,  // the request was cancelled: nothing changes
    final,      // any other status, disabled, an invalid request or answer
};

namespace EncounterStays {

inline constexpr double stayLength = 21'600;    // s from the start of the staying phase
inline constexpr double retryAfter = 900;       // s between attempts and between polls
inline constexpr double finalWindow = 604'800;  // s after the stay's end in which it may still be closed

struct OpenInput {
    const JourneyState& previous;  // the journey before the latest step
    const JourneyState& journey;
    Instant now;
    const Calendar& calendar;  // the user's
    // Spots of the city's cached pack; none: no pack cached (2 are assumed). Without a scene store, 1.
    std::optional<std::int64_t> capacity;
    PetForm form;        // the pet's form as others see it
    std::string stayId;  // a fresh random UUID's text
};

// The stay a fresh arrival opens today, or none (not staying, an arrival found while catching up on
// earlier days, or a stay already opened for this trip).
std::optional<EncounterStay> open(const OpenInput& input);

// What to send for a recorded stay, and the stay as it is to be saved before sending.
struct Step {
    EncounterStay before;  // sent
    EncounterStay after;   // saved
    bool registering = false;
};
// The step for the stay of trip `trip` at `now`, or none; `running` when a request for it is already out.
std::optional<Step> visit(const JourneyState& journey, std::int64_t trip, const EncounterStay& stay,
                          Instant now, bool running);

// The stay once the hub answered.
void answered(EncounterStay& stay, bool registering, Instant now);
// The stay after a failed request; whether it changed.
bool failed(EncounterStay& stay, bool registering, StayFailure failure, Instant now);

// The photo an answer makes, with its scene taken from `pack` (without the spot's picture reference,
// which `image` receives); none for "waiting" or anything else.
std::optional<EncounterPhoto> photo(const StayResponse& answer, const EncounterStay& stay,
                                    const std::string& localDate,
                                    const std::optional<EncounterScenePack>& pack,
                                    std::optional<EncounterSceneImage>* image = nullptr);

// What the user has collected, for the daily sync: bag items, souvenir and menu ids and the arrived
// cities, once each, sorted.
std::vector<std::string> collection(const std::optional<CareState>& care, const JourneyState& journey);

}  // namespace EncounterStays
}  // namespace roam::app
