/*
 * Checks that a pet reaching a new growth stage raises a moment in the home room, and that
 * acknowledging it holds across a restart. The helper puts companion days straight into the
 * model's care record. The test then takes one world through a hidden window, a covered room, the
 * dismissal and a restart, so each step relies on the state the one before it left.
 */
#include <gtest/gtest.h>

#include "RoamCore/Records/Pets/StageRules.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// A pet that has just grown into a juvenile: as many companion days as that takes, one a day.
void growToJuvenile(AppModel& model) {
    CareState care = *model.care();
    const Calendar calendar = Calendar::current();
    care.companionDays.clear();
    // The stage rules are asked again after each added day, so the loop stops at the exact count
    // where the stage turns, whatever that count is. Day 0 lies 60 days before the evening of 1
    // March and day 1 lies 59 before it, so each key is a new day.
    for (int day = 0;
         StageRules::current(static_cast<std::int64_t>(care.companionDays.size())) != Stage::juvenile; ++day)
        care.companionDays.push_back(
            DayKey::string(marchEvening(1).advanced(-86400.0 * (60 - day)), calendar));
    model.setCare(std::move(care));
}

TEST(PetIdentity, AGrowthMomentShowsInTheRoomUntilDismissedAndStaysDismissed) {
    FlowWorld world(2);
    growToJuvenile(*world.model);
    EXPECT_EQ(petForm(*world.model), PetForm::juvenile);
    EXPECT_FALSE(petMoment(*world.model));  // the window is not on screen
    world.model->setMainWindowPresented(true);
    const std::optional<PetMoment> moment = petMoment(*world.model);
    ASSERT_TRUE(moment);
    ASSERT_TRUE(moment->growthStage());
    EXPECT_EQ(*moment->growthStage(), Stage::juvenile);

    world.model->setHomePage(HomePage::box);
    EXPECT_FALSE(petMoment(*world.model));  // something covers the room
    world.model->navigate(MainTab::home);
    EXPECT_TRUE(petMoment(*world.model));

    EXPECT_EQ(acknowledge(*world.model, *moment), FlowOutcome::done);
    EXPECT_FALSE(petMoment(*world.model));
    EXPECT_EQ(acknowledge(*world.model, *moment), FlowOutcome::unchanged);
    world.restart();
    // Presented again after the restart, since a window off screen would hide the moment by itself
    // and the next check would prove nothing.
    world.model->setMainWindowPresented(true);
    EXPECT_FALSE(petMoment(*world.model));
    EXPECT_EQ(petForm(*world.model), PetForm::juvenile);
}

}  // namespace
}  // namespace roam::app
