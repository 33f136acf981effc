#include "RoamCore/Rules/Rides/VehicleMail.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

using test::bilingual;
using Texts = LocalizedText;

TEST(VehicleMail, LineDrawMatchesTheWorkedValues) {
    EXPECT_EQ(fnv1a32("2025-01-01"), 0x8E67C926U);
    const std::uint64_t first = VehicleMail::lineDraw(0, 0, "2025-01-01", 0);
    EXPECT_EQ(first % 2, 0u);
    EXPECT_EQ(first % 3, 2u);
    const std::uint64_t second = VehicleMail::lineDraw(42, 3, "2025-06-15", 1);
    EXPECT_EQ(second % 2, 0u);
    EXPECT_EQ(second % 3, 1u);
}

TEST(VehicleMail, EveryInputMovesTheDraw) {
    const std::uint64_t base = VehicleMail::lineDraw(7, 2, "2025-03-04", 1);
    EXPECT_EQ(VehicleMail::lineDraw(7, 2, "2025-03-04", 1), base);
    EXPECT_NE(VehicleMail::lineDraw(8, 2, "2025-03-04", 1), base);
    EXPECT_NE(VehicleMail::lineDraw(7, 3, "2025-03-04", 1), base);
    EXPECT_NE(VehicleMail::lineDraw(7, 2, "2025-03-05", 1), base);
    EXPECT_NE(VehicleMail::lineDraw(7, 2, "2025-03-04", 2), base);
    EXPECT_EQ(VehicleMail::lineDraw(7, 2 + (std::int64_t{1} << 32), "2025-03-04", 1), base);
}

TEST(VehicleMail, TextsFillTheTargetPerLanguage) {
    RideVehicle v = test::validVehicle("bus");
    v.letterLines = {bilingual("车开往{target}。", "Off to {target}."),
                     bilingual("{target}到了。", "{target} at last.")};
    City paris;
    paris.id = "paris";
    paris.names = bilingual("巴黎", "Paris");
    // Seed 0, trip 0, 2025-01-01, segment 0 draws an even number: the first line.
    EXPECT_EQ(VehicleMail::texts(v, paris, 0, 0, "2025-01-01", 0, std::nullopt),
              bilingual("车开往巴黎。", "Off to Paris."));

    City englishOnly = paris;
    englishOnly.names = {{"en", "Paris"}};
    EXPECT_EQ(VehicleMail::texts(v, englishOnly, 0, 0, "2025-01-01", 0, std::nullopt),
              bilingual("车开往Paris。", "Off to Paris."));
    City nameless = paris;
    nameless.names.clear();
    EXPECT_EQ(VehicleMail::texts(v, nameless, 0, 0, "2025-01-01", 0, std::nullopt),
              bilingual("车开往paris。", "Off to paris."));

    v.letterLines.clear();
    EXPECT_TRUE(VehicleMail::texts(v, paris, 0, 0, "2025-01-01", 0, std::nullopt).empty());
}

// A line that needs a light is told only under a sky that gives it, at the place and moment the ride
// tells it; the others keep their draw.
TEST(VehicleMail, ALineOfTheDarkWaitsForTheDark) {
    RideVehicle v = test::validVehicle("jet");
    v.letterLines = {bilingual("窗外一片漆黑。", "Pitch dark outside."),
                     bilingual("云海很白。", "The clouds were white."),
                     bilingual("{target}的灯亮了。", "The lights of {target} came on.")};
    v.letterLineLight = {Sky::Need::dark, Sky::Need::day, Sky::Need::lit};
    City paris;
    paris.names = bilingual("巴黎", "Paris");
    const Coordinate london{51.5074, -0.1278};
    const VehicleMail::LineSky noon{london, Instant::fromUnix(1782043200)};      // 2026-06-21 12:00 UTC
    const VehicleMail::LineSky midnight{london, Instant::fromUnix(1797897600)};  // 2026-12-22 00:00 UTC
    for (std::int64_t trip = 0; trip < 20; ++trip) {
        EXPECT_EQ(VehicleMail::texts(v, paris, 0, trip, "2025-01-01", 0, noon),
                  bilingual("云海很白。", "The clouds were white."));
        EXPECT_NE(VehicleMail::texts(v, paris, 0, trip, "2025-01-01", 0, midnight),
                  bilingual("云海很白。", "The clouds were white."));
        // Without a place and a moment no line that needs a light is told.
        EXPECT_TRUE(VehicleMail::texts(v, paris, 0, trip, "2025-01-01", 0, std::nullopt).empty());
    }
    EXPECT_TRUE(VehicleMail::lineFits(v, 0, midnight));
    EXPECT_FALSE(VehicleMail::lineFits(v, 0, noon));
    EXPECT_TRUE(VehicleMail::lineFits(v, 2, midnight));
    v.letterLineLight.clear();
    EXPECT_TRUE(VehicleMail::lineFits(v, 0, std::nullopt));
}

