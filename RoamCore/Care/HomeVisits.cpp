/*
 * Counts days by reading a day key as an instant at GMT and dividing its Unix seconds by the
 * length of a day.
 */
#include "RoamCore/Care/HomeVisits.hpp"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Usage/DayKey.hpp"

namespace roam::HomeVisits {

namespace {

constexpr double secondsPerDay = 86400;

const Calendar& gregorianAtGMT() {
    static const Calendar calendar = Calendar::gregorian("GMT");
    return calendar;
}

}  // namespace

std::int64_t dayNumber(std::string_view dayKey) {
    const std::optional<Instant> start = DayKey::date(dayKey, gregorianAtGMT());
    if (!start)
        throw std::invalid_argument("day number: not a day key: " + std::string(dayKey));
    // 1970-01-02 starts at 86400 seconds and gives 1; 1969-12-31 starts at -86400 and gives -1.
    return static_cast<std::int64_t>(std::trunc(start->unix() / secondsPerDay));
}

}  // namespace roam::HomeVisits
