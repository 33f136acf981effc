#include "RoamCore/Records/World/LandModel.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tools/support/Letters/MailFixture.hpp"

namespace roam {
namespace {

using Below = LandModel::Below;

// A 90° grid (four columns, two rows): land only in the northern cell from 0° to 90° E.
constexpr std::string_view kSmallModel = R"({
  "source": "test",
  "cities": {"a": 1, "b": 2, "c": 3, "d": 4, "e": 1},
  "links": [{"name": "first bridge", "between": [2, 3]}, {"name": "second bridge", "between": [3, 4]}],
  "grid": {"cellDegrees": 90, "rows": ["2 1 1", "4"]}
})";

TEST(LandModel, FixedLinksJoinLandMassesOneAfterAnother) {
    const LandModel model = decodeJsonText<LandModel>(kSmallModel);
    struct Case {
        const char* from;
        const char* to;
        bool joined;
    };
    const Case cases[] = {
        {"a", "e", true},        // one land mass
        {"b", "c", true},        // one bridge
        {"b", "d", true},        // two bridges, one after the other
        {"a", "b", false},       // no link
        {"d", "a", false},       //
        {"a", "unknown", true},  // a city the model does not hold keeps the older rules
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.joinedByLand(c.from, c.to), c.joined) << c.from << " to " << c.to;
    EXPECT_EQ(model.landMassOf("c"), 3);
    EXPECT_EQ(model.landMassOf("unknown"), std::nullopt);
    EXPECT_TRUE(LandModel{}.joinedByLand("a", "b"));
}

TEST(LandModel, TheGridTellsLandAndSeaUnderAPointAndARoute) {
    const LandModel model = decodeJsonText<LandModel>(kSmallModel);
    EXPECT_EQ(model.isLand({45, 45}), true);
    EXPECT_EQ(model.isLand({45, -45}), false);
    EXPECT_EQ(model.isLand({-45, 45}), false);
    EXPECT_EQ(model.isLand({90, 180}), false);  // the last column and row hold the edges
    EXPECT_EQ(model.isLand({45, 405}), true);   // a longitude past the date line wraps
    EXPECT_EQ(model.below({45, 10}, {45, 80}), Below::land);
    EXPECT_EQ(model.below({45, -80}, {45, -10}), Below::sea);
    EXPECT_EQ(model.below({45, -45}, {45, 45}), Below::both);
    EXPECT_EQ(LandModel{}.isLand({45, 45}), std::nullopt);
    EXPECT_EQ(LandModel{}.below({45, 10}, {45, 80}), std::nullopt);
}

// Land everywhere on a 0.25° grid but for three strips from pole to pole: a wide lake 1.25° across
// from 30° W, a lake 0.5° wide from 10° E and a sea 5° wide from 30° E.
LandModel landWithALakeAndASea() {
    Json file{{"source", "test"}, {"cities", Json::object()}, {"links", Json::array()}};
    file["grid"] = {{"cellDegrees", 0.25}, {"rows", Json::array()}};
    for (int row = 0; row < 720; ++row)
        file["grid"]["rows"].push_back("0 600 5 155 2 78 20 580");
    return decodeJson<LandModel>(file, JsonPath());
}

// A route sees the sea where the water runs on for a few looks, not in a lake it crosses in two.
TEST(LandModel, ALakeCrossedInAFewCellsIsNoSea) {
    const LandModel model = landWithALakeAndASea();
    EXPECT_EQ(model.isLand({45.4, 10.2}), false);
    EXPECT_EQ(model.below({45.4, 0.5}, {45.4, 20.5}), Below::land);     // over the lake
    EXPECT_EQ(model.below({45.4, -70}, {45.4, 5}), Below::land);        // a long way over the wide lake
    EXPECT_EQ(model.below({45.4, -30.8}, {45.4, -27.9}), Below::both);  // a short hop across it
    EXPECT_EQ(model.below({45.4, 20.5}, {45.4, 45.5}), Below::both);    // over the sea
    EXPECT_EQ(model.below({45.4, 31.2}, {45.4, 33.8}), Below::sea);     // on the sea, its ends on the water
}

