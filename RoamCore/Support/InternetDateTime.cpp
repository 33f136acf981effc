/*
 * Turns an Instant into UTC date text by splitting its whole seconds into a day number and the
 * seconds left in that day, then letting the chrono calendar name the day.
 */
#include "RoamCore/Support/InternetDateTime.hpp"

#include <chrono>
#include <cmath>
#include <cstdint>

namespace roam {

namespace {

constexpr std::int64_t secondsPerDay = 86'400;

// printf's "%0*d": the sign counts toward the width.
std::string padded(std::int64_t value, std::size_t width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    const std::size_t signWidth = value < 0 ? 1 : 0;
    if (digits.size() + signWidth < width)
        digits.insert(0, width - digits.size() - signWidth, '0');
    return value < 0 ? "-" + digits : digits;
}

}  // namespace

std::string internetDateTime(Instant at) {
    using namespace std::chrono;
    const auto unixSeconds = static_cast<std::int64_t>(std::floor(at.unix()));
    std::int64_t days = unixSeconds / secondsPerDay;
    std::int64_t rest = unixSeconds % secondsPerDay;
    // Division truncates toward zero, so a time before 1970 leaves a negative rest: -1 gives day
    // 0, rest -1, corrected to day -1, rest 86399, or 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += secondsPerDay;
        --days;
    }
    const year_month_day day{sys_days{std::chrono::days{days}}};
    return padded(static_cast<int>(day.year()), 4) + "-" + padded(static_cast<unsigned>(day.month()), 2) +
           "-" + padded(static_cast<unsigned>(day.day()), 2) + "T" + padded(rest / 3600, 2) + ":" +
           padded(rest / 60 % 60, 2) + ":" + padded(rest % 60, 2) + "Z";
}

}  // namespace roam
