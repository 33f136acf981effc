/*
 * Checks the figures ProfileDisplay derives from a journey and a care record: stage, days left,
 * distinct cities, distance and the list of taught lessons. The texts expected are built with the
 * same L10n calls, except for a few literal ones that pin the wording and the place of the
 * numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoamCore/Records/Usage/Format.hpp"
#include "TallyRoam/Views/Profile/ProfileDisplay.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/Views/Profile/ProfileFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

TEST(ProfileDisplay, StageAndNextStepFollowTheCompanionDays) {
    const L10n en(Language::en);
    const JourneyState journey = journeyFrom("kyoto");
    struct Case {
        int days;
        Stage stage;
        std::string next;
    };
    // The days left are the next stage's threshold minus the days so far: at 5 days the teen stage
    // at 20 is 15 away. Days 4 and 5, and 339 and 340, straddle a threshold, and from 340 on there
    // is no next stage, so a closing text takes the place of the countdown.
    const Case cases[] = {
        {0, Stage::egg, en("profile.nextStage", en.counted("days", 1), en("stage.hatchling"))},
        {4, Stage::hatchling, en("profile.nextStage", en.counted("days", 1), en("stage.juvenile"))},
        {5, Stage::juvenile, en("profile.nextStage", en.counted("days", 15), en("stage.teen"))},
        {339, Stage::veteran, en("profile.nextStage", en.counted("days", 1), en("stage.legend"))},
        {340, Stage::legend, en("profile.legend")},
        {400, Stage::legend, en("profile.legend")},
    };
    for (const Case& c : cases) {
        const ProfileDisplay profile(journey, petWithDays(c.days), en);
        EXPECT_EQ(profile.days, c.days);
        EXPECT_EQ(profile.stage, c.stage) << c.days;
        EXPECT_EQ(profile.next, c.next) << c.days;
    }
    // The day count and the stage land in their own places in Chinese too.
    const L10n zh(Language::zhHans);
    EXPECT_EQ(ProfileDisplay(journey, petWithDays(5), zh).next, "再过 15 天就到少年阶段了");
}

TEST(ProfileDisplay, CountsDistinctCitiesAndKeepsTheNewestFiveTaughtLettersWithText) {
    JourneyState journey = journeyFrom("kyoto");
    // Five stops but three different cities; the repeats of osaka and nara must not count again.
    journey.route = {"osaka", "nara", "osaka", "kyoto", "nara"};
    journey.totalKm = 1234.5;
    // Letters 1 to 7 taught something; letter 6 only in empty words; letter 8 taught nothing.
    for (std::int64_t id = 1; id <= 8; ++id) {
        Letter letter;
        letter.id = id;
        letter.pet = journey.pet;
        if (id == 6)
            letter.learnedTexts = {{"en", ""}, {"zh-Hans", ""}};
        else if (id != 8)
            letter.learnedTexts = {{"en", "lesson " + std::to_string(id)}, {"zh-Hans", "第 " + std::to_string(id) + " 课"}};
        // Letters are appended oldest first, so the newest-first ids expected below also prove
        // that the list is reversed.
        journey.letters.push_back(letter);
    }
    const L10n en(Language::en);
    const ProfileDisplay profile(journey, petWithDays(3), en);
    EXPECT_EQ(profile.cityCount, 3);
    EXPECT_EQ(profile.kilometers, Format::km(1234.5));
    std::vector<std::int64_t> ids;
    for (const ProfileDisplay::Learned& line : profile.learned) {
        ids.push_back(line.id);
        EXPECT_EQ(line.text, "lesson " + std::to_string(line.id));
        // These letters set no sponsor, so a line must not gain tags of its own.
        EXPECT_TRUE(line.sponsorTags.empty());
    }
    // The five newest taught letters are 7, 6, 5, 4, 3; the wordless one goes after the limit.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{7, 5, 4, 3}));
    // The same letter 7 leads in Chinese, now with its zh-Hans text.
    EXPECT_EQ(ProfileDisplay(journey, petWithDays(3), L10n(Language::zhHans)).learned.front().text, "第 7 课");
}

}  // namespace
}  // namespace roam::app
