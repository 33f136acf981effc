/*
 * Pins how companion days and a repaired route choose a post office stage, and how stages map to
 * raw values. The first test runs a table through current; the second walks allCases with a
 * counter, so order, rawValue and fromRawValue must agree.
 */
#include "RoamCore/Records/Letters/PostOfficeStage.hpp"

#include <gtest/gtest.h>

#include <array>

namespace roam {
namespace {

TEST(PostOfficeStage, CompanionDaysAndARepairedRouteGrowTheRoom) {
    struct Case {
        std::int64_t days;
        bool repaired;
        PostOfficeStage stage;
    };
    // The day counts stand on both sides of each threshold: 5 is still drafty, 6 is lamplit. A
    // repaired route lifts a lower stage to photoWall, so 45 days give photoWall instead of
    // teaCorner, yet 170 days still reach worldPost. Negative days count like 0.
    const std::array cases{
        Case{0, false, PostOfficeStage::drafty},      Case{5, false, PostOfficeStage::drafty},
        Case{6, false, PostOfficeStage::lamplit},     Case{19, false, PostOfficeStage::lamplit},
        Case{20, false, PostOfficeStage::arranged},   Case{39, false, PostOfficeStage::arranged},
        Case{40, false, PostOfficeStage::teaCorner},  Case{59, false, PostOfficeStage::teaCorner},
        Case{60, false, PostOfficeStage::photoWall},  Case{169, false, PostOfficeStage::photoWall},
        Case{170, false, PostOfficeStage::worldPost}, Case{0, true, PostOfficeStage::photoWall},
        Case{45, true, PostOfficeStage::photoWall},   Case{170, true, PostOfficeStage::worldPost},
        Case{-3, false, PostOfficeStage::drafty},     Case{-3, true, PostOfficeStage::photoWall},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PostOfficeStage::current(c.days, c.repaired), c.stage)
            << c.days << " days, repaired " << c.repaired;
}

TEST(PostOfficeStage, CasesAreOrderedAndRawValuesOneToSix) {
    std::int64_t raw = 1;
    for (const PostOfficeStage stage : PostOfficeStage::allCases) {
        EXPECT_EQ(stage.rawValue(), raw);
        EXPECT_EQ(PostOfficeStage::fromRawValue(raw), stage);
        ++raw;
    }
    EXPECT_LT(PostOfficeStage(PostOfficeStage::drafty), PostOfficeStage::lamplit);
    EXPECT_GT(PostOfficeStage(PostOfficeStage::worldPost), PostOfficeStage::photoWall);
    // The neighbours of the range, 0 and 7, give an empty optional, not the nearest stage.
    EXPECT_EQ(PostOfficeStage::fromRawValue(0), std::nullopt);
    EXPECT_EQ(PostOfficeStage::fromRawValue(7), std::nullopt);
}

}  // namespace
}  // namespace roam