// The same land, in a file that tells lakes apart: the strips from 30° W and 10° E are lakes, the one
// from 30° E is the sea.
LandModel landWithLakesToldApart() {
    Json file{{"source", "test"}, {"cities", Json::object()}, {"links", Json::array()}};
    file["grid"] = {{"cellDegrees", 0.25}, {"rows", Json::array()}, {"lakes", Json::array()}};
    for (int row = 0; row < 720; ++row) {
        file["grid"]["rows"].push_back("0 600 5 155 2 78 20 580");
        file["grid"]["lakes"].push_back("600 5 155 2 678");
    }
    return decodeJson<LandModel>(file, JsonPath());
}

// A lake that would have read as sea is a lake under the way; the sea is still the sea, and a way over
// both a lake and the sea has seen the sea.
TEST(LandModel, ALakeAsWideAsASeaIsALakeNotTheSea) {
    const LandModel model = landWithLakesToldApart();
    struct Case {
        Coordinate from;
        Coordinate to;
        Below below;
    };
    const Case cases[] = {
        {{45.4, -30.8}, {45.4, -27.9}, Below::lake},  // a short hop across the wide lake
        {{45.4, -29.9}, {45.4, -28.9}, Below::lake},  // on the lake, its ends on the water
        {{45.4, -70}, {45.4, 5}, Below::land},        // a long way over it: still too little to tell
        {{45.4, 0.5}, {45.4, 20.5}, Below::land},     // over the narrow lake
        {{45.4, 20.5}, {45.4, 45.5}, Below::both},    // over the sea
        {{45.4, -30.8}, {45.4, 45.5}, Below::both},   // over the wide lake and the sea
        {{45.4, 31.2}, {45.4, 33.8}, Below::sea},     // on the sea, its ends on the water
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.below(c.from, c.to), c.below) << c.from.lon << " to " << c.to.lon;
    EXPECT_TRUE(model.isLake({45.4, -29.5}));
    EXPECT_EQ(model.isLand({45.4, -29.5}), false);  // a lake is water
    EXPECT_FALSE(model.isLake({45.4, 32}));
    EXPECT_FALSE(model.isLake({45.4, 0}));
    // A file without lakes, and no file at all, tell none.
    EXPECT_FALSE(landWithALakeAndASea().isLake({45.4, -29.5}));
    EXPECT_FALSE(LandModel{}.isLake({45.4, -29.5}));
}

TEST(LandModel, AGridOrLinkThatDoesNotFitIsRefused) {
    const std::string bad[] = {
        R"({"source": "", "cities": {}, "links": [], "grid": {"cellDegrees": 90, "rows": ["2 1", "4"]}})",
        R"({"source": "", "cities": {}, "links": [], "grid": {"cellDegrees": 90, "rows": ["2 1 2", "4"]}})",
        R"({"source": "", "cities": {}, "links": [], "grid": {"cellDegrees": 90, "rows": ["4"]}})",
        R"({"source": "", "cities": {}, "links": [], "grid": {"cellDegrees": 70, "rows": []}})",
        R"({"source": "", "cities": {}, "links": [], "grid": {"cellDegrees": 360, "rows": []}})",
        R"({"source": "", "cities": {}, "links": [], "grid": {"cellDegrees": 0.0001, "rows": []}})",
        R"({"source": "", "cities": {}, "links": [],
            "grid": {"cellDegrees": 90, "rows": ["2 9223372036854775807 1", "4"]}})",
        R"({"source": "", "cities": {}, "links": [], "grid": {"cellDegrees": 90, "rows": ["2 x 2", "4"]}})",
        R"({"source": "", "cities": {}, "links": [{"name": "", "between": [2, 2]}],
            "grid": {"cellDegrees": 90, "rows": ["4", "4"]}})",
        // lakes: a row short, a row that does not cover the circle, a lake on land
        R"({"source": "", "cities": {}, "links": [], "grid": {"cellDegrees": 90, "rows": ["4", "4"],
            "lakes": ["4"]}})",
        R"({"source": "", "cities": {}, "links": [], "grid": {"cellDegrees": 90, "rows": ["4", "4"],
            "lakes": ["1 1", "4"]}})",
        R"({"source": "", "cities": {}, "links": [], "grid": {"cellDegrees": 90, "rows": ["2 1 1", "4"],
            "lakes": ["2 1 1", "4"]}})",
    };
    for (const std::string& text : bad)
        EXPECT_THROW(decodeJsonText<LandModel>(text), DecodingError) << text;
}

