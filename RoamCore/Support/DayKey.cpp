#include "RoamCore/Support/DayKey.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace roam::DayKey {

namespace {

constexpr double secondsPerDay = 86400;
// The reference instant 2001-01-01 00:00:00 UTC; its day is ordinal 0.
constexpr Instant reference{0};

bool isHebrew(const Calendar& calendar) {
    return calendar.identifier() == Calendar::Identifier::hebrew;
}

int digitsValue(std::string_view digits) {
    int value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

// Whether a key names a day exactly when its day lies within its month's length: in the Gregorian
// calendar in UTC, where no clock change ever skips a day, from 1583 on (the months before the
// reform of October 1582 are the calendar's to say).
bool isPlainGregorian(const Calendar& calendar, int year) {
    if (calendar.identifier() != Calendar::Identifier::gregorian || year < 1583) {
        return false;
    }
    const std::string& zone = calendar.timeZoneID();
    return zone == "UTC" || zone == "GMT";
}

Instant referenceDayStart(const Calendar& calendar) {
    return calendar.startOfDay(reference);
}

}  // namespace

std::optional<CalendarDay> parse(std::string_view key, const Calendar& calendar) {
    if (key.size() != 10 || key[4] != '-' || key[7] != '-') {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (i == 4 || i == 7) {
            continue;
        }
        if (key[i] < '0' || key[i] > '9') {
            return std::nullopt;
        }
    }
    const int year = digitsValue(key.substr(0, 4));
    const int keyMonth = digitsValue(key.substr(5, 2));
    const int day = digitsValue(key.substr(8, 2));
    if (year < 1 || keyMonth < 1 || keyMonth > 13 || day < 1 || day > 31) {
        return std::nullopt;
    }
    if (isPlainGregorian(calendar, year)) {
        if (day > calendar.daysInMonth(year, keyMonth)) {
            return std::nullopt;
        }
        return CalendarDay(year, keyMonth, day);
    }
    int month = keyMonth;
    if (isHebrew(calendar)) {
        // The key counts the months the year really has; the calendar numbers them with a gap for
        // Adar I in common years.
        const std::optional<int> calendarMonth = calendar.monthForOrdinal(year, keyMonth);
        if (!calendarMonth) {
            return std::nullopt;
        }
        month = *calendarMonth;
    }
    const std::optional<Instant> start = calendar.date(year, month, day);
    if (!start) {
        return std::nullopt;
    }
    // Out-of-range days roll over inside the calendar; only an exact round trip names a real day.
    const DateParts parts = calendar.parts(*start);
    if (parts.year != year || parts.month != month || parts.day != day) {
        return std::nullopt;
    }
    return CalendarDay(year, keyMonth, day);
}

std::optional<CalendarDay> latest(std::vector<std::string_view> keys, const Calendar& calendar) {
    // The greatest text that reads as a day: nearly always the greatest text, so no sort is needed.
    while (!keys.empty()) {
        const auto greatest = std::max_element(keys.begin(), keys.end());
        if (const std::optional<CalendarDay> day = parse(*greatest, calendar))
            return day;
        std::erase(keys, *greatest);
    }
    return std::nullopt;
}

CalendarDay day(Instant at, const Calendar& calendar) {
    const DateParts parts = calendar.parts(at);
    int month = parts.month;
    if (isHebrew(calendar)) {
        // Hebrew month numbers leave a gap for Adar I in common years; the key counts the months that
        // the year really has, from its first month.
        const std::optional<Instant> firstMonth = calendar.date(parts.year, 1, 1);
        month = firstMonth ? static_cast<int>(calendar.difference(Calendar::Unit::month, *firstMonth, at)) + 1
                           : parts.ordinalMonth;
    }
    // Years before Christ count on backwards from 0 (1 BC), so those days still order before
    // 0001-01-01 instead of passing for a day of year 1.
    const int year = parts.era == 0 && calendar.identifier() == Calendar::Identifier::gregorian
                         ? 1 - parts.year
                         : parts.year;
    return CalendarDay(year, month, parts.day);
}

bool hasKey(CalendarDay day) {
    return day.year() >= 1 && day.year() <= 9999;
}

std::string string(Instant at, const Calendar& calendar) {
    return day(at, calendar).text();
}

std::string string(Instant at) {
    return string(at, Calendar::current());
}

std::string gregorianString(Instant at, std::string_view timeZoneID) {
    return string(at, Calendar::gregorian(timeZoneID));
}

Instant date(CalendarDay day, const Calendar& calendar) {
    int month = day.month();
    if (isHebrew(calendar)) {
        const std::optional<int> calendarMonth = calendar.monthForOrdinal(day.year(), day.month());
        if (!calendarMonth) {
            throw CalendarError("Calendar: the year " + std::to_string(day.year()) + " has no month " +
                                std::to_string(day.month()));
        }
        month = *calendarMonth;
    }
    const std::optional<Instant> start = day.year() < 1
                                             ? calendar.date(0, 1 - day.year(), month, day.day(), 0, 0, 0)
                                             : calendar.date(day.year(), month, day.day());
    if (!start) {
        throw CalendarError("Calendar: no instant for the day " + day.text());
    }
    return calendar.startOfDay(*start);
}

std::optional<Instant> date(std::string_view key, const Calendar& calendar) {
    const std::optional<CalendarDay> day = parse(key, calendar);
    if (!day) {
        return std::nullopt;
    }
    return date(*day, calendar);
}

CalendarDay next(CalendarDay day, const Calendar& calendar) {
    const std::optional<Instant> following = calendar.addingDays(1, date(day, calendar));
    if (!following) {
        throw CalendarError("Calendar: no day follows " + day.text());
    }
    return DayKey::day(*following, calendar);
}

std::optional<std::string> next(std::string_view key, const Calendar& calendar) {
    const std::optional<CalendarDay> day = parse(key, calendar);
    if (!day) {
        return std::nullopt;
    }
    return next(*day, calendar).text();
}

std::int64_t ordinal(Instant at, const Calendar& calendar) {
    const double seconds = calendar.startOfDay(at).since(referenceDayStart(calendar));
    // Rounding absorbs the 23- and 25-hour days of clock changes.
    return static_cast<std::int64_t>(std::llround(seconds / secondsPerDay));
}

std::int64_t ordinal(CalendarDay day, const Calendar& calendar) {
    return ordinal(date(day, calendar), calendar);
}

std::optional<std::int64_t> ordinal(std::string_view key, const Calendar& calendar) {
    const std::optional<CalendarDay> day = parse(key, calendar);
    if (!day) {
        return std::nullopt;
    }
    return ordinal(*day, calendar);
}

Instant date(std::int64_t ordinal, const Calendar& calendar) {
    // Midday of the wanted day is inside it whatever clock changes lie between.
    const double offset = static_cast<double>(ordinal) * secondsPerDay + secondsPerDay / 2;
    return calendar.startOfDay(referenceDayStart(calendar).advanced(offset));
}

CalendarDay day(std::int64_t ordinal, const Calendar& calendar) {
    return day(date(ordinal, calendar), calendar);
}

std::string string(std::int64_t ordinal, const Calendar& calendar) {
    return day(ordinal, calendar).text();
}

Instant end(CalendarDay day, const Calendar& calendar) {
    // One second before the next day starts, not one day after this one started: on a day whose
    // midnight a clock change skipped, the start plus a day lands an hour into the next day.
    return date(next(day, calendar), calendar).advanced(-1);
}

std::optional<Instant> end(std::string_view key, const Calendar& calendar) {
    const std::optional<CalendarDay> day = parse(key, calendar);
    if (!day || !hasKey(next(*day, calendar))) {
        return std::nullopt;
    }
    return end(*day, calendar);
}

}  // namespace roam::DayKey
