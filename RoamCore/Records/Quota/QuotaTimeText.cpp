/*
 * Reads date texts by checking separators at fixed positions and then the digits between them.
 * Both date forms meet in unixSeconds, which refuses days that do not exist, and then subtract the
 * zone's offset to reach a UTC instant. The zone is read last and must match all the remaining
 * text, so trailing characters make the read fail. Plain numbers of seconds go to the decimal
 * parser instead. Failure is an absent value throughout, and no state is kept.
 */
#include "RoamCore/Records/Quota/QuotaTimeText.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <utility>

#include "RoamCore/Support/NumberText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::QuotaTimeText {

namespace {

constexpr std::int64_t secondsPerDay = 86'400;

// Accepts digits alone, so a sign or space inside a field refuses it. Callers ask for at most four
// digits, which keeps the int far from overflow.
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
    // Upper limits are enough because digitsAt cannot give a negative number. A leap second
    // written as 60 is refused.
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // Must come before the conversion to days, which would turn 30 February into a day in March
    // instead of failing.
    if (!date.ok())
        return std::nullopt;
    const std::int64_t days = std::chrono::sys_days{date}.time_since_epoch().count();
    // For 2 January 1970, 01:00:00, this is 1 * 86400 + 3600 = 90000.
    return days * secondsPerDay + hour * 3600 + minute * 60 + second;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return text::lowercased(a) == text::lowercased(b);
}

// Gives the zero-based position of the name, ignoring letter case.
template <std::size_t N>
std::optional<int> nameIndex(const std::array<std::string_view, N>& names, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i)
        if (equalsIgnoringCase(names[i], text))
            return static_cast<int>(i);
    return std::nullopt;
}

constexpr std::array<std::string_view, 7> weekdayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// The order matters: the position plus one is the month's number.
constexpr std::array<std::string_view, 12> monthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Seconds east of UTC of a signed "hhmm" (or, with a colon, "hh:mm") offset; absent unless it is one.
std::optional<std::int64_t> signedOffset(std::string_view text, bool colon) {
    // The length is tested first, so the fixed indexes that follow are in range.
    if (text.size() != (colon ? 6u : 5u) || (text[0] != '+' && text[0] != '-') || (colon && text[3] != ':'))
        return std::nullopt;
    const auto hours = digitsAt(text, 1, 2);
    const auto minutes = digitsAt(text, colon ? 4 : 3, 2);
    if (!hours || !minutes || *hours > 23 || *minutes > 59)
        return std::nullopt;
    // "+0530" gives 5 * 3600 + 30 * 60 = 19800, and "-08:00" gives -28800.
    return (*hours * 3600 + *minutes * 60) * (text[0] == '-' ? -1 : 1);
}

// The zones an HTTP date can name. Servers write "GMT", but a date written with another zone still
// names one moment: a numeric offset ("+0800"), "GMT+08:00", or one of the fixed North American
// zones that mail dates have always allowed. Anything else is no zone.
std::optional<std::int64_t> zoneOffset(std::string_view zone) {
    for (const std::string_view universal : {"GMT", "UTC", "UT"})
        if (equalsIgnoringCase(zone, universal))
            return 0;
    // Whole hours east of UTC, hence negative: "PST" becomes -8 * 3600 = -28800.
    constexpr std::array<std::pair<std::string_view, int>, 8> northAmerican{{{"EST", -5},
                                                                             {"EDT", -4},
                                                                             {"CST", -6},
                                                                             {"CDT", -5},
                                                                             {"MST", -7},
                                                                             {"MDT", -6},
                                                                             {"PST", -8},
                                                                             {"PDT", -7}}};
    for (const auto& [name, hours] : northAmerican)
        if (equalsIgnoringCase(zone, name))
            return hours * 3600;
    if (const auto offset = signedOffset(zone, false))
        return offset;
    // Bare "GMT" and "UTC" have returned above, so an offset must follow here. It needs its colon:
    // "GMT+08:00" gives 28800, but "GMT+0800" is no zone.
    if (zone.size() > 3 &&
        (equalsIgnoringCase(zone.substr(0, 3), "GMT") || equalsIgnoringCase(zone.substr(0, 3), "UTC")))
        return signedOffset(zone.substr(3), true);
    return std::nullopt;
}

}  // namespace

