#include "RoamCore/Rules/Road/FestivalRules.hpp"

#include <algorithm>
#include <set>

#include "RoamCore/Support/DayKey.hpp"

namespace roam::FestivalRules {

std::vector<FestivalContent::Occurrence> due(const DueInput& input) {
    if (input.companionDays.empty())
        return {};
    const std::optional<Instant> settled = DayKey::date(input.date, input.calendar);
    if (!settled)
        return {};
    const std::optional<Instant> floorDate = input.calendar.addingDays(-lateDays, *settled);
    if (!floorDate)
        return {};
    const std::string floor = DayKey::string(*floorDate, input.calendar);

    std::set<std::string> received;
    for (const CareState::FestivalLetter& letter : input.received)
        received.insert(letter.festivalId + "|" + std::to_string(letter.year));

    // The windows that began by the settled day and ended at most `lateDays` before it, in due order.
    std::vector<FestivalContent::Occurrence> out = input.content.occurrences(input.home, floor, input.date);
    std::erase_if(out, [&](const FestivalContent::Occurrence& occurrence) {
        if (received.contains(occurrence.festivalId + "|" + std::to_string(occurrence.year)))
            return true;
        const bool keptCompany = std::any_of(
            input.companionDays.begin(), input.companionDays.end(),
            [&](const std::string& day) { return occurrence.window.contains(day) && day <= input.date; });
        return !keptCompany;
    });
    return out;
}

}  // namespace roam::FestivalRules
