/*
 * Checks the conversion between a journey's JSON text and its state: what is written, what a
 * missing or null key means, which inconsistent values are refused and which error reports them.
 * Most tests start from one of two fixtures, the full journey or the one with just the required
 * keys, change the parsed JSON and decode the result. A decoding error is judged by its kind, its
 * path and often its message, so the order in which the reader makes its checks is part of what is
 * tested. The last tests use thousands of letters to hold the threaded reader to the in-order one,
 * and the streaming writer to the one that returns the whole text.
 */
#include "RoamCore/Aggregates/Journey/JourneySave.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/RoamCore/Aggregates/Journey/JourneySaveFixture.hpp"
#include "tests/RoamCore/JsonFixture.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

using Kind = DecodingError::Kind;
using Phase = JourneyState::Phase;
using test::fullJourney;
using test::journeyDecodingError;
using test::requiredOnlyJourney;

// The keys come in iteration order, so comparing the result with a list checks the order of
// writing as well as the set of keys.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// ---- writing and reading back

TEST(JourneySave, FullJourneyReadsAndWritesBackTheSameText) {
    // The expected text is the fixture parsed and dumped again, so its layout does not matter
    // while its key order and values do. A key the record failed to carry would be gone from the
    // written text.
    const std::string golden = test::fullJourneyText();
    const JourneyState journey = JourneySave::decodeText(golden);
    EXPECT_EQ(JourneySave::encodeText(journey), dumpJson(parseJson(golden)));
    // Comparing texts cannot show a field that both directions leave out, and comparing values
    // cannot show a key under a wrong name; the two checks complement each other.
    EXPECT_EQ(JourneySave::decodeText(JourneySave::encodeText(journey)), journey);

    // 4,000,000,000 is above 2,147,483,647, the largest signed 32-bit integer, so a seed read
    // through a signed 32-bit type would not survive.
    EXPECT_EQ(journey.seed, 4000000000u);
    EXPECT_EQ(journey.phase, Phase::outbound);
    EXPECT_EQ(journey.legFrom(), (Coordinate{34.6937, 135.5023}));
    ASSERT_TRUE(journey.remoteContentByTrip);
    // Trip 1 has a list of entries and trip 2 has none. The second must come back as an absent
    // list, which is not the same as an empty one.
    EXPECT_EQ(journey.remoteContentByTrip->at(1).entryIDs, (std::vector<std::string>{"kyoto-moss"}));
    EXPECT_FALSE(journey.remoteContentByTrip->at(2).entryIDs);
    ASSERT_TRUE(journey.encounterStaysByTrip);
    EXPECT_EQ(journey.encounterStaysByTrip->count(2), 1u);
    ASSERT_TRUE(journey.currentRide);
    EXPECT_EQ(journey.currentRide->spentTokens, 1000);
    EXPECT_EQ(journey.rideBook.count("coach-7"), 1u);
}

// The full journey holds a ride on a walk, so the three keys boardedOn, boardedDay and
// trainSpentTokens have no place in this list; the next test covers them.
TEST(JourneySave, KeysAreWrittenInTheFileOrder) {
    const Json written = JourneySave::encode(JourneySave::decode(fullJourney()));
    // The order is neither alphabetical nor the order of reading: currentCityId stands well before
    // travelFund here, yet a bad fund is reported before a missing city. A new field needs its
    // place in this list if the full fixture carries it.
    const std::vector<std::string> expected{"version",
                                            "seed",
                                            "pet",
                                            "startDate",
                                            "currentCityId",
                                            "targetCityId",
                                            "legFuel",
                                            "route",
                                            "stamps",
                                            "openDate",
                                            "days",
                                            "letters",
                                            "totalFuel",
                                            "totalKm",
                                            "legCost",
                                            "legFrom",
                                            "legTo",
                                            "legTerrain",
                                            "targetCountryCode",
                                            "pinnedPostcardLetterID",
                                            "lastOpenedDate",
                                            "weeklyMailEligibleFrom",
                                            "lastWeeklyMailSunday",
                                            "roadCluesEligibleFrom",
                                            "usageEvents",
                                            "remoteContentByTrip",
                                            "encounterStaysByTrip",
                                            "encounterPhotos",
                                            "lastEncounterSyncDay",
                                            "strayLetters",
                                            "pendingStrayLetterClaim",
                                            "strayLetterReceipts",
                                            "lastStrayReceiptPullDay",
                                            "penPals",
                                            "transitPassages",
                                            "transitEncounterCards",
                                            "activeDepartureHint",
                                            "homeCityId",
                                            "homeCoordinate",
                                            "phase",
                                            "phaseSince",
                                            "travelFund",
                                            "tripCount",
                                            "homecoming",
                                            "homecomingRevisitCities",
                                            "didRedrawForWish",
                                            "outboundSegments",
                                            "segmentIndex",
                                            "outboundMedianKm",
                                            "outboundUsefulDays",
                                            "scheduledDaysRemaining",
                                            "outboundCityCoordinate",
                                            "outboundLastUsefulDay",
                                            "outboundRideCheckedOn",
                                            "outboundDistanceBeforePlan",
                                            "outboundRouteMilestones",
                                            "currentRide",
                                            "rideBook"};
    EXPECT_EQ(keysOf(written), expected);
}

