/*
 * Answers whether the pet stayed in a city before a letter, first from the arrival days, then from
 * earlier daily letters, and can keep the answer per city.
 */
#include "RoamCore/Rules/Care/DailyLetterContext.hpp"

#include <algorithm>

namespace roam {

bool hasPriorStay(const std::string& cityId, const Letter& letter, const JourneyState& journey) {
    if (journey.arrivalDays.arrivedBefore(journey.days, journey.openDate, cityId, letter.date))
        return true;
    const std::vector<std::size_t> earlier = journey.letterIndex().dailyArrivalsAt(journey, cityId);
    return std::any_of(earlier.begin(), earlier.end(),
                       [&](std::size_t position) { return journey.letters[position].id < letter.id; });
}

bool hasPriorStay(const std::string& cityId, const Letter& letter, const JourneyState& journey,
                  DailyLetterContext& context) {
    // The false is only a placeholder: a new entry is computed at once, a known one returned as it
    // is.
    const auto [found, added] = context.priorStays.try_emplace(cityId, false);
    if (added)
        found->second = hasPriorStay(cityId, letter, journey);
    return found->second;
}

}  // namespace roam
