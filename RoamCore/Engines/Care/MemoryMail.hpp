#pragma once

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

// The care engine's steps for the memory letters: the hundred-days letter and one letter for each
// anniversary of hatching, each written once in the pet's life.
namespace roam::CareEngine {

// Gives back the hundredth companion day a hundred-days letter speaks of when the care record lost
// it and holds exactly 99 distinct days; otherwise changes nothing. The first step of a run.
void restoreHundredthCompanionDay(const JourneyState& journey, CareState& care, const Calendar& calendar);

// Writes the memory letters due on the day, delivered the next day at the delivery time, and marks
// every memory letter settled in the care record. A candidate more than 30 days old, or dated before
// the journey began, is only marked; one dated after the day waits for a later run; one whose day is
// not a day key is never written. Letters already in the journey are never written again. Never fails.
void settleMemoryLetters(JourneyState& journey, CareState& care, const DayInput& input, Instant now);

}  // namespace roam::CareEngine
