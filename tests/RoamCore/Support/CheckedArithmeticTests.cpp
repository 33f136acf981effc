/*
 * Runs each pair of operands through a checked sum, a checked difference and a saturating add, so
 * one table row shows how all three treat the same edge of the 64-bit range.
 */
#include "RoamCore/Support/CheckedArithmetic.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace roam {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(CheckedArithmetic, ChecksOrSaturatesAtTheRangeEnds) {
    struct Case {
        std::int64_t a, b;
        std::optional<std::int64_t> sum, difference;
        std::int64_t saturated;
    };
    // An absent value means the exact result does not fit. In the last row 0 - kMin would be kMax
    // + 1, so only the difference is absent.
    const std::array<Case, 6> cases{{
        {2, 3, 5, -1, 5},
        {kMax, 0, kMax, kMax, kMax},
        {kMax, 1, std::nullopt, kMax - 1, kMax},
        {kMin, -1, std::nullopt, kMin + 1, kMin},
        {kMin, 1, kMin + 1, std::nullopt, kMin + 1},
        {0, kMin, kMin, std::nullopt, kMin},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(checkedSum(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(checkedDifference(c.a, c.b), c.difference) << c.a << " - " << c.b;
        EXPECT_EQ(saturatingAdd(c.a, c.b), c.saturated) << c.a << " + " << c.b;
    }
}

}  // namespace
}  // namespace roam
