/*
 * Checks the complete set of values the profile page draws, made by ProfilePageDisplay::make from
 * a journey, a care record and a few values that come from the model. Each test starts from the
 * same Page, changes the fields it cares about and asks for a fresh display, so nothing carries
 * over from an earlier one. The last test compares whole displays, because equality decides
 * whether the page is built again.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Pets/StageRules.hpp"
#include "TallyRoam/Views/Profile/ProfilePageDisplay.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/Views/Profile/ProfileFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// The page of a pet from Kyoto with some days together, and what the model's flows would say of it.
struct Page {
    // Gathers the current fields anew on each call, so a test can change a field and call again to
    // see its effect. The default language is English.
    ProfilePageDisplay display(const L10n& l10n = L10n(Language::en)) const {
        return ProfilePageDisplay::make({.journey = journey,
                                         .care = care,
                                         .catalog = shippedCatalog(),
                                         .l10n = l10n,
                                         .now = now,
                                         .petName = petName,
                                         .bond = bond,
                                         .bondFullToday = bondFullToday,
                                         .identity = identity});
    }
    JourneyState journey = journeyFrom("kyoto");
    // Eight days lie inside the 5 to 20 day stage, away from both limits, so one day more or less
    // changes the count but not the stage.
    CareState care = petWithDays(8);
    Instant now = fixedNow();
    std::string petName = "Mochi";
    BondState bond;
    bool bondFullToday = false;
    // Left empty, this stands for a pet whose identity is not settled, and the page shows its
    // hint.
    std::optional<IdentityLine> identity;
};

TEST(ProfilePageDisplay, ALearnedLineOpensItsLetterOnlyOnceDelivered) {
    const L10n en(Language::en);
    Page page;
    const ProfilePageDisplay nothingYet = page.display(en);
    EXPECT_TRUE(nothingYet.learned.empty());
    EXPECT_EQ(nothingYet.stillLearning, en("profile.stillLearning"));

    // The third argument is hours ago, so letter 1 came five hours back, letter 2 arrives exactly
    // now and letter 3 is due in two hours. Letter 2 pins the limit: a delivery time equal to now
    // already counts as delivered.
    page.journey.letters = {taughtLetter(1, page.journey, 5), taughtLetter(2, page.journey, 0),
                            taughtLetter(3, page.journey, -2)};
    const ProfilePageDisplay display = page.display(en);
    // The filler text is an optional that goes away as soon as one lesson is listed, even if that
    // letter is still on its way.
    EXPECT_FALSE(display.stillLearning);
    struct Expected {
        std::int64_t id;
        bool opens;
    };
    const std::array<Expected, 3> expected{{{3, false}, {2, true}, {1, true}}};  // newest letter first
    // Must stop the test on a mismatch, since the loop indexes `learned` by the expected size.
    ASSERT_EQ(display.learned.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(display.learned[i].id, expected[i].id);
        EXPECT_EQ(display.learned[i].opens, expected[i].opens);
        EXPECT_EQ(display.learned[i].text, "\u00B7 tea is best shared " + std::to_string(expected[i].id));
    }
    // Two hours on, the last letter has come and opens too.
    page.now = page.now.advanced(2 * 3600.0);
    // The clock now stands exactly on letter 3's delivery time, and the front line is that letter.
    EXPECT_TRUE(page.display(en).learned.front().opens);
}

TEST(ProfilePageDisplay, TheBondShowsItsHeartsTheWayToTheNextAndWhetherTodayIsFull) {
    const L10n en(Language::en);
    struct Case {
        std::int64_t points;
        bool fullToday;
        std::int64_t hearts;
        std::optional<double> progress;
    };
    // Progress is the share of the way from the last heart's points to the next one's. At 40
    // points it is (40 - 20) / (60 - 20) = 0.5; the tenth heart needs 900 and the ninth 630, so
    // 899 gives 269 / 270. At 900 the progress is empty, not 1.0, as no heart is left to fill.
    const std::array<Case, 4> cases{{
        {0, false, 0, 0.0},
        {40, true, 2, 0.5},  // halfway from 20 to 60
        {899, false, 9, 269.0 / 270.0},
        {900, true, 10, std::nullopt},  // every heart: nothing more to fill
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        Page page;
        page.bond.points = c.points;
        page.bondFullToday = c.fullToday;
        const ProfilePageDisplay display = page.display(en);
        EXPECT_EQ(display.hearts, c.hearts);
        // An exact comparison of doubles: it holds only while the progress comes from one division
        // of the same whole numbers, as in the table.
        EXPECT_EQ(display.heartProgress, c.progress);
        EXPECT_EQ(display.heartsDescription, en("profile.bondHearts", c.hearts));
        EXPECT_EQ(display.bondHint, en(c.fullToday ? "profile.bondFullToday" : "profile.bondHint"));
    }
}

TEST(ProfilePageDisplay, EachHabitSaysHowFarItHasGrownBesideItsScore) {
    const L10n en(Language::en);
    Page page;
    // The two scores sit at different levels, 0 and 75, so swapping the habits or reading one
    // level for both would fail.
    page.care.habits.talkative = 0;
    page.care.habits.observant = 75;
    const ProfilePageDisplay display = page.display(en);
    // The order is fixed too: talkative first, then observant.
    ASSERT_EQ(display.habits.size(), 2u);
    EXPECT_EQ(display.habits[0],
              (ProfilePageDisplay::Habit{
                  .name = en("habit.talkative"), .description = en("habit.talkative.0"), .score = 0}));
    EXPECT_EQ(display.habits[1].name, en("habit.observant"));
    EXPECT_EQ(display.habits[1].description, en("habit.observant.3"));  // established from 60 on
    EXPECT_EQ(display.habits[1].score, 75);
}

TEST(ProfilePageDisplay, TheStagesRunInGrowthOrderWithTheCurrentOneMarked) {
    const L10n en(Language::en);
    // Uses each threshold as the day count, which is the first day of that stage. An off-by-one in
    // the stage rule would mark the stage before it.
    for (const auto& [stage, days] : CareRules::stageThresholds) {
        SCOPED_TRACE(days);
        Page page;
        page.care = petWithDays(static_cast<int>(days));
        const ProfilePageDisplay display = page.display(en);
        ASSERT_EQ(display.stages.size(), CareRules::stageThresholds.size());
        for (std::size_t i = 0; i < display.stages.size(); ++i) {
            EXPECT_EQ(display.stages[i].stage, CareRules::stageThresholds[i].first);
            EXPECT_EQ(display.stages[i].days, en.counted("days", CareRules::stageThresholds[i].second));
            // Looks at all entries, so a second marked stage fails as well as a missing mark.
            EXPECT_EQ(display.stages[i].current, display.stages[i].stage == stage);
        }
    }
}

TEST(ProfilePageDisplay, ASettledIdentityTakesThePlaceOfTheHint) {
    const L10n en(Language::en);
    Page page;
    const ProfilePageDisplay unsettled = page.display(en);
    EXPECT_FALSE(unsettled.identity);
    EXPECT_EQ(unsettled.identityHint, en("profile.identityHint"));

    // The identity line is handed in ready-made and must come out unchanged; the display adds the
    // button's caption and drops the hint. Hint and identity are never both set in this test.
    page.identity = IdentityLine{
        .identity = TravellerIdentity::liaison, .name = "Liaison", .basis = "Writes often", .letterId = 4};
    const ProfilePageDisplay settled = page.display(en);
    EXPECT_EQ(settled.identity, page.identity);
    EXPECT_FALSE(settled.identityHint);
    EXPECT_EQ(settled.openLetter, en("identity.openLetter"));
}

// The page is made again exactly when its display differs: each of these changes what it shows.
TEST(ProfilePageDisplay, DiffersWithEveryChangeThePageShowsAndOnlyThen) {
    // The letter is due in one hour. That lets a minute pass without any visible change, while the
    // two-hour step in the table crosses its delivery.
    Page page;
    page.journey.letters = {taughtLetter(1, page.journey, -1)};
    const ProfilePageDisplay before = page.display();
    EXPECT_EQ(page.display(), before);
    Page later = page;
    later.now = later.now.advanced(60);  // a minute on, nothing has come
    EXPECT_EQ(later.display(), before);

    struct Change {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; they work on the
        // Page they are given.
        void (*apply)(Page&);
    };
    // Small steps are chosen on purpose: going from 8 to 9 days keeps the stage, so only the day
    // counts can tell the displays apart, and a habit moves by a single point.
    const std::array<Change, 7> changes{{
        {"the pet's name", [](Page& p) { p.petName = "Kiki"; }},
        {"another day together", [](Page& p) { p.care = petWithDays(9); }},
        {"a point of bond", [](Page& p) { p.bond.points += 1; }},
        {"the day's bond filled", [](Page& p) { p.bondFullToday = true; }},
        {"a habit grown", [](Page& p) { p.care.habits.talkative += 1; }},
        {"the letter delivered", [](Page& p) { p.now = p.now.advanced(2 * 3600.0); }},
        {"another home", [](Page& p) { p.journey.homeCityId = "osaka"; }},
    }};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Each change gets its own copy, so a row cannot pass thanks to the row before it.
        Page changed = page;
        change.apply(changed);
        EXPECT_NE(changed.display(), before);
    }
    // The language is part of what is shown, so switching it must also count as a difference.
    EXPECT_NE(page.display(L10n(Language::zhHans)), before);
}

}  // namespace
}  // namespace roam::app
