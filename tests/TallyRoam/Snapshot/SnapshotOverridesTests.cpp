/*
 * Checks the helpers that change a snapshot model for the length of one render and then put it
 * back: journey, care, clock, usage data and the encounters flag. Most tests build a model, hand a
 * helper an edit or a value together with a render lambda, and look at the model inside the lambda
 * and again after the call. What the lambda sees shows the override, what is left afterwards shows
 * the restore. Models built without `snapshotModelOptions` are outside snapshot mode: there the
 * encounters helper leaves the flag alone and the clock helper ends the program.
 */
#include <gtest/gtest.h>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Scanning/UsageError.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "TallyRoam/Snapshot/SnapshotOverrides.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// A snapshot model over the shipped content; `withJourney`: the home fixture in place.
struct SnapshotModel {
    explicit SnapshotModel(bool withJourney) {
        model = std::make_unique<AppModel>(snapshotModelOptions({.defaults = &defaults,
                                                                 .directory = folder.path() / "data",
                                                                 .catalog = shippedCatalog(),
                                                                 .themes = shippedThemes(),
                                                                 .now = fixedNow,
                                                                 .runtimeEnabled = false}));
        if (withJourney) {
            const Snapshots::FixturePair home = Snapshots::homeExamples(shippedCatalog(), fixedNow(), "Tripp");
            model->setState(home.journey);
            model->setCare(home.care);
        }
    }
    // Declared before `model`, as is `defaults`: the model is given a pointer to the one and a
    // path under the other, so both must be built before it and destroyed after it.
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
};

TEST(SnapshotOverrides, WithoutAJourneyTheEditIsNotCalledAndTheRenderStillRuns) {
    ensureApplication();
    SnapshotModel fixture(false);
    AppModel& model = *fixture.model;
    bool edited = false, rendered = false;
    // The edit takes a `JourneyState&`, which a model without a journey cannot supply, so only the
    // render may run.
    withSnapshotState(model, [&](JourneyState&) { edited = true; }, [&] {
        rendered = true;
        EXPECT_FALSE(model.state());
    });
    EXPECT_FALSE(edited);
    EXPECT_TRUE(rendered);
    // Restoring "no journey" must leave none, not a default one.
    EXPECT_FALSE(model.state());
}

TEST(SnapshotOverrides, WhatARenderAssignsDoesNotOutliveItAndNestedOverridesRestoreBoth) {
    ensureApplication();
    SnapshotModel fixture(true);
    AppModel& model = *fixture.model;
    // Copies, not references: the render below replaces the journey, and a reference into the
    // model would then compare it with itself.
    const JourneyState journey = *model.state();
    const CareState care = *model.care();
    // Care is the outer override and the journey the inner one, so the two restores run in the
    // opposite order to the edits.
    withSnapshotCare(model, [](CareState& edit) { edit.petName = "Fixture"; }, [&] {
        withSnapshotState(model, [](JourneyState& edit) { edit.totalKm = 4242; }, [&] {
            EXPECT_EQ(model.care()->petName, "Fixture");
            EXPECT_EQ(model.state()->totalKm, 4242);
            // The render replaces the whole journey. Undoing only the edit of `totalKm` would
            // leave this new one behind, so the restore has to put back the complete saved value.
            model.setState(JourneyState::newJourney(3, "tokyo", std::nullopt, "2026-01-01", fixedNow(),
                                                    std::nullopt, std::nullopt, shippedCatalog()));
        });
        EXPECT_EQ(model.state(), journey);  // the inner one put its saved journey back
        // The inner restore covers the journey alone; the outer care edit holds until its own
        // render returns.
        EXPECT_EQ(model.care()->petName, "Fixture");
    });
    EXPECT_EQ(model.state(), journey);
    EXPECT_EQ(model.care(), care);
}

TEST(SnapshotOverrides, TheClockReadsTheGivenTimeDuringTheRenderOnly) {
    ensureApplication();
    SnapshotModel fixture(true);
    AppModel& model = *fixture.model;
    const Instant before = model.now();
    // Thirty days of 86,400 seconds, so 2,592,000 seconds back. The model's clock is the fixed
    // one, which is why the comparisons can be exact.
    const Instant past = before.advanced(-30 * 86400);
    withSnapshotTime(model, past, [&] { EXPECT_EQ(model.now(), past); });
    EXPECT_EQ(model.now(), before);
}