TEST(JourneySave, BoardedAndTrainFieldsRoundTrip) {
    // The full file rides a walk; these are the fields that only a scheduled or train segment holds.
    Json json = fullJourney();
    // A ride is accepted on a walk but not on another kind of segment, so it has to go before the
    // journey moves on to the liner.
    json.erase("currentRide");
    json["outboundSegments"][1]["mode"] = "liner";
    json["outboundSegments"][1]["terrain"] = "sea";
    json["segmentIndex"] = 1;
    // The boarding moment and the boarding day are held together: either one without the other
    // breaks the itinerary rule. The quarter second is exact in binary, so the comparison below
    // needs no tolerance.
    json["boardedOn"] = 763690000.25;
    json["boardedDay"] = "2025-03-15";
    // Two is the most days a liner may have left; three is refused in the table of broken
    // journeys.
    json["scheduledDaysRemaining"] = 2;
    const JourneyState boarded = JourneySave::decode(json);
    EXPECT_EQ(JourneySave::decode(JourneySave::encode(boarded)), boarded);
    EXPECT_EQ(boarded.boardedOn, Instant{763690000.25});

    // Starts again from the fixture, because the boarding set above would be refused on the
    // segments used here.
    json = fullJourney();
    json.erase("currentRide");
    json["outboundSegments"][0]["mode"] = "train";
    json["outboundSegments"][0]["trainMultiplier"] = 2.5;
    // The boosted amount is 2,000,000 × 2.5 = 5,000,000, which equals the fuel and is still
    // allowed; the limit includes its end.
    json["trainSpentTokens"] = 2000000;  // 5,000,000 boosted, all of the leg's fuel
    const JourneyState train = JourneySave::decode(json);
    EXPECT_EQ(train.trainSpentTokens, 2000000);
    EXPECT_EQ(JourneySave::decode(JourneySave::encode(train)), train);
}

// ---- what a missing key means

TEST(JourneySave, SeventeenRequiredKeysAreEnoughAndDefaultsFillTheRest) {
    // The input has none of the ten defaulted keys, so the values below come from the reader and
    // not from the file.
    const JourneyState journey = JourneySave::decodeText(requiredOnlyJourney);
    EXPECT_EQ(journey.legFuel, 0);
    EXPECT_EQ(journey.segmentIndex, 0);
    EXPECT_EQ(journey.outboundUsefulDays, 0);
    EXPECT_EQ(journey.scheduledDaysRemaining, 0);
    EXPECT_EQ(journey.totalFuel, 0);
    EXPECT_EQ(journey.totalKm, 0.0);
    EXPECT_TRUE(journey.rideBook.empty());
    EXPECT_TRUE(journey.days.empty());
    EXPECT_TRUE(journey.stamps.empty());
    EXPECT_TRUE(journey.letters.empty());
    // One expression covers the 34 optional fields. If it fails, it does not say which field was
    // present, so a new optional field that turns up here has to be looked for by hand.
    EXPECT_FALSE(journey.homecoming || journey.homecomingRevisitCities || journey.didRedrawForWish ||
                 journey.legTerrain || journey.targetCountryCode || journey.outboundSegments ||
                 journey.outboundMedianKm || journey.boardedOn || journey.currentRide ||
                 journey.outboundCityCoordinate || journey.outboundLastUsefulDay ||
                 journey.outboundRideCheckedOn || journey.boardedDay || journey.trainSpentTokens ||
                 journey.outboundDistanceBeforePlan || journey.outboundRouteMilestones ||
                 journey.pinnedPostcardLetterID || journey.lastOpenedDate || journey.weeklyMailEligibleFrom ||
                 journey.lastWeeklyMailSunday || journey.roadCluesEligibleFrom || journey.usageEvents ||
                 journey.remoteContentByTrip || journey.activeDepartureHint || journey.encounterStaysByTrip ||
                 journey.encounterPhotos || journey.lastEncounterSyncDay || journey.strayLetters ||
                 journey.pendingStrayLetterClaim || journey.strayLetterReceipts ||
                 journey.lastStrayReceiptPullDay || journey.penPals || journey.transitPassages ||
                 journey.transitEncounterCards);

    // Written back, the absent parts leave their keys out and the record reads back the same.
    const Json written = JourneySave::encode(journey);
    // Defaulted fields and optional fields part ways on writing: totalKm is written as zero, while
    // an absent currentRide gets no key and not a null. The size of 27 below would reveal a stray
    // null.
    EXPECT_FALSE(written.contains("currentRide"));
    EXPECT_FALSE(written.contains("usageEvents"));
    EXPECT_EQ(written.size(), 17u + 10u);  // the required keys and the ten written with their default
    EXPECT_EQ(JourneySave::decode(written), journey);
}

// The list must name the same keys as requiredOnlyJourney. A key that gained a default would make
// the journey read, and the helper then adds a failure and returns an error with an empty path.
TEST(JourneySave, EachRequiredKeyMissingFailsAtThatKey) {
    constexpr std::array<std::string_view, 17> required{
        "version", "seed",       "pet",        "startDate", "homeCityId",    "homeCoordinate",
        "phase",   "phaseSince", "travelFund", "tripCount", "currentCityId", "targetCityId",
        "legCost", "legFrom",    "legTo",      "route",     "openDate"};
    for (std::string_view key : required) {
        Json json = parseJson(requiredOnlyJourney);
        // Exactly one key has to go. A misspelt name would erase nothing and leave a complete
        // journey, so the test stops here with that name.
        ASSERT_EQ(json.erase(std::string(key)), 1u) << key;
        const DecodingError error = journeyDecodingError(json);
        EXPECT_EQ(error.kind(), Kind::keyNotFound) << key;
        EXPECT_EQ(error.path(), key);
    }
}

