/*
 * Checks how a journey leg is built, judged and stored. JourneySegment::make derives the distance
 * from the two ends and the terrain from the mode, or from the world map for a walk; isValid then
 * judges a finished segment by its fields alone; and the JSON tests send segments from make
 * through encoding and back. Each test builds its own segments, so no order between them matters.
 */
#include "RoamCore/Records/Journey/JourneySegment.hpp"

#include <array>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "RoamCore/Records/World/WorldMapData.hpp"

namespace roam {
namespace {

using Mode = JourneySegment::Mode;

TEST(JourneySegment, MakeMeasuresTheLegAndTakesTerrainFromTheMode) {
    // Both points lie on the equator, 159.5 degrees apart, and the map calls the stretch between
    // them sea. A walk can therefore only get sea from the map lookup, not from a fixed terrain
    // for walking.
    const Coordinate pacific{0, -150};
    const Coordinate africa{0, 9.5};
    const JourneySegment walk = JourneySegment::make(pacific, africa, Mode::walk);
    EXPECT_DOUBLE_EQ(walk.km, pacific.distanceKm(africa));
    EXPECT_EQ(walk.terrain, WorldMapData::terrain(pacific, africa));
    EXPECT_EQ(walk.terrain, TransitTerrain::sea);

    // The ends stay the same, so only the mode can explain the different results. The train is the
    // telling case: it gives land although the map says sea here.
    EXPECT_EQ(JourneySegment::make(pacific, africa, Mode::flight).terrain, TransitTerrain::air);
    EXPECT_EQ(JourneySegment::make(pacific, africa, Mode::ferry).terrain, TransitTerrain::sea);
    EXPECT_EQ(JourneySegment::make(pacific, africa, Mode::liner).terrain, TransitTerrain::sea);
    EXPECT_EQ(JourneySegment::make(pacific, africa, Mode::train).terrain, TransitTerrain::land);

    // The four texts after the mode have the same type, so swapping two of them would still
    // compile; a different value for each one exposes a mix-up.
    const JourneySegment train =
        JourneySegment::make({0, 10}, {0, 20}, Mode::train, "a", "b", "ICE 7", "ice", 2.5);
    EXPECT_EQ(train.fromHubId, std::optional<std::string>("a"));
    EXPECT_EQ(train.toHubId, std::optional<std::string>("b"));
    EXPECT_EQ(train.serviceNumber, std::optional<std::string>("ICE 7"));
    EXPECT_EQ(train.vehicleId, std::optional<std::string>("ice"));
    EXPECT_EQ(train.trainMultiplier, std::optional<double>(2.5));
}

TEST(JourneySegment, ScheduledUsefulDaysPerMode) {
    EXPECT_EQ(JourneySegment::scheduledUsefulDays(Mode::walk), 0);
    EXPECT_EQ(JourneySegment::scheduledUsefulDays(Mode::flight), 1);
    EXPECT_EQ(JourneySegment::scheduledUsefulDays(Mode::ferry), 1);
    EXPECT_EQ(JourneySegment::scheduledUsefulDays(Mode::liner), 2);
    EXPECT_EQ(JourneySegment::scheduledUsefulDays(Mode::train), 0);
}

TEST(JourneySegment, ValidityLimits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Mode and multiplier keep their defaults here. The distance is a plain number that isValid
    // does not compare with the ends: 0 and 20016 pass below with these same coordinates.
    JourneySegment base;
    base.from = {10, 10};
    base.to = {20, 20};
    base.km = 1500;
    struct Case {
        const char* name;
        JourneySegment segment;
        bool valid;
    };
    // Each call changes a fresh copy of base, so a case differs from the valid segment only by
    // what its lambda sets.
    auto with = [&](auto change) {
        JourneySegment segment = base;
        change(segment);
        return segment;
    };
    // Keep the 17 in step with the list: a missing case would be filled with a null name and a
    // default segment instead of failing to compile. The upper limit sits just above half the
    // circumference of a 6371 km sphere, about 20015 km. NaN needs its own cases because each
    // ordered comparison with it is false, so a check that only looks for values outside a range
    // would let it through.
    const std::array<Case, 17> cases{{
        {"plain walk", base, true},
        {"km 0", with([](auto& s) { s.km = 0; }), true},
        {"km 20016", with([](auto& s) { s.km = 20016; }), true},
        {"km 20016.5", with([](auto& s) { s.km = 20016.5; }), false},
        {"negative km", with([](auto& s) { s.km = -0.1; }), false},
        {"km NaN", with([&](auto& s) { s.km = nan; }), false},
        {"poles and date line", with([](auto& s) {
             // The bounds themselves are valid: 90 and 180 pass, while 90.5 and 180.5 in the next
             // two cases do not.
             s.from = {90, -180};
             s.to = {-90, 180};
         }),
         true},
        {"latitude beyond the pole", with([](auto& s) {
             s.to = {90.5, 0};
         }),
         false},
        {"longitude beyond the date line", with([](auto& s) {
             s.from = {0, -180.5};
         }),
         false},
        {"latitude NaN", with([&](auto& s) { s.from.lat = nan; }), false},
        {"train at 1.5", with([](auto& s) {
             s.mode = Mode::train;
             s.trainMultiplier = 1.5;
         }),
         true},
        {"train at 1.4", with([](auto& s) {
             s.mode = Mode::train;
             s.trainMultiplier = 1.4;
         }),
         false},
        {"train at infinity", with([&](auto& s) {
             s.mode = Mode::train;
             s.trainMultiplier = inf;
         }),
         false},
        {"train multiplier NaN", with([&](auto& s) {
             s.mode = Mode::train;
             s.trainMultiplier = nan;
         }),
         false},
        {"train without a multiplier", with([](auto& s) { s.mode = Mode::train; }), true},
        {"walk with a multiplier", with([](auto& s) { s.trainMultiplier = 6.0; }), false},
        {"flight with a multiplier", with([](auto& s) {
             s.mode = Mode::flight;
             s.trainMultiplier = 2.0;
         }),
         false},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(c.segment.isValid(), c.valid) << c.name;
    }
}

TEST(JourneySegment, JsonKeysAndRoundTrip) {
    // The coordinates are whole numbers here but are written as 1.0, 2.0 and so on. The distance
    // is computed, so the expected text takes it from the segment and formats it with dumpJson.
    // Unset optional fields leave no key behind.
    const JourneySegment plain = JourneySegment::make({1, 2}, {3, 4}, Mode::ferry);
    EXPECT_EQ(
        encodeJsonText(plain),
        R"({"from":{"lat":1.0,"lon":2.0},"to":{"lat":3.0,"lon":4.0},"mode":"ferry","terrain":"sea","km":)" +
            dumpJson(Json(plain.km)) + "}");
    EXPECT_EQ(decodeJsonText<JourneySegment>(encodeJsonText(plain)), plain);

    const JourneySegment full =
        JourneySegment::make({1, 2}, {3, 4}, Mode::train, "x", "y", "TGV", "tgv", 3.0);
    const Json json = full;
    // Collected in iteration order, so this passes only while the JSON object keeps insertion
    // order; sorted keys would put km before mode.
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"from", "to", "fromHubId", "toHubId", "mode", "terrain", "km",
                                              "serviceNumber", "vehicleId", "trainMultiplier"}));
    EXPECT_EQ(decodeJson<JourneySegment>(json, JsonPath{}), full);

    EXPECT_THROW(
        decodeJsonText<JourneySegment>(
            R"({"from":{"lat":1,"lon":2},"to":{"lat":3,"lon":4},"mode":"rocket","terrain":"air","km":1})"),
        DecodingError);
    // Complete except for the longitude of the second end, so a missing key inside a nested
    // coordinate must fail the whole segment.
    EXPECT_THROW(decodeJsonText<JourneySegment>(R"({"from":{"lat":1,"lon":2},"to":{"lat":3},"mode":"walk",)"
                                                R"("terrain":"land","km":1})"),
                 DecodingError);
}

}  // namespace
}  // namespace roam
