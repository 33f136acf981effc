#include "RoamCore/Pets/WeeklyEngine.hpp"

#include "RoamCore/Usage/DayKey.hpp"

namespace roam::WeeklyEngine {

std::optional<std::string> weekStart(std::string_view day, const Calendar& calendar) {
    const std::optional<Instant> start = DayKey::date(day, calendar);
    if (!start || DayKey::string(*start, calendar) != day)
        return std::nullopt;
    // Weekdays count 1 = Sunday … 7 = Saturday; this steps Monday back 0 days and Sunday back 6.
    const int weekday = calendar.weekday(*start);
    const int back = (weekday + 5) % 7;
    const std::optional<Instant> monday = calendar.addingDays(-back, *start);
    if (!monday)
        return std::nullopt;
    return DayKey::string(*monday, calendar);
}

}  // namespace roam::WeeklyEngine
