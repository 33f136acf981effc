#pragma once

#include <string>

#include "RoamCore/Care/CareState.hpp"
#include "RoamCore/Journey/DeliveryTime.hpp"
#include "RoamCore/Journey/JourneyState.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/World/CityCatalog.hpp"

namespace roam {

// The care side of the daily mail: what each settled day adds to the pet's letters and record.
namespace CareEngine {

// The day a run of the care engine settles; every step of the run takes the same.
struct DayInput {
    const CityCatalog& catalog;
    const std::string& date;  // the day being settled
    const Calendar& calendar;
    DeliveryTime deliveryTime;
};

// Writes at most one festival letter for the day, with its souvenir, and first brings the care record's
// list of festival letters up to date from the journey (a care record restored from an older copy gets
// back what the journey still holds). Never fails: an unmet condition writes nothing.
void settleFestival(JourneyState& journey, CareState& care, const DayInput& input);

// Brings the met friends up to date from the journey's adventure letters, then, once the companion
// days reach a new meeting threshold, meets one unmet friend and writes the friend's letter. Only the
// latest threshold is ever settled; a threshold passed while nothing ran is not made up. Never fails.
void settleFriend(JourneyState& journey, CareState& care, const DayInput& input);

// Rebuilds the bag's gift list from the letters (bartered and otherwise spent gifts leave it) and,
// two weeks after a friend was met, writes that friend's gift letter and puts the gift in the bag: at
// most one gift letter a day and one gift per friend. Never fails.
void settleFriendGift(JourneyState& journey, CareState& care, const DayInput& input);

}  // namespace CareEngine

}  // namespace roam