// A null is treated in two ways. Where the field has a default, an explicit null is an error,
// since the default stands for a missing key alone; where the field is optional, null and a
// missing key mean the same.
TEST(JourneySave, NullIsAnErrorWhereADefaultAppliesAndAbsenceWhereTheFieldIsOptional) {
    constexpr std::array<std::string_view, 10> defaulted{"legFuel",
                                                         "segmentIndex",
                                                         "outboundUsefulDays",
                                                         "scheduledDaysRemaining",
                                                         "rideBook",
                                                         "stamps",
                                                         "days",
                                                         "letters",
                                                         "totalFuel",
                                                         "totalKm"};
    for (std::string_view key : defaulted) {
        Json json = parseJson(requiredOnlyJourney);
        json[std::string(key)] = nullptr;
        const DecodingError error = journeyDecodingError(json);
        EXPECT_EQ(error.kind(), Kind::valueNotFound) << key;
        EXPECT_EQ(error.path(), key);
    }
    Json json = parseJson(requiredOnlyJourney);
    // A required key holding null fails as valueNotFound, where the same key missing fails as
    // keyNotFound.
    json["route"] = nullptr;
    EXPECT_EQ(journeyDecodingError(json).kind(), Kind::valueNotFound);

    json = parseJson(requiredOnlyJourney);
    // The sample mixes a name from a table, a record, a map and other optional values, so the rule
    // is tried on several readers.
    for (const char* key : {"legTerrain", "currentRide", "usageEvents", "remoteContentByTrip", "homecoming"})
        json[key] = nullptr;
    const JourneyState journey = JourneySave::decode(json);
    EXPECT_FALSE(journey.legTerrain || journey.currentRide || journey.usageEvents ||
                 journey.remoteContentByTrip || journey.homecoming);
}

// Separates two kinds of failure: typeMismatch for JSON of the wrong type, and dataCorrupted for
// the right type with a value that cannot be taken, such as an unknown name or a number out of
// range.
TEST(JourneySave, WrongTypesAndNamesOutsideTheTablesFailAtTheirKey) {
    struct Case {
        const char* key;
        // Holds JSON text, not a plain string: "true" with its quotes parses to a string and is
        // refused for a boolean field, where a bare true would be read.
        const char* value;
        Kind kind;
        const char* path;
    };
    // The seed is an unsigned 32-bit value, so 4,294,967,296, one more than its largest, and -1
    // fall just outside either end. A fraction in an integer field counts as dataCorrupted because
    // it is still a number. Places in a list are counted from zero: in the route, 3 is the second
    // item and is reported at route[1].
    const std::array<Case, 9> cases{{
        {"phase", R"("sleeping")", Kind::dataCorrupted, "phase"},
        {"legTerrain", R"("space")", Kind::dataCorrupted, "legTerrain"},
        {"outboundRouteMilestones", R"(["pole"])", Kind::dataCorrupted, "outboundRouteMilestones[0]"},
        {"seed", "4294967296", Kind::dataCorrupted, "seed"},
        {"seed", "-1", Kind::dataCorrupted, "seed"},
        {"legCost", "1.5", Kind::dataCorrupted, "legCost"},
        {"route", R"(["kyoto",3])", Kind::typeMismatch, "route[1]"},
        {"phaseSince", R"("yesterday")", Kind::typeMismatch, "phaseSince"},
        {"didRedrawForWish", R"("true")", Kind::typeMismatch, "didRedrawForWish"},
    }};
    for (const Case& c : cases) {
        // Parsed anew in each round, so one case's damage cannot reach the next.
        Json json = parseJson(requiredOnlyJourney);
        json[c.key] = parseJson(c.value);
        const DecodingError error = journeyDecodingError(json);
        EXPECT_EQ(error.kind(), c.kind) << c.key << " = " << c.value << ": " << error.what();
        EXPECT_EQ(error.path(), c.path) << c.key << " = " << c.value;
    }
}

// JSON object keys are text while the map in memory is keyed by number, so the reader has to turn
// "1" into 1 and the writer has to turn it back.
TEST(JourneySave, TripMapsAreKeyedByDecimalDigits) {
    Json json = parseJson(requiredOnlyJourney);
    json["remoteContentByTrip"] = parseJson(R"({"1":{"cityID":"kyoto"}})");
    const JourneyState journey = JourneySave::decode(json);
    ASSERT_TRUE(journey.remoteContentByTrip);
    ASSERT_EQ(journey.remoteContentByTrip->size(), 1u);
    EXPECT_EQ(journey.remoteContentByTrip->at(1), (TripContentSnapshot{"kyoto", std::nullopt}));
    // Compares the JSON itself, which also shows that the absent entry list is left out and not
    // written as null.
    EXPECT_EQ(JourneySave::encode(journey)["remoteContentByTrip"], json["remoteContentByTrip"]);

    // Tries a word, an empty key and digits with a letter after them. The last object holds "1"
    // and "01", which are the same number in decimal; taking both would lose one of the two trips.
    for (const char* bad :
         {R"({"one":{"cityID":"kyoto"}})", R"({"":{"cityID":"kyoto"}})", R"({"1x":{"cityID":"kyoto"}})",
          R"({"1":{"cityID":"kyoto"},"01":{"cityID":"nara"}})"}) {
        json["remoteContentByTrip"] = parseJson(bad);
        const DecodingError error = journeyDecodingError(json);
        EXPECT_EQ(error.kind(), Kind::dataCorrupted) << bad;
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test. The rest of the path is left open because it depends on the bad key.
        EXPECT_EQ(error.path().rfind("remoteContentByTrip", 0), 0u) << bad << ": " << error.path();
    }
}

// Extra keys neither fail the reading nor leave a trace in the value, so they are not there to be
// written when the journey is saved again.
TEST(JourneySave, KeysThatAreNotFieldsAreIgnored) {
    Json json = parseJson(requiredOnlyJourney);
    json["nextChoiceId"] = 12;
    json["weather"] = "rain";
    EXPECT_EQ(JourneySave::decode(json), JourneySave::decodeText(requiredOnlyJourney));
}