// The shipped model: a flight between two inland cities passes over land alone (the lakes on its way,
// Geneva and Neuchâtel from Madrid to Prague, are no sea), one between two islands of the Pacific over
// nothing but sea, and an ocean flight from coast to coast over both.
TEST(LandModel, TheShippedGridSeesTheLandBelowAFlight) {
    const CityCatalog& catalog = test::bundledCatalog();
    const LandModel& land = catalog.land();
    struct Case {
        const char* from;
        const char* to;
        Below below;
    };
    const Case cases[] = {
        {"q2807", "q1085", Below::land},     // Madrid to Prague
        {"q5869", "q23430", Below::land},    // Lhasa to Ulaanbaatar, by a lake of the Qilian Mountains
        {"q883", "q158467", Below::land},    // Novosibirsk to Gwalior, across Lake Balkhash
        {"q38834", "suva", Below::sea},      // Nuku’alofa to Suva
        {"london", "newyork", Below::both},  // over the Atlantic, from coast to coast
    };
    for (const Case& c : cases)
        EXPECT_EQ(land.below(catalog.city(c.from).coordinate(), catalog.city(c.to).coordinate()), c.below)
            << c.from << " to " << c.to;
}

// The shipped grid keeps the big lakes apart from the sea: a flight across Lake Michigan, Lake Victoria,
// Lake Ontario or Baikal is over a lake, while the sea near them (the Atlantic, the Indian Ocean by
// Mombasa) and the Caspian, a salt sea of ports and ferries, are still the sea.
TEST(LandModel, TheShippedGridTellsTheBigLakesFromTheSea) {
    const CityCatalog& catalog = test::bundledCatalog();
    const LandModel& land = catalog.land();
    struct Point {
        const char* name;
        Coordinate at;
        bool lake;
    };
    const Point points[] = {
        {"Lake Michigan", {43.5, -87.0}, true},   {"Lake Superior", {47.5, -87.5}, true},
        {"Lake Victoria", {-1.0, 33.0}, true},    {"Lake Baikal", {53.0, 107.5}, true},
        {"Lake Tanganyika", {-6.0, 29.5}, true},  {"Lake Titicaca", {-15.8, -69.4}, true},
        {"the Atlantic", {40.0, -60.0}, false},   {"the Indian Ocean", {-4.5, 40.5}, false},
        {"the Sea of Okhotsk", {55, 145}, false}, {"the Caspian", {42.0, 50.5}, false},
    };
    for (const Point& p : points) {
        EXPECT_EQ(land.isLake(p.at), p.lake) << p.name;
        EXPECT_EQ(land.isLand(p.at), false) << p.name;
    }
    struct Route {
        const char* name;
        Coordinate from;
        Coordinate to;
        Below below;
    };
    const auto city = [&](const char* id) { return catalog.city(id).coordinate(); };
    const Route routes[] = {
        {"Chicago to Grand Rapids", city("q1297"), city("q184587"), Below::lake},
        {"Mwanza to Kampala", city("q110218"), city("q3894"), Below::lake},
        {"Kisumu to Kampala", city("q214485"), city("q3894"), Below::lake},
        {"Halifax to Toronto, up the St. Lawrence", city("q2141"), city("q172"), Below::lake},
        {"Irkutsk across Baikal", city("q6576"), {53.4, 109.0}, Below::lake},
        {"Chicago to Detroit, by the lake's foot", city("q1297"), city("q12439"), Below::land},
        {"Mombasa to Dar es Salaam", city("q225641"), city("q1960"), Below::both},
        {"Baku across the Caspian", city("q9248"), {43.65, 51.17}, Below::sea},
        {"Boston to Halifax", city("q100"), city("q2141"), Below::both},
    };
    for (const Route& r : routes)
        EXPECT_EQ(land.below(r.from, r.to), r.below) << r.name;
}

}  // namespace
}  // namespace roam
