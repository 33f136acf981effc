/*
 * Pins second zero to Unix time 978307200; one day later, 86400 converts back to 978393600.
 */
#include "RoamCore/Support/Instant.hpp"

#include <gtest/gtest.h>

namespace roam {

TEST(Instant, CountsFromTheStartOf2001) {
    EXPECT_DOUBLE_EQ(Instant::fromUnix(978307200.0).seconds, 0.0);
    EXPECT_DOUBLE_EQ(Instant{86400.0}.unix(), 978393600.0);
    EXPECT_GT(Instant::now().seconds, 788918400.0);  // later than 2026-01-01
}

}  // namespace roam
