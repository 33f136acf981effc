#include "RoamCore/Records/World/WorldMapData.hpp"

#include <array>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace roam {
namespace {

using WorldMapData::terrain;
using WorldMapData::crossesWater;

// Centre of a mask cell, so a test names cells rather than coordinates.
Coordinate cellCentre(int row, int column) {
    return Coordinate{84 - 0.72 * (row + 0.5), -180 + 0.75 * (column + 0.5)};
}

bool isLand(int row, int column) {
    return WorldMapData::rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '#';
}

TEST(WorldMapData, MaskShape) {
    EXPECT_EQ(WorldMapData::width, 480);
    EXPECT_EQ(WorldMapData::height, 200);
    EXPECT_EQ(WorldMapData::latTop, 84.0);
    EXPECT_EQ(WorldMapData::latBottom, -60.0);
    for (int r = 0; r < WorldMapData::height; ++r) {
        const std::string_view row = WorldMapData::rows[static_cast<std::size_t>(r)];
        ASSERT_EQ(row.size(), 480u);
        EXPECT_EQ(row.find_first_not_of("#."), std::string_view::npos);
        // The far south is open sea; every band north of it touches some land.
        EXPECT_EQ(row.find('#') == std::string_view::npos, r >= 194) << "row " << r;
    }
}

TEST(WorldMapData, TellingRows) {
    using Runs = std::vector<std::pair<int, int>>;
    const std::array<std::pair<int, Runs>, 6> telling{{
        {0, {{190, 201}}},
        {1, {{132, 154}, {179, 210}}},
        {60,
         {{74, 141},
          {228, 240},
          {251, 252},
          {259, 263},
          {266, 271},
          {275, 305},
          {310, 400},
          {403, 411},
          {426, 428}}},
        {116, {{133, 173}, {252, 296}, {373, 377}, {385, 396}}},
        {150, {{146, 176}, {259, 286}, {298, 302}, {391, 442}}},
        {199, {}},
    }};
    for (const auto& [row, runs] : telling) {
        std::string expected(480, '.');
        for (const auto& [first, last] : runs) {
            expected.replace(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1),
                             static_cast<std::size_t>(last - first + 1), '#');
        }
        EXPECT_EQ(WorldMapData::rows[static_cast<std::size_t>(row)], expected) << "row " << row;
    }
}

TEST(WorldMapData, PointTerrainAtTheEdgesOfTheMask) {
    EXPECT_EQ(terrain(Coordinate{90, 0}), TransitTerrain::sea);
    EXPECT_EQ(terrain(Coordinate{-90, 0}), TransitTerrain::sea);
    EXPECT_EQ(terrain(Coordinate{84.0001, -37}), TransitTerrain::sea);
    EXPECT_EQ(terrain(Coordinate{std::nan(""), 20}), TransitTerrain::sea);

    // Latitude 84 reads row 0 and -60 reads row 199 (capped), whatever their neighbours hold.
    for (int column = 0; column < 480; ++column) {
        const double lon = -180 + 0.75 * (column + 0.5);
        EXPECT_EQ(terrain(Coordinate{84, lon}) == TransitTerrain::land, isLand(0, column)) << column;
        EXPECT_EQ(terrain(Coordinate{-60, lon}) == TransitTerrain::land, isLand(199, column)) << column;
    }
    // Longitude 180 wraps onto column 0, the same cell as -180; so does a full turn further east.
    for (int row = 0; row < 200; ++row) {
        const double lat = 84 - 0.72 * (row + 0.5);
        EXPECT_EQ(terrain(Coordinate{lat, 180}), terrain(Coordinate{lat, -180})) << row;
        EXPECT_EQ(terrain(Coordinate{lat, 180}) == TransitTerrain::land, isLand(row, 0)) << row;
        EXPECT_EQ(terrain(Coordinate{lat, 540}) == TransitTerrain::land, isLand(row, 0)) << row;
        // Truncation comes before the wrap: just west of -180 still reads column 0, -181 reads 479.
        EXPECT_EQ(terrain(Coordinate{lat, -180.1}) == TransitTerrain::land, isLand(row, 0)) << row;
        EXPECT_EQ(terrain(Coordinate{lat, -181}) == TransitTerrain::land, isLand(row, 479)) << row;
    }
}

