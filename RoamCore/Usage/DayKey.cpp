#include "RoamCore/Usage/DayKey.hpp"

#include <cmath>
#include <stdexcept>

#include "RoamCore/Support/NumberText.hpp"

namespace roam::DayKey {

namespace {

constexpr double secondsPerDay = 86400;
// The reference instant 2001-01-01 00:00:00 UTC; its day is ordinal 0.
constexpr Instant reference{0};

bool isHebrew(const Calendar& calendar) {
    return calendar.identifier() == Calendar::Identifier::hebrew;
}

void appendPadded(std::string& out, int value, std::size_t width) {
    const std::string digits = decimalText(value);
    if (digits.size() < width) {
        out.append(width - digits.size(), '0');
    }
    out += digits;
}

std::string format(int year, int month, int day) {
    std::string key;
    key.reserve(10);
    appendPadded(key, year, 4);
    key += '-';
    appendPadded(key, month, 2);
    key += '-';
    appendPadded(key, day, 2);
    return key;
}

int digitsValue(std::string_view digits) {
    int value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

Instant referenceDayStart(const Calendar& calendar) {
    return calendar.startOfDay(reference);
}

}  // namespace

std::string string(Instant at, const Calendar& calendar) {
    const DateParts parts = calendar.parts(at);
    int month = parts.month;
    if (isHebrew(calendar)) {
        // Hebrew month numbers leave a gap for Adar I in common years; the key counts the months that
        // the year really has, from its first month.
        const std::optional<Instant> firstMonth = calendar.date(parts.year, 1, 1);
        month = firstMonth ? static_cast<int>(calendar.difference(Calendar::Unit::month, *firstMonth, at)) + 1
                           : parts.ordinalMonth;
    }
    return format(parts.year, month, parts.day);
}

std::string string(Instant at) {
    return string(at, Calendar::current());
}

std::string gregorianString(Instant at, std::string_view timeZoneID) {
    return string(at, Calendar::gregorian(timeZoneID));
}

std::optional<Instant> date(std::string_view key, const Calendar& calendar) {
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
    int month = digitsValue(key.substr(5, 2));
    const int day = digitsValue(key.substr(8, 2));
    if (year < 1 || month < 1 || month > 13 || day < 1 || day > 31) {
        return std::nullopt;
    }
    if (isHebrew(calendar)) {
        const std::optional<Instant> firstMonth = calendar.date(year, 1, 1);
        if (!firstMonth) {
            return std::nullopt;
        }
        const std::optional<Instant> landing = calendar.addingMonths(month - 1, *firstMonth);
        if (!landing) {
            return std::nullopt;
        }
        const DateParts landed = calendar.parts(*landing);
        if (landed.year != year) {
            return std::nullopt;
        }
        month = landed.month;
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
    return calendar.startOfDay(*start);
}

std::string next(std::string_view key, const Calendar& calendar) {
    const std::optional<Instant> start = date(key, calendar);
    if (!start) {
        throw std::invalid_argument("Not a day key: \"" + std::string(key) + "\"");
    }
    const std::optional<Instant> following = calendar.addingDays(1, *start);
    if (!following) {
        throw std::invalid_argument("No day follows \"" + std::string(key) + "\"");
    }
    return string(*following, calendar);
}

std::int64_t ordinal(Instant at, const Calendar& calendar) {
    const double seconds = calendar.startOfDay(at).since(referenceDayStart(calendar));
    // Rounding absorbs the 23- and 25-hour days of clock changes.
    return static_cast<std::int64_t>(std::llround(seconds / secondsPerDay));
}

std::optional<std::int64_t> ordinal(std::string_view key, const Calendar& calendar) {
    const std::optional<Instant> start = date(key, calendar);
    if (!start) {
        return std::nullopt;
    }
    return ordinal(*start, calendar);
}

Instant date(std::int64_t ordinal, const Calendar& calendar) {
    // Midday of the wanted day is inside it whatever clock changes lie between.
    const double offset = static_cast<double>(ordinal) * secondsPerDay + secondsPerDay / 2;
    return calendar.startOfDay(referenceDayStart(calendar).advanced(offset));
}

std::string string(std::int64_t ordinal, const Calendar& calendar) {
    return string(date(ordinal, calendar), calendar);
}

std::optional<Instant> end(std::string_view key, const Calendar& calendar) {
    // One second before the next day starts, not one day after this one started: on a day whose
    // midnight a clock change skipped, the start plus a day lands an hour into the next day.
    std::string following;
    try {
        following = DayKey::next(key, calendar);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
    const std::optional<Instant> next = DayKey::date(following, calendar);
    if (!next) {
        return std::nullopt;
    }
    return next->advanced(-1);
}

}  // namespace roam::DayKey
