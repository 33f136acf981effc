#include "RoamCore/Records/Dashboard/DayOrdinals.hpp"

#include "RoamCore/Support/DayKey.hpp"

namespace roam::DayOrdinals {

namespace {

// Keys between two questions to the calendar. No time zone has crossed the date line and back within
// so few days.
constexpr std::size_t checkEvery = 32;
// Before this year the calendar may count in the Julian calendar; such keys are always asked.
constexpr int firstCivilYear = 1900;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int digits(const std::string& key, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        value = value * 10 + (key[i] - '0');
    }
    return value;
}

// Days from 1970-01-01 of a Gregorian "yyyy-MM-dd" from firstCivilYear on; absent for any other text.
std::optional<std::int64_t> civilDays(const std::string& key) {
    if (key.size() != 10 || key[4] != '-' || key[7] != '-') {
        return std::nullopt;
    }
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isDigit(key[i])) {
            return std::nullopt;
        }
    }
    const int year = digits(key, 0, 4);
    const int month = digits(key, 5, 2);
    const int day = digits(key, 8, 2);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < firstCivilYear || month < 1 || month > 12 || day < 1 ||
        day > monthDays[month - 1] + (month == 2 && leap ? 1 : 0)) {
        return std::nullopt;
    }
    // Counted from March, so that the leap day ends a year.
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

bool isGregorian(const Calendar& calendar) {
    return calendar.identifier() == Calendar::Identifier::gregorian;
}

}  // namespace

std::vector<std::optional<std::int64_t>> ofSortedKeys(std::span<const std::string* const> keys,
                                                      const Calendar& calendar) {
    std::vector<std::optional<std::int64_t>> ordinals(keys.size());
    std::vector<std::size_t> civil;  // indices of keys with civil days
    std::vector<std::int64_t> civilOf(keys.size(), 0);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::optional<std::int64_t> days = isGregorian(calendar) ? civilDays(*keys[i]) : std::nullopt;
        if (days) {
            civilOf[i] = *days;
            civil.push_back(i);
        } else {
            ordinals[i] = DayKey::ordinal(*keys[i], calendar);
        }
    }
    // The offset of ordinals from civil days at a key, asked of the calendar; absent for a day the time
    // zone skipped.
    const auto offsetAt = [&](std::size_t i) -> std::optional<std::int64_t> {
        ordinals[i] = DayKey::ordinal(*keys[i], calendar);
        return ordinals[i] ? std::optional(*ordinals[i] - civilOf[i]) : std::nullopt;
    };
    if (civil.empty()) {
        return ordinals;
    }
    std::size_t from = 0;
    std::optional<std::int64_t> fromOffset = offsetAt(civil[0]);
    while (from + 1 < civil.size()) {
        const std::size_t to = std::min(from + checkEvery, civil.size() - 1);
        const std::optional<std::int64_t> toOffset = offsetAt(civil[to]);
        const bool steady = fromOffset && toOffset && *fromOffset == *toOffset;
        for (std::size_t k = from + 1; k < to; ++k) {
            const std::size_t i = civil[k];
            if (steady) {
                ordinals[i] = civilOf[i] + *fromOffset;
            } else {
                ordinals[i] = DayKey::ordinal(*keys[i], calendar);
            }
        }
        from = to;
        fromOffset = toOffset;
    }
    return ordinals;
}

int weekdayIndex(const std::string& key, const Calendar& calendar) {
    if (const std::optional<std::int64_t> days = isGregorian(calendar) ? civilDays(key) : std::nullopt) {
        // 1970-01-01 was a Thursday, three days after a Monday.
        return static_cast<int>(((*days + 3) % 7 + 7) % 7);
    }
    const std::optional<Instant> start = DayKey::date(key, calendar);
    // The calendar's weekday runs 1 = Sunday … 7 = Saturday.
    return start ? (calendar.weekday(*start) + 5) % 7 : 0;
}

}  // namespace roam::DayOrdinals
