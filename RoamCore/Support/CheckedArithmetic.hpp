#pragma once

// The one home of 64-bit integer arithmetic that must not wrap. Two policies, chosen by what the
// number is: a total the system keeps (fuel, trips, tokens spent) is checked and an overflow is
// the caller's error to report; a value from outside that is only compared or weighed saturates.
//
//     const auto sum = checkedSum(journey.legFuel, gained);   // absent on overflow
//     weight = saturatingAdd(weight, part);                   // stops at the 64-bit limits

#include <cstdint>
#include <limits>
#include <optional>

namespace roam {

// a + b, or absent when the sum leaves the 64-bit range.
std::optional<std::int64_t> checkedSum(std::int64_t a, std::int64_t b);
// a − b, or absent when the difference leaves the 64-bit range.
std::optional<std::int64_t> checkedDifference(std::int64_t a, std::int64_t b);
// a + b, held at the 64-bit limit it passed.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);

// The largest value a count in the saves may hold (a trip count, the pity, clues, attempts): one
// below the 64-bit limit, so the number after it (the trip under way) still fits.
inline constexpr std::int64_t countLimit = std::numeric_limits<std::int64_t>::max() - 1;
// count + 1, held at `countLimit`: a count that reached the limit stays there, so a save that was
// valid with it stays valid however often it grows.
std::int64_t countedOnce(std::int64_t count);

}  // namespace roam
