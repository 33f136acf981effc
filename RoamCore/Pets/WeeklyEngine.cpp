/*
 * Finds the Monday that starts a day's week and tells bag weeks by counting whole weeks from the
 * hatching Monday.
 */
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

bool isBagWeek(std::string_view day, std::string_view hatchedAt, const Calendar& calendar) {
    const std::optional<std::string> hatchingMonday = weekStart(hatchedAt, calendar);
    if (!hatchingMonday)
        return false;
    // Counting from the Monday, not the hatching day itself, makes every week turn over on a
    // Monday.
    const std::optional<std::int64_t> from = DayKey::ordinal(*hatchingMonday, calendar);
    const std::optional<std::int64_t> to = DayKey::ordinal(day, calendar);
    if (!from || !to)
        return false;
    const std::int64_t days = *to - *from;
    if (days < 21)
        return false;
    // Days 21 to 27 give 3 and 3 % 4 = 3, so true; day 28 gives 4 % 4 = 0, so false; day 49 gives
    // 7 % 4 = 3, true again.
    return (days / 7) % 4 == 3;
}

}  // namespace roam::WeeklyEngine
