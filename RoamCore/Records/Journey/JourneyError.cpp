/*
 * Turns an absent result of the checked 64-bit sum or difference into a JourneyError of kind
 * overflow, whose message names the total.
 */
#include "RoamCore/Records/Journey/JourneyError.hpp"

#include "RoamCore/Support/CheckedArithmetic.hpp"

namespace roam::JourneyEngine {

namespace {

[[noreturn]] void throwOverflow(const char* what) {
    throw JourneyError(JourneyError::Kind::overflow,
                       std::string("The journey's ") + what + " left the range of 64-bit integers.");
}

}  // namespace

std::int64_t checkedAdd(std::int64_t a, std::int64_t b, const char* what) {
    const std::optional<std::int64_t> sum = checkedSum(a, b);
    if (!sum)
        throwOverflow(what);
    return *sum;
}

std::int64_t checkedSubtract(std::int64_t a, std::int64_t b, const char* what) {
    const std::optional<std::int64_t> difference = checkedDifference(a, b);
    if (!difference)
        throwOverflow(what);
    return *difference;
}

std::int64_t riseAbove(std::int64_t value, std::int64_t floor, const char* what) {
    // A value of 5 over a floor of 8 gives 0. The difference is still checked, since a large value
    // above a negative floor can overflow.
    return value > floor ? checkedSubtract(value, floor, what) : 0;
}

}  // namespace roam::JourneyEngine
