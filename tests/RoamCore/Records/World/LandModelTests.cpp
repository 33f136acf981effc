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

}  // namespace
}  // namespace roam
