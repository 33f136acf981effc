#include "RoamCore/Rules/Road/FestivalRules.hpp"

#include <algorithm>
#include <string_view>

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

    // The windows that began by the settled day and ended at most `lateDays` before it, in due order.
    std::vector<FestivalContent::Occurrence> out = input.content.occurrences(input.home, floor, input.date);
    if (out.empty())
        return out;
    // Only the companion days from the earliest window's start to the settled day can keep a window
    // company: a long life's days are walked once, not once for each window.
    std::string_view earliest = out.front().window.start;
    for (const FestivalContent::Occurrence& occurrence : out)
        earliest = std::min<std::string_view>(earliest, occurrence.window.start);
    std::vector<std::string_view> recent;
    if (input.companionDaysAscending) {
        for (auto day = input.companionDays.rbegin(); day != input.companionDays.rend() && earliest <= *day; ++day)
            if (*day <= input.date)
                recent.push_back(*day);
    } else {
        for (const std::string& day : input.companionDays)
            if (earliest <= day && day <= input.date)
                recent.push_back(day);
    }
    std::erase_if(out, [&](const FestivalContent::Occurrence& occurrence) {
        // Only the few windows near the day are looked up, so the received letters are not indexed.
        const bool received = std::any_of(
            input.received.begin(), input.received.end(), [&](const CareState::FestivalLetter& letter) {
                return letter.year == occurrence.year && letter.festivalId == occurrence.festivalId;
            });
        if (received)
            return true;
        const bool keptCompany = std::any_of(recent.begin(), recent.end(), [&](std::string_view day) {
            return occurrence.window.contains(day);
        });
        return !keptCompany;
    });
    return out;
}

}  // namespace roam::FestivalRules
