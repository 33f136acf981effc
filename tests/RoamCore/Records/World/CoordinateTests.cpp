#include "RoamCore/Records/World/Coordinate.hpp"

#include <array>
#include <cmath>

#include <gtest/gtest.h>

namespace roam {
namespace {

TEST(Coordinate, DistanceIsHaversineOverTheMeanRadius) {
    const Coordinate origin{0, 0};
    EXPECT_EQ(origin.distanceKm(origin), 0);
    EXPECT_NEAR(origin.distanceKm(Coordinate{0, 180}), 12742 * 3.141592653589793 / 2, 1e-9);
    EXPECT_NEAR(origin.distanceKm(Coordinate{0, 180}), 20015.09, 0.01);
    // Shanghai to Paris is about 9,260 km; the distance is symmetric and not rounded.
    const Coordinate shanghai{31.2304, 121.4737};
    const Coordinate paris{48.8566, 2.3522};
    EXPECT_NEAR(shanghai.distanceKm(paris), 9260, 15);
    EXPECT_DOUBLE_EQ(shanghai.distanceKm(paris), paris.distanceKm(shanghai));
    EXPECT_NE(std::floor(shanghai.distanceKm(paris)), shanghai.distanceKm(paris));
    // Antipodes stay finite and never exceed half the circumference.
    EXPECT_NEAR((Coordinate{90, 0}.distanceKm(Coordinate{-90, 0})), 20015.09, 0.01);
}

// The heading a traveller sets off on, clockwise from north: the four quarters, a course across the date
// line, and London to Shanghai's great circle, which leaves north-east over Scandinavia, not east.
TEST(Coordinate, HeadingToIsTheInitialCourse) {
    struct Case {
        Coordinate from;
        Coordinate to;
        double heading;
    };
    const std::array cases{
        Case{{0, 0}, {10, 0}, 0},      Case{{0, 0}, {0, 10}, 90},
        Case{{0, 0}, {-10, 0}, 180},   Case{{0, 0}, {0, -10}, 270},
        Case{{0, 179}, {0, -179}, 90}, Case{{51.5, -0.13}, {31.23, 121.47}, 47.2},
        Case{{10, 20}, {10, 20}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.from.headingTo(c.to), c.heading, 0.5) << c.to.lat << "," << c.to.lon;
}

TEST(Coordinate, GreatCirclePointEndsAndMidpoints) {
    const Coordinate start{0, 0};
    const Coordinate end{0, 90};
    EXPECT_EQ(start.greatCirclePoint(end, 0), start);
    EXPECT_EQ(start.greatCirclePoint(end, -0.5), start);
    EXPECT_EQ(start.greatCirclePoint(end, 1), end);
    EXPECT_EQ(start.greatCirclePoint(end, 1.5), end);
    const Coordinate middle = start.greatCirclePoint(end, 0.5);
    EXPECT_NEAR(middle.lat, 0, 1e-9);
    EXPECT_NEAR(middle.lon, 45, 1e-9);

    const Coordinate here{31.2, 121.5};
    for (double fraction : {0.0, 0.3, 0.5, 1.0, 2.0}) {
        EXPECT_EQ(here.greatCirclePoint(here, fraction), here);
    }
}

TEST(Coordinate, GreatCirclePointAcrossTheDateLineStaysInRange) {
    const Coordinate middle = Coordinate{0, 170}.greatCirclePoint({0, -170}, 0.5);
    EXPECT_NEAR(middle.lat, 0, 1e-9);
    EXPECT_NEAR(std::fabs(middle.lon), 180, 1e-9);
    for (int i = 1; i < 32; ++i) {
        const Coordinate p = Coordinate{60, 150}.greatCirclePoint({-40, -120}, i / 32.0);
        EXPECT_LE(std::fabs(p.lon), 180);
        EXPECT_LE(std::fabs(p.lat), 90);
    }
}

TEST(Coordinate, GreatCirclePointLiesOnTheCircle) {
    // Distances along the path add up: the point splits the leg in the asked proportion.
    const Coordinate a{51.5, -0.13};
    const Coordinate b{-33.9, 151.2};
    const double whole = a.distanceKm(b);
    for (double fraction : {0.1, 0.25, 0.5, 0.9}) {
        const Coordinate p = a.greatCirclePoint(b, fraction);
        EXPECT_NEAR(a.distanceKm(p), whole * fraction, 1e-6);
        EXPECT_NEAR(p.distanceKm(b), whole * (1 - fraction), 1e-6);
    }
}

}  // namespace
}  // namespace roam