// A line of what lies below is told only over a route whose land mask has it, and never over a route the
// mask does not know; the others keep their draw.
TEST(VehicleMail, ALineOfTheSeaBelowWaitsForARouteOverTheSea) {
    RideVehicle v = test::validVehicle("jet");
    v.letterLines = {bilingual("下面是海。", "The sea below."), bilingual("下面是田。", "Fields below."),
                     bilingual("机上有茶。", "Tea aboard.")};
    v.letterLineBelow = {RouteBelow::Need::sea, RouteBelow::Need::land, std::nullopt};
    City paris;
    paris.names = bilingual("巴黎", "Paris");
    const struct {
        std::optional<LandModel::Below> below;
        std::set<std::string> told;
    } cases[] = {
        {LandModel::Below::land, {"Fields below.", "Tea aboard."}},
        {LandModel::Below::sea, {"The sea below.", "Tea aboard."}},
        {LandModel::Below::both, {"The sea below.", "Fields below.", "Tea aboard."}},
        {std::nullopt, {"Tea aboard."}},
    };
    for (const auto& c : cases) {
        std::set<std::string> told;
        for (std::int64_t trip = 0; trip < 40; ++trip)
            told.insert(
                VehicleMail::texts(v, paris, 0, trip, "2025-01-01", 0, std::nullopt, c.below).at("en"));
        EXPECT_EQ(told, c.told) << told.size();
    }
    EXPECT_FALSE(VehicleMail::lineFitsBelow(v, 0, LandModel::Below::land));
    EXPECT_TRUE(VehicleMail::lineFitsBelow(v, 2, std::nullopt));
}

TEST(VehicleMail, AViewOfAPlaceWaitsForARideBetweenEndsWhereItHolds) {
    // The Blossom Line's captain points out a snowy mountain: a ride between two cold-banded cities tells
    // it, a flight along the tropical coast from Kochi to Thiruvananthapuram never does. Marcus's train
    // climbs over snowy mountains only between cities of the mountains or the highlands, never across
    // the plains from Chicago to Houston or along Florida.
    const std::filesystem::path content = std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    const CityCatalog catalog = CityCatalog::load(content, content);
    const struct {
        const char* vehicle;
        const char* from;
        const char* to;
        const char* date;
        bool snow;  // the snowy mountain told on some trip
    } cases[] = {
        {"blossom-line-flight", "q1800", "q167715", "2026-01-15", false},  // Kochi to Thiruvananthapuram
        {"blossom-line-flight", "q1800", "q167715", "2026-07-15", false},
        {"blossom-line-flight", "q1490", "q37951", "2026-01-15", true},    // Tokyo to Sapporo
        {"blossom-line-flight", "q1490", "q167715", "2026-01-15", false},  // a cold end and a tropical one
        {"prairie-express", "Q1297", "q16555", "2026-01-15", false},       // Chicago to Houston
        {"prairie-express", "q8652", "q49233", "2026-07-15", false},       // Miami to Orlando
        {"prairie-express", "q23337", "q58337", "2026-07-15", true},       // Salt Lake City to Banff
        {"prairie-express", "q1489", "q209034", "2026-01-15", true},       // Mexico City to Toluca
        {"prairie-express", "Q1297", "q58337", "2026-01-15", false},       // the plains to the Rockies
    };
    for (const auto& c : cases) {
        const RideVehicle* vehicle = catalog.vehicles().vehicle(c.vehicle);
        ASSERT_NE(vehicle, nullptr) << c.vehicle;
        const City to = catalog.city(c.to);
        const std::vector<TravelWritingContext> ends{TravelWritingContext(catalog.city(c.from), c.date),
                                                     TravelWritingContext(to, c.date)};
        bool snow = false;
        for (std::int64_t trip = 0; trip < 60; ++trip) {
            const Texts told = VehicleMail::texts(*vehicle, to, 0, trip, c.date, 0, std::nullopt,
                                                  LandModel::Below::both, ends);
            snow = snow || told.at("en").find("snowy") != std::string::npos;
            EXPECT_EQ(told.at("en").find("snowy") != std::string::npos,
                      told.at("zh-Hans").find("雪山") != std::string::npos);
        }
        EXPECT_EQ(snow, c.snow) << c.vehicle << ": " << c.from << " to " << c.to << " " << c.date;
    }
    // Without the ride's ends, a line of a place is not told.
    const RideVehicle* blossom = catalog.vehicles().vehicle("blossom-line-flight");
    ASSERT_NE(blossom, nullptr);
    EXPECT_FALSE(VehicleMail::lineFitsWhere(*blossom, 1, {}));
    EXPECT_TRUE(VehicleMail::lineFitsWhere(*blossom, 0, {}));
}

