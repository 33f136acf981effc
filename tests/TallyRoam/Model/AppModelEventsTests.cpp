/*
 * Drives AppModel::applyEventResult with hand-made EventResult values and checks what it returns
 * and what it leaves in memory and on disk. A result carries the revision it was computed from,
 * and the model answers with an outcome: applied, stale, failed or refused. Running starts a model
 * over a temporary folder and can build a result for the model's revision at that moment. A test
 * then applies the result and compares the journey, the bytes of journey.json or the calls noted
 * by RecordingServices. Order matters: a result has to be built before the next one is applied to
 * count as late.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "TallyRoam/Model/AppModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// Sets only the revision and the state. Everything else keeps what EventResult starts with, so a
// test that wants a save, a pet record or an error has to set it on the returned value.
EventResult resultAt(std::uint64_t revision, JourneyState state) {
    EventResult result;
    result.revision = revision;
    result.state = std::move(state);
    return result;
}

// The model is declared last and so is destroyed first, while the folder it saves to and the
// defaults it points at still exist. Keep that order when adding members.
struct Running {
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
    std::unique_ptr<AppModel> model;

    explicit Running(bool withSaves = true) {
        // The application object has to exist before the model, which relies on Qt's signals and
        // timers.
        ensureApplication();
        if (withSaves)
            writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = folder.path(),
                                                             .now = fixedNow,
                                                             .applicationContent = shippedContent(),
                                                             .services = services});
    }

    // What the core's work would hand back: the journey moved on, taken at the current revision.
    EventResult moved(double km) const {
        // Revision and journey are read at the time of the call. A result kept across another
        // applyEventResult therefore still names the older revision, which is how the stale case
        // is made.
        EventResult result = resultAt(model->revision(), *model->state());
        result.state.totalKm += km;
        result.savesChanged = true;
        return result;
    }
};

TEST(AppModelEvents, AResultOfTheCurrentRevisionReplacesTheJourneyAndIsSaved) {
    Running app;
    const double before = app.model->state()->totalKm;
    const std::uint64_t revision = app.model->revision();
    int stateChanges = 0;
    QObject::connect(app.model.get(), &AppModel::stateChanged, [&] { ++stateChanges; });

    EventResult result = app.moved(42);
    // The pet's record is optional in a result, so it is copied from the model and one field
    // changed. This shows that journey and pet are taken together, under a single stateChanged.
    result.care = *app.model->care();
    result.care->petName = "Pip";
    EXPECT_EQ(app.model->applyEventResult(result), EventOutcome::applied);

    EXPECT_EQ(stateChanges, 1);
    EXPECT_DOUBLE_EQ(app.model->state()->totalKm, before + 42);
    EXPECT_EQ(app.model->care()->petName, "Pip");
    EXPECT_GT(app.model->revision(), revision);
    // What was applied is on disk: a new start reads it back.
    MemoryUserDefaults defaults;
    const AppModel reread({.defaults = &defaults,
                           .directory = app.folder.path(),
                           .now = fixedNow,
                           .applicationContent = shippedContent()});
    EXPECT_DOUBLE_EQ(reread.state()->totalKm, before + 42);
    EXPECT_EQ(reread.care()->petName, "Pip");
}

TEST(AppModelEvents, AResultTakenBeforeTheStateChangedIsDropped) {
    Running app;
    // Both results are built on the same revision, since the arguments of the next call are
    // evaluated before it applies anything. Landing the 5 km one raises the revision, so the 10 km
    // one no longer matches and its kilometres must not be added.
    const EventResult late = app.moved(10);
    app.model->applyEventResult(app.moved(5));  // another event's work landed first
    const JourneyState current = *app.model->state();
    const std::string saved = fileBytes(app.folder.path() / "journey.json");

    EXPECT_EQ(app.model->applyEventResult(late), EventOutcome::stale);
    EXPECT_EQ(*app.model->state(), current);
    EXPECT_EQ(fileBytes(app.folder.path() / "journey.json"), saved);
}

TEST(AppModelEvents, FailedWorkIsTheLastErrorAndChangesNothing) {
    Running app;
    const JourneyState current = *app.model->state();
    EventResult failed;
    // The revision is the current one, so the outcome can only come from the error and not from
    // staleness.
    failed.revision = app.model->revision();
    failed.error = std::make_exception_ptr(std::runtime_error("usage unreadable"));
    EXPECT_EQ(app.model->applyEventResult(failed), EventOutcome::failed);
    EXPECT_EQ(*app.model->state(), current);
    ASSERT_TRUE(app.model->lastError());
    EXPECT_THROW(std::rethrow_exception(app.model->lastError()), std::runtime_error);
}

TEST(AppModelEvents, AResultWithNothingToSaveWritesNothing) {
    Running app;
    const std::string saved = fileBytes(app.folder.path() / "journey.json");
    // Forgets what the start itself called, so that the list at the end holds only what applying
    // the result caused.
    app.services->calls.clear();
    const EventResult same = resultAt(app.model->revision(), *app.model->state());
    EXPECT_EQ(app.model->applyEventResult(same), EventOutcome::applied);
    EXPECT_EQ(fileBytes(app.folder.path() / "journey.json"), saved);
    EXPECT_TRUE(app.services->calls.empty());  // no save, so no widget refresh
}

TEST(AppModelEvents, NoJourneyWorkIsTakenDuringTheFirstRunOrWhileLocked) {
    {
        Running firstRun(false);
        ASSERT_TRUE(firstRun.model->onboarding().has_value());
        const EventResult result = resultAt(firstRun.model->revision(), journeyFrom("kyoto"));
        EXPECT_EQ(firstRun.model->applyEventResult(result), EventOutcome::refused);
        EXPECT_FALSE(firstRun.model->state().has_value());
        EXPECT_FALSE(fs::exists(firstRun.folder.path() / "journey.json"));
    }
    {
        TemporaryFolder folder;
        writeSaves(folder.path(), journeyFrom("kyoto"), std::nullopt);
        // Only the pet's record is damaged. The journey still loads, so the model is locked and
        // has a state at once, and the refusal below comes from the lock, not from an absent
        // journey.
        writeBytes(folder.path() / "care.json", "{ damaged");
        MemoryUserDefaults defaults;
        AppModel locked({.defaults = &defaults,
                         .directory = folder.path(),
                         .now = fixedNow,
                         .applicationContent = shippedContent()});
        ASSERT_TRUE(locked.isLocked());
        ASSERT_TRUE(locked.state().has_value());
        EventResult result = resultAt(locked.revision(), *locked.state());
        result.state.totalKm += 3;
        result.savesChanged = true;
        EXPECT_EQ(locked.applyEventResult(result), EventOutcome::refused);
        EXPECT_NE(locked.state()->totalKm, result.state.totalKm);
    }
}

}  // namespace
}  // namespace roam::app
