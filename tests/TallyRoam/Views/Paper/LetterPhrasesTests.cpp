/*
 * Checks the sentences in which a daily letter looks back on the road, and the shortening of
 * region names. A small journey with a fixed seed is turned into recap lines, which are compared
 * with the same phrases put together by hand from the language tables. The cat days follow from
 * the seed, so the tests ask for them and for the number of recaps, and choose between the undated
 * and the dated wording by that number.
 */
#include <gtest/gtest.h>

#include <array>

#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "RoamCore/Rules/Road/RoadPerformance.hpp"
#include "TallyRoam/Views/Paper/LetterPhrases.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// Nine travel days and two daily letters: the second looks back on the 3rd to the 5th of February.
struct RoadJourney {
    Calendar calendar = Calendar::gregorian("UTC");
    JourneyState journey;
    Instant now;

    RoadJourney() {
        journey.seed = 7;
        journey.startDate = "2026-02-01";
        journey.pet = PetID{"pigeon"};
        for (int d = 1; d <= 9; ++d) {
            DayRecord record;
            // Progress rises with the day, from 0.1 on the 1st to 0.9 on the 9th, so no two days
            // share a value.
            record.transitLegProgress = 0.1 * d;
            journey.days["2026-02-0" + std::to_string(d)] = record;
        }
        for (const auto& [id, on] : {std::pair{1, 3}, std::pair{2, 6}}) {
            Letter letter;
            letter.id = id;
            letter.kind = Letter::Kind::daily;
            // A letter is dated the day before its delivery: the second carries the 5th and
            // arrives on the 6th at 9:00 UTC.
            letter.date = "2026-02-0" + std::to_string(on - 1);
            letter.deliverAt = *calendar.date(2026, 2, on, 9, 0, 0);
            journey.letters.push_back(letter);
        }
        now = *calendar.date(2026, 2, 20, 0, 0, 0);
    }

    std::vector<std::string> lines(const L10n& l10n, const std::map<std::string, std::string>& snacks) const {
        return roadRecaps(journey.letters[1], {.journey = journey,
                                               .now = now,
                                               .catalog = shippedCatalog(),
                                               .l10n = l10n,
                                               .calendar = calendar,
                                               .snackCities = snacks});
    }
    // Counts the recaps for the same letter, time and snacks as lines(), so a test can tell which
    // wording to expect.
    std::size_t recapCount(const std::map<std::string, std::string>& snacks) const {
        return RoadPerformances::recaps(journey.letters[1], journey, now, calendar, snacks).size();
    }
};

// A travel day in the second letter's window without a cat show, and one with.
std::string dayWhere(bool cat) {
    // The 7 is the seed RoadJourney sets; the two must change together.
    for (const char* day : {"2026-02-03", "2026-02-04", "2026-02-05"})
        if (RoadPerformances::isCatDay(7, day) == cat)
            return day;
    // Empty when none of the three days fits; the caller asserts on that before it keys a snack by
    // the day.
    return {};
}

TEST(LetterPhrases, ARecapTellsItsCatAndItsSnackInTheWordsOrder) {
    const RoadJourney road;
    const std::string quiet = dayWhere(false);
    const std::string catDay = dayWhere(true);
    ASSERT_FALSE(quiet.empty());
    ASSERT_FALSE(catDay.empty());
    const L10n english(Language::en);
    const L10n chinese(Language::zhHans);

    // A snack in a city the catalog does not know still names a place: the unknown one.
    const std::map<std::string, std::string> unknownCity{{quiet, "atlantis"}};
    // The undated line belongs to a lone recap, so it is compared only when the count is 1.
    if (road.recapCount(unknownCity) == 1) {
        EXPECT_EQ(road.lines(english, unknownCity),
                  std::vector{english("roadShow.recap.line",
                                      english("roadShow.recap.snackLocal", english("city.unknown")))});
    }

    // A cat show and a snack on one day: the cat first, a space apart in English, run together in Chinese.
    const std::map<std::string, std::string> both{{catDay, "atlantis"}};
    const std::size_t count = road.recapCount(both);
    ASSERT_GE(count, 1u);
    struct Case {
        // Only a reference, so both L10n objects must outlive the loop.
        const L10n& l10n;
        std::string joint;
    };
    for (const Case& test : {Case{english, " "}, Case{chinese, ""}}) {
        const std::string text = test.l10n("roadShow.recap.cat") + test.joint +
                                 test.l10n("roadShow.recap.snackLocal", test.l10n("city.unknown"));
        const std::vector<std::string> lines = road.lines(test.l10n, both);
        ASSERT_EQ(lines.size(), count);
        const std::string expected =
            count < 2 ? test.l10n("roadShow.recap.line", text)
                      : test.l10n("roadShow.recap.datedLine", test.l10n.day(catDay, false), text);
        // Looked up anywhere in the list, since other days may have lines before or after this
        // one.
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
}

TEST(LetterPhrases, TwoOrMoreRecapsEachCarryTheirDay) {
    const RoadJourney road;
    const std::map<std::string, std::string> snacks{
        {"2026-02-03", "lisbon"}, {"2026-02-04", "kyoto"}, {"2026-02-05", "atlantis"}};
    const L10n english(Language::en);
    const std::vector<std::string> lines = road.lines(english, snacks);
    ASSERT_EQ(lines.size(), 3u);
    // Index 0 stands for the 3rd, 1 for the 4th and 2 for the 5th, so the lines must come in order
    // of date.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string day = english.day("2026-02-0" + std::to_string(3 + i), false);
        EXPECT_TRUE(lines[i].starts_with(day)) << lines[i];
        EXPECT_NE(lines[i], english("roadShow.recap.datedLine", day, ""));  // each tells something
    }
    // The catalog knows Lisbon, so its line gives the city's own name.
    EXPECT_NE(lines[0].find(english.cityName(shippedCatalog().city("lisbon"))), std::string::npos);
}

TEST(LetterPhrases, ARegionLabelDropsOnlyALowerCaseEnglishArticle) {
    struct Case {
        std::string english;
        std::string label;
    };
    // The article goes only with its space: "theatre town" has none after its first three letters
    // and stays whole, while "the " alone leaves an empty string under a key that is still
    // present.
    const std::array cases{Case{"the Netherlands", "Netherlands"}, Case{"The Netherlands", "The Netherlands"},
                           Case{"theatre town", "theatre town"}, Case{"the ", ""}};
    for (const Case& test : cases) {
        LocalizedText names;
        names["en"] = test.english;
        names["zh-Hans"] = "荷兰";
        const LocalizedText label = regionLabel(names);
        EXPECT_EQ(label.find("en")->second, test.label) << test.english;
        EXPECT_EQ(label.find("zh-Hans")->second, "荷兰");
    }
    EXPECT_TRUE(regionLabel(LocalizedText()).empty());
    LocalizedText chineseOnly;
    chineseOnly["zh-Hans"] = "the 海";
    // The rule looks at the English name alone, so a Chinese one that starts with the same letters
    // comes back unchanged.
    EXPECT_EQ(regionLabel(chineseOnly), chineseOnly);
}

}  // namespace
}  // namespace roam::app
