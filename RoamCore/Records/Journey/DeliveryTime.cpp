/*
 * Checks, parses, writes and hashes the time of day at which letters arrive, and places it on a
 * calendar. Text is split at its colon, read as two integers, passed through from() for the range
 * and finally compared with rawValue(), so what is accepted is exactly what would be written. The
 * hash is built on that same text.
 */
#include "RoamCore/Records/Journey/DeliveryTime.hpp"

#include <charconv>
#include <cstdio>

#include "RoamCore/Support/DayKey.hpp"

namespace roam {

namespace {

// Reads a whole piece as a base-10 integer; a leading sign is allowed, anything else around the digits is
// not.
std::optional<std::int64_t> readInteger(std::string_view piece) {
    // std::from_chars takes a minus sign but no plus, so a plus is removed first. The inner test
    // keeps "+-5" from then being read as -5.
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
        if (!piece.empty() && piece.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto* end = piece.data() + piece.size();
    const auto [stop, error] = std::from_chars(piece.data(), end, value, 10);
    // Refuses a lone "+", a number beyond 64 bits and leftover characters: "30x" stops at the x,
    // before the end.
    if (piece.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<DeliveryTime> DeliveryTime::from(std::int64_t hour, std::int64_t minute) {
    if (hour < 0 || hour > 23 || (minute != 0 && minute != 30)) {
        return std::nullopt;
    }
    return DeliveryTime{hour, minute};
}

std::optional<DeliveryTime> DeliveryTime::fromRawValue(std::string_view text) {
    const auto colon = text.find(':');
    // A second colon is refused, so "09:00:00" is no delivery time.
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const auto hourPiece = text.substr(0, colon);
    const auto minutePiece = text.substr(colon + 1);
    if (hourPiece.empty() || minutePiece.empty()) {
        return std::nullopt;
    }
    const auto hour = readInteger(hourPiece);
    const auto minute = readInteger(minutePiece);
    if (!hour || !minute) {
        return std::nullopt;
    }
    const auto time = from(*hour, *minute);
    // Only the canonical spelling is a stored value: "9:00" and "+9:00" name 09:00 but are not its form.
    if (!time || time->rawValue() != text) {
        return std::nullopt;
    }
    return time;
}

std::string DeliveryTime::rawValue() const {
    // Has room for any two 64-bit values: up to 20 characters each, a colon and the terminator
    // make 42.
    char buffer[48];
    const int length = std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", static_cast<long long>(hour),
                                     static_cast<long long>(minute));
    return std::string(buffer, static_cast<std::size_t>(length));
}

const std::vector<DeliveryTime>& DeliveryTime::allCases() {
    static const std::vector<DeliveryTime> cases = [] {
        std::vector<DeliveryTime> all;
        all.reserve(48);
        for (std::int64_t hour = 0; hour < 24; ++hour) {
            all.push_back({hour, 0});
            all.push_back({hour, 30});
        }
        return all;
    }();
    return cases;
}

std::optional<Instant> DeliveryTime::onDayAfter(CalendarDay day, const Calendar& calendar) const {
    // The day is stepped first and the clock time set on the result, so 09:30 asked for 3 March
    // falls on 4 March at 09:30.
    const std::optional<Instant> next = calendar.addingDays(1, DayKey::date(day, calendar));
    if (!next) {
        return std::nullopt;
    }
    return calendar.atTime(*next, static_cast<int>(hour), static_cast<int>(minute), 0,
                           SkippedTime::nextValid);
}

}  // namespace roam

std::size_t std::hash<roam::DeliveryTime>::operator()(const roam::DeliveryTime& time) const noexcept {
    // Equal times have equal text, so the hash agrees with operator==.
    return std::hash<std::string>{}(time.rawValue());
}
