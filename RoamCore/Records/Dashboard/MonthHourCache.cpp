/*
 * Works out which recent days need their hours read again and merges a new read into the kept
 * data. Its functions change no argument and return new values, and the day keys are compared as
 * text. applyRead expects the day readStart gave and data already cut to the same window.
 */
#include "RoamCore/Records/Dashboard/MonthHourCache.hpp"

#include "RoamCore/Support/DayKey.hpp"

namespace roam::MonthHourCache {

namespace {

// With the last day one before today, this makes 29 days: on 2025-03-30 the window is 2025-03-01
// to 2025-03-29.
constexpr std::int64_t windowDaysBack = 29;

bool inside(std::string_view day, const Window& window) {
    return window.first <= day && day <= window.last;
}

// The key of the day `days` calendar days from `now` (a clock change makes a day 23 or 25 hours long).
std::string dayKeyFrom(Instant now, std::int64_t days, const Calendar& calendar) {
    const std::optional<Instant> moved = calendar.addingDays(days, now);
    // Plain 24-hour days are used only when the calendar gives no moved date.
    return DayKey::string(moved ? *moved : now.advanced(static_cast<double>(days) * 86400), calendar);
}

}  // namespace

Window window(Instant now, const Calendar& calendar) {
    return Window{dayKeyFrom(now, -windowDaysBack, calendar), dayKeyFrom(now, -1, calendar)};
}

bool isSettled(std::string_view day, Instant readAt, const Calendar& calendar) {
    const std::optional<CalendarDay> parsed = DayKey::parse(day, calendar);
    return parsed && isSettled(*parsed, readAt, calendar);
}

bool isSettled(CalendarDay day, Instant readAt, const Calendar& calendar) {
    // A day with no key after it (9999-12-31) never settles: nothing could follow it in the cache.
    const CalendarDay next = DayKey::next(day, calendar);
    // A read exactly at the next day's start counts: hours of 2025-03-14 read at 23:59 that day
    // are unsettled, at 00:00 on the 15th settled.
    return DayKey::hasKey(next) && readAt >= DayKey::date(next, calendar);
}

std::optional<std::string> readStart(std::string_view first, std::string_view last,
                                     const std::map<std::string, Instant>& readAt, const Calendar& calendar) {
    if (last < first) {
        return std::nullopt;
    }
    std::string day(first);
    while (true) {
        const auto found = readAt.find(day);
        const std::optional<CalendarDay> parsed = DayKey::parse(day, calendar);
        if (found == readAt.end() || !parsed || !isSettled(*parsed, found->second, calendar)) {
            return day;
        }
        // isSettled has just required that the next day has a key, so the walk can go on from it.
        day = DayKey::next(*parsed, calendar).text();
        if (last < day) {
            return std::nullopt;
        }
    }
}

Stored cut(const Stored& stored, const Window& window) {
    Stored kept;
    for (const HourUsage& hour : stored.hours) {
        if (inside(hour.date, window)) {
            kept.hours.push_back(hour);
        }
    }
    for (const auto& [day, at] : stored.readAt) {
        if (inside(day, window)) {
            kept.readAt.emplace(day, at);
        }
    }
    return kept;
}

Stored applyRead(const Stored& cut, const Read& read) {
    Stored merged;
    for (const HourUsage& hour : cut.hours) {
        // Kept hours from `from` on are dropped even for settled days, because the read brings
        // them again and they would count twice.
        if (hour.date < read.from) {
            merged.hours.push_back(hour);
        }
    }
    for (const HourUsage& hour : read.hours) {
        if (read.from <= hour.date && hour.date <= read.window.last) {
            merged.hours.push_back(hour);
        }
    }
    merged.readAt = cut.readAt;
    // Keys the calendar does not know end the stamping rather than throw: callers pass keys it made.
    for (std::optional<CalendarDay> day = DayKey::parse(read.from, read.calendar);
         day && DayKey::hasKey(*day) && day->text() <= read.window.last;
         day = DayKey::next(*day, read.calendar)) {
        // Days without any hours in the read are stamped too; otherwise an unused day would be
        // read again every time.
        merged.readAt[day->text()] = read.finishedAt;
    }
    return merged;
}

}  // namespace roam::MonthHourCache
