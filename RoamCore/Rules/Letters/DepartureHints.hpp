#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Care/BagChemistryContent.hpp"
#include "RoamCore/Records/Letters/DepartureHint.hpp"
#include "RoamCore/Support/Calendar.hpp"

namespace roam {

class CityCatalog;

// The departure hint for the trip that waits to leave: nothing unless the journey is pending and the
// catalog has travel writing. Drawn for the destination on the day the wait began, so it stays the
// same for the whole wait.
std::optional<DepartureHint> pendingDepartureHint(const JourneyState& journey, const CityCatalog& catalog,
                                                  const Calendar& calendar);

// The first held gift, in the caller's order, whose barter suits the destination on the day the wait
// began; nothing unless the journey is pending and the catalog has bag chemistry.
std::optional<BagChemistryContent::Gift> pendingMatchingGift(const JourneyState& journey,
                                                             const std::vector<std::string>& heldGiftIDs,
                                                             const CityCatalog& catalog,
                                                             const Calendar& calendar);

}  // namespace roam
