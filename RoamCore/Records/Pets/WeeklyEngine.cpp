/*
 * Finds the Monday that opens a day's week and counts weeks from the hatching Monday to pick out
 * the bag weeks. The text overloads parse their keys and hand over to the CalendarDay ones, so the
 * arithmetic exists once.
 */
#include "RoamCore/Records/Pets/WeeklyEngine.hpp"

#include "RoamCore/Support/DayKey.hpp"

namespace roam::WeeklyEngine {

std::optional<CalendarDay> weekStart(CalendarDay day, const Calendar& calendar) {
    const Instant start = DayKey::date(day, calendar);
    // Weekdays count 1 = Sunday … 7 = Saturday; this steps Monday back 0 days and Sunday back 6.
    const int weekday = calendar.weekday(start);
    const int back = (weekday + 5) % 7;
    const std::optional<Instant> monday = calendar.addingDays(-back, start);
    if (!monday)
        return std::nullopt;
    return DayKey::day(*monday, calendar);
}

std::optional<std::string> weekStart(std::string_view day, const Calendar& calendar) {
    const std::optional<CalendarDay> parsed = DayKey::parse(day, calendar);
    const std::optional<CalendarDay> monday = parsed ? weekStart(*parsed, calendar) : std::nullopt;
    if (!monday)
        return std::nullopt;
    return monday->text();
}

bool isBagWeek(CalendarDay day, CalendarDay hatchedAt, const Calendar& calendar) {
    const std::optional<CalendarDay> hatchingMonday = weekStart(hatchedAt, calendar);
    if (!hatchingMonday)
        return false;
    // Measured from the hatching Monday, not the hatching day, so the week number changes on
    // Mondays whatever weekday the pet hatched on.
    const std::int64_t days = DayKey::ordinal(day, calendar) - DayKey::ordinal(*hatchingMonday, calendar);
    // Stops weeks 0 to 2, and also days before hatching, whose count is negative.
    if (days < 21)
        return false;
    // Day 21 gives week 3 and 3 % 4 == 3, true; day 28 gives week 4 and 0, false; day 49 gives
    // week 7, true again.
    return (days / 7) % 4 == 3;
}

bool isBagWeek(std::string_view day, std::string_view hatchedAt, const Calendar& calendar) {
    const std::optional<CalendarDay> parsedDay = DayKey::parse(day, calendar);
    const std::optional<CalendarDay> hatched = DayKey::parse(hatchedAt, calendar);
    return parsedDay && hatched && isBagWeek(*parsedDay, *hatched, calendar);
}

}  // namespace roam::WeeklyEngine
