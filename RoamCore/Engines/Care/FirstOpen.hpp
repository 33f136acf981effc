#pragma once

#include <optional>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Records/Journey/DeliveryTime.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::CareEngine {

struct OpenInput {
    Instant at;  // the moment the main window is shown
    const CityCatalog& catalog;
    const Calendar& calendar;
    bool sponsorContentEnabled = false;
    DeliveryTime deliveryTime;
    std::optional<EncounterAppearance> strayClaimAppearance;
    bool findsStrayLetters = false;
};

// The first opening of the main window on a new day: a reunion letter after more than two days away,
// the search for a stray letter, the day marked as opened, then one run of the daily mail. Later
// openings of the same day, and openings dated before the last one, the journey's start or the
// first day still open, change nothing.
void open(JourneyState& journey, CareState& care, const OpenInput& input);
// Whether an opening at `at` is one `open` acts on: the first of a day not yet closed, so a caller can
// spare itself the copies an opening that changes nothing would cost.
bool isFirstOpening(const JourneyState& journey, Instant at, const Calendar& calendar);

}  // namespace roam::CareEngine
