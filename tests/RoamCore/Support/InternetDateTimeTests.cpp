/*
 * Checks the UTC text that internetDateTime writes for instants given as Unix seconds.
 */
#include "RoamCore/Support/InternetDateTime.hpp"

#include <array>

#include <gtest/gtest.h>

namespace roam {

TEST(InternetDateTime, WritesUtcToTheWholeSecondRoundingTowardThePast) {
    struct Case {
        double unix;
        const char* text;
    };
    // 2000 has a 29 February because 400 divides it, and year 1 must be padded to four digits.
    const std::array cases{
        Case{978307200.0, "2001-01-01T00:00:00Z"},    Case{1777627800.0, "2026-05-01T09:30:00Z"},
        Case{1777627800.999, "2026-05-01T09:30:00Z"},  // fractions are dropped, not rounded up
        Case{-0.5, "1969-12-31T23:59:59Z"},            // before 1970 the floor still points back
        Case{951782400.0, "2000-02-29T00:00:00Z"},    Case{-62135596800.0, "0001-01-01T00:00:00Z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(internetDateTime(Instant::fromUnix(c.unix)), c.text) << c.unix;
}

}  // namespace roam
