/*
 * Checks the shows a pet meets on the road: loading the snack table, choosing between cat and
 * snack, recalling past shows in a letter, finding clues, and meeting friends as companion days
 * add up. The tests build small journeys by hand and ask the seeded rules for their draw where it
 * matters, so no drawn result is written into them. The clue and friend-meeting tests are
 * sequences: each step relies on the state the earlier ones left.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Records/Road/FriendRules.hpp"
#include "RoamCore/Records/Road/RoadClueContent.hpp"
#include "RoamCore/Records/Road/RoadSnackContent.hpp"
#include "RoamCore/Rules/Road/RoadPerformance.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;
using namespace RoadPerformances;

// A refused file reports one issue with one fixed message, whichever rule it breaks: version,
// country code, entry count or name text. A table with no countries still loads.
TEST(RoadSnacks, LoadRulesAndTheirOneFinding) {
    const std::string sound =
        R"({"version": 1, "byCountry": {"PT": [{"zh-Hans": "蛋挞", "en": "Custard tart"}]}})";
    struct Case {
        std::string name;
        std::string file;
        bool loads;
    };
    const std::array cases{
        Case{"sound", sound, true},
        Case{"empty table", R"({"version": 1, "byCountry": {}})", true},
        Case{"version 2", R"({"version": 2, "byCountry": {}})", false},
        Case{"lower-case code", R"({"version": 1, "byCountry": {"pt": [{"zh-Hans": "a", "en": "b"}]}})",
             false},
        Case{"three letters", R"({"version": 1, "byCountry": {"PRT": [{"zh-Hans": "a", "en": "b"}]}})",
             false},
        Case{"a digit", R"({"version": 1, "byCountry": {"P1": [{"zh-Hans": "a", "en": "b"}]}})", false},
        Case{"no entries", R"({"version": 1, "byCountry": {"PT": []}})", false},
        Case{
            "four entries",
            R"({"version": 1, "byCountry": {"PT": [{"zh-Hans": "a", "en": "b"}, {"zh-Hans": "a", "en": "b"}, {"zh-Hans": "a", "en": "b"}, {"zh-Hans": "a", "en": "b"}]}})",
            false},
        Case{"a bracket", R"({"version": 1, "byCountry": {"PT": [{"zh-Hans": "a", "en": "[b]"}]}})", false},
        Case{"a line break", R"({"version": 1, "byCountry": {"PT": [{"zh-Hans": "a", "en": "b\nc"}]}})",
             false},
        Case{"only spaces", R"({"version": 1, "byCountry": {"PT": [{"zh-Hans": "  ", "en": "b"}]}})", false},
        Case{"no Chinese", R"({"version": 1, "byCountry": {"PT": [{"en": "b"}]}})", false},
    };
    for (const Case& c : cases) {
        test::ContentDirectory dir;
        dir.write("road-snacks.json", c.file);
        try {
            RoadSnackContent::load(dir.path());
            EXPECT_TRUE(c.loads) << c.name;
        } catch (const ContentValidationError& error) {
            EXPECT_FALSE(c.loads) << c.name;
            // ASSERT rather than EXPECT, because the next lines index the first issue. A failure
            // here ends the whole test, so later cases do not run.
            ASSERT_EQ(error.issues.size(), 1u);
            EXPECT_EQ(error.issues[0].rule, "roadSnacks");
            EXPECT_EQ(error.issues[0].message,
                      "Version 1 requires uppercase two-letter country codes and one to three plain "
                      "bilingual names per "
                      "country");
        }
    }
    // Nothing is written to this directory. A missing file means no snacks and is no error, unlike
    // a file that is present but malformed.
    test::ContentDirectory empty;
    EXPECT_EQ(RoadSnackContent::load(empty.path()), RoadSnackContent{});
}

TEST(RoadShows, TheShowOnStageFollowsThePhase) {
    std::string catDay, plainDay;
    // Looks through February 2026 for one cat day and one plain day under seed 7, so the test does
    // not depend on knowing the draw. The loop stops once both are filled. Padding matters: day 5
    // must read "2026-02-05".
    for (int d = 1; d <= 28 && (catDay.empty() || plainDay.empty()); ++d) {
        const std::string day = "2026-02-" + std::string(d < 10 ? "0" : "") + std::to_string(d);
        (isCatDay(7, day) ? catDay : plainDay) = day;
    }
    ASSERT_FALSE(catDay.empty());
    ASSERT_FALSE(plainDay.empty());
    // The cat needs a cat day and a travelling phase. While staying, a cat day counts for nothing,
    // and the snack appears only when the last argument gives its day. At home or pending, neither
    // is on stage.
    EXPECT_EQ(onStage(7, catDay, JourneyPhase::outbound, std::nullopt), RoadPerformance::cat);
    EXPECT_EQ(onStage(7, catDay, JourneyPhase::returning, std::nullopt), RoadPerformance::cat);
    EXPECT_EQ(onStage(7, plainDay, JourneyPhase::outbound, std::nullopt), std::nullopt);
    EXPECT_EQ(onStage(7, catDay, JourneyPhase::staying, std::nullopt), std::nullopt);
    EXPECT_EQ(onStage(7, catDay, JourneyPhase::staying, catDay), RoadPerformance::snack);
    EXPECT_EQ(onStage(7, catDay, JourneyPhase::home, catDay), std::nullopt);
    EXPECT_EQ(onStage(7, catDay, JourneyPhase::pending, catDay), std::nullopt);

    const Calendar calendar = Calendar::gregorian("Europe/Lisbon");
    const Instant late = *calendar.date(2026, 3, 2, 23, 59, 0);
    const Instant morning = *calendar.date(2026, 3, 2, 10, 0, 0);
    // Two minutes after 23:59 would be 00:01 on the next day, so the late instant comes back
    // unchanged, while 10:00 becomes 10:02.
    EXPECT_EQ(snackTime(late, calendar), late);
    EXPECT_EQ(snackTime(morning, calendar), *calendar.date(2026, 3, 2, 10, 2, 0));

    RoadSnackContent snacks;
    // With a single entry for PT the draw has one outcome, so the name can be compared exactly. NO
    // has no entry, so Oslo gets the local snack.
    snacks.byCountry["PT"] = {{{"en", "Custard tart"}, {"zh-Hans", "蛋挞"}}};
    City lisbon = City::placeholder("lisbon");
    lisbon.countryCode = "PT";
    City oslo = City::placeholder("oslo");
    oslo.countryCode = "NO";
    EXPECT_EQ(snack(7, catDay, lisbon, snacks).named->at("en"), "Custard tart");
    EXPECT_TRUE(snack(7, catDay, oslo, snacks).isLocal());
}

// Letter 2 is dated the 5th and the letter before it the 2nd, so its recap covers the 3rd, 4th and
// 5th, although the journey has records for nine days.
TEST(RoadShows, ALetterRecallsTheShowsSinceThePreviousOne) {
    const Calendar calendar = Calendar::gregorian("UTC");
    JourneyState journey;
    journey.seed = 7;
    journey.startDate = "2026-02-01";
    journey.pet = PetID{"snail"};
    for (int d = 1; d <= 9; ++d) {
        DayRecord record;
        record.transitLegProgress = 0.1 * d;
        journey.days["2026-02-0" + std::to_string(d)] = record;
    }
    // A letter is dated the day before it arrives: deliveredOn 6 gives the date 2026-02-05 and
    // delivery on the 6th at 9:00. Values from 2 to 10 give a real date.
    const auto dailyLetter = [&](std::int64_t id, int deliveredOn) {
        Letter letter;
        letter.id = id;
        letter.kind = Letter::Kind::daily;
        letter.date = "2026-02-0" + std::to_string(deliveredOn - 1);
        letter.deliverAt = *calendar.date(2026, 2, deliveredOn, 9, 0, 0);
        return letter;
    };
    journey.letters = {dailyLetter(1, 3), dailyLetter(2, 6)};
    const std::map<std::string, std::string> snackCities{{"2026-02-04", "lisbon"}};
    const Instant now = *calendar.date(2026, 2, 20, 0, 0, 0);

    std::vector<std::string> expected;
    for (const char* day : {"2026-02-03", "2026-02-04", "2026-02-05"}) {
        const bool cat = isCatDay(7, day);
        const bool snackShow = std::string(day) == "2026-02-04";
        if (cat || snackShow)
            expected.push_back(std::string(day) + (cat ? " cat" : "") + (snackShow ? " lisbon" : ""));
    }
    std::vector<std::string> got;
    for (const Recap& recap : recaps(journey.letters[1], journey, now, calendar, snackCities))
        got.push_back(recap.day + (recap.cat ? " cat" : "") +
                      (recap.snackCityID ? " " + *recap.snackCityID : ""));
    EXPECT_EQ(got, expected);

    // At midnight on the 5th the letter is still to be delivered, on the 6th at 9:00, so it
    // recalls nothing yet.
    EXPECT_TRUE(
        recaps(journey.letters[1], journey, *calendar.date(2026, 2, 5, 0, 0, 0), calendar, {}).empty());
    // This letter has the same date and delivery time as letter 2, so no day lies between them to
    // recall.
    Letter sameDay = dailyLetter(3, 6);
    journey.letters.push_back(sameDay);
    EXPECT_TRUE(recaps(journey.letters[2], journey, now, calendar, {}).empty());
    EXPECT_EQ(snackCitiesKey(journey), "roadSnackCities.7.snail.2026-02-01");
}

TEST(RoadClues, WaitUntilFoundOnce) {
    JourneyState journey;
    DayRecord record;
    record.roadClueDecision = RoadClueDecision{1, RoadClue{"kite", {{"en", "A kite"}, {"zh-Hans", "风筝"}}}};
    journey.days["2026-02-02"] = record;
    DayRecord noClue;
    // A decision that holds no clue: the day has a record, yet nothing waits there. The 9th, which
    // has no record, also gives false.
    noClue.roadClueDecision = RoadClueDecision{1, std::nullopt};
    journey.days["2026-02-03"] = noClue;
    EXPECT_TRUE(journey.roadClueWaiting("2026-02-02"));
    EXPECT_FALSE(journey.roadClueWaiting("2026-02-03"));
    EXPECT_FALSE(journey.findRoadClue("2026-02-03", Instant{5}));
    EXPECT_FALSE(journey.findRoadClue("2026-02-09", Instant{5}));
    EXPECT_TRUE(journey.findRoadClue("2026-02-02", Instant{10}));
    // The second find returns false and keeps the first time, so the stored value stays 10, not
    // 20.
    EXPECT_FALSE(journey.findRoadClue("2026-02-02", Instant{20}));
    EXPECT_EQ(journey.days["2026-02-02"].roadClueFoundAt, Instant{10});

    journey.enableRoadClues("2026-02-01");
    journey.enableRoadClues("2026-03-01");
    EXPECT_EQ(journey.roadCluesEligibleFrom, "2026-02-01");

    EXPECT_GE(RoadClueContent::load(fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content").clues.size(), 30u);
}

TEST(FriendsOnTheRoad, ThresholdsAndTheSeededChoice) {
    // The pairs sit at the edges: 5 days give nothing and 6 give 6, while 26 still give 6 and 27
    // give 27.
    constexpr std::array<std::pair<std::int64_t, std::optional<std::int64_t>>, 7> cases{
        {{0, std::nullopt}, {5, std::nullopt}, {6, 6}, {26, 6}, {27, 27}, {47, 27}, {90, 90}}};
    for (const auto& [days, threshold] : cases)
        EXPECT_EQ(FriendRules::latestThreshold(days), threshold) << days;
    EXPECT_EQ(FriendRules::choose({}, 7, 6), std::nullopt);
    const auto once = FriendRules::choose({"owl", "fox", "gull"}, 7, 6);
    EXPECT_EQ(FriendRules::choose({"gull", "owl", "fox"}, 7, 6), once);  // the order given does not matter
}

TEST(FriendsOnTheRoad, AFriendIsMetAtEachNewThresholdOnly) {
    const CityCatalog catalog = CityCatalog::load(fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    const Calendar calendar = Calendar::gregorian("Asia/Shanghai");
    JourneyState journey;
    journey.seed = 11;
    journey.homeCityId = "shanghai";
    journey.pet = PetID{"pigeon"};
    CareState care;
    care.petName = "Momo";
    const auto settle = [&](const std::string& date) {
        CareEngine::settleFriend(journey, care,
                                 {catalog, *DayKey::parse(date, calendar), calendar, DeliveryTime{9, 0}});
    };
    // Entries are counted, repeated dates included: five copies of one date make five, one short
    // of the first threshold.
    care.companionDays = std::vector<std::string>(5, "2026-03-01");
    settle("2026-03-05");
    EXPECT_TRUE(journey.letters.empty());

    care.companionDays.push_back("2026-03-06");
    settle("2026-03-06");
    ASSERT_EQ(journey.letters.size(), 1u);
    const Letter& letter = journey.letters[0];
    EXPECT_EQ(letter.kind, Letter::Kind::adventure);
    EXPECT_EQ(letter.cityId, "shanghai");  // no city reached yet: the noCity letter from home
    EXPECT_EQ(letter.friendSettlement->threshold, 6);
    EXPECT_FALSE(letter.friendSettlement->cityId);
    EXPECT_NE(letter.texts->at("en").find("Momo"), std::string::npos);
    ASSERT_TRUE(care.metFriends);
    EXPECT_EQ(care.metFriends->size(), 1u);
    EXPECT_EQ(care.settledFriendThresholds, std::vector<std::int64_t>{6});

    settle("2026-03-07");  // same threshold: nothing
    EXPECT_EQ(journey.letters.size(), 1u);

    // A care record restored from before the meeting is rebuilt from the letter.
    care.metFriends.reset();
    // With both lists gone, the 6 expected at the end can come only from the settlement kept in
    // the first letter.
    care.settledFriendThresholds.reset();
    // Six entries grow to 27, the next threshold, by adding 21 copies of one date.
    care.companionDays.resize(27, "2026-03-20");
    journey.route = {"lisbon"};
    settle("2026-03-27");
    ASSERT_EQ(journey.letters.size(), 2u);
    EXPECT_EQ(care.metFriends->size(), 2u);
    EXPECT_NE((*care.metFriends)[0].id, (*care.metFriends)[1].id);
    EXPECT_EQ(journey.letters[1].cityId, "lisbon");
    EXPECT_EQ(journey.letters[1].friendSettlement->cityId, "lisbon");
    EXPECT_EQ(care.settledFriendThresholds, (std::vector<std::int64_t>{6, 27}));
}

}  // namespace
}  // namespace roam
