/*
 * Adds and subtracts 64-bit integers without wrapping, reporting an overflow as absent or holding
 * the result at a limit.
 */
#include "RoamCore/Support/CheckedArithmetic.hpp"

#include <limits>

namespace roam {

std::optional<std::int64_t> checkedSum(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return std::nullopt;
    return sum;
}

std::optional<std::int64_t> checkedDifference(std::int64_t a, std::int64_t b) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return std::nullopt;
    return difference;
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    // A sum overflows only when both numbers have the same sign, so b alone tells which limit was
    // passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

std::int64_t countedOnce(std::int64_t count) {
    return count < countLimit ? count + 1 : countLimit;
}

}  // namespace roam