// JSON has no form for NaN or infinity, so such a number has to be an error and must not turn into
// a null that a later reading would refuse.
TEST(JourneySave, ANumberThatIsNotFiniteIsRefusedBeforeAnythingIsWritten) {
    JourneyState journey = JourneySave::decodeText(requiredOnlyJourney);
    journey.totalKm = std::numeric_limits<double>::quiet_NaN();
    try {
        (void)JourneySave::encodeText(journey);
        ADD_FAILURE() << "a NaN distance was written";
    } catch (const EncodingError& error) {
        EXPECT_EQ(error.path(), "totalKm");
    }
    // The NaN must be cleared first; left in place it would throw by itself and the infinity would
    // never be tried.
    journey.totalKm = 0;
    journey.outboundMedianKm = std::numeric_limits<double>::infinity();
    EXPECT_THROW((void)JourneySave::encode(journey), EncodingError);
}

// ---- the consistency checks, in the order the reader makes them

struct BrokenJourney {
    // Goes into the messages of failed checks, which is how a broken row of the table is found.
    const char* what;
    // A plain function pointer, so a lambda put here cannot capture anything; whatever it needs
    // has to be in the JSON it is given.
    void (*breakIt)(Json&);
    const char* key;  // the key the error names
    // A view and not a copy: it has to point at text that lives as long as the table, such as a
    // literal or a message constant of JourneySave.
    std::string_view message;
};

// A train segment at index 0 of the full journey, without the ride a walk would carry.
void makeTrain(Json& j) {
    // A ride left on a train segment would break the ride rule as well. No trainMultiplier is set,
    // so the default of 6.0 applies unless the caller adds one.
    j.erase("currentRide");
    j["outboundSegments"][0]["mode"] = "train";
}

// The full journey boarded on its second segment, turned into `mode`.
void boardSecond(Json& j, const char* mode, int daysLeft) {
    // Sets the parts of a boarding together, so that a flight, ferry or liner with a fitting
    // number of days is accepted. A caller that wants a broken journey then spoils one thing, and
    // the error can be put down to that.
    j.erase("currentRide");
    j["outboundSegments"][1]["mode"] = mode;
    // Index 1 is the last of the two segments; 2 would already be past the end.
    j["segmentIndex"] = 1;
    j["boardedOn"] = 763690000.0;
    j["boardedDay"] = "2025-03-15";
    j["scheduledDaysRemaining"] = daysLeft;
}

