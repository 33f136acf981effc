#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "RoamCore/Support/Instant.hpp"

namespace roam {

// An unknown calendar or time-zone identifier, or a calendar operation ICU refused.
class CalendarError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The calendar fields of one instant, as the calendar and its time zone see it.
struct DateParts {
    int era = 0;      // Gregorian: 0 before Christ, 1 anno Domini; Hebrew: always 0
    int year = 0;     // year within the era (Hebrew: anno mundi, e.g. 5784)
    int month = 0;    // calendar month number, 1-based; Hebrew: 1..13, 6 is Adar I (leap years only), 7 Adar
    int day = 0;      // day of the month, 1-based
    int hour = 0;     // 0..23
    int minute = 0;   // 0..59
    int second = 0;   // 0..59
    int weekday = 0;  // 1 = Sunday … 7 = Saturday
    // Position of the month within its year, 1-based: equals `month` except in Hebrew common years,
    // where Adar I is absent and the months after it count one lower (Adar 6, Nisan 7 … Elul 12).
    int ordinalMonth = 0;
    bool isLeapMonth = false;  // Hebrew Adar I; false in the Gregorian calendar

    bool operator==(const DateParts&) const = default;
};

// What a wall time that a clock change skips turns into.
enum class SkippedTime {
    shift,      // moved forward by the length of the gap: 02:30 in a one-hour gap becomes 03:30
    nextValid,  // the first time after the gap: 02:30 becomes 03:00
};

// A calendar system in one time zone, backed by ICU. A cheap, copyable value: copies share one guarded ICU
// calendar, so any copy may be used from any thread. Wall times repeated by a clock change always mean the
// earlier of the two instants.
class Calendar {
  public:
    enum class Identifier { gregorian, hebrew };
    enum class Unit { day, month, year };

    // Throws CalendarError when the time zone is not a known IANA identifier (or "UTC"/"GMT").
    // `weekendLocale` (an ICU locale id such as "ar_SA") names whose weekend isWeekend keeps; empty
    // means Saturday and Sunday. It changes nothing else: weeks, days and fields stay locale-free.
    Calendar(Identifier identifier, std::string_view timeZoneID, std::string_view weekendLocale = {});
    static Calendar gregorian(std::string_view timeZoneID) {
        return Calendar(Identifier::gregorian, timeZoneID);
    }
    // The Gregorian calendar in the user's time zone (TZ, else the system's zone; UTC when none is found),
    // with the weekend of the user's locale.
    static Calendar current();

    Identifier identifier() const;
    // "gregorian" or "hebrew".
    std::string identifierName() const;
    // Parses "gregorian" or "hebrew"; absent for any other text.
    static std::optional<Identifier> identifierNamed(std::string_view name);
    // The canonical identifier ICU holds for the zone, e.g. "America/New_York" or "UTC".
    const std::string& timeZoneID() const;
    static bool isKnownTimeZone(std::string_view timeZoneID);
    // Offset of the zone from UTC at the instant, in seconds (daylight saving included).
    int utcOffset(Instant at) const;

    DateParts parts(Instant at) const;
    int year(Instant at) const { return parts(at).year; }
    int month(Instant at) const { return parts(at).month; }
    int day(Instant at) const { return parts(at).day; }
    int hour(Instant at) const { return parts(at).hour; }
    int weekday(Instant at) const { return parts(at).weekday; }
    // Whether the instant falls on a weekend by the weekend locale's custom (Friday and Saturday in
    // much of the Middle East, Sunday alone in India).
    bool isWeekend(Instant at) const;
    // The locale whose weekend the calendar keeps; empty for Saturday and Sunday.
    const std::string& weekendLocale() const;

    // The instant of a wall time, `month` being the calendar month number of DateParts (Hebrew: 1..13).
    // Out-of-range fields roll over (day 32 of January is the 1st of February), so callers that need an
    // exact day compare parts() of the result; absent only when ICU cannot form an instant at all.
    std::optional<Instant> date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                SkippedTime skipped = SkippedTime::shift) const;
    // Same, with the era given (Gregorian years before Christ).
    std::optional<Instant> date(int era, int year, int month, int day, int hour, int minute, int second,
                                SkippedTime skipped = SkippedTime::shift) const;

    // The first instant of the day that contains `at` (after a skipped midnight, the first time that exists).
    Instant startOfDay(Instant at) const;
    // The given wall time on the day that contains `at`.
    std::optional<Instant> atTime(Instant at, int hour, int minute, int second,
                                  SkippedTime skipped = SkippedTime::nextValid) const;

    // Calendar arithmetic that keeps the wall time (a day is not 86,400 s across a clock change); a month
    // step pins the day to the end of a shorter month (Jan 31 + 1 month = Feb 28/29). Hebrew month steps
    // skip the absent Adar I of common years. Absent when ICU cannot form the result.
    std::optional<Instant> adding(Unit unit, std::int64_t amount, Instant to) const;
    std::optional<Instant> addingDays(std::int64_t days, Instant to) const {
        return adding(Unit::day, days, to);
    }
    std::optional<Instant> addingMonths(std::int64_t months, Instant to) const {
        return adding(Unit::month, months, to);
    }
    // Whole units from `from` to `to` (negative when `to` is earlier), counted the way adding() steps.
    std::int64_t difference(Unit unit, Instant from, Instant to) const;
    // Whether difference(Unit::day, from, to) is at least `days`. The day count strays from the seconds
    // between the two by no more than the change of the zone's offset, under two days, so a span far
    // longer or shorter than the count is told from its seconds without stepping through it.
    bool atLeastDays(Instant from, Instant to, std::int64_t days) const;

    bool isLeapYear(int year) const;
    // 12, or 13 in a Hebrew leap year.
    int monthsInYear(int year) const;
    // Days in the month of the calendar month number in that year; 0 for a month the year lacks.
    int daysInMonth(int year, int month) const;
    // The calendar month number of the 1-based position within the year (the inverse of ordinalMonth);
    // absent when the year has fewer months.
    std::optional<int> monthForOrdinal(int year, int ordinalMonth) const;
    // The 1-based position within the year of a calendar month number; absent for a month the year lacks.
    std::optional<int> ordinalForMonth(int year, int month) const;

    // Same calendar system, time zone and weekend.
    bool operator==(const Calendar& other) const;

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace roam
