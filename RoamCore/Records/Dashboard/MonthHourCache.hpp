#pragma once

// Which days of the last thirty must have their hourly usage read again. The window runs from 29 days
// before today to yesterday; a day's hours are final once they were read after the day had ended, so
// only the days since the first unsettled one are read again.
//
//     const MonthHourCache::Window window = MonthHourCache::window(now, calendar);
//     MonthHourCache::Stored kept = MonthHourCache::cut(stored, window);
//     if (auto from = MonthHourCache::readStart(window.first, window.last, kept.readAt, calendar))
//         kept = MonthHourCache::applyRead(kept, {.from = *from, .hours = read, .finishedAt = done,
//                                                 .window = window, .calendar = calendar});

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Dashboard/HourUsage.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/CalendarDay.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::MonthHourCache {

// First and last day key of the month window, both inclusive.
struct Window {
    std::string first;
    std::string last;

    bool operator==(const Window&) const = default;
};

// What is kept of the month between reads: its hours, and when each day's hours were last read.
struct Stored {
    std::vector<HourUsage> hours;
    std::map<std::string, Instant> readAt;  // day key → end of the read that brought its hours

    bool operator==(const Stored&) const = default;
};

// The window of the moment `now`: from the day 29 days before it to the day before it.
Window window(Instant now, const Calendar& calendar);

// Whether a day's hours read at `readAt` can no longer change: the read happened on or after the start of
// the next day. A key the calendar does not know is never settled, so it is read again.
bool isSettled(std::string_view day, Instant readAt, const Calendar& calendar);
bool isSettled(CalendarDay day, Instant readAt, const Calendar& calendar);

// The first day of the window that was never read or was read before it ended; absent when every day is
// settled or the window is empty (last before first).
std::optional<std::string> readStart(std::string_view first, std::string_view last,
                                     const std::map<std::string, Instant>& readAt, const Calendar& calendar);

// The stored hours and read times inside the window only.
Stored cut(const Stored& stored, const Window& window);

struct Read {
    std::string from;              // what readStart gave
    std::vector<HourUsage> hours;  // the usage tool's hours from `from` to the window's last day
    Instant finishedAt;            // when the read ended
    Window window;
    Calendar calendar;
};

// The cut hours before `from`, then the read hours from `from` to the window's last day; every day from
// `from` through the last day is stamped with the read's end.
Stored applyRead(const Stored& cut, const Read& read);

}  // namespace roam::MonthHourCache