// The size must match the number of rows: more rows do not compile, and fewer leave null function
// pointers at the end for the test to call. The key is where the reader reports the problem, not
// always the field that was spoilt. A negative trip count is reported at travelFund, because the
// two share a check, and a missing median or boarding day at outboundSegments.
const std::array<BrokenJourney, 41> brokenJourneys{{
    // fund and trip count
    {"negative fund", [](Json& j) { j["travelFund"] = -1; }, "travelFund", JourneySave::fundMessage},
    {"negative trip count", [](Json& j) { j["tripCount"] = -1; }, "travelFund", JourneySave::fundMessage},
    {"trip count at the largest integer",
     [](Json& j) { j["tripCount"] = std::numeric_limits<std::int64_t>::max(); }, "tripCount",
     "Trip count out of range"},
    // leg cost
    {"leg cost 0", [](Json& j) { j["legCost"] = 0; }, "legCost", JourneySave::legCostMessage},
    {"negative leg cost", [](Json& j) { j["legCost"] = -5; }, "legCost", JourneySave::legCostMessage},
    // itinerary
    {"index at the end", [](Json& j) { j["segmentIndex"] = 2; }, "outboundSegments",
     JourneySave::itineraryMessage},
    {"negative index", [](Json& j) { j["segmentIndex"] = -1; }, "outboundSegments",
     JourneySave::itineraryMessage},
    {"no segments", [](Json& j) { j["outboundSegments"] = Json::array(); }, "outboundSegments",
     JourneySave::itineraryMessage},
    {"no median", [](Json& j) { j.erase("outboundMedianKm"); }, "outboundSegments",
     JourneySave::itineraryMessage},
    {"median 0", [](Json& j) { j["outboundMedianKm"] = 0; }, "outboundSegments",
     JourneySave::itineraryMessage},
    {"segment latitude 91", [](Json& j) { j["outboundSegments"][1]["to"]["lat"] = 91; }, "outboundSegments",
     JourneySave::itineraryMessage},
    {"segment longitude -181", [](Json& j) { j["outboundSegments"][0]["from"]["lon"] = -181; },
     "outboundSegments", JourneySave::itineraryMessage},
    {"segment longer than half the Earth", [](Json& j) { j["outboundSegments"][1]["km"] = 20016.5; },
     "outboundSegments", JourneySave::itineraryMessage},
    {"negative segment", [](Json& j) { j["outboundSegments"][0]["km"] = -0.5; }, "outboundSegments",
     JourneySave::itineraryMessage},
    {"multiplier on a walk", [](Json& j) { j["outboundSegments"][0]["trainMultiplier"] = 2.0; },
     "outboundSegments", JourneySave::itineraryMessage},
    {"slow train",
     [](Json& j) {
         // The segment must be a train first, since a multiplier on a walk is refused whatever its
         // size. Then 1.4 is too low, where the round trip above reads 2.5.
         makeTrain(j);
         j["outboundSegments"][0]["trainMultiplier"] = 1.4;
     },
     "outboundSegments", JourneySave::itineraryMessage},
    {"destination off the globe", [](Json& j) { j["outboundCityCoordinate"]["lon"] = 180.5; },
     "outboundSegments", JourneySave::itineraryMessage},
    {"negative distance before the plan", [](Json& j) { j["outboundDistanceBeforePlan"] = -1; },
     "outboundSegments", JourneySave::itineraryMessage},
    {"distance before the plan too long", [](Json& j) { j["outboundDistanceBeforePlan"] = 20017; },
     "outboundSegments", JourneySave::itineraryMessage},
    {"negative useful days", [](Json& j) { j["outboundUsefulDays"] = -1; }, "outboundSegments",
     JourneySave::itineraryMessage},
    {"useful days at the largest integer",
     [](Json& j) { j["outboundUsefulDays"] = std::numeric_limits<std::int64_t>::max(); }, "outboundSegments",
     JourneySave::itineraryMessage},
    {"boarded without a boarding day",
     [](Json& j) {
         // Starts from a boarding that holds, a flight with one day left, and takes away its day.
         boardSecond(j, "flight", 1);
         j.erase("boardedDay");
     },
     "outboundSegments", JourneySave::itineraryMessage},
    {"boarding day without boarding", [](Json& j) { j["boardedDay"] = "2025-03-14"; }, "outboundSegments",
     JourneySave::itineraryMessage},
    {"days aboard without boarding", [](Json& j) { j["scheduledDaysRemaining"] = 1; }, "outboundSegments",
     JourneySave::itineraryMessage},
    {"two days on a ferry", [](Json& j) { boardSecond(j, "ferry", 2); }, "outboundSegments",
     JourneySave::itineraryMessage},
    {"three days on a liner", [](Json& j) { boardSecond(j, "liner", 3); }, "outboundSegments",
     JourneySave::itineraryMessage},
    {"boarded with no day left", [](Json& j) { boardSecond(j, "flight", 0); }, "outboundSegments",
     JourneySave::itineraryMessage},
    {"boarded a walk", [](Json& j) { boardSecond(j, "walk", 1); }, "outboundSegments",
     JourneySave::itineraryMessage},
    {"boarded while staying",
     [](Json& j) {
         // The boarding itself is sound; what breaks the rule is being aboard in a phase that is
         // not outbound travel.
         boardSecond(j, "flight", 1);
         j["phase"] = "staying";
     },
     "outboundSegments", JourneySave::itineraryMessage},
    // train progress
    {"train tokens on a walk",
     [](Json& j) {
         // Zero is used on purpose: no amount has been spent, so it is the presence of the key on
         // a walk that is refused.
         j.erase("currentRide");
         j["trainSpentTokens"] = 0;
     },
     "trainSpentTokens", JourneySave::trainMessage},
    {"train tokens without an itinerary",
     [](Json& j) {
         // Without segments there is no train the tokens could belong to. The ride goes too, as it
         // also needs an itinerary.
         j.erase("currentRide");
         j.erase("outboundSegments");
         j["trainSpentTokens"] = 0;
     },
     "trainSpentTokens", JourneySave::trainMessage},
    {"negative train tokens",
     [](Json& j) {
         makeTrain(j);
         j["trainSpentTokens"] = -1;
     },
     "trainSpentTokens", JourneySave::trainMessage},
    {"train tokens beyond the leg's fuel at the default multiplier",
     [](Json& j) {
         // One token fewer would pass: 833,333 × 6.0 = 4,999,998, which is within the fuel of
         // 5,000,000.
         makeTrain(j);
         j["trainSpentTokens"] = 833334;  // × 6.0 = 5,000,004 > 5,000,000
     },
     "trainSpentTokens", JourneySave::trainMessage},
    {"train tokens while returning",
     [](Json& j) {
         // The segment is a train and one token is well within the fuel, which leaves the phase as
         // the one thing wrong.
         makeTrain(j);
         j["phase"] = "returning";
         j["trainSpentTokens"] = 1;
     },
     "trainSpentTokens", JourneySave::trainMessage},
    // ride book
    {"ticket under another id",
     [](Json& j) {
         // The copy still carries the vehicle id coach-7 inside, so it no longer agrees with the
         // key it is filed under.
         j["rideBook"]["coach-8"] = j["rideBook"]["coach-7"];
         j["rideBook"].erase("coach-7");
     },
     "rideBook", JourneySave::ticketMessage},
    {"ticket never ridden", [](Json& j) { j["rideBook"]["coach-7"]["rideCount"] = 0; }, "rideBook",
     JourneySave::ticketMessage},
    {"ticket with one crew line", [](Json& j) { j["rideBook"]["coach-7"]["vehicle"]["crewLines"].erase(1); },
     "rideBook", JourneySave::ticketMessage},
    // active ride
    {"ride on a flight",
     [](Json& j) {
         // Both segments become flights, so no walk is left for the ride to belong to. An
         // unboarded flight is valid in itself, which lets the reader get past the itinerary check
         // to the ride.
         j["segmentIndex"] = 1;
         j["outboundSegments"][0]["mode"] = "flight";
         j["outboundSegments"][1]["mode"] = "flight";
     },
     "currentRide", JourneySave::rideMessage},
    {"ride without a multiplier", [](Json& j) { j["currentRide"]["vehicle"].erase("multiplier"); },
     "currentRide", JourneySave::rideMessage},
    {"ride tokens beyond the leg's fuel", [](Json& j) { j["currentRide"]["spentTokens"] = 2500001; },
     "currentRide", JourneySave::rideMessage},
    // stray letters
    {"forwarded stray letter without a reply date", [](Json& j) { j["strayLetters"][0].erase("replyDate"); },
     "strayLetters", JourneySave::strayMessage},
}};

