/*
 * Settles which wish a day step works with and does the 64-bit arithmetic for its totals. The
 * checked functions throw a `JourneyError` naming the total on overflow, while the saturating one
 * returns the nearest limit instead. Nothing here keeps state, so the functions can be called in
 * any order.
 */
#include "RoamCore/Journey/JourneyEngine.hpp"

#include <limits>

namespace roam::JourneyEngine {

WishTarget resolveWishTarget(const std::set<std::string>& wishTags,
                             const std::optional<WishTarget>& wishTarget) {
    if (wishTarget) {
        return *wishTarget;
    }
    return WishTarget::ofTags(wishTags);
}

std::int64_t checkedAdd(std::int64_t a, std::int64_t b, const char* what) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        throw JourneyError(JourneyError::Kind::overflow,
                           std::string("The journey's ") + what + " left the range of 64-bit integers.");
    }
    return sum;
}

std::int64_t checkedSubtract(std::int64_t a, std::int64_t b, const char* what) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        throw JourneyError(JourneyError::Kind::overflow,
                           std::string("The journey's ") + what + " left the range of 64-bit integers.");
    }
    return difference;
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        // A sum overflows only when both operands have the same sign, so the sign of `b` alone
        // tells which limit was passed.
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

std::int64_t riseAbove(std::int64_t value, std::int64_t floor, const char* what) {
    return value > floor ? checkedSubtract(value, floor, what) : 0;
}

}  // namespace roam::JourneyEngine