TEST(VehicleMail, ARailwayRideIsATrainOfTheLettersTripThatDay) {
    // The mail van near Madurai stops in towns with a railway, but no platform is seen from it.
    const std::filesystem::path content = std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    const CityCatalog catalog = CityCatalog::load(content, content);
    const struct {
        std::optional<std::string> road;
        std::optional<std::string> scheduled;
        std::int64_t rideTrip;
        bool railway;
    } cases[] = {
        {std::nullopt, std::nullopt, 4, false},       // a walk
        {"green-mail-van", std::nullopt, 4, false},   // a road ride
        {std::nullopt, "prairie-express", 4, true},   // a train segment
        {"long-green-train", std::nullopt, 4, true},  // a train taken as a ride
        {"green-mail-van", "sleeper-night-train", 4, true},
        {std::nullopt, "prairie-express", 3, false},  // the train of the trip before
        {std::nullopt, "blossom-line-flight", 4, false},
    };
    for (const auto& c : cases) {
        JourneyState journey;
        DayRecord& day = journey.days["2026-03-10"];
        day.rideVehicleId = c.road;
        day.scheduledRideVehicleId = c.scheduled;
        day.rideTripNumber = c.rideTrip;
        Letter letter;
        letter.date = "2026-03-10";
        letter.tripNumber = 4;
        EXPECT_EQ(VehicleMail::railwayRide(journey, letter, catalog), c.railway)
            << c.road.value_or("-") << " " << c.scheduled.value_or("-") << " " << c.rideTrip;
    }
}

TEST(VehicleMail, JoinKeepsBothSidesPerLanguage) {
    const std::optional<Texts> both = bilingual("上车了。", "Aboard.");
    const std::optional<Texts> englishOnly = Texts{{"en", "Hold on."}};
    EXPECT_EQ(VehicleMail::join(both, englishOnly),
              (Texts{{"zh-Hans", "上车了。"}, {"en", "Aboard.\n\nHold on."}}));
    EXPECT_EQ(VehicleMail::join(englishOnly, both),
              (Texts{{"zh-Hans", "上车了。"}, {"en", "Hold on.\n\nAboard."}}));
    EXPECT_EQ(VehicleMail::join(std::nullopt, both), both);
    EXPECT_EQ(VehicleMail::join(both, std::nullopt), both);
    EXPECT_EQ(VehicleMail::join(std::nullopt, std::nullopt), std::nullopt);
}

