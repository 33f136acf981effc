// Old journey files, written by hand in the shape each version had, brought to the current version
// the way the save store does it and read back as journeys.

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Engines/Journey/JourneyEngine.hpp"
#include "RoamCore/Engines/Journey/JourneyMigrations.hpp"
#include "RoamCore/Engines/Journey/OutboundTravel.hpp"
#include "RoamCore/Records/Save/SaveErrors.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Aggregates/Journey/JourneySaveFixture.hpp"
#include "tests/RoamCore/JsonFixture.hpp"
#include "tests/RoamCore/Records/Journey/PlanningFixture.hpp"

namespace roam {
namespace {

using Kind = JourneyHub::Kind;
using Phase = JourneyState::Phase;
using test::makeCatalog;
using test::makeHub;
using test::PlaceSketch;

// The tests take their expected leg ends and costs from these same constants, so a changed
// coordinate moves the catalog and the expectation together. The ids have to stay those the
// fixture files use.
const PlaceSketch shanghai{"shanghai", 31.2304, 121.4737, "CN", 1, "basic", {}, "asia"};
const PlaceSketch kyoto{"kyoto", 35.0116, 135.7681, "JP", 1, "basic", {}, "asia"};
const PlaceSketch lisbon{"lisbon", 38.7223, -9.1393, "PT", 1, "basic", {}, "europe"};

// Without hubs the step from version 8 plans nothing, so the results show what the earlier steps
// did.
CityCatalog worldWithoutHubs() {
    return makeCatalog({shanghai, kyoto, lisbon});
}

// One airport for each city, which lets the step from version 8 plan an itinerary between them.
CityCatalog worldWithAirports() {
    return makeCatalog({shanghai, kyoto, lisbon},
                       {makeHub("pvg", Kind::internationalAirport, 31.1443, 121.8083, "CN", "shanghai"),
                        makeHub("kix", Kind::internationalAirport, 34.4347, 135.244, "JP", "kyoto"),
                        makeHub("lis", Kind::internationalAirport, 38.7742, -9.1342, "PT", "lisbon")});
}

std::string fixture(std::string_view name) {
    return test::readFixture("tests/RoamCore/Engines/Journey/fixtures/migrations/" + std::string(name));
}

// The store's chain: every step from the file's version, the version set after each, then the
// result read as a journey.
std::string migratedText(std::string_view bytes, const CityCatalog& catalog) {
    // The callback is there only for the exceptions it throws: a text the journey reader refuses
    // makes the whole migration fail, and its decoded journey is dropped.
    const SaveMigrations migrations = JourneyMigrations::saveMigrations(catalog);
    return migrations.validated(bytes, [](std::string_view text) { (void)JourneySave::decodeText(text); });
}

// The chain returns text, so the journey is decoded a second time here.
JourneyState migrated(std::string_view bytes, const CityCatalog& catalog) {
    return JourneySave::decodeText(migratedText(bytes, catalog));
}

double dayStart(std::string_view key) {
    return DayKey::date(key, Calendar::gregorian("UTC")).value().seconds;
}

// The cast comes before the last multiplication because the chain works in that order: the step
// from version 1 cuts the cost to a whole number, and the step from version 6 multiplies it by
// 100. For 1.23456 km that gives 12,345 and then 1,234,500, not 1,234,560.
std::int64_t version1Cost(const PlaceSketch& from, const PlaceSketch& to) {
    const double km = Coordinate{from.lat, from.lon}.distanceKm(Coordinate{to.lat, to.lon});
    return static_cast<std::int64_t>(km * 10'000) * 100;
}

// The oldest file takes all eight steps, so this test also shows that each step leaves its result
// in the shape the next one reads.
TEST(JourneyMigrationChain, Version1FileComesForward) {
    const JourneyState journey = migrated(fixture("journey-v1.json"), worldWithoutHubs());
    EXPECT_EQ(journey.version, 9);
    EXPECT_EQ(journey.seed, 20240301u);
    ASSERT_EQ(journey.stamps.size(), 1u);
    EXPECT_EQ(journey.stamps[0], (Stamp{"CN", "shanghai", "2024-03-01"}));
    EXPECT_EQ(journey.days.at("2024-03-01").newCountries, (std::vector<std::string>{"CN"}));
    EXPECT_FALSE(journey.days.at("2024-03-01").tokens);  // saved before tokens were recorded
    ASSERT_EQ(journey.letters.size(), 1u);
    const Letter& letter = journey.letters[0];
    EXPECT_EQ(letter.newCountries, (std::vector<std::string>{"CN"}));
    ASSERT_EQ(letter.place.count("zh-Hans"), 1u);
    // The title is in Chinese characters, which files the place under zh-Hans. A letter without a
    // link gets no url at all, not an empty one.
    EXPECT_EQ(letter.place.at("zh-Hans"), (Letter::Place{"外滩", "黄浦江边的老街区。", std::nullopt}));
    // The leg from the catalog, its cost a hundred times finer by version 7.
    EXPECT_EQ(journey.legFrom(), (Coordinate{shanghai.lat, shanghai.lon}));
    EXPECT_EQ(journey.legTo(), (Coordinate{kyoto.lat, kyoto.lon}));
    EXPECT_EQ(journey.legCost, version1Cost(shanghai, kyoto));
    EXPECT_EQ(journey.targetCountryCode, "JP");
    // The step from version 6 divides the old total fuel by 10,000, so 0.12 km comes from a total
    // of 1,200.
    EXPECT_EQ(journey.totalKm, 0.12);
    // Home from the route.
    EXPECT_EQ(journey.homeCityId, "shanghai");
    EXPECT_EQ(journey.homeCoordinate, (Coordinate{shanghai.lat, shanghai.lon}));
    // The first city of the old route became the home and left the route. Nothing remains, and the
    // trip count is the number of cities that remain.
    EXPECT_TRUE(journey.route.empty());
    EXPECT_EQ(journey.tripCount, 0);
    EXPECT_EQ(journey.phase, Phase::outbound);
    // The phase starts at the UTC midnight of the day the old file had as its open date.
    EXPECT_EQ(journey.phaseSince.seconds, dayStart("2024-03-02"));
    EXPECT_EQ(journey.travelFund, 0);
    // No hubs in the catalog, so no itinerary was planned.
    EXPECT_FALSE(journey.outboundSegments);

    // The migrated bytes carry no key an older version used.
    const Json file = parseJson(migratedText(fixture("journey-v1.json"), worldWithoutHubs()));
    EXPECT_FALSE(file.contains("nextChoiceId"));
    EXPECT_FALSE(file["letters"][0].contains("weather") || file["letters"][0].contains("placeTitle"));
    EXPECT_FALSE(file["stamps"][0].contains("country"));
}

// Each fixture enters the chain at its own version and skips the steps before it. A wrong value
// for one version but not for a later one therefore points to a step between the two.
TEST(JourneyMigrationChain, Version2To6FilesComeForward) {
    const CityCatalog world = worldWithoutHubs();

    const JourneyState v2 = migrated(fixture("journey-v2.json"), world);
    // The step from version 6 multiplies by 100, so this cost was 108,000,000 in the file, and the
    // fuel below was 50,000.
    EXPECT_EQ(v2.legCost, 10'800'000'000);
    EXPECT_EQ(v2.legFuel, 5'000'000);
    EXPECT_EQ(v2.totalKm, 9000.0);
    EXPECT_EQ(v2.letters.at(0).place.at("en"), (Letter::Place{"Gion", "", "https://example.org/gion"}));
    EXPECT_EQ(v2.homeCityId, "shanghai");
    // Shanghai stood first in the route and is now the home, which leaves one city and a trip
    // count of 1.
    EXPECT_EQ(v2.route, (std::vector<std::string>{"kyoto"}));
    EXPECT_EQ(v2.tripCount, 1);

    const JourneyState v3 = migrated(fixture("journey-v3.json"), world);
    EXPECT_EQ(v3.letters.at(0).place.at("zh-Hans").summary, "A garden of the Ming dynasty.");
    EXPECT_EQ(v3.legFuel, 25'000'000);

    // A letter without a title keeps the place it already had.
    const JourneyState v4 = migrated(fixture("journey-v4.json"), world);
    EXPECT_EQ(v4.letters.at(0).place.at("en"), (Letter::Place{"Alfama", "Old quarter.", std::nullopt}));
    EXPECT_EQ(v4.route, (std::vector<std::string>{"kyoto", "lisbon"}));
    EXPECT_EQ(v4.tripCount, 2);
    EXPECT_EQ(v4.homeCoordinate, (Coordinate{shanghai.lat, shanghai.lon}));

    // The step from version 5 changes nothing, so the only scaling is the one from version 6:
    // 12,345 becomes 1,234,500.
    const JourneyState v5 = migrated(fixture("journey-v5.json"), world);
    EXPECT_EQ(v5.legFuel, 1'234'500);
    EXPECT_EQ(v5.legCost, 1'300'000'000);
    EXPECT_EQ(v5.legTerrain, TransitTerrain::sea);

    // The file is converted to the finer fuel count first and gets its home from the route after
    // that. The total distance is 250,000 divided by 10,000.
    const JourneyState v6 = migrated(fixture("journey-v6.json"), world);
    EXPECT_EQ(v6.legCost, 1'234'500);
    EXPECT_EQ(v6.legFuel, 67'800);
    EXPECT_EQ(v6.totalKm, 25.0);
    EXPECT_EQ(v6.phaseSince.seconds, dayStart("2024-05-03"));
}

// The largest 64-bit integer is 9,223,372,036,854,775,807. A hundred times 92,233,720,368,547,758
// ends in 5,800 and fits; a hundred times the next number ends in 5,900 and does not. The step
// must refuse such a cost, since signed overflow is undefined behaviour in C++.
TEST(JourneyMigrationChain, Version6FuelThatOverflowsAHundredfoldFailsTheMigration) {
    try {
        (void)migratedText(fixture("journey-v6-overflow.json"), worldWithoutHubs());
        // Reached only when nothing was thrown. The try block stands in for EXPECT_THROW because
        // the kind of the error is checked as well.
        ADD_FAILURE() << "the overflowing leg cost was migrated";
    } catch (const SaveStoreError& error) {
        EXPECT_EQ(error.kind(), SaveStoreError::Kind::invalidJSON);
    }
    // One less fits.
    Json json = parseJson(fixture("journey-v6-overflow.json"));
    // The largest cost that survives the multiplication; the result is 7 below the integer limit.
    json["legCost"] = 92233720368547758;
    EXPECT_EQ(migrated(dumpJson(json), worldWithoutHubs()).legCost, 9223372036854775800);
}

// A version 7 file starts after the step that multiplies fuel by 100. If that step ran on it, the
// cost would come out a hundred times too high.
TEST(JourneyMigrationChain, Version7FileTakesItsHomeFromTheRoute) {
    const JourneyState journey = migrated(fixture("journey-v7.json"), worldWithoutHubs());
    EXPECT_EQ(journey.homeCityId, "shanghai");
    EXPECT_EQ(journey.route, (std::vector<std::string>{"kyoto"}));
    EXPECT_EQ(journey.tripCount, 1);
    EXPECT_EQ(journey.legCost, 1'300'000'000);  // already at today's fuel scale
    EXPECT_EQ(journey.totalKm, 1700.0);
    EXPECT_EQ(journey.phaseSince.seconds, dayStart("2024-06-20"));
}

TEST(JourneyMigrationChain, Version8FileWithoutHubsPassesUnchanged) {
    const std::string bytes = fixture("journey-v8.json");
    Json expected = parseJson(bytes);
    expected["version"] = 9;
    // The comparison is between texts, so the expected document has to be written the way the
    // chain writes its result: on one line, with sorted keys.
    const JsonDumpOptions sorted{.indent = -1, .sortKeys = true};
    EXPECT_EQ(migratedText(bytes, worldWithoutHubs()), dumpJson(expected, sorted));
}

// With airports, every trip under way (or waiting) gets an itinerary; what the itinerary decides is
// taken from the planned journey, and every other key keeps the value the old file had.
TEST(JourneyMigrationChain, TripsUnderWayGetAnItineraryAndKeepEverythingElse) {
    // The two documents compared below differ only through the step from version 8. A key which
    // that step writes or changes has to be in this list, or the final comparison fails.
    constexpr std::array<std::string_view, 14> planned{"legFrom",
                                                       "legTo",
                                                       "legCost",
                                                       "legFuel",
                                                       "legTerrain",
                                                       "targetCountryCode",
                                                       "segmentIndex",
                                                       "outboundSegments",
                                                       "outboundMedianKm",
                                                       "outboundUsefulDays",
                                                       "outboundLastUsefulDay",
                                                       "outboundCityCoordinate",
                                                       "outboundDistanceBeforePlan",
                                                       "outboundRouteMilestones"};
    for (const char* name : {"journey-v1.json", "journey-v2.json", "journey-v3.json", "journey-v4.json",
                             "journey-v5.json", "journey-v7.json", "journey-v8.json"}) {
        const std::string bytes = fixture(name);
        // The same bytes go through the chain twice, once without and once with airports, so the
        // plain document shows what each key would be without a plan.
        Json plain = parseJson(migratedText(bytes, worldWithoutHubs()));
        Json withPlan = parseJson(migratedText(bytes, worldWithAirports()));
        // The journey is read before the loop below strips the leg and the segments from the
        // document.
        const JourneyState journey = JourneySave::decode(withPlan);
        // An assertion and not an expectation, because the lines after it dereference the optional
        // and take the front of the list.
        ASSERT_TRUE(journey.outboundSegments) << name;
        ASSERT_FALSE(journey.outboundSegments->empty()) << name;
        EXPECT_EQ(journey.segmentIndex, 0) << name;
        EXPECT_EQ(journey.legFrom(), journey.outboundSegments->front().from) << name;
        EXPECT_EQ(journey.legTo(), journey.outboundSegments->front().to) << name;
        EXPECT_TRUE(journey.outboundMedianKm) << name;
        // The plain document has no itinerary keys; erasing a key that is absent changes nothing.
        for (std::string_view key : planned) {
            plain.erase(std::string(key));
            withPlan.erase(std::string(key));
        }
        EXPECT_EQ(withPlan, plain) << name;
    }
}

// Planning starts a new first leg with no fuel spent, so the distance already covered would be
// lost if it were not stored on its own.
TEST(JourneyMigrationChain, ATripPartlyTravelledKeepsItsDistance) {
    // Version 2: 5,000,000 of the leg's 10,800,000,000 fuel spent from Kyoto towards Lisbon.
    const JourneyState journey = migrated(fixture("journey-v2.json"), worldWithAirports());
    ASSERT_TRUE(journey.outboundDistanceBeforePlan);
    const double legKm = Coordinate{kyoto.lat, kyoto.lon}.distanceKm(Coordinate{lisbon.lat, lisbon.lon});
    // The share of the fuel spent, about 0.00046, times the straight distance between the two
    // cities.
    EXPECT_DOUBLE_EQ(*journey.outboundDistanceBeforePlan, 5'000'000.0 / 10'800'000'000.0 * legKm);
    EXPECT_EQ(journey.legFuel, 0);  // the plan starts where the pet is
    // With no fuel spent the position is the start of the leg, and the first segment has to begin
    // at that same point, or the pet would jump.
    EXPECT_EQ(journey.outboundSegments->front().from, journey.position());
}

// A pending trip has not left yet. Its fuel stays as saved, where a trip under way restarts at 0,
// and the position is still the home although the fuel is above zero.
TEST(JourneyMigrationChain, APendingTripKeepsItsBufferedTokensAndCountsItsUsefulDays) {
    const JourneyState journey = migrated(fixture("journey-v8.json"), worldWithAirports());
    EXPECT_EQ(journey.phase, Phase::pending);
    EXPECT_EQ(journey.legFuel, 3'000'000);
    EXPECT_EQ(journey.outboundUsefulDays, 2);
    EXPECT_EQ(journey.outboundLastUsefulDay, "2024-07-02");
    EXPECT_EQ(journey.position(), journey.homeCoordinate);
}

// The step is called directly and not through the chain. No version is set and no reader runs
// afterwards, so an untouched document equals its input as a whole.
TEST(JourneyMigrationChain, Version8StepLeavesStaysReturnsAndUnknownTargetsAlone) {
    const SaveMigrations migrations = JourneyMigrations::saveMigrations(worldWithAirports());
    const Json v8 = parseJson(fixture("journey-v8.json"));
    // The fixture is a pending trip, so the phase alone makes the difference here.
    for (const char* phase : {"staying", "returning"}) {
        Json object = v8;
        object["phase"] = phase;
        EXPECT_EQ(migrations.steps.at(8)(object), object) << phase;
    }
    // With a target the catalog does not know there is no end to plan towards; the step hands the
    // object back and does not fail.
    Json unknown = v8;
    unknown["targetCityId"] = "atlantis";
    EXPECT_EQ(migrations.steps.at(8)(unknown), unknown);
    // An empty object is no error in this step either, unlike in the step from version 7.
    EXPECT_EQ(migrations.steps.at(8)(Json::object()), Json::object());

    // A file the journey reader refuses fails the step with the reader's error.
    Json broken = v8;
    // A cost of 0 gets as far as the reader inside the step, whose DecodingError names the key. It
    // is not turned into a SaveStoreError.
    broken["legCost"] = 0;
    try {
        (void)migrations.steps.at(8)(broken);
        ADD_FAILURE() << "a leg cost of 0 was planned";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.path(), "legCost");
        EXPECT_EQ(error.description(), JourneySave::legCostMessage);
    }
}

TEST(JourneyMigrationChain, AMigrationThatFailsLeavesNoHalfConvertedJourney) {
    // Version 7 demands a route; without one the store gets the invalid-JSON refusal, not a journey.
    Json json = parseJson(fixture("journey-v7.json"));
    // The failure comes from a step, so it arrives as a SaveStoreError. The missing seed below
    // passes all the steps and fails in the reader, which gives a DecodingError.
    json.erase("route");
    EXPECT_THROW((void)migratedText(dumpJson(json), worldWithoutHubs()), SaveStoreError);
    // A version-1 file missing what the current reader requires fails at that key after migration.
    json = parseJson(fixture("journey-v1.json"));
    // No step fills in a seed or asks for one, so the gap is noticed only when the finished text
    // is read.
    json.erase("seed");
    try {
        (void)migratedText(dumpJson(json), worldWithoutHubs());
        ADD_FAILURE() << "a journey without a seed was read";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
        EXPECT_EQ(error.path(), "seed");
    }
}

TEST(JourneyMigrationChain, AJourneyFromAFutureVersionIsTooNew) {
    Json json = parseJson(test::fullJourneyText());
    // One above the current version is enough to be refused. The error carries the number found in
    // the file.
    json["version"] = 10;
    try {
        (void)migratedText(dumpJson(json), worldWithAirports());
        ADD_FAILURE() << "a version-10 journey was read";
    } catch (const SaveStoreError& error) {
        EXPECT_EQ(error.kind(), SaveStoreError::Kind::tooNew);
        EXPECT_EQ(error.version(), 10);
    }
    // The current version reads as it is, byte for byte.
    const std::string current = test::fullJourneyText();
    // A current file is returned as the same text, without being parsed and written again with
    // sorted keys as a migrated one is.
    EXPECT_EQ(migratedText(current, worldWithAirports()), current);
}

}  // namespace
}  // namespace roam