// Relies on the full journey being valid, so that the one change made by a row explains the error.
// Comparing kind, path and message together keeps a row from passing because some other rule
// failed first.
TEST(JourneySave, EveryConsistencyCheckFailsWithItsMessageAtItsKey) {
    for (const BrokenJourney& c : brokenJourneys) {
        Json json = fullJourney();
        c.breakIt(json);
        const DecodingError error = journeyDecodingError(json);
        EXPECT_EQ(error.kind(), Kind::dataCorrupted) << c.what;
        EXPECT_EQ(error.path(), c.key) << c.what;
        // Compares the message alone; the path is checked separately above.
        EXPECT_EQ(error.description(), c.message) << c.what;
    }
}

TEST(JourneySave, MoreActiveRideChecks) {
    // The rest of the ride's rules, each broken alone on the full journey.
    const std::array<void (*)(Json&), 6> breaks{{
        [](Json& j) { j.erase("outboundSegments"); },
        [](Json& j) { j["phase"] = "staying"; },
        [](Json& j) { j["currentRide"]["vehicle"]["multiplier"] = 1.4; },
        [](Json& j) { j["currentRide"]["vehicle"]["names"].erase("en"); },
        [](Json& j) { j["currentRide"]["vehicle"]["letterLines"][0]["en"] = "Off to {city}."; },
        [](Json& j) { j["currentRide"]["spentTokens"] = -1; },
    }};
    // These rows have no names, so a failure gives the index counted from zero: case 3 is the
    // vehicle without its English name.
    for (std::size_t i = 0; i < breaks.size(); ++i) {
        Json json = fullJourney();
        breaks[i](json);
        const DecodingError error = journeyDecodingError(json);
        // Case 0 removes the segments but leaves the median and other itinerary keys. That the
        // error is still the ride's shows the itinerary check lets those leftovers pass.
        EXPECT_EQ(error.path(), "currentRide") << "case " << i;
        EXPECT_EQ(error.description(), JourneySave::rideMessage) << "case " << i;
    }
}

// The counterpart to the refused boardings in the table: together they pin the limits from both
// sides, so tightening a rule by mistake fails here and loosening it fails there.
TEST(JourneySave, BoardedStatesThatHold) {
    // A liner may hold one or two days aboard; flights and ferries one.
    for (const auto& [mode, days] : std::array<std::pair<const char*, int>, 4>{
             {{"liner", 2}, {"liner", 1}, {"ferry", 1}, {"flight", 1}}}) {
        Json json = fullJourney();
        boardSecond(json, mode, days);
        EXPECT_NO_THROW((void)JourneySave::decode(json)) << mode << " " << days;
    }
    // Without an itinerary, a boarding and days aboard are left as they are.
    Json json = fullJourney();
    // A ride without segments would be refused, so it has to be removed along with them.
    json.erase("currentRide");
    json.erase("outboundSegments");
    json["boardedOn"] = 763690000.0;
    // Five days would be too many for any of the vehicles above, and boardedDay is missing as
    // well; with an itinerary either would be an error.
    json["scheduledDaysRemaining"] = 5;
    EXPECT_EQ(JourneySave::decode(json).scheduledDaysRemaining, 5);
}

TEST(JourneySave, TrainTokensAtTheDefaultMultiplierMayReachTheLegFuelExactly) {
    Json json = fullJourney();
    makeTrain(json);
    // The fuel is raised because the fixture's 5,000,000 is not a multiple of 6, so whole tokens
    // at the default multiplier could never meet it exactly.
    json["legFuel"] = 6000000;
    json["trainSpentTokens"] = 1000000;  // × 6.0 = 6,000,000
    EXPECT_EQ(JourneySave::decode(json).trainSpentTokens, 1000000);
    // One token more gives 1,000,001 × 6.0 = 6,000,006, which is over the fuel by 6.
    json["trainSpentTokens"] = 1000001;
    EXPECT_EQ(journeyDecodingError(json).description(), JourneySave::trainMessage);
}

// Each case breaks two things at once, and the error must be for the one the reader reaches first.
// Moving a check in the reader changes which error is reported and fails here.
TEST(JourneySave, TheFirstBrokenRuleInReadingOrderIsTheOneReported) {
    struct Case {
        const char* what;
        void (*breakIt)(Json&);
        const char* key;
        std::string_view message;
    };
    // The rows follow the reading order: the home coming, the fund, the current city, then the
    // itinerary, train progress, ride book, active ride, letters and so on. Some pairs look
    // reversed against the written file, because the place of a key in the text does not decide
    // when it is read.
    const std::array<Case, 8> cases{{
        {"negative fund before a missing city",
         [](Json& j) {
             j["travelFund"] = -1;
             j.erase("currentCityId");
         },
         "travelFund", JourneySave::fundMessage},
        {"leg cost 0 before a missing route",
         [](Json& j) {
             j["legCost"] = 0;
             j.erase("route");
         },
         "legCost", JourneySave::legCostMessage},
        {"a broken home coming before the fund",
         [](Json& j) {
             // The path joins nested keys with dots, and the empty message means that the wording
             // is not checked for this row.
             j["homecoming"].erase("cityId");
             j["travelFund"] = -1;
         },
         "homecoming.cityId", ""},
        {"itinerary before train progress",
         [](Json& j) {
             // The train tokens are wrong twice over, negative and on a walk, yet the missing
             // median is what gets reported.
             j.erase("outboundMedianKm");
             j["trainSpentTokens"] = -1;
         },
         "outboundSegments", JourneySave::itineraryMessage},
        {"train progress before the ride book",
         [](Json& j) {
             j["trainSpentTokens"] = 0;
             j["rideBook"]["coach-7"]["rideCount"] = 0;
         },
         "trainSpentTokens", JourneySave::trainMessage},
        {"the ride book before the active ride",
         [](Json& j) {
             // A ticket whose vehicle id differs from its key breaks the book in the same way as a
             // ticket moved under another key.
             j["rideBook"]["coach-7"]["vehicle"]["id"] = "coach-9";
             j["currentRide"]["spentTokens"] = -1;
         },
         "rideBook", JourneySave::ticketMessage},
        {"the active ride before the letters",
         [](Json& j) {
             j["currentRide"]["spentTokens"] = -1;
             j["letters"][0].erase("kind");
         },
         "currentRide", JourneySave::rideMessage},
        {"a broken day before the stray letters",
         [](Json& j) {
             // The day's own reader refuses the distance, so the path leads into the day and not
             // just to the days key.
             j["days"]["2025-03-14"]["rideKm"] = 30000;
             j["strayLetters"][0].erase("replyDate");
         },
         "days.2025-03-14.rideKm", "Invalid ride distance."},
    }};
    for (const Case& c : cases) {
        Json json = fullJourney();
        c.breakIt(json);
        const DecodingError error = journeyDecodingError(json);
        EXPECT_EQ(error.path(), c.key) << c.what << ": " << error.what();
        if (!c.message.empty()) {
            EXPECT_EQ(error.description(), c.message) << c.what;
        }
    }
}