TEST(WorldMapData, PointTerrainReadsTheCellUnderThePoint) {
    EXPECT_EQ(terrain(Coordinate{0, 20}), TransitTerrain::land);  // central Africa
    EXPECT_EQ(terrain(Coordinate{0, -30}), TransitTerrain::sea);  // mid-Atlantic
    for (int row = 0; row < 200; row += 7) {
        for (int column = 0; column < 480; column += 5) {
            EXPECT_EQ(terrain(cellCentre(row, column)) == TransitTerrain::land, isLand(row, column));
        }
    }
}

// A leg along one mask row (latitude 0 is a great circle), sampled at 32 midpoints.
TEST(WorldMapData, LegTerrainIsTheMajorityOfItsSamples) {
    // Mid-Pacific to the Atlantic coast of Africa: open ocean all the way but for the ends.
    EXPECT_EQ(terrain(Coordinate{0, -150}, Coordinate{0, 9.5}), TransitTerrain::sea);
    // Across Africa along the equator.
    EXPECT_EQ(terrain(Coordinate{0, 10}, Coordinate{0, 40}), TransitTerrain::land);

    // Count the samples along the equator row 116 and check the threshold on both sides of it.
    auto seaSamples = [](const Coordinate& a, const Coordinate& b) {
        int sea = 0;
        for (int i = 0; i < 32; ++i) {
            sea += terrain(a.greatCirclePoint(b, (i + 0.5) * 0.03125)) == TransitTerrain::sea;
        }
        return sea;
    };
    // Slide a 24-degree leg along the equator until its samples split 16/16 and 17/15.
    bool sawEven = false, sawSeaMajority = false;
    for (double start = -180; start < 180; start += 0.75) {
        const Coordinate a{0, start};
        const Coordinate b{0, start + 24};
        const int sea = seaSamples(a, b);
        const TransitTerrain leg = terrain(a, b);
        EXPECT_EQ(leg, sea > 16 ? TransitTerrain::sea : TransitTerrain::land) << start;
        if (sea == 16) {
            sawEven = true;
            EXPECT_EQ(leg, TransitTerrain::land) << start;
        }
        sawSeaMajority = sawSeaMajority || sea == 17;
    }
    EXPECT_TRUE(sawEven);
    EXPECT_TRUE(sawSeaMajority);
}

// A crossing is open water between two stretches of land, however little of the leg it is; a coast the
// mask's cells fold inland at one end, or for a sample or two along a shore, is none.
TEST(WorldMapData, ALegCrossesWaterWhereTheSeaRunsOnBetweenTwoShores) {
    struct Case {
        const char* leg;
        Coordinate from;
        Coordinate to;
        bool crosses;
    };
    const Case cases[] = {
        {"Berlin to Brighton, over the North Sea", {52.52, 13.40}, {50.83, -0.17}, true},
        {"Marseille to Algiers", {43.30, 5.37}, {36.75, 3.06}, true},
        {"Mumbai to Colombo, over the Gulf of Mannar", {18.99, 72.83}, {6.93, 79.86}, true},
        {"Lisbon to Porto, along the shore", {38.72, -9.14}, {41.15, -8.61}, false},
        {"Brighton, in a cell of sea, to London", {50.83, -0.17}, {51.51, -0.13}, false},
        {"Shanghai to Hangzhou", {31.23, 121.47}, {30.27, 120.16}, false},
        {"across Africa", {0, 10}, {0, 40}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crossesWater(c.from, c.to), c.crosses) << c.leg;
    EXPECT_FALSE(crossesWater(Coordinate{0, -30}, Coordinate{0, -30})) << "no leg at all";
}

TEST(WorldMapData, LegFromAPointToItselfHasThatPointsTerrain) {
    EXPECT_EQ(terrain(Coordinate{0, 20}, Coordinate{0, 20}), TransitTerrain::land);
    EXPECT_EQ(terrain(Coordinate{0, -30}, Coordinate{0, -30}), TransitTerrain::sea);
}

TEST(WorldMapData, ConcurrentFirstUseAgrees) {
    std::vector<std::thread> threads;
    std::array<int, 8> landCounts{};
    for (std::size_t t = 0; t < landCounts.size(); ++t) {
        threads.emplace_back([&landCounts, t] {
            int land = 0;
            for (int row = 0; row < 200; ++row) {
                for (int column = 0; column < 480; ++column) {
                    land += terrain(cellCentre(row, column)) == TransitTerrain::land;
                }
            }
            landCounts[t] = land;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    int expected = 0;
    for (std::string_view row : WorldMapData::rows) {
        expected += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    }
    for (int count : landCounts) {
        EXPECT_EQ(count, expected);
    }
}

}  // namespace
}  // namespace roam