TEST(VehicleMail, AppendEndsTheBodyWithTheRideText) {
    Letter letter;
    letter.texts = Texts{{"zh-Hans", "今天很好。"}, {"en", ""}, {"fr", "Bonjour."}};
    letter.rideTexts = bilingual("坐了车。", "Rode the bus.");
    VehicleMail::append(letter);
    EXPECT_EQ(letter.texts,
              (Texts{{"zh-Hans", "今天很好。\n\n坐了车。"}, {"en", "Rode the bus."}, {"fr", "Bonjour."}}));
    EXPECT_EQ(letter.rideTexts, bilingual("坐了车。", "Rode the bus."));
    VehicleMail::append(letter);
    EXPECT_EQ(letter.texts->at("en"), "Rode the bus.\n\nRode the bus.");

    Letter noBody;
    noBody.texts.reset();
    noBody.rideTexts = bilingual("坐了车。", "Rode the bus.");
    VehicleMail::append(noBody);
    EXPECT_EQ(noBody.texts, std::nullopt);

    Letter noRide;
    noRide.texts = bilingual("今天。", "Today.");
    VehicleMail::append(noRide);
    EXPECT_EQ(noRide.texts, bilingual("今天。", "Today."));

    Letter missingLanguage;
    missingLanguage.texts = Texts{{"zh-Hans", "今天。"}};
    missingLanguage.rideTexts = bilingual("坐了车。", "Rode the bus.");
    VehicleMail::append(missingLanguage);
    EXPECT_EQ(missingLanguage.texts, bilingual("今天。\n\n坐了车。", "Rode the bus."));
}

// A ride line knows the moment of the trip it tells, for the target it was written for; a line of the
// boarding opens the body, before the trip under way, and any other closes it.
TEST(VehicleMail, ALineOfTheBoardingOpensTheBodyAndTheOthersCloseIt) {
    RideVehicle v = test::validVehicle("flight", RideVehicle::Tier::scheduled);
    v.letterLines = {bilingual("起飞前我往{target}挥手。", "Before take-off I waved toward {target}."),
                     bilingual("我在飞机上。", "I am aboard."),
                     bilingual("下降了，{target}到了。", "We came down into {target}.")};
    v.letterLineMoment = {TravelMoment::boarding, std::nullopt, TravelMoment::arriving};
    City apia;
    apia.id = "apia";
    apia.names = bilingual("阿皮亚", "Apia");
    City suva = apia;
    suva.names = bilingual("苏瓦", "Suva");
    EXPECT_EQ(VehicleMail::momentOf(
                  v, apia, bilingual("起飞前我往阿皮亚挥手。", "Before take-off I waved toward Apia.")),
              TravelMoment::boarding);
    EXPECT_EQ(VehicleMail::momentOf(v, apia, bilingual("下降了，阿皮亚到了。", "We came down into Apia.")),
              TravelMoment::arriving);
    EXPECT_EQ(VehicleMail::momentOf(v, suva, bilingual("下降了，阿皮亚到了。", "We came down into Apia.")),
              std::nullopt);
    EXPECT_EQ(VehicleMail::momentOf(v, apia, bilingual("我在飞机上。", "I am aboard.")), std::nullopt);

    Letter letter;
    letter.texts = bilingual("我在去阿皮亚的路上。", "I am on my way to Apia.");
    letter.rideTexts = bilingual("起飞前我往阿皮亚挥手。", "Before take-off I waved toward Apia.");
    Letter arriving = letter;
    arriving.rideTexts = bilingual("下降了，阿皮亚到了。", "We came down into Apia.");
    VehicleMail::append(letter, TravelMoment::boarding);
    EXPECT_EQ(letter.texts->at("en"), "Before take-off I waved toward Apia.\n\nI am on my way to Apia.");
    EXPECT_EQ(letter.texts->at("zh-Hans"), "起飞前我往阿皮亚挥手。\n\n我在去阿皮亚的路上。");
    VehicleMail::append(arriving, TravelMoment::arriving);
    EXPECT_EQ(arriving.texts->at("en"), "I am on my way to Apia.\n\nWe came down into Apia.");
}

}  // namespace
}  // namespace roam
