#include <gtest/gtest.h>

#include <array>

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
        ASSERT_TRUE(world.bond->lastIncrease());
        EXPECT_EQ(world.bond->lastIncrease()->serial, c.earning);
        const std::string saved = fileBytes(world.folder.path() / "care.json");
        EXPECT_FALSE(world.bond->recordBond(c.source));
        EXPECT_EQ(world.bond->lastOutcome(), FlowOutcome::unchanged);
        EXPECT_EQ(fileBytes(world.folder.path() / "care.json"), saved);

        world.restart();
        EXPECT_EQ(bondState(*world.model->care()).points, start + c.earning * c.points);
    }
}

TEST(BondFlows, PointsWhoseSaveFailedAreNotKept) {
    FlowWorld world(2);
    const CareState care = *world.model->care();
    world.breakJourneyFile();
    EXPECT_FALSE(world.bond->recordBond(BondSource::pet));
    EXPECT_EQ(world.bond->lastOutcome(), FlowOutcome::saveFailed);
    EXPECT_EQ(*world.model->care(), care);
    EXPECT_FALSE(world.bond->lastIncrease());
}

}  // namespace
}  // namespace roam::app
