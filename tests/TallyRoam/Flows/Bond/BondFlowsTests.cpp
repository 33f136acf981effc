/*
 * Drives BondFlows over a world with real save files: recordBond() answers at once, while the
 * increase is announced only after the points are saved. The tests therefore settle the saves
 * before they read lastIncrease() or care.json. Restarting the world shows what was kept, and
 * moving its clock opens a new day. The last two tests record nothing; they ask when a performance
 * may play and which dates are hatching anniversaries.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// Each source earns its points until its daily cap; what was earned is in the pet's record after a
// restart, and the hearts' animation hears only of saved points.
TEST(BondFlows, EachSourceEarnsUntilItsDailyCapAndIsKept) {
    struct Case {
        BondSource source;
        int earning;  // how many calls earn points before the cap
        std::int64_t points;
    };
    const std::array cases{Case{BondSource::pet, 3, 1}, Case{BondSource::click, 2, 1},
                           Case{BondSource::greet, 1, 1}, Case{BondSource::care, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.source));
        FlowWorld world(2);
        const std::int64_t start = bondState(*world.model->care()).points;
        for (int call = 0; call < c.earning; ++call)
            EXPECT_TRUE(world.bond->recordBond(c.source));
        settleSaves(*world.model);  // the hearts follow the saved points
        ASSERT_TRUE(world.bond->lastIncrease());
        // The serial goes up by one for each earning call, even though the saves are settled only
        // once after the loop: three calls for pet end at 3.
        EXPECT_EQ(world.bond->lastIncrease()->serial, c.earning);
        // Read after the saves have settled; an earlier copy could differ from the later one
        // because of an earning call and not the refused one.
        const std::string saved = fileBytes(world.folder.path() / "care.json");
        EXPECT_FALSE(world.bond->recordBond(c.source));
        EXPECT_EQ(world.bond->lastOutcome(), FlowOutcome::unchanged);
        EXPECT_EQ(fileBytes(world.folder.path() / "care.json"), saved);

        world.restart();
        // For pet this is start + 3 * 1, so the refused fourth call added nothing.
        EXPECT_EQ(bondState(*world.model->care()).points, start + c.earning * c.points);
    }
}

TEST(BondFlows, PointsWhoseSaveFailedAreEarnedButNotKept) {
    FlowWorld world(2);
    // A copy from before the failure, to compare with what the model holds afterwards.
    const CareState care = *world.model->care();
    world.breakCareFile();
    std::vector<BondIncrease> heard;
    world.bond->onIncrease = [&](const BondIncrease& increase) { heard.push_back(increase); };
    // Earned, so the answer is yes; the write failed, so nothing is kept and no hearts are heard.
    EXPECT_TRUE(world.bond->recordBond(BondSource::pet));
    settleSaves(*world.model);
    EXPECT_EQ(world.bond->lastOutcome(), FlowOutcome::saveFailed);
    EXPECT_EQ(*world.model->care(), care);
    EXPECT_FALSE(world.bond->lastIncrease());
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(world.model->lastError());
}

TEST(BondFlows, EverySourceTogetherFillsTheDay) {
    FlowWorld world(2);
    std::vector<BondIncrease> heard;
    world.bond->onIncrease = [&](const BondIncrease& increase) { heard.push_back(increase); };
    ASSERT_FALSE(world.bond->bondIsFullToday());
    // These seven calls use up four sources (3 + 2 + 1 + 1 points) and still leave the day open;
    // companionDay fills it with its 3 points as the eighth increase.
    for (BondSource source : {BondSource::pet, BondSource::pet, BondSource::pet, BondSource::click,
                              BondSource::click, BondSource::greet, BondSource::care}) {
        EXPECT_TRUE(world.bond->recordBond(source));
        // Settling inside the loop matters: lastIncrease() is empty until a first save has
        // succeeded, and the next line dereferences it.
        settleSaves(*world.model);
        EXPECT_FALSE(world.bond->lastIncrease()->filledToday);
    }
    EXPECT_FALSE(world.bond->bondIsFullToday());
    EXPECT_TRUE(world.bond->recordBond(BondSource::companionDay, world.time));
    settleSaves(*world.model);
    EXPECT_EQ(world.bond->lastIncrease()->points, 3);
    EXPECT_TRUE(world.bond->lastIncrease()->filledToday);
    EXPECT_TRUE(world.bond->bondIsFullToday());
    ASSERT_EQ(heard.size(), 8u);
    EXPECT_EQ(heard.back(), *world.bond->lastIncrease());
    EXPECT_FALSE(world.bond->recordBond(BondSource::pet));  // capped: nothing more to hear
    EXPECT_EQ(heard.size(), 8u);
    world.restart();
    EXPECT_TRUE(world.bond->bondIsFullToday());
    // One day of 86400 seconds later the same bond has room again without a restart, so fullness
    // is judged by the clock at the time of the call.
    world.time = world.time.advanced(86400);
    EXPECT_FALSE(world.bond->bondIsFullToday());
}

TEST(BondFlows, APerformancePlaysOnlyOnAMatchingCardWithEnoughHeartsAndMotionAllowed) {
    FlowWorld world(2);
    bool lessMotion = false;
    // The lambda holds lessMotion by reference, so each row below can change the setting for this
    // one BondFlows.
    BondFlows bond(*world.model, world.clock, [&] { return lessMotion; });
    const int hearts = bond.bondState().hearts();
    // The third row depends on this: it asks for a nightcap while none is worn.
    ASSERT_FALSE(nightcapNote(*world.model));  // no nightcap tonight
    struct Case {
        const char* what;
        int hearts;
        bool nightcap;
        bool lessMotion;
        bool allowed;
    };
    // The first row meets all three conditions with exactly the hearts needed; each later row
    // breaks one of them, the second by a single heart.
    for (const Case& c : {Case{"enough hearts", hearts, false, false, true},
                          Case{"too few hearts", hearts + 1, false, false, false},
                          Case{"a nightcap the pet does not wear", hearts, true, false, false},
                          Case{"less motion asked for", hearts, false, true, false}}) {
        SCOPED_TRACE(c.what);
        lessMotion = c.lessMotion;
        EXPECT_EQ(bond.allowsBondPerformance(c.hearts, c.nightcap), c.allowed);
    }
}

TEST(BondFlows, TheHatchingAnniversaryCountsWholeYears) {
    const Calendar calendar = Calendar::gregorian("UTC");
    const CareState leapDay("Mochi", PetID{"pigeon"}, "2024-02-29", calendar);
    const CareState spring("Mochi", PetID{"pigeon"}, "2024-03-14", calendar);
    struct Case {
        const CareState* care;
        int year, month, day;
        std::optional<int> years;
    };
    // Someone hatched on 29 February celebrates on the 28th in a common year and on the 29th in a
    // leap year: 2025-02-28 gives 2025 - 2024 = 1, 2028-02-29 gives 4 and 2028-02-28 nothing. The
    // hatching day itself is no anniversary, as no whole year has passed.
    for (const Case& c : {Case{&leapDay, 2025, 2, 28, 1}, Case{&leapDay, 2025, 3, 1, std::nullopt},
                          Case{&leapDay, 2028, 2, 29, 4}, Case{&leapDay, 2028, 2, 28, std::nullopt},
                          Case{&leapDay, 2024, 2, 29, std::nullopt}, Case{&spring, 2026, 3, 14, 2},
                          Case{&spring, 2026, 3, 15, std::nullopt}}) {
        SCOPED_TRACE(c.care->hatchedAt + " on " + std::to_string(c.year) + "-" + std::to_string(c.month) +
                     "-" + std::to_string(c.day));
        EXPECT_EQ(hatchAnniversaryYears(*c.care, *calendar.date(c.year, c.month, c.day, 15), calendar), c.years);
    }
    CareState unreadable = spring;
    // No February has 30 days, so this date cannot be read. The day asked about is the 28th, which
    // counts for leapDay above, and the answer must still be none.
    unreadable.hatchedAt = "2024-02-30";
    EXPECT_EQ(hatchAnniversaryYears(unreadable, *calendar.date(2025, 2, 30 - 2, 15), calendar), std::nullopt);
}

}  // namespace
}  // namespace roam::app
