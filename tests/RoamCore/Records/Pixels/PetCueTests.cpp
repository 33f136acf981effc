#include "RoamCore/Records/Pixels/PetCue.hpp"

#include <gtest/gtest.h>

namespace roam {
namespace {

using IdleActions::Pose;
using IdleActions::Step;
using Kind = PetCue::Kind;

std::vector<double> durations(const std::vector<Step>& steps) {
    std::vector<double> out;
    for (const Step& step : steps)
        out.push_back(step.duration);
    return out;
}

TEST(PetCue, IdleActionsAndTheCheer) {
    EXPECT_EQ(durations(IdleActions::steps(IdleAction::glance)), (std::vector<double>{1.6, 0.8, 1.2}));
    EXPECT_EQ(IdleActions::steps(IdleAction::turn), (std::vector<Step>{{Pose{.flipped = true}, 5.0}}));
    const std::vector<Step> hop = IdleActions::steps(IdleAction::hop);
    EXPECT_EQ(hop, (std::vector<Step>{
                       {Pose{.hopping = true}, 0.18}, {Pose{}, 0.14}, {Pose{.hopping = true}, 0.18}}));
    const std::vector<Step> cheer = PetCues::steps(Kind::cheer, false, false);
    EXPECT_EQ(cheer, IdleActions::cheer());
    ASSERT_EQ(cheer.size(), 7u);
    EXPECT_EQ(std::vector<Step>(cheer.begin(), cheer.begin() + 3), PetCues::steps(Kind::greet, true, true));
    EXPECT_EQ(durations(cheer), (std::vector<double>{0.18, 0.14, 0.18, 0.3, 0.18, 0.14, 0.18}));
}

TEST(PetCue, DirectionFollowsTheCueWhereItShould) {
    EXPECT_EQ(PetCues::steps(Kind::shy, true, true), (std::vector<Step>{{Pose{.emote = Emote::heart}, 1.4}}));
    const std::vector<Step> shyLeft = PetCues::steps(Kind::shy, true, false);
    ASSERT_EQ(shyLeft.size(), 2u);
    EXPECT_FALSE(shyLeft[0].pose.flipped);  // turned away from the left
    EXPECT_TRUE(PetCues::steps(Kind::shy, false, false)[1].pose.flipped);
    EXPECT_TRUE(shyLeft[1].pose.ignoresPointer);
    for (const bool left : {false, true}) {
        EXPECT_TRUE(PetCues::steps(Kind::lookBack, left, false)[0].pose.flipped);
        EXPECT_EQ(PetCues::steps(Kind::seeOff, left, false)[0].pose.flipped, left);
        EXPECT_EQ(PetCues::steps(Kind::nuzzle, left, false)[0].pose.flipped, left);
        const std::vector<Step> fond = PetCues::steps(Kind::fondFull, left, false);
        ASSERT_EQ(fond.size(), 10u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(fond[i].pose.flipped, i % 2 == 0 ? !left : left) << i;
            EXPECT_EQ(fond[i].pose.frame, PetFrame::bob);
            EXPECT_EQ(fond[i].duration, 0.22);
        }
        EXPECT_EQ(fond.back(), (Step{Pose{.pausesWalking = true, .emote = Emote::heart}, 0.6}));
    }
    // Only these six kinds ever turn the pet.
    for (const Kind kind : PetCues::allKinds) {
        const bool turns = kind == Kind::shy || kind == Kind::lookBack || kind == Kind::fondFull ||
                           kind == Kind::welcomeBack || kind == Kind::nuzzle || kind == Kind::seeOff;
        if (turns)
            continue;
        for (const Step& step : PetCues::steps(kind, true, false))
            EXPECT_FALSE(step.pose.flipped) << static_cast<int>(kind);
    }
}

TEST(PetCue, BondPerformancesPauseTheWalkAndNothingElseDoes) {
    for (const Kind kind : PetCues::allKinds) {
        for (const bool moving : {false, true}) {
            const std::vector<Step> steps = PetCues::steps(kind, false, moving);
            ASSERT_FALSE(steps.empty());
            for (const Step& step : steps)
                EXPECT_EQ(step.pose.pausesWalking, PetCues::isBondPerformance(kind))
                    << static_cast<int>(kind);
        }
    }
    EXPECT_EQ(durations(PetCues::steps(Kind::hatchAnniversary, false, false)),
              (std::vector<double>{0.18, 0.14, 0.18, 0.14, 0.18, 0.55}));
    EXPECT_EQ(durations(PetCues::steps(Kind::startle, false, false)),
              (std::vector<double>{0.18, 0.14, 0.18, 0.4}));
    EXPECT_EQ(PetCues::steps(Kind::stretch, false, false)[2].pose.frame, PetFrame::rest);
    EXPECT_EQ(PetCues::steps(Kind::goodNight, false, false)[0].pose.emote, Emote::snooze);
    EXPECT_EQ((PetCue{Kind::pet, 1, std::nullopt}), (PetCue{Kind::pet, 1, std::nullopt}));
    EXPECT_NE((PetCue{Kind::pet, 1, std::nullopt}), (PetCue{Kind::pet, 1, false}));
}

}  // namespace
}  // namespace roam