// ---- a damaged file is never taken for a journey

TEST(JourneySave, EveryTruncationOfAFileFailsToRead) {
    // The text is the encoder's own, which ends at the closing brace. Trailing white space would
    // spoil the test, since cutting it off leaves a complete document.
    const std::string text = JourneySave::encodeText(JourneySave::decode(fullJourney()));
    // Runs from the empty text to one byte short of the whole; the whole text is left out because
    // it reads.
    for (std::size_t length = 0; length < text.size(); ++length) {
        EXPECT_THROW((void)JourneySave::decodeText(std::string_view(text).substr(0, length)), DecodingError)
            << "cut at byte " << length;
    }
}

TEST(JourneySave, CorruptedBytesFailToRead) {
    const std::string text = JourneySave::encodeText(JourneySave::decode(fullJourney()));
    // Overwriting a structural byte (a brace, bracket, colon, comma or quote) either breaks the JSON
    // or moves a value where no reader takes it; none of these reads as a journey.
    std::size_t tried = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // Bytes inside names and numbers are passed over: a changed letter in a text can still
        // give a valid journey.
        if (c != '{' && c != '}' && c != '[' && c != ']' && c != ':' && c != ',' && c != '"')
            continue;
        std::string damaged = text;
        // The new byte has no meaning in JSON outside a text but is allowed inside one. Replacing
        // a closing quote therefore makes the text run on: "pet":"tabby" becomes "pet#:"tabby", a
        // key pet#: followed by a bare word.
        damaged[at] = '#';
        EXPECT_THROW((void)JourneySave::decodeText(damaged), DecodingError) << "byte " << at;
        ++tried;
    }
    // Guards against a loop that tests next to nothing, for example because the fixture has
    // shrunk.
    EXPECT_GT(tried, 500u);
    EXPECT_THROW((void)JourneySave::decodeText(""), DecodingError);
    // Well-formed JSON, but a list where the journey must be an object.
    EXPECT_THROW((void)JourneySave::decodeText("[]"), DecodingError);
    // A complete journey followed by one more byte must fail too, so the reader may not stop at
    // the closing brace.
    EXPECT_THROW((void)JourneySave::decodeText(text + "x"), DecodingError);
    EXPECT_THROW((void)JourneySave::decodeText(std::string("\xEF\xBB\xBF") + "{"), DecodingError);
}

// ---- a long journey's letters are read on several threads, with the outcome of reading them in order

// A journey file of `count` letters, copies of the full journey's one with their own ids, the letters
// `broken` with a kind no reader takes.
std::string longJourneyText(std::size_t count, const std::set<std::size_t>& broken = {}) {
    // Ids run from 0 to count - 1 and so equal the letter's place in the list. The tests use this
    // to aim at a letter, by number in `broken` or by its id in the text.
    Json journey = fullJourney();
    const Json letter = journey["letters"][0];
    journey["letters"] = Json::array();
    for (std::size_t id = 0; id < count; ++id) {
        Json copy = letter;
        copy["id"] = id;
        if (broken.contains(id))
            copy["kind"] = 7;
        journey["letters"].push_back(std::move(copy));
    }
    // The letters now have new ids, so an id pinned in the fixture could name a different letter
    // or none.
    journey.erase("pinnedPostcardLetterID");
    return dumpJson(journey);
}

// What reading gives: the journey written back, or the error with where it was found.
std::string outcome(JourneyState (*read)(std::string_view), std::string_view text) {
    // Turns success and failure into one string, so two readers can be compared with a single
    // equality. The prefixes keep a journey from ever matching an error.
    try {
        return "read " + JourneySave::encodeText(read(text));
    } catch (const DecodingError& error) {
        return std::string("failed ") + error.what();
    }
}

// The text read from a mapped file whose pages go back as its letters are parsed.
JourneyState decodeMapped(std::string_view text) {
    const test::ContentDirectory directory;
    directory.write("journey.json", text);
    // Declared after the directory, so it is destroyed first and the mapping does not outlive the
    // directory object.
    const FileText mapped =
        FileText::map(directory.path() / "journey.json", std::numeric_limits<std::size_t>::max(), "read");
    return JourneySave::decodeFile(mapped);
}

