#pragma once

// One day of one calendar as a value: the parsed form of a day key. Inside the core a CalendarDay always
// names a real day, because only DayKey makes one (`DayKey::parse` of a key, `DayKey::day` of an
// instant); records keep their days as key text and parse them once where they are read. The month is
// the key's month: in the Hebrew calendar its position within the year (1 = Tishri), not the calendar's
// month number. A CalendarDay does not hold its calendar: every operation on it takes the calendar it
// came from.

#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Support/Instant.hpp"

namespace roam {

class Calendar;
class CalendarDay;

namespace DayKey {
std::optional<CalendarDay> parse(std::string_view key, const Calendar& calendar);
CalendarDay day(Instant at, const Calendar& calendar);
}  // namespace DayKey

class CalendarDay {
  public:
    int year() const { return year_; }
    int month() const { return month_; }
    int day() const { return day_; }

    // The day key, exactly as DayKey::string writes it ("2024-03-05"; years below 1000 zero-padded,
    // longer years written in full, years before 1 as 0000 and -0001 on: no key that reads back).
    std::string text() const;

    // Chronological within one calendar.
    auto operator<=>(const CalendarDay&) const = default;

  private:
    constexpr CalendarDay(int year, int month, int day) : year_(year), month_(month), day_(day) {}

    friend std::optional<CalendarDay> DayKey::parse(std::string_view key, const Calendar& calendar);
    friend CalendarDay DayKey::day(Instant at, const Calendar& calendar);

    int year_;
    int month_;
    int day_;
};

}  // namespace roam
