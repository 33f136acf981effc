/*
 * Follows AppModel from an open first run to a written journey, and checks which root screen and
 * view environment it reports on the way. FirstRun starts a model over a folder the test supplies
 * and counts its display and root screen changes. In the departure tests, RecordingServices hands
 * over the finished journey and pet, completeOnboarding passes them to the save worker, and
 * settleSaves waits until the outcome has reached the model. Only after that wait can the screen,
 * the error and the files be compared. The later tests reach the recovery screen through a damaged
 * save or absent content, and change language and appearance.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TallyRoam/Model/AppModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// Takes the folder from outside, so that a second instance can start over what the first one
// wrote. The callbacks capture this object's address to count changes, so it must stay where it
// was built.
struct FirstRun {
    MemoryUserDefaults defaults;
    std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
    std::unique_ptr<AppModel> model;
    int displayChanges = 0;
    int rootChanges = 0;

    explicit FirstRun(const fs::path& data, bool hubConfigured = false) {
        ensureApplication();
        // Set before the model is built, so that the constructor already sees the hub as it will
        // be during the test.
        services->hub.configured = hubConfigured;
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = data,
                                                             .now = fixedNow,
                                                             .onboardingSeed = 3,
                                                             .applicationContent = shippedContent(),
                                                             .services = services});
        // The counters are connected and the recorded calls cleared once the constructor is done.
        // Whatever the start announced or called is left out, and a test's counts begin at zero.
        model->onDisplayChange = [this] { ++displayChanges; };
        QObject::connect(model.get(), &AppModel::rootScreenChanged, [this] { ++rootChanges; });
        services->calls.clear();
    }
};

TEST(AppModelFirstRun, DepartingWritesTheFlowsJourneyAndPetAndShowsTheHomeTab) {
    TemporaryFolder folder;
    FirstRun app(folder.path(), true);
    ASSERT_EQ(app.model->rootScreen(), RootScreen::onboarding);
    // Tab and error are moved away from what a finished first run should show. Otherwise the
    // checks for the home tab and for no error would hold even if completing the flow reset
    // nothing.
    app.model->setTab(MainTab::data);
    app.model->setLastError(std::make_exception_ptr(std::runtime_error("an earlier failure")));
    const JourneyState journey = journeyFrom("kyoto");
    app.services->firstRunSaves = JourneyAndPet{journey, petRecord("pigeon")};

    app.model->completeOnboarding();
    settleSaves(*app.model);  // the first run shows the journey once it is written
    EXPECT_FALSE(app.model->onboarding().has_value());
    EXPECT_EQ(app.model->rootScreen(), RootScreen::main);
    EXPECT_EQ(app.rootChanges, 1);
    ASSERT_TRUE(app.model->state().has_value());
    EXPECT_EQ(app.model->state()->seed, journey.seed);
    // With a hub the first trip's content is to be chosen for the city the pet sets out for.
    ASSERT_TRUE(app.model->state()->remoteContentByTrip.has_value());
    // Key 1 is the first trip. Only its city is settled at this point; the entries stay unset,
    // which marks the choice of content as still open.
    EXPECT_EQ(app.model->state()->remoteContentByTrip->at(1).cityID, journey.targetCityId);
    EXPECT_FALSE(app.model->state()->remoteContentByTrip->at(1).entryIDs.has_value());
    EXPECT_EQ(app.model->care()->petName, "Mochi");
    EXPECT_EQ(app.model->tab(), MainTab::home);
    EXPECT_FALSE(app.model->lastError());
    EXPECT_EQ(app.displayChanges, 1);
    // Gives the position of a call in the record, or the record's size when it was never made. The
    // second comparison below therefore proves that the run loop started, and the first that the
    // departure content came before it. With two calls in that order the positions are 0 and 1,
    // and the size is 2.
    const auto at = [&](const char* call) {
        return std::find(app.services->calls.begin(), app.services->calls.end(), call) -
               app.services->calls.begin();
    };
    EXPECT_LT(at("departure content"), at("start run loop"));
    EXPECT_LT(at("start run loop"), static_cast<std::ptrdiff_t>(app.services->calls.size()));

    // What was written is what a restart reads.
    FirstRun again(folder.path());
    // This second start has no hub configured, so the per-trip content it shows can only have come
    // from the file.
    EXPECT_EQ(again.model->rootScreen(), RootScreen::main);
    EXPECT_EQ(again.model->state()->seed, journey.seed);
    EXPECT_EQ(again.model->state()->remoteContentByTrip, app.model->state()->remoteContentByTrip);
}

TEST(AppModelFirstRun, AFlowNotYetAtItsDepartureCompletesNothing) {
    TemporaryFolder folder;
    FirstRun app(folder.path());
    // The services were given no firstRunSaves, so there is no journey to write and the flow has
    // to stay open without an error path being needed.
    app.model->completeOnboarding();
    settleSaves(*app.model);
    EXPECT_TRUE(app.model->onboarding().has_value());
    EXPECT_FALSE(fs::exists(folder.path() / "journey.json"));
    EXPECT_TRUE(app.services->calls.empty());
}

TEST(AppModelFirstRun, AWriteThatFailsKeepsTheFlowOpenAndSaysSo) {
    TemporaryFolder folder;
    const fs::path data = folder.path() / "data";
    HostileFolder hostile(data);
    if (!hostile.canFail())
        GTEST_SKIP() << "running as root without the right to mount a file system";
    FirstRun app(data);
    app.services->firstRunSaves = JourneyAndPet{journeyFrom("kyoto"), petRecord("pigeon")};
    // The folder turns read-only only after the model has started, so the start is ordinary and
    // the first write to fail is the one made by the departure.
    hostile.makeReadOnly();
    app.model->completeOnboarding();
    settleSaves(*app.model);  // the write fails on the save worker
    // Made writable before the checks, since an ASSERT that fails leaves the test at once and
    // would skip this step.
    hostile.makeWritable();

    EXPECT_TRUE(app.model->onboarding().has_value());
    EXPECT_FALSE(app.model->state().has_value());
    ASSERT_TRUE(app.model->lastError());
    EXPECT_THROW(std::rethrow_exception(app.model->lastError()), AppError);
    EXPECT_EQ(app.displayChanges, 0);
    EXPECT_EQ(std::count(app.services->calls.begin(), app.services->calls.end(), "start run loop"), 0);
}

TEST(AppModelViewRoot, TheRootScreenFollowsTheLockAndTheFirstRun) {
    TemporaryFolder folder;
    writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
    // Overwrites the good journey written just above and leaves the pet's record whole, which is
    // what lets restartSave build a new journey without going back to onboarding.
    writeBytes(folder.path() / "journey.json", "{ damaged");
    FirstRun locked(folder.path());
    EXPECT_EQ(locked.model->rootScreen(), RootScreen::recovery);
    locked.model->restartSave(SaveFile::journey);  // the pet stays, so a new journey starts
    EXPECT_EQ(locked.model->rootScreen(), RootScreen::main);
    EXPECT_EQ(locked.rootChanges, 1);

    TemporaryFolder unusable;
    MemoryUserDefaults defaults;
    const AppModel noContent({.defaults = &defaults,
                              .directory = unusable.path() / "data",
                              .now = fixedNow,
                              .applicationContent = unusable.path() / "no content"});
    EXPECT_EQ(noContent.rootScreen(), RootScreen::recovery);
}

TEST(AppModelViewRoot, TheEnvironmentCarriesTheWordsThemeAndPetsAndAnnouncesAChange) {
    TemporaryFolder folder;
    FirstRun app(folder.path());
    // Counts changes to the environment as a whole. Language and appearance are set once each
    // below, which makes the 2 expected afterwards.
    int changes = 0;
    QObject::connect(app.model.get(), &AppModel::viewEnvironmentChanged, [&] { ++changes; });

    app.model->setLanguagePreference(LanguagePreference::zhHans);
    app.model->setAppearancePreference(AppearancePreference{AppearancePreference::Kind::dark, {}});
    const ViewEnvironment environment = app.model->viewEnvironment();
    EXPECT_EQ(environment.language, Language::zhHans);
    EXPECT_EQ(environment.locale(), "zh-Hans");
    ASSERT_TRUE(environment.theme.definition.has_value());
    EXPECT_EQ(environment.colorScheme(), ThemeScheme::dark);
    ASSERT_TRUE(environment.pets.has_value());
    EXPECT_NE(environment.pets->find(PetID{"pigeon"}), nullptr);
    EXPECT_EQ(changes, 2);

    // The system turning dark while the user forces dark changes nothing that is drawn.
    app.model->systemAppearanceChanged(ThemeScheme::dark);
    // Sets the language already in use, so this too must pass without a signal and the count stays
    // at 2.
    app.model->setLanguagePreference(LanguagePreference::zhHans);
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace roam::app