TEST(SnapshotOverrides, TheUsageStatesSetWhatTheirScreensReadAndPutAllSevenBack) {
    ensureApplication();
    SnapshotModel fixture(true);
    AppModel& model = *fixture.model;
    // Each value here differs from what the `noRecords` state sets: one day of history, one
    // dashboard day, totals present and a scan ten minutes old. A field the helper forgot to
    // restore therefore shows up in `unchanged`.
    model.updateScanBook([&](ScanBook& book) {
        book.history = {{"2026-11-01", 12.5}};
        book.todayTotals = UsageTotals{};
        book.dashboardDays = std::vector<DayDetail>(1);
        book.lastScan = fixedNow().advanced(-600);
    });
    const JourneyState journey = *model.state();
    // Covers the seven values the states may touch: journey, history, dashboard days, today's
    // totals, last scan, last error and the failed flag. It runs after each state, so the second
    // one also starts from the proven original.
    const auto unchanged = [&] {
        EXPECT_EQ(model.state(), journey);
        EXPECT_EQ(model.scanBook().history.size(), 1u);
        // Guards the dereference below. Inside a lambda a failed ASSERT leaves only the lambda, so
        // the test itself goes on.
        ASSERT_TRUE(model.scanBook().dashboardDays);
        EXPECT_EQ(model.scanBook().dashboardDays->size(), 1u);
        EXPECT_TRUE(model.scanBook().todayTotals);
        EXPECT_EQ(model.scanBook().lastScan, fixedNow().advanced(-600));
        EXPECT_FALSE(model.lastError());
        EXPECT_FALSE(model.scanBook().usageFailed);
    };

    withSnapshotUsage(model, UsageDisplayState::failed, [&] {
        EXPECT_TRUE(model.scanBook().usageFailed);
        ASSERT_TRUE(model.lastError());
        try {
            // The error is held as an exception pointer, so its kind can be read only by throwing
            // it again and catching it by type. An exception of another type passes this catch and
            // fails the test.
            std::rethrow_exception(model.lastError());
        } catch (const UsageError& error) {
            EXPECT_EQ(error.kind(), UsageError::Kind::missingBinary);
        }
        EXPECT_EQ(model.state(), journey);  // the journey and the usage data are left alone
        EXPECT_EQ(model.scanBook().history.size(), 1u);
    });
    unchanged();

    withSnapshotUsage(model, UsageDisplayState::noRecords, [&] {
        // The state brings a journey of its own in place of the fixture's, with a fixed seed and
        // home city and today as its start date.
        ASSERT_TRUE(model.state());
        EXPECT_EQ(model.state()->seed, 7u);
        EXPECT_EQ(model.state()->homeCityId, "shanghai");
        EXPECT_EQ(model.state()->startDate, DayKey::string(model.now(), Calendar::current()));
        EXPECT_EQ(model.scanBook().lastScan, model.now());
        EXPECT_TRUE(model.scanBook().history.empty());
        // The day list is set but empty, which is not the same as unset; today's totals, in
        // contrast, are unset.
        ASSERT_TRUE(model.scanBook().dashboardDays);
        EXPECT_TRUE(model.scanBook().dashboardDays->empty());
        EXPECT_FALSE(model.scanBook().todayTotals);
        EXPECT_FALSE(model.scanBook().usageFailed);
    });
    unchanged();
}

TEST(SnapshotOverrides, EncountersCountAsOfferedOnlyWhileTheActionRuns) {
    ensureApplication();
    SnapshotModel fixture(true);
    AppModel& model = *fixture.model;
    // The action throws on purpose: the flag must be dropped on the way out through an exception
    // too, and the exception must still reach the caller.
    EXPECT_THROW(withSnapshotEncountersAvailable(model,
                                                 [&] {
                                                     EXPECT_TRUE(model.hubBook().snapshotEncountersAvailable);
                                                     throw std::runtime_error("render failed");
                                                 }),
                 std::runtime_error);
    EXPECT_FALSE(model.hubBook().snapshotEncountersAvailable);

    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    // Built without `snapshotModelOptions`, so the action still runs but the flag stays false
    // during it.
    AppModel running({.defaults = &defaults, .directory = folder.path(), .catalog = shippedCatalog(),
                      .themes = shippedThemes(), .now = fixedNow, .runtimeEnabled = false});
    bool ran = false;
    withSnapshotEncountersAvailable(running, [&] {
        ran = true;
        EXPECT_FALSE(running.hubBook().snapshotEncountersAvailable);
    });
    EXPECT_TRUE(ran);
}

TEST(SnapshotOverridesDeathTest, OutsideSnapshotModeTheyStopTheProgram) {
    ensureApplication();
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    AppModel running({.defaults = &defaults, .directory = folder.path(), .catalog = shippedCatalog(),
                      .themes = shippedThemes(), .now = fixedNow, .runtimeEnabled = false});
    // The call runs in a child process whose error output is matched against the text, so the test
    // process survives the stop.
    EXPECT_DEATH(withSnapshotTime(running, fixedNow(), [] {}), "outside snapshot mode");
}

}  // namespace
}  // namespace roam::app
