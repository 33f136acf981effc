#pragma once

// A day as text: the year zero-padded to at least four digits, then the month and the day of the
// month to two digits, joined by hyphens ("2024-03-05"). A key always names a day of one calendar in
// that calendar's time zone; keys of one calendar with four-digit years sort chronologically as plain
// text. In the Hebrew calendar the month is its position within the year (1 = Tishri), so the same
// month reads differently in common and leap years after Adar.
//
// Keys are text only where they are stored or shown. A key is parsed once, where it enters
// (`parse`), into a CalendarDay; the operations on a CalendarDay cannot meet a malformed key and fail
// only where the calendar itself can form no day (CalendarError). The text forms parse and then use
// the value forms, giving absent for a key that does not parse.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/CalendarDay.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::DayKey {

// The day the key names; absent when the key is malformed or names no real day (2023-02-29 is absent,
// never rolled over into March).
std::optional<CalendarDay> parse(std::string_view key, const Calendar& calendar);
// The latest day the keys name; absent when none parses. A key's digits have fixed places, so that is
// the greatest key that parses: the keys are read from the greatest down, not every one of them.
std::optional<CalendarDay> latest(std::vector<std::string_view> keys, const Calendar& calendar);
// The day that contains `at`.
CalendarDay day(Instant at, const Calendar& calendar);
// Whether the day's key reads back: keys have four-digit years from 1, so no key follows 9999-12-31
// and none comes before 0001-01-01 (the days before it carry the years 0, -1, … of 1 BC, 2 BC, …).
bool hasKey(CalendarDay day);
// The day with that ordinal.
CalendarDay day(std::int64_t ordinal, const Calendar& calendar);

// The key of the day that contains `at`.
std::string string(Instant at, const Calendar& calendar);
// Same, in the user's current calendar.
std::string string(Instant at);
// The key in the Gregorian calendar of the given time zone (throws CalendarError for an unknown zone).
std::string gregorianString(Instant at, std::string_view timeZoneID);

// The first instant of the day.
Instant date(CalendarDay day, const Calendar& calendar);
// Same for a key; absent when `parse` gives absent.
std::optional<Instant> date(std::string_view key, const Calendar& calendar);

// The following calendar day (daylight-saving days last 23 or 25 hours).
CalendarDay next(CalendarDay day, const Calendar& calendar);
// The key of the day after the key's day; absent when the key does not parse.
std::optional<std::string> next(std::string_view key, const Calendar& calendar);

// Whole days from the day containing 2001-01-01 00:00:00 UTC (day 0) to the day containing `at`.
std::int64_t ordinal(Instant at, const Calendar& calendar);
std::int64_t ordinal(CalendarDay day, const Calendar& calendar);
// The ordinal of the key's day; absent when the key does not parse.
std::optional<std::int64_t> ordinal(std::string_view key, const Calendar& calendar);
// The key and the first instant of the day with that ordinal.
std::string string(std::int64_t ordinal, const Calendar& calendar);
Instant date(std::int64_t ordinal, const Calendar& calendar);

// The last second of the day (23:59:59 on ordinary days): one second before the following day starts.
Instant end(CalendarDay day, const Calendar& calendar);
// Same for a key; absent when the key does not parse or no key follows it (9999-12-31).
std::optional<Instant> end(std::string_view key, const Calendar& calendar);

}  // namespace roam::DayKey