// `text` with `from` replaced by `to` at its first place after `after`.
std::string edited(std::string text, std::string_view after, std::string_view from, std::string_view to) {
    // The inner search gives the start of `after`, not its end, so `from` may be the same text. If
    // `after` is missing, the outer search starts past the end and finds nothing either, so the
    // check below covers both.
    const std::size_t at = text.find(from, text.find(after));
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// The reader that takes the letters one by one is the reference. The threaded readers, from a
// string and from a mapped file, must give the same journey or the same error text, however the
// letters were divided.
TEST(JourneySave, ALongJourneyReadsOnThreadsAsItReadsInOrder) {
    const std::string whole = longJourneyText(1000);
    const std::string brokenLate = longJourneyText(1000, {900});
    // One wrong kind at letter 100; the second fault, broken JSON at letter 150, is edited in by
    // the case that uses this text.
    const std::string brokenTwice = longJourneyText(1000, {100});
    struct Case {
        const char* name;
        std::string text;
        // Whether the journey should read at all. Without it, three readers that agree on the
        // wrong outcome would pass.
        bool reads;
    };
    const std::vector<Case> cases{
        {"whole", whole, true},
        {"a letter's kind wrong", brokenLate, false},
        // Read apart, the later runs fail too: the letter told is still the first by its place.
        {"kinds wrong in several runs", longJourneyText(1000, {300, 650, 900}), false},
        {"kinds wrong in the first and last runs", longJourneyText(1000, {5, 999}), false},
        // A letter that fails and a later one that is not JSON: the parse error is the one told.
        {"a wrong kind, then a letter not JSON",
         edited(brokenTwice, R"({"id":150,)", R"("kind":)", R"("kind"::)"), false},
        {"a letter not JSON", edited(whole, R"({"id":700,)", R"("date":)", R"("date" )"), false},
        {"the rest not JSON", edited(whole, R"("totalKm")", ":", "::"), false},
        {"the letters twice", edited(whole, R"("letters":)", R"("letters":)", R"("letters":[],"letters":)"),
         true},
        {"the key escaped", edited(whole, R"("letters":)", R"("letters":)", R"("letters":)"), true},
        {"the letters empty", longJourneyText(0), true},
    };
    for (const Case& c : cases) {
        // The expected outcome is computed, not written down, so rules such as which of two
        // letters keys counts are taken from the in-order reader.
        const std::string inOrder = outcome(&JourneySave::decodeInOrder, c.text);
        EXPECT_EQ(outcome(&JourneySave::decodeText, c.text), inOrder) << c.name;
        EXPECT_EQ(outcome(&decodeMapped, c.text), inOrder) << c.name;
        EXPECT_EQ(inOrder.starts_with("read "), c.reads) << c.name << ": " << inOrder.substr(0, 300);
    }
    // The comparisons show that the readers agree; this shows that no letter was lost in what they
    // agree on.
    EXPECT_EQ(JourneySave::decodeText(whole).letters.size(), 1000u);
}

// Streaming exists beside encodeText, so the two must not drift apart: the joined pieces must
// equal the text, and a value that cannot be written must give the same error.
TEST(JourneySave, ALongJourneyStreamsInPiecesThatMakeItsText) {
    const JourneyState journey = JourneySave::decodeText(longJourneyText(6000));
    const std::string text = JourneySave::encodeText(journey);
    std::vector<std::string> pieces;
    // Each view is copied into a string, so the check does not depend on how long the writer keeps
    // the bytes behind it.
    JourneySave::streamText(journey, [&](std::string_view piece) { pieces.emplace_back(piece); });
    // At least three pieces are needed for the size check below to look at two or more; a single
    // piece would pass it without testing anything.
    ASSERT_GT(pieces.size(), 2u);
    std::string joined;
    for (const std::string& piece : pieces)
        joined += piece;
    EXPECT_EQ(joined, text);
    // A mebibyte each, give or take the value that filled it: never the whole text at once.
    for (std::size_t at = 0; at + 1 < pieces.size(); ++at) {
        // The bounds are 1,048,576 bytes and, exclusive, 1,048,576 + 65,536 = 1,114,112. The last
        // piece is left out, since it holds what remains and may be shorter.
        EXPECT_GE(pieces[at].size(), std::size_t{1} << 20) << at;
        EXPECT_LT(pieces[at].size(), (std::size_t{1} << 20) + (std::size_t{1} << 16)) << at;
    }

    // Failing far into the text, after pieces went out, it fails as the whole text does.
    const auto failure = [](const auto& write) {
        // Gives the error's text, or "written" if nothing was thrown, so the streamed and the
        // whole encoding can be compared directly.
        try {
            write();
        } catch (const EncodingError& error) {
            return std::string(error.what());
        }
        return std::string("written");
    };
    JourneyState notFinite = journey;
    // Letter 5000 of 6000 lies several pieces into the text, so output has been handed over by the
    // time the bad number is met.
    notFinite.letters[5000].travelledKm = std::numeric_limits<double>::infinity();
    JourneyState notText = journey;
    // The first byte opens a two-byte UTF-8 sequence, but the second is not a continuation byte,
    // so the text is not valid UTF-8.
    notText.letters[5000].cityId = "\xC3\x28";
    for (const JourneyState* broken : {&notFinite, &notText}) {
        std::size_t taken = 0;
        const std::string streamed = failure([&] {
            // Counts the bytes handed over before the error. Whoever receives the pieces must
            // therefore be ready to throw them away, as pieces already taken do not mean the
            // writing succeeded.
            JourneySave::streamText(*broken, [&](std::string_view piece) { taken += piece.size(); });
        });
        // Needed beside the next check: if both writers accepted the bad value, their results
        // would be equal as well.
        EXPECT_NE(streamed, "written");
        EXPECT_EQ(streamed, failure([&] { (void)JourneySave::encodeText(*broken); }));
        EXPECT_GT(taken, 0u);
    }
}

}  // namespace
}  // namespace roam
