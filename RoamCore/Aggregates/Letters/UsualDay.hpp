#pragma once

#include <cstdint>

namespace roam {

// How a daily letter weighs its day against a usual one: as a percentage over or under it
// (`Letter::compareToMedianPercent`), and from three usual days on as whole usual days, since a
// percentage like "2337% more" is a figure nobody can picture.
namespace UsualDay {

// From this percentage over a usual day on, the day is told as whole usual days.
inline constexpr std::int64_t timesFromPercent = 200;

// The percentage a day of `ratio` usual days is stored as. A day told as whole usual days is rounded
// to those once, from the ratio itself: rounding to whole per cent first would turn 3.497 usual days
// into 250 % and then into four.
std::int64_t percent(double ratio);

// The whole usual days a stored percentage of at least `timesFromPercent` reads as.
std::int64_t times(std::int64_t percent);

}  // namespace UsualDay

}  // namespace roam
