#include "RoamCore/Records/Quota/QuotaTimeText.hpp"

#include <array>
#include <chrono>
#include <cstdint>

#include "RoamCore/Support/NumberText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::QuotaTimeText {

namespace {

constexpr std::int64_t secondsPerDay = 86'400;

std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Seconds since the Unix epoch of a Gregorian wall time in UTC; absent for a day or time that does
// not exist.
std::optional<std::int64_t> unixSeconds(int year, int month, int day, int hour, int minute, int second) {
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok())
        return std::nullopt;
    const std::int64_t days = std::chrono::sys_days{date}.time_since_epoch().count();
    return days * secondsPerDay + hour * 3600 + minute * 60 + second;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return text::lowercased(a) == text::lowercased(b);
}

template <std::size_t N>
std::optional<int> nameIndex(const std::array<std::string_view, N>& names, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i)
        if (equalsIgnoringCase(names[i], text))
            return static_cast<int>(i);
    return std::nullopt;
}

constexpr std::array<std::string_view, 7> weekdayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> monthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::optional<Instant> parseInternetDateTime(std::string_view text, FractionalSeconds fraction) {
    constexpr std::size_t afterSeconds = 19;
    if (text.size() <= afterSeconds || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto day = digitsAt(text, 8, 2);
    const auto hour = digitsAt(text, 11, 2);
    const auto minute = digitsAt(text, 14, 2);
    const auto second = digitsAt(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    const auto whole = unixSeconds(*year, *month, *day, *hour, *minute, *second);
    if (!whole)
        return std::nullopt;

    std::size_t at = afterSeconds;
    double fractionValue = 0;
    if (fraction == FractionalSeconds::required) {
        if (text[at] != '.')
            return std::nullopt;
        ++at;
        double scale = 0.1;
        const std::size_t firstDigit = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            fractionValue += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == firstDigit)
            return std::nullopt;
    }

    const std::string_view zone = text.substr(at);
    std::int64_t offset = 0;
    if (zone != "Z") {
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':')
            return std::nullopt;
        const auto zoneHours = digitsAt(zone, 1, 2);
        const auto zoneMinutes = digitsAt(zone, 4, 2);
        if (!zoneHours || !zoneMinutes || *zoneHours > 23 || *zoneMinutes > 59)
            return std::nullopt;
        offset = (*zoneHours * 3600 + *zoneMinutes * 60) * (zone[0] == '-' ? -1 : 1);
    }
    return Instant::fromUnix(static_cast<double>(*whole - offset) + fractionValue);
}

std::optional<Instant> parseInternetDateTimeAnyFraction(std::string_view text) {
    if (auto date = parseInternetDateTime(text, FractionalSeconds::required))
        return date;
    return parseInternetDateTime(text, FractionalSeconds::refused);
}

std::optional<double> parseSeconds(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    return parseDecimal(text);
}

std::optional<Instant> parseHTTPDate(std::string_view text) {
    // "Www, d[d] Mmm yyyy HH:mm:ss ZZZ"
    if (text.size() < 5 || text.substr(3, 2) != ", " || !nameIndex(weekdayNames, text.substr(0, 3)))
        return std::nullopt;
    text.remove_prefix(5);
    const std::size_t dayDigits = text.size() > 1 && text[1] != ' ' ? 2 : 1;
    const auto day = digitsAt(text, 0, dayDigits);
    if (!day)
        return std::nullopt;
    text.remove_prefix(dayDigits);
    // " Mmm yyyy HH:mm:ss ZZZ"
    if (text.size() != 22 || text[0] != ' ' || text[4] != ' ' || text[9] != ' ' || text[12] != ':' ||
        text[15] != ':' || text[18] != ' ')
        return std::nullopt;
    const auto month = nameIndex(monthNames, text.substr(1, 3));
    const auto year = digitsAt(text, 5, 4);
    const auto hour = digitsAt(text, 10, 2);
    const auto minute = digitsAt(text, 13, 2);
    const auto second = digitsAt(text, 16, 2);
    const std::string_view zone = text.substr(19);
    if (!month || !year || !hour || !minute || !second ||
        !(equalsIgnoringCase(zone, "GMT") || equalsIgnoringCase(zone, "UTC")))
        return std::nullopt;
    const auto seconds = unixSeconds(*year, *month + 1, *day, *hour, *minute, *second);
    if (!seconds)
        return std::nullopt;
    return Instant::fromUnix(static_cast<double>(*seconds));
}

}  // namespace roam::QuotaTimeText
