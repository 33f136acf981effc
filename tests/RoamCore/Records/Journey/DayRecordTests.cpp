/*
 * Checks how a day record is read from and written to JSON, and what its derived figures say.
 * Decoding tests feed small objects or one full day and compare fields, or the kind, path and text
 * of the error. The other tests set fields directly and ask for the fuel distance, the told
 * distance and the road clue. Together they fix the difference between an absent key, a null and a
 * value out of range.
 */
#include "RoamCore/Records/Journey/DayRecord.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string_view>

#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

using Kind = DecodingError::Kind;

// Every field present, in the order the save file writes them.
constexpr std::string_view fullDay = R"({
  "fuel": 52000, "tokens": 3100000, "byClient": {"claude-code": 40000, "codex": 12000},
  "arrivals": ["kyoto", "nara"], "tripNumber": 4, "newCountries": ["JP"], "mainWindowOpened": true,
  "roadClueDecision": {"contentVersion": 3, "clue": {"id": "clue.kite", "texts": {"en": "A kite.", "zh-Hans": "一只风筝。"}}},
  "roadClueFoundAt": 763650100.25, "finalUsageFuel": 51000, "lastObservedAt": 763690000.5,
  "arrivalDepartureHint": {"itemId": "raincoat", "texts": {"en": "Rain ahead.", "zh-Hans": "前方有雨。"}, "echo": {"en": "Drip.", "zh-Hans": "滴答。"}},
  "arrivalTimes": [763640000.5, null], "transitLegProgress": 0.625,
  "returnedHome": {"tripNumber": 3, "cityId": "lisbon", "returnedAt": 763600000.5, "distanceKm": 1520.25,
                   "medianKm": 310.5, "returnTerrain": "air", "openedParcelIDs": ["12:souvenir:fan"]},
  "terrain": "sea", "directRide": true, "hadFlight": false, "outboundArrivalMilestones": ["dateLine", "firstSea"],
  "rideVehicleId": "ferry-7", "rideDirect": false, "rideKm": 412.5, "scheduledRideVehicleId": "night-train-2",
  "rideEncounterChecked": true, "rideTripNumber": 4,
  "rideTexts": {"en": "The ferry rocked.", "zh-Hans": "渡轮摇晃。"},
  "arrivalRideTexts": {"en": "Off the ferry.", "zh-Hans": "下了渡轮。"},
  "arrivalRides": {"rideVehicleId": "bus-3", "rideDirect": true, "rideKm": 12.5, "scheduledRideVehicleId": "ferry-7",
                   "crewNotes": {"en": "Welcome aboard.", "zh-Hans": "欢迎上船。"}},
  "crewNotes": {"en": "Mind the gap.", "zh-Hans": "小心空隙。"}, "travelledKm": 1832.75
})";

// A missing key is no error. Tokens come back without a value, unlike the zero of a newly built
// day, and km() then falls back to the fuel of 0.
TEST(DayRecord, EmptyObjectDecodesToAnOldStyleDay) {
    const DayRecord day = decodeJsonText<DayRecord>("{}");
    EXPECT_EQ(day.fuel, 0);
    EXPECT_FALSE(day.tokens.has_value());
    EXPECT_FALSE(day.mainWindowOpened);
    EXPECT_TRUE(day.byClient.empty() && day.arrivals.empty() && day.newCountries.empty());
    EXPECT_FALSE(day.arrivalTimes || day.tripNumber || day.rideKm || day.returnedHome || day.lastObservedAt ||
                 day.travelledKm);
    EXPECT_DOUBLE_EQ(day.km(), 0);
}

TEST(DayRecord, NewDayHoldsZeroTokensAndWritesThem) {
    const DayRecord day;
    EXPECT_EQ(day.tokens, 0);
    EXPECT_DOUBLE_EQ(day.km(), 0);
    // Optional fields without a value are left out of the text, while empty lists and a false flag
    // are written.
    EXPECT_EQ(
        encodeJsonText(day),
        R"({"fuel":0,"tokens":0,"byClient":{},"arrivals":[],"newCountries":[],"mainWindowOpened":false})");
    // The written zero matters here: were "tokens" left out, it would decode to no value and the
    // days would differ.
    EXPECT_EQ(decodeJsonText<DayRecord>(encodeJsonText(day)), day);
}

