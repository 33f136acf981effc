#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/CalendarDay.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

// The time of day at which letters arrive: a whole or half hour, kept in the settings as "HH:MM".
struct DeliveryTime {
    std::int64_t hour = 9;    // 0 to 23
    std::int64_t minute = 0;  // 0 or 30

    // Absent unless hour is 0 to 23 and minute is 0 or 30.
    static std::optional<DeliveryTime> from(std::int64_t hour, std::int64_t minute);
    // Absent unless the text is exactly the raw form of a valid time ("09:00", never "9:00").
    static std::optional<DeliveryTime> fromRawValue(std::string_view text);
    std::string rawValue() const;

    // This time on the day after `day`, moved forward past a clock change that skips it; absent when the
    // calendar cannot form it.
    std::optional<Instant> onDayAfter(CalendarDay day, const Calendar& calendar) const;

    static const DeliveryTime standard;
    // The 48 times from 00:00 to 23:30 in order, built once.
    static const std::vector<DeliveryTime>& allCases();

    bool operator==(const DeliveryTime&) const = default;
};

inline constexpr DeliveryTime DeliveryTime::standard{9, 0};

}  // namespace roam

template <>
struct std::hash<roam::DeliveryTime> {
    std::size_t operator()(const roam::DeliveryTime& time) const noexcept;
};