std::optional<Instant> parseInternetDateTime(std::string_view text, FractionalSeconds fraction) {
    constexpr std::size_t afterSeconds = 19;
    // Requiring more than 19 characters covers every fixed index here and also guarantees that the
    // character after the seconds exists.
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
    // When a fraction is refused, nothing is skipped: a point then becomes the start of the zone
    // text and fails there.
    if (fraction == FractionalSeconds::required) {
        if (text[at] != '.')
            return std::nullopt;
        ++at;
        double scale = 0.1;
        const std::size_t firstDigit = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Each digit adds a tenth of the weight of the one before: ".250" adds 0.2, 0.05 and
            // 0.
            fractionValue += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == firstDigit)
            return std::nullopt;
    }

    // If the text ends after the fraction, the zone is empty and is refused below, so a time
    // without a zone is never taken as UTC.
    const std::string_view zone = text.substr(at);
    std::int64_t offset = 0;
    if (zone != "Z") {
        const auto numeric = signedOffset(zone, true);
        if (!numeric)
            return std::nullopt;
        offset = *numeric;
    }
    // The offset is subtracted because zones east of UTC are ahead of it: 10:00:00+02:00 is
    // 08:00:00 UTC.
    return Instant::fromUnix(static_cast<double>(*whole - offset) + fractionValue);
}

std::optional<Instant> parseInternetDateTimeAnyFraction(std::string_view text) {
    // At most one form can match, since one needs a point after the seconds and the other fails on
    // it, so the order does not change the result.
    if (auto date = parseInternetDateTime(text, FractionalSeconds::required))
        return date;
    return parseInternetDateTime(text, FractionalSeconds::refused);
}

std::optional<double> parseSeconds(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this test "+-5" would lose its plus and be read as -5.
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
    // A space in second place means a one-digit day, as in "1 Oct"; otherwise two characters are
    // taken, and digitsAt refuses them if either is not a digit.
    const std::size_t dayDigits = text.size() > 1 && text[1] != ' ' ? 2 : 1;
    const auto day = digitsAt(text, 0, dayDigits);
    if (!day)
        return std::nullopt;
    text.remove_prefix(dayDigits);
    // " Mmm yyyy HH:mm:ss ZONE"
    if (text.size() < 21 || text[0] != ' ' || text[4] != ' ' || text[9] != ' ' || text[12] != ':' ||
        text[15] != ':' || text[18] != ' ')
        return std::nullopt;
    // The check above fixed the separators, so each field sits at a known place. Its minimum of 21
    // leaves two characters for the zone, enough for "UT".
    const auto month = nameIndex(monthNames, text.substr(1, 3));
    const auto year = digitsAt(text, 5, 4);
    const auto hour = digitsAt(text, 10, 2);
    const auto minute = digitsAt(text, 13, 2);
    const auto second = digitsAt(text, 16, 2);
    const auto offset = zoneOffset(text.substr(19));
    if (!month || !year || !hour || !minute || !second || !offset)
        return std::nullopt;
    // Month positions start at 0, so "Oct" is found at 9 and passed as 10.
    const auto seconds = unixSeconds(*year, *month + 1, *day, *hour, *minute, *second);
    if (!seconds)
        return std::nullopt;
    // Subtracting a western zone's negative offset moves the time later: 07:28:00 PST is 15:28:00
    // UTC.
    return Instant::fromUnix(static_cast<double>(*seconds - *offset));
}

}  // namespace roam::QuotaTimeText