TEST(DayRecord, FullDayRoundTripsInStoredKeyOrder) {
    const DayRecord day = test::expectGoldenRoundTrip<DayRecord>(fullDay);
    // Stops the test at once if the list is absent, because the next lines dereference it.
    ASSERT_TRUE(day.arrivalTimes.has_value());
    ASSERT_EQ(day.arrivalTimes->size(), 2u);
    EXPECT_EQ((*day.arrivalTimes)[0], Instant{763640000.5});
    // The outer optional tells whether the list was stored, the inner one whether that entry has a
    // time. A null keeps its place instead of shortening the list.
    EXPECT_FALSE((*day.arrivalTimes)[1].has_value());
    EXPECT_EQ(day.returnedHome->returnTerrain, TransitTerrain::air);
    EXPECT_EQ(day.outboundArrivalMilestones,
              (std::vector{LetterRouteStamp::Kind::dateLine, LetterRouteStamp::Kind::firstSea}));
    EXPECT_EQ(day.roadClueDecision->clue->id, "clue.kite");
    EXPECT_EQ(day.travelledKm, std::optional<double>(1832.75));
    // The values are given by position, so this order must follow the field order of Rides;
    // swapping its two vehicle strings there would still compile.
    EXPECT_EQ(day.arrivalRides, std::optional<DayRecord::Rides>(DayRecord::Rides{
                                    "bus-3", true, 12.5, "ferry-7",
                                    LocalizedText{{"en", "Welcome aboard."}, {"zh-Hans", "欢迎上船。"}}}));
}

TEST(DayRecord, RideDistanceMustLieOnTheEarth) {
    struct Case {
        std::string_view rideKm;
        bool accepted;
    };
    // Both ends, 0 and 20016 km, belong to the range, and 20016.5 is already refused. A null
    // counts as no distance.
    constexpr std::array<Case, 8> cases{{
        {"0", true},
        {"20016", true},
        {"412.5", true},
        {"null", true},
        {"20016.5", false},
        {"-0.1", false},
        {"1e6", false},
        {"-20016", false},
    }};
    // The day's own ride and the one its arrival kept are held to the same Earth.
    for (const Case& c : cases)
        for (const std::string_view at : {"rideKm", "arrivalRides.rideKm"}) {
            // For 412.5 this makes {"rideKm":412.5}, and the next line wraps it as
            // {"arrivalRides":{"rideKm":412.5}}. The wrapped form also shows that the other
            // arrival ride keys may be missing.
            const std::string ride = std::string(R"({"rideKm":)") + std::string(c.rideKm) + "}";
            const std::string text = at == "rideKm" ? ride : std::string(R"({"arrivalRides":)") + ride + "}";
            if (c.accepted) {
                EXPECT_NO_THROW((void)decodeJsonText<DayRecord>(text)) << text;
                continue;
            }
            const DecodingError error = test::decodingError<DayRecord>(text);
            // A number out of range is reported as corrupted data, while a value of the wrong JSON
            // type, checked after the loop, is a type mismatch.
            EXPECT_EQ(error.kind(), Kind::dataCorrupted) << text;
            EXPECT_EQ(error.path(), at) << text;
            EXPECT_EQ(error.description(), "Invalid ride distance.") << text;
        }
    // Absent distances never fail, and a text is a type error, not a distance.
    EXPECT_FALSE(decodeJsonText<DayRecord>("{}").rideKm.has_value());
    EXPECT_EQ(test::decodingError<DayRecord>(R"({"rideKm":"12"})").kind(), Kind::typeMismatch);
}

TEST(DayRecord, RideDistanceErrorCarriesTheDayPath) {
    // 30000 is a well-formed number, so the range check is what fails, two levels below the
    // starting path.
    const Json days = parseJson(R"({"2025-03-14": {"rideKm": 30000}})");
    const JsonPath root;
    try {
        (void)decodeJson<std::map<std::string, DayRecord>>(days, root.key("days"));
        FAIL() << "decoded";
    } catch (const DecodingError& error) {
        // The path given by the caller comes first, then the map key, then the field, joined by
        // dots. This lets the message name the one bad day in a file of many.
        EXPECT_EQ(error.path(), "days.2025-03-14.rideKm");
        EXPECT_STREQ(error.what(), "dataCorrupted at days.2025-03-14.rideKm: Invalid ride distance.");
    }
}

// These keys may be missing, but a null in their place is an error rather than a request for the
// default. An optional field such as rideKm takes null as absent.
TEST(DayRecord, DefaultedKeysRefuseNull) {
    for (std::string_view key : {"fuel", "mainWindowOpened", "byClient", "arrivals", "newCountries"}) {
        const std::string text = "{\"" + std::string(key) + "\":null}";
        const DecodingError error = test::decodingError<DayRecord>(text);
        EXPECT_EQ(error.kind(), Kind::valueNotFound) << key;
        EXPECT_EQ(error.path(), key);
    }
    EXPECT_EQ(test::decodingError<DayRecord>(R"({"terrain":"water"})").path(), "terrain");
    // An unknown name inside a list is reported with its index, here the first element.
    EXPECT_EQ(test::decodingError<DayRecord>(R"({"outboundArrivalMilestones":["pole"]})").path(),
              "outboundArrivalMilestones[0]");
    // The returned-home entry has required keys of its own, so once present it cannot be left half
    // filled.
    EXPECT_EQ(test::decodingError<DayRecord>(R"({"returnedHome":{"tripNumber":1}})").kind(),
              Kind::keyNotFound);
}

