#include "RoamCore/Rules/Care/DailyLetterContext.hpp"

#include <algorithm>

namespace roam {

namespace {

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

bool hasPriorStay(const std::string& cityId, const Letter& letter, const JourneyState& journey) {
    for (const auto& [day, record] : journey.days) {
        if (day >= letter.date)
            break;  // day keys sort as days
        if (contains(record.arrivals, cityId))
            return true;
    }
    return std::any_of(journey.letters.begin(), journey.letters.end(), [&](const Letter& earlier) {
        return earlier.kind == Letter::Kind::daily && earlier.id < letter.id &&
               contains(earlier.arrivals, cityId);
    });
}

bool hasPriorStay(const std::string& cityId, const Letter& letter, const JourneyState& journey,
                  DailyLetterContext& context) {
    const auto [found, added] = context.priorStays.try_emplace(cityId, false);
    if (added)
        found->second = hasPriorStay(cityId, letter, journey);
    return found->second;
}

}  // namespace roam
