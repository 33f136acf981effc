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

    std::vector<FestivalContent::Occurrence> out;
    for (const FestivalContent::Told& told : input.content.toldFor(input.home)) {
        for (const auto& [key, window] : told.festival->dates) {
            if (window.end < floor || window.start > input.date)
                continue;
            const std::optional<std::int64_t> year = festivalYear(key);
            if (!year || received.contains(told.id + "|" + std::to_string(*year)))
                continue;
            const FestivalContent::Window& dates = window;  // a lambda may not capture a binding (clang 14)
            const bool keptCompany = std::any_of(
                input.companionDays.begin(), input.companionDays.end(),
                [&](const std::string& day) { return dates.contains(day) && day <= input.date; });
            if (keptCompany)
                out.push_back(FestivalContent::Occurrence{told.id, *year, window});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        if (a.window.start != b.window.start)
            return a.window.start < b.window.start;
        if (a.festivalId != b.festivalId)
            return a.festivalId < b.festivalId;
        return a.year < b.year;
    });
    return out;
}

}  // namespace roam::FestivalRules
