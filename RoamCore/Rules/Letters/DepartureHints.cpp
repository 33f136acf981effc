/*
 * Looks up what the catalog has to say about a trip still waiting to leave: a hint for its
 * destination, or a held gift that suits it. Both take the day from phaseSince instead of a clock,
 * so asking again during the same wait gives the same answer.
 */
#include "RoamCore/Rules/Letters/DepartureHints.hpp"

#include <algorithm>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam {

std::optional<DepartureHint> pendingDepartureHint(const JourneyState& journey, const CityCatalog& catalog,
                                                  const Calendar& calendar) {
    if (journey.phase != JourneyState::Phase::pending || !catalog.travelWriting())
        return std::nullopt;
    const std::string day = DayKey::string(journey.phaseSince, calendar);
    // The waiting trip is not yet in tripCount, hence the + 1.
    return catalog.travelWriting()->departureHint(catalog.city(journey.targetCityId), day, journey.seed,
                                                  journey.tripCount + 1);
}

std::optional<BagChemistryContent::Gift> pendingMatchingGift(const JourneyState& journey,
                                                             const std::vector<std::string>& heldGiftIDs,
                                                             const CityCatalog& catalog,
                                                             const Calendar& calendar) {
    if (journey.phase != JourneyState::Phase::pending || heldGiftIDs.empty() || !catalog.bagChemistry())
        return std::nullopt;
    const City destination = catalog.city(journey.targetCityId);
    const std::string day = DayKey::string(journey.phaseSince, calendar);
    const std::vector<BagChemistryContent::Gift>& gifts = catalog.bagChemistry()->gifts;
    for (const std::string& held : heldGiftIDs) {
        // Only the first catalog entry for an item is looked at. If its barter does not match, the
        // search moves on to the next held gift, and an item the catalog lacks is passed over.
        const auto gift = std::find_if(gifts.begin(), gifts.end(),
                                       [&](const BagChemistryContent::Gift& g) { return g.item == held; });
        if (gift != gifts.end() && gift->barter.when.matches(destination, day))
            return *gift;
    }
    return std::nullopt;
}

}  // namespace roam
