/*
 * Checks two pure calculations for the journey page, the map's whole-number scale with its inset
 * and the share of the Earth's circumference travelled, against tables that include zero and
 * negative input.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TallyRoam/Views/Journey/JourneyDisplay.hpp"

namespace roam::app {
namespace {

TEST(JourneyDisplay, TheMapTakesWholeScalesOfItsColumnsAndIsCentredWithTheOddPointToTheRight) {
    struct Case {
        double availableWidth;
        JourneyMapFrame expected;
    };
    // One scale step is 120 wide. A width of 359 fits two steps, 240, and leaves 119, so the inset
    // is 59 with 60 on the right.
    const std::vector<Case> cases{
        {250, {.scale = 2, .mapWidth = 240, .leadingInset = 5}},
        {359, {.scale = 2, .mapWidth = 240, .leadingInset = 59}},
        {360, {.scale = 3, .mapWidth = 360, .leadingInset = 0}},
        {119, {.scale = 0, .mapWidth = 0, .leadingInset = 59}},
        {0, {.scale = 0, .mapWidth = 0, .leadingInset = 0}},
        {-40, {.scale = 0, .mapWidth = 0, .leadingInset = 0}},
        {916, {.scale = 7, .mapWidth = 840, .leadingInset = 38}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(journeyMapFrame(c.availableWidth), c.expected) << c.availableWidth;
}

TEST(JourneyDisplay, TheEarthShareIsTruncatedTowardZero) {
    struct Case {
        double totalKm;
        int expected;
    };
    // One percent is 400.75 km, so 400 gives 0 and 401 gives 1. Nothing caps the share at 100.
    const std::vector<Case> cases{{0, 0}, {400, 0}, {401, 1}, {40074.9, 99}, {40075, 100}, {120225, 300}, {-5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(earthShare(c.totalKm), c.expected) << c.totalKm;
}

}  // namespace
}  // namespace roam::app