// A million tokens or 10,000 units of fuel make one km. With 3,000,000 tokens the fuel of 50 is
// ignored, as it would give 0.005; after the reset, 30,000 fuel gives the same 3.
TEST(DayRecord, KmPrefersTokensOverFuel) {
    DayRecord day;
    day.tokens = 3'000'000;
    day.fuel = 50;
    EXPECT_DOUBLE_EQ(day.km(), 3);
    day.tokens.reset();
    day.fuel = 30'000;
    EXPECT_DOUBLE_EQ(day.km(), 3);
    // The distance told is the road travelled once the day has one.
    EXPECT_DOUBLE_EQ(day.distanceKm(), 3);
    day.travelledKm = 412.5;
    EXPECT_DOUBLE_EQ(day.distanceKm(), 412.5);
    EXPECT_DOUBLE_EQ(day.km(), 3) << "the fuel figure stays the tokens'";
}

// A flight stops the fallback from tokens to told distance: without travelledKm the day tells 0,
// not the 546.9 that km() gets from 546,900,000 tokens.
TEST(DayRecord, AFlightDayTellsOnlyTheKmTravelledOnTheGround) {
    DayRecord day;
    day.tokens = 546'900'000;
    day.hadFlight = true;
    EXPECT_DOUBLE_EQ(day.distanceKm(), 0) << "tokens burnt aloft are no road";
    day.travelledKm = 12;
    EXPECT_DOUBLE_EQ(day.distanceKm(), 12);
    EXPECT_DOUBLE_EQ(day.km(), 546.9) << "the fuel figure stays the tokens'";
}

// A clue that needs a light is the day's only when the first or the last move stood under it; a clue of
// any light is the day's whatever its moves. Instants: 2026-06-21 in Tokyo (sun up 04:25 to 19:00 JST).
TEST(DayRecord, ARoadClueOfALightIsTheDaysOnlyUnderASkyOfItsMoves) {
    // Noon and midnight at one place give a light and a dark sky, so the cases differ by time
    // alone.
    const Coordinate tokyo{35.68, 139.69};
    const SkyPlace noon{tokyo, Instant::fromUnix(1782010800)};      // 12:00 JST
    const SkyPlace midnight{tokyo, Instant::fromUnix(1782054000)};  // 00:00 JST the next day
    struct Case {
        // No value means that the clue asks for no particular light.
        std::optional<Sky::Need> light;
        std::optional<SkyPlace> first;
        std::optional<SkyPlace> last;
        bool told;
    };
    // One matching end is enough: midnight then noon tells a day clue. A clue that needs light but
    // has no recorded move is not told, and dawn fails because neither end stands under it.
    const std::array cases{
        Case{std::nullopt, std::nullopt, std::nullopt, true},
        Case{Sky::Need::day, std::nullopt, std::nullopt, false},
        Case{Sky::Need::day, noon, noon, true},
        Case{Sky::Need::day, midnight, midnight, false},
        Case{Sky::Need::day, midnight, noon, true},
        Case{Sky::Need::dark, noon, midnight, true},
        Case{Sky::Need::dawn, noon, midnight, false},
    };
    for (const Case& c : cases) {
        DayRecord day;
        day.roadClueDecision = RoadClueDecision{1, RoadClue{"kite", {{"en", "A kite."}}, c.light}};
        day.firstMove = c.first;
        day.lastMove = c.last;
        // A clue that is not told comes back as a null pointer, although the decision stays stored
        // in the day.
        EXPECT_EQ(day.roadClue() != nullptr, c.told)
            << (c.light ? Sky::needName(*c.light) : "any") << (c.first ? " moved" : " still");
    }
    // Without a decision there is nothing to point at, so callers must expect null on an ordinary
    // day too.
    EXPECT_EQ(DayRecord{}.roadClue(), nullptr);
}

// Keys match by exact letter case. Had "ridekm" been taken for rideKm, its -4 would have failed
// the range check instead of being skipped.
TEST(DayRecord, UnknownKeysAreIgnored) {
    const DayRecord day = decodeJsonText<DayRecord>(R"({"fuel": 5, "ridekm": -4, "legacyDistance": "far"})");
    EXPECT_EQ(day.fuel, 5);
    EXPECT_FALSE(day.rideKm.has_value());
}

}  // namespace
}  // namespace roam
