#include <gtest/gtest.h>

#include <algorithm>

#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Flows/Presence/PresenceFlows.hpp"
#include "TallyRoam/Flows/Wishes/WishFlows.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

bool hasKind(const JourneyState& journey, Letter::Kind kind) {
    return std::any_of(journey.letters.begin(), journey.letters.end(),
                       [&](const Letter& letter) { return letter.kind == kind; });
}

// What the model holds is what the next launch reads.
void expectKeptAcrossARestart(FlowWorld& world) {
    const JourneyState journey = *world.model->state();
    const CareState care = *world.model->care();
    world.restart();
    EXPECT_EQ(*world.model->state(), journey);
    EXPECT_EQ(*world.model->care(), care);
}

TEST(PresenceFlows, OnlyTheDaysFirstOpeningBringsTheCompanionMail) {
    FlowWorld world(5);
    PresenceFlows presence(*world.model, world.clock);
    EXPECT_EQ(presence.processCompanionMail(), FlowOutcome::done);
    world.model->finishSaves();  // the save worker writes the journey
    const std::string saved = fileBytes(world.folder.path() / "journey.json");
    EXPECT_EQ(presence.processCompanionMail(), FlowOutcome::unchanged);
    world.model->finishSaves();
    EXPECT_EQ(fileBytes(world.folder.path() / "journey.json"), saved);
    expectKeptAcrossARestart(world);
}

TEST(PresenceFlows, TheRoomRunsTheMailOnlyWhenItIsReallyOnScreen) {
    FlowWorld world(5);
    PresenceFlows presence(*world.model, world.clock);
    world.model->setMainWindowPresented(true);
    world.model->setTab(MainTab::mail);
    presence.postOfficeDidDisplay(PostOfficeSurface::mainWindow);
    presence.postOfficeDidDisplay(PostOfficeSurface::floating);
    EXPECT_EQ(presence.processCompanionMail(), FlowOutcome::done);  // nothing had run it yet
}

// Showing the window starts the transit-encounter work unless a usage read runs, and refreshes the
// dashboard when it is the page on screen and the run loop has started; hiding it starts neither.
TEST(PresenceFlows, ShowingTheWindowStartsTheTransitWorkAndRefreshesAShownDashboard) {
    struct Case {
        const char* name;
        std::optional<ScanOwner> reading;
        bool started;
        bool dashboardShown;
        bool transit;
        bool refresh;
    };
    for (const Case& c : {Case{"idle, dashboard shown", std::nullopt, true, true, true, true},
                          Case{"a scan reads usage", ScanOwner::journey, true, true, false, true},
                          Case{"the dashboard reads usage", ScanOwner::dashboard, true, false, false, false},
                          Case{"before the run loop starts", std::nullopt, false, true, true, false}}) {
        SCOPED_TRACE(c.name);
        FlowWorld world(3);
        world.model->updateScanBook([&](ScanBook& book) {
            book.scanOwner = c.reading;
            book.hasStarted = c.started;
        });
        world.services->dashboardVisible = c.dashboardShown;
        world.services->calls.clear();
        PresenceFlows presence(*world.model, world.clock);
        presence.setMainWindowPresented(true);
        const std::vector<std::string>& calls = world.services->calls;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "transit encounters"), c.transit ? 1 : 0);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "dashboard refresh"), c.refresh ? 1 : 0);
        world.services->calls.clear();
        presence.setMainWindowPresented(false);
        EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [](const std::string& call) {
            return call == "transit encounters" || call == "dashboard refresh";
        }));
    }
}

// A user's week: the window opened on Thursday, three days away, back on Monday to a reunion letter;
// a letter read every evening to Thursday, the box those evenings earned opened and its item packed,
// and a wish for where the pet goes next.
// After every step the saves hold what the model holds.
TEST(PresenceFlows, AUsersWeekIsKeptStepByStep) {
    FlowWorld world(5);
    int stateChanges = 0;
    const auto listen = [&] {
        QObject::connect(world.model.get(), &AppModel::stateChanged, [&] { ++stateChanges; });
    };
    listen();
    {
        PresenceFlows presence(*world.model, world.clock);
        presence.setMainWindowPresented(true);
    }
    EXPECT_GT(stateChanges, 0);
    EXPECT_FALSE(hasKind(*world.model->state(), Letter::Kind::reunion));
    expectKeptAcrossARestart(world);

    world.time = marchEvening(9);
    listen();
    stateChanges = 0;
    {
        PresenceFlows presence(*world.model, world.clock);
        presence.setMainWindowPresented(true);
        EXPECT_EQ(presence.processCompanionMail(), FlowOutcome::unchanged);  // a second opening that day
    }
    EXPECT_EQ(stateChanges, 1);
    EXPECT_TRUE(hasKind(*world.model->state(), Letter::Kind::reunion));
    expectKeptAcrossARestart(world);

    for (int day = 9; day <= 12; ++day) {
        SCOPED_TRACE(day);
        world.readOnEvenings(day, day);
        expectKeptAcrossARestart(world);
    }
    ASSERT_EQ(world.model->care()->weekly.boxes.size(), 1u);

    {
        InventoryFlows inventory(*world.model, world.clock);
        inventory.showBoxes();
        ASSERT_EQ(inventory.openPresentedBox(), FlowOutcome::done);
        inventory.finishBox();
    }
    expectKeptAcrossARestart(world);
    EXPECT_TRUE(world.model->care()->weekly.boxes.empty());

    {
        InventoryFlows inventory(*world.model, world.clock);
        const std::vector<Item> items = inventory.carryableItems();
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(inventory.setTodayItem(items.front().id), FlowOutcome::done);
    }
    expectKeptAcrossARestart(world);
    EXPECT_TRUE(world.model->care()->bag.todayItem);

    // The user wishes the pet elsewhere. On the road all week, the pet keeps its way to this trip's
    // city; the wish, matched to Paris, is what the next destination is drawn towards.
    const std::string target = world.model->state()->targetCityId;
    int careChanges = 0;
    QObject::connect(world.model.get(), &AppModel::careChanged, [&] { ++careChanges; });
    {
        WishFlows wishes(*world.model, {}, world.clock);
        std::optional<bool> saved;
        wishes.setWish("Paris", [&](bool ok) { saved = ok; });
        ASSERT_TRUE(waitUntil([&] { return saved.has_value(); }, std::chrono::seconds(60)));
        EXPECT_EQ(saved, true);
    }
    EXPECT_GT(careChanges, 0);
    EXPECT_EQ(world.model->wishReply(), std::optional(WishReply::matched));
    expectKeptAcrossARestart(world);
    EXPECT_EQ(world.model->care()->wish, "Paris");
    EXPECT_EQ(WishEngine::target(*world.model->care()).cityIds.size(), 1u);  // Paris, as the catalog names it
    EXPECT_EQ(world.model->state()->targetCityId, target);
}

TEST(PresenceFlows, ComingBackToTheRoomBringsTheDaysCompanionMail) {
    FlowWorld world(5);
    PresenceFlows presence(*world.model, world.clock);
    world.model->setMainWindowPresented(true);
    world.model->setShowingSettings(true);
    presence.navigate(MainTab::mail);
    EXPECT_FALSE(world.model->showingSettings());
    const std::string untouched = fileBytes(world.folder.path() / "journey.json");

    presence.navigate(MainTab::home);
    world.model->finishSaves();
    EXPECT_NE(fileBytes(world.folder.path() / "journey.json"), untouched);  // the day's first opening
    EXPECT_EQ(presence.processCompanionMail(), FlowOutcome::unchanged);
}

}  // namespace
}  // namespace roam::app
