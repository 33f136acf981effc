/*
 * Starts app models on temporary folders and checks what construction made, read, wrote and left
 * pending. Saves are written first, recording services are given their answers, and the model is
 * built by one of the start helpers; the tests then compare the recorded calls, the model's state
 * and the bytes on disk. Later tests cover work that ends after construction: settling loaded
 * letters, background writes and kept city content, which need the thread pool drained or the
 * event loop turned before their results can be seen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "TallyRoam/Flows/Letters/PreparedJourney.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Snapshot/SnapshotModelSupport.hpp"

#include <QCoreApplication>
#include <QThreadPool>

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// What a model is handed besides its folder and content; `snapshot` is all four on their other side.
struct Handed {
    // The defaults describe an ordinary start, so a case writes just the fact it turns round and
    // `{}` stands for a normal one.
    bool savesInMemory = false;
    bool clockStandsStill = false;
    bool outsideServices = true;
    bool runtimeEnabled = true;
};
constexpr Handed snapshot{
    .savesInMemory = true, .clockStandsStill = true, .outsideServices = false, .runtimeEnabled = false};

// Goes through the snapshot helper, which leaves the choice to `isSnapshot`; a call with three
// arguments lands here and gives an ordinary start. The model is handed a pointer to `defaults`,
// so the caller declares them before the model and keeps them alive longer.
std::unique_ptr<AppModel> start(const fs::path& data, UserDefaults& defaults,
                                const std::shared_ptr<RecordingServices>& services, bool isSnapshot = false) {
    // An application object has to exist before events can be delivered, so it is ensured before
    // the model is made.
    ensureApplication();
    return std::make_unique<AppModel>(
        snapshotModelOptionsIf(isSnapshot, {.languageOverride = Language::en,
                                            .defaults = &defaults,
                                            .directory = data,
                                            .now = fixedNow,
                                            .onboardingSeed = 5,
                                            .applicationContent = shippedContent(),
                                            .services = services}));
}

// Sets the four facts directly instead of through the snapshot helper, so that one can differ
// while the other three keep their ordinary values.
std::unique_ptr<AppModel> start(const fs::path& data, UserDefaults& defaults,
                                const std::shared_ptr<RecordingServices>& services, Handed handed) {
    ensureApplication();
    return std::make_unique<AppModel>(AppModel::Options{.savesInMemory = handed.savesInMemory,
                                                        .clockStandsStill = handed.clockStandsStill,
                                                        .outsideServices = handed.outsideServices,
                                                        .languageOverride = Language::en,
                                                        .defaults = &defaults,
                                                        .directory = data,
                                                        .now = fixedNow,
                                                        .onboardingSeed = 5,
                                                        .runtimeEnabled = handed.runtimeEnabled,
                                                        .applicationContent = shippedContent(),
                                                        .services = services});
}

// One construction and the full list of service calls it must record, in order. `hubConfigured` is
// what the recording hub answers, which is not yet what the model reports.
struct Start {
    const char* name;
    Handed handed;
    bool hubConfigured;
    std::vector<std::string> calls;
};

// What construction makes, and in which order, for a saved journey: a snapshot makes no outside
// service, an unconfigured hub no content-pack updater. Each handed fact alone changes only what it
// stands for: saves in memory read no save, scene or content pack and start from the home examples;
// without outside services the hub is unconfigured and the quotas disabled; without the runtime the
// updater, notifications and login item do nothing; a clock that stands still changes no construction.
TEST(AppModelConstruction, MakesItsServicesInOrder) {
    // Shared by the first and the last case, so a clock that stands still is held to exactly the
    // calls of an ordinary start.
    const std::vector<std::string> normal = {"dashboard store",
                                             "wish editor",
                                             "updater en",
                                             "quota",
                                             "notifications",
                                             "login item",
                                             "dashboard cache",
                                             "hub hub-config.json",
                                             "scenes scenes",
                                             "pack updater content-pack-check.json",
                                             "cached vehicles",
                                             "load dashboard cache",
                                             "departure content",
                                             "notification handler",
                                             "weather"};
    // Read each list against `normal`. Without a hub address just the pack updater is missing.
    // Without outside services it is missing too, although that case's hub says it is configured,
    // because the model gets an unconfigured one. With saves in memory the list ends in the home
    // examples, where the others load the dashboard cache and go on to the weather.
    const std::vector<Start> cases = {
        {"normal start, configured hub", {}, true, normal},
        {"normal start, no hub address",
         {},
         false,
         {"dashboard store", "wish editor", "updater en", "quota", "notifications", "login item",
          "dashboard cache", "hub hub-config.json", "scenes scenes", "cached vehicles",
          "load dashboard cache", "departure content", "notification handler", "weather"}},
        {"snapshot",
         snapshot,
         true,
         {"dashboard store", "wish editor", "disabled updater en", "disabled quota", "silent notifications",
          "unmanaged login item", "dashboard cache", "unconfigured hub", "cached vehicles", "home examples"}},
        {"saves in memory alone",
         {.savesInMemory = true},
         true,
         {"dashboard store", "wish editor", "updater en", "quota", "notifications", "login item",
          "dashboard cache", "hub hub-config.json", "cached vehicles", "home examples"}},
        {"no outside services alone",
         {.outsideServices = false},
         true,
         {"dashboard store", "wish editor", "updater en", "disabled quota", "notifications", "login item",
          "dashboard cache", "unconfigured hub", "scenes scenes", "cached vehicles", "load dashboard cache",
          "departure content", "notification handler", "weather"}},
        {"no runtime alone",
         {.runtimeEnabled = false},
         true,
         {"dashboard store", "wish editor", "disabled updater en", "quota", "silent notifications",
          "unmanaged login item", "dashboard cache", "hub hub-config.json", "scenes scenes",
          "pack updater content-pack-check.json", "cached vehicles", "load dashboard cache",
          "departure content", "notification handler", "weather"}},
        {"clock standing still alone", {.clockStandsStill = true}, true, normal},
    };
    for (const Start& test : cases) {
        // Folder, defaults and services are new for each case, so the recorded calls belong to one
        // construction.
        TemporaryFolder folder;
        // Saves are there even for the cases that keep theirs in memory, so starting from the home
        // examples is not merely the result of an empty folder.
        writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
        MemoryUserDefaults defaults;
        auto services = std::make_shared<RecordingServices>();
        services->hub.configured = test.hubConfigured;
        const auto model = start(folder.path(), defaults, services, test.handed);
        std::vector<std::string> made;
        for (const std::string& call : services->calls)
            if (call != "widget" && call != "postcard")  // the saves written on the way
                made.push_back(call);
        // Whole lists are compared, so a missing call, an extra one and a changed order fail
        // alike.
        EXPECT_EQ(made, test.calls) << test.name;
        // Both have to hold: in the case without outside services the hub says true, the handed
        // fact false, and the model must report false.
        EXPECT_EQ(model->hubConfigured(), test.hubConfigured && test.handed.outsideServices) << test.name;
        // The store for remote content follows the saves alone: a model without outside services
        // still has one, a model with its saves in memory has none.
        EXPECT_EQ(model->remoteContentStore() != nullptr, !test.handed.savesInMemory) << test.name;
    }
}

// The shell's start, the galleries and the tests build a snapshot model through one helper: it hands
// all four facts, whatever the options said of them.
TEST(AppModelConstruction, ASnapshotModelIsHandedAllFourFacts) {
    // No saves are written here, since the four facts do not depend on what the folder holds.
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    const auto model = start(folder.path(), defaults, std::make_shared<RecordingServices>(), true);
    EXPECT_TRUE(model->savesInMemory());
    EXPECT_TRUE(model->clockStandsStill());
    EXPECT_FALSE(model->outsideServices());
    EXPECT_FALSE(model->runtimeEnabled());
    EXPECT_TRUE(isSnapshotModel(*model));
    // The same helper with `isSnapshot` false must not give a snapshot, even over the folder and
    // defaults the snapshot model has just used.
    const auto user = start(folder.path(), defaults, std::make_shared<RecordingServices>(), false);
    EXPECT_FALSE(isSnapshotModel(*user));
}

// What the hub last said and what the model must make of it. `strayLetters` is optional because a
// hub that said nothing about them is kept apart from one that said no; the other expected flags
// fall back to false.
struct HubFlags {
    const char* name;
    HubStart hub;
    bool encounters;
    std::optional<bool> strayLetters;
    bool transit;
    bool couriers;
    bool sameRide;
};

// Two switches govern the rest. Encounters off turns stray letters, transit, couriers and same
// ride to false although the hub sent true for all four. Transit off does so for couriers and same
// ride, while stray letters keep what the hub said.
TEST(AppModelConstruction, TheHubsFlagsComeFromItsLastConfiguration) {
    // clang-format off
    const std::vector<HubFlags> cases = {
        {"nothing said", {}, false, std::nullopt, false, false, false},
        {"everything on",
         {.configured = true, .encountersEnabled = true, .strayLettersEnabled = true, .penPalsEnabled = true,
          .transitEncountersEnabled = true, .routeCouriersEnabled = true, .sameRideEnabled = true},
         true, true, true, true, true},
        {"encounters off turn the rest off",
         {.configured = true, .encountersEnabled = false, .strayLettersEnabled = true, .penPalsEnabled = {},
          .transitEncountersEnabled = true, .routeCouriersEnabled = true, .sameRideEnabled = true},
         false, false, false, false, false},
        {"transit on, its flags missing",
         {.configured = true, .encountersEnabled = true, .strayLettersEnabled = {}, .penPalsEnabled = {},
          .transitEncountersEnabled = true, .routeCouriersEnabled = {}, .sameRideEnabled = {}},
         true, std::nullopt, true, false, false},
        {"transit off",
         {.configured = true, .encountersEnabled = true, .strayLettersEnabled = false, .penPalsEnabled = {},
          .transitEncountersEnabled = false, .routeCouriersEnabled = true, .sameRideEnabled = true},
         true, false, false, false, false},
    };
    // clang-format on
    for (const HubFlags& test : cases) {
        TemporaryFolder folder;
        MemoryUserDefaults defaults;
        auto services = std::make_shared<RecordingServices>();
        // Replaced before the start, because the flags are taken up while the model is built.
        services->hub = test.hub;
        const auto model = start(folder.path(), defaults, services);
        EXPECT_EQ(model->hubBook().hubEncountersAvailable, test.encounters) << test.name;
        EXPECT_EQ(model->hubBook().hubStrayLettersEnabled, test.strayLetters) << test.name;
        // Pen pals have no expected column: the model must hold just what the hub gave, which is
        // true in the case with everything on.
        EXPECT_EQ(model->hubBook().hubPenPalsEnabled, test.hub.penPalsEnabled) << test.name;
        EXPECT_EQ(model->hubBook().hubTransitEncountersEnabled, test.transit) << test.name;
        EXPECT_EQ(model->hubBook().hubRouteCouriersEnabled, test.couriers) << test.name;
        EXPECT_EQ(model->hubBook().hubSameRideEnabled, test.sameRide) << test.name;
    }
}

// A hub's presence is visible in the journey itself, so the same save is started with and without
// one.
TEST(AppModelConstruction, AConfiguredHubGivesTheJourneyAnEmptyRemoteContentMap) {
    for (const bool configured : {false, true}) {
        TemporaryFolder folder;
        writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
        MemoryUserDefaults defaults;
        auto services = std::make_shared<RecordingServices>();
        services->hub.configured = configured;
        const auto model = start(folder.path(), defaults, services);
        ASSERT_TRUE(model->state().has_value());
        // Absent and empty mean different things here: without a hub the map is unset, with one it
        // is set and has no entries yet.
        EXPECT_EQ(model->state()->remoteContentByTrip.has_value(), configured);
        if (configured) {
            EXPECT_TRUE(model->state()->remoteContentByTrip->empty());
        }
    }
}

// Two catalogs are kept: the working one, which takes the hub's vehicles, and the bundled one,
// which stays as the content shipped it. The run without a cached roster shows the two agreeing in
// size.
TEST(AppModelConstruction, TheHubsCachedVehiclesReplaceTheContentsInTheWorkingCatalogOnly) {
    for (const bool cached : {true, false}) {
        SCOPED_TRACE(cached ? "a cached roster" : "none cached");
        TemporaryFolder folder;
        writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
        MemoryUserDefaults defaults;
        auto services = std::make_shared<RecordingServices>();
        // An id the shipped content does not have, so finding it can be due to the cached roster
        // alone.
        RideVehicle hubBus;
        hubBus.id = "hub-bus";
        if (cached)
            services->vehicles =
                CachedVehicles{.roster = VehicleRoster({hubBus}, {}, {}), .checkedAt = fixedNow()};
        const auto model = start(folder.path(), defaults, services);
        // The reference taken next points into the model's bundled catalog, so both catalogs must
        // exist before it is read.
        ASSERT_TRUE(model->catalog() && model->bundledCatalog());
        const VehicleRoster& content = model->bundledCatalog()->vehicles();
        ASSERT_FALSE(content.all().empty());
        EXPECT_EQ(model->catalog()->vehicles().vehicle("hub-bus") != nullptr, cached);
        // The roster is replaced, not merged: with one cached bus the working catalog has one
        // vehicle, however many the content brings.
        EXPECT_EQ(model->catalog()->vehicles().all().size(), cached ? 1u : content.all().size());
        EXPECT_EQ(model->bundledCatalog()->vehicles().vehicle("hub-bus"), nullptr);
        // Replacing the vehicles must leave the rest of the catalog as it was; the stories stand
        // for it here.
        EXPECT_EQ(model->catalog()->stories().all(), model->bundledCatalog()->stories().all());
        // The time of the last check comes from the cached roster, so without one there is no such
        // time.
        EXPECT_EQ(model->lastVehicleCheck(), cached ? std::optional(fixedNow()) : std::nullopt);
    }
}

// A folder without saves is a first run. The same cache is offered in both runs, so what differs
// is the model's decision to take it up.
TEST(AppModelConstruction, ThePreviousDashboardComesBackFromItsCacheOutsideTheFirstRun) {
    DashboardCacheSnapshot cached;
    cached.updatedAt = fixedNow();
    cached.historyReadAt = fixedNow();
    // One hour and one day are enough: the sizes checked below must both come back as 1.
    cached.todayHours = {HourUsage{}};
    cached.days = {DayDetail{}};
    for (const bool firstRun : {false, true}) {
        TemporaryFolder folder;
        if (!firstRun)
            writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
        MemoryUserDefaults defaults;
        auto services = std::make_shared<RecordingServices>();
        services->dashboardCache = cached;
        const auto model = start(folder.path(), defaults, services);
        if (firstRun) {
            // The cache was there to read, but a first run shows no earlier days and asks for no
            // dashboard series.
            EXPECT_FALSE(model->scanBook().dashboardDays.has_value());
            EXPECT_FALSE(services->dashboardSeries.has_value());
            continue;
        }
        EXPECT_EQ(model->scanBook().dashboardInputUpdatedAt, fixedNow());
        EXPECT_EQ(model->scanBook().dashboardLoadedAt, fixedNow());
        EXPECT_EQ(model->scanBook().todayHours.size(), 1u);
        ASSERT_TRUE(model->scanBook().dashboardDays.has_value());
        EXPECT_EQ(model->scanBook().dashboardDays->size(), 1u);
        // The days brought back from the cache do not count as a month that has been read.
        EXPECT_TRUE(model->scanBook().monthDaysReadAt.empty());
        // The number of series asked for is that of the model's current theme, so it is compared
        // with the theme and not with a fixed number.
        EXPECT_EQ(services->dashboardSeries, model->theme().definition->series.size());
        const auto input = std::find(services->calls.begin(), services->calls.end(), "dashboard input");
        ASSERT_NE(input, services->calls.end());
        // The input has to be handed over directly before the restore, with no other service call
        // between them.
        EXPECT_EQ(*(input + 1), "restore dashboard");
    }
}

// The folder holds Kyoto and a pigeon, the examples Lisbon and a snail, so each value read from
// the model tells where it came from.
TEST(AppModelConstruction, ASnapshotStartsFromTheHomeExamplesUnlocked) {
    TemporaryFolder folder;
    writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
    MemoryUserDefaults defaults;
    auto services = std::make_shared<RecordingServices>();
    services->examples = JourneyAndPet{journeyFrom("lisbon"), petRecord("snail")};
    const auto model = start(folder.path(), defaults, services, true);
    EXPECT_FALSE(model->isLocked());
    ASSERT_TRUE(model->state().has_value());
    EXPECT_EQ(model->state()->homeCityId, "lisbon");  // the saves are never read
    EXPECT_EQ(model->care()->species, PetID{"snail"});
    EXPECT_FALSE(services->examplesPetName.empty());  // the default pet's name in the snapshot's language
    // A snapshot makes no weather service, so there is no reader to ask.
    EXPECT_FALSE(model->weatherReader());
}

// The handler that construction registers stays with the services and can be called after the
// model's end, as a notification clicked late would do.
TEST(AppModelConstruction, ANotificationOpensItsLetterAndIsHarmlessOnceTheModelIsGone) {
    TemporaryFolder folder;
    writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
    MemoryUserDefaults defaults;
    auto services = std::make_shared<RecordingServices>();
    auto model = start(folder.path(), defaults, services);
    ASSERT_FALSE(model->state()->letters.empty());
    // Copied out, because the id is used once more after the model has been destroyed.
    const std::int64_t letter = model->state()->letters.front().id;
    int opened = 0;
    model->onNotificationOpen = [&] { ++opened; };
    // Settings open and a narrower mail filter are what could hide the letter; opening the
    // notification has to undo both.
    model->setShowingSettings(true);
    model->setMailFilter(MailFilter::weekly);

    ASSERT_TRUE(services->openNotification);
    services->openNotification(letter);
    EXPECT_EQ(model->tab(), MainTab::mail);
    // The filter goes back to all mail, so the selected letter is in the list whatever kind it is.
    EXPECT_EQ(model->mailFilter(), MailFilter::all);
    EXPECT_EQ(model->selectedLetterID(), letter);
    EXPECT_FALSE(model->showingSettings());
    EXPECT_EQ(opened, 1);
    // The unknown id also clears the selection left by the first letter, and it still counts as an
    // opening, which brings `opened` to 2.
    services->openNotification(987654);  // a letter the journey does not have selects nothing
    EXPECT_FALSE(model->selectedLetterID().has_value());

    // From here the handler must find the model gone. `opened` stays at 2, one for each call made
    // while the model lived.
    model.reset();
    services->openNotification(letter);
    EXPECT_EQ(opened, 2);
}

// A second start over settled saves must leave them byte for byte as they were, so that merely
// opening the application does not touch the files.
TEST(AppModelConstruction, AnIdleStartWritesNothing) {
    TemporaryFolder folder;
    writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
    MemoryUserDefaults defaults;
    auto services = std::make_shared<RecordingServices>();
    // The model is a temporary and is gone at the end of this statement, so the bytes read next
    // are those it left behind.
    start(folder.path(), defaults, services);  // the first start settles the loaded letters
    const std::string journey = fileBytes(folder.path() / "journey.json");
    const std::string care = fileBytes(folder.path() / "care.json");
    // Emptied so that the count at the end covers the second start alone.
    services->calls.clear();
    start(folder.path(), defaults, services);
    EXPECT_EQ(fileBytes(folder.path() / "journey.json"), journey);
    EXPECT_EQ(fileBytes(folder.path() / "care.json"), care);
    // The widget is told when saves are written, so no such call is a second sign that nothing was
    // saved.
    EXPECT_EQ(std::count(services->calls.begin(), services->calls.end(), "widget"), 0);
}

}  // namespace
}  // namespace roam::app

namespace roam::app {
namespace {

using namespace testsupport;

// The bond is taken out of the saved record by hand, because a record made by the fixture already
// carries one.
TEST(AppModelConstruction, ALoadedPetWithoutABondGetsOneFromItsCompanionDaysAndItIsSaved) {
    TemporaryFolder folder;
    writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
    Json care = Json::parse(fileBytes(folder.path() / "care.json"));
    care.erase("bond");
    writeBytes(folder.path() / "care.json", dumpJson(care));
    MemoryUserDefaults defaults;
    auto services = std::make_shared<RecordingServices>();
    const auto model = start(folder.path(), defaults, services);
    ASSERT_TRUE(model->care().has_value());
    EXPECT_TRUE(model->care()->bond.has_value());
    // Read straight after the start, without turning the event loop: an ordinary construction has
    // written the new bond by the time it returns.
    EXPECT_TRUE(Json::parse(fileBytes(folder.path() / "care.json")).contains("bond"));
}

// A model that settles its loaded letters when asked is built from the saves as loaded and writes
// nothing; asked, it settles them once into what a model that settles while it is built has, and saves
// that; a second ask does nothing.
TEST(AppModelConstruction, LoadedLettersSettledWhenAskedMatchASettlingStart) {
    // Both models write, so each gets its own folder with the same saves; sharing one would let
    // the first start settle the letters of the second.
    TemporaryFolder folder;
    const fs::path eager = folder.path() / "eager";
    const fs::path asked = folder.path() / "asked";
    for (const fs::path& data : {eager, asked}) {
        writeSaves(data, journeyFrom("kyoto"), petRecord("pigeon"));
        Json care = Json::parse(fileBytes(data / "care.json"));
        // Without a bond there is something to settle, which makes a settled record differ from
        // the loaded one.
        care.erase("bond");
        writeBytes(data / "care.json", dumpJson(care));
    }
    // Kept from before the start, to show that a model waiting to be asked leaves both files
    // alone.
    const std::string loadedCare = fileBytes(asked / "care.json");
    const std::string loadedJourney = fileBytes(asked / "journey.json");
    MemoryUserDefaults defaults;
    const auto settling = start(eager, defaults, std::make_shared<RecordingServices>());
    ensureApplication();
    MemoryUserDefaults askedDefaults;
    // Built directly because the start helpers do not offer the option to settle when asked. Its
    // other options match theirs, so that the comparison with the eager model is fair.
    AppModel model({.languageOverride = Language::en,
                    .defaults = &askedDefaults,
                    .directory = asked,
                    .now = fixedNow,
                    .onboardingSeed = 5,
                    .applicationContent = shippedContent(),
                    .services = std::make_shared<RecordingServices>(),
                    .settlesLoadedLettersWhenAsked = true});
    EXPECT_TRUE(model.loadedLettersPending());
    ASSERT_TRUE(model.care().has_value());
    // The loaded record shows through unchanged: the bond is not made up until the settling is
    // asked for.
    EXPECT_FALSE(model.care()->bond.has_value());
    EXPECT_EQ(fileBytes(asked / "care.json"), loadedCare);
    EXPECT_EQ(fileBytes(asked / "journey.json"), loadedJourney);

    model.settleLoadedLetters();
    EXPECT_FALSE(model.loadedLettersPending());
    // The model settled on request must equal the one that settled while it was built, in memory
    // and in the saved care record.
    EXPECT_EQ(model.care(), settling->care());
    EXPECT_EQ(model.state(), settling->state());
    EXPECT_EQ(fileBytes(asked / "care.json"), fileBytes(eager / "care.json"));
    // Taken after the first settling, so an equal value afterwards means that the second ask
    // changed nothing.
    const std::uint64_t revision = model.revision();
    model.settleLoadedLetters();
    EXPECT_EQ(model.revision(), revision);
}

// A copy of the journey made ahead of a reading waits while the start settles, as the application
// starts: before the loaded letters are settled it would be of a journey about to be replaced, and while
// their settling is written it would stand beside the loaded, the settled and the written journey. Once
// the saves are idle a copy of the settled journey is made as before.
TEST(AppModelConstruction, AReadingCopyWaitsUntilTheStartHasSettled) {
    TemporaryFolder folder;
    writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
    Json care = Json::parse(fileBytes(folder.path() / "care.json"));
    care.erase("bond");  // settling the loaded letters changes the record, so the start writes
    writeBytes(folder.path() / "care.json", dumpJson(care));
    ensureApplication();
    MemoryUserDefaults defaults;
    // Two options make the stages visible one by one: letters settle when asked, and the write
    // that follows runs in the background, so the model can be looked at before, during and after
    // it.
    AppModel model({.languageOverride = Language::en,
                    .defaults = &defaults,
                    .directory = folder.path(),
                    .now = fixedNow,
                    .onboardingSeed = 5,
                    .applicationContent = shippedContent(),
                    .services = std::make_shared<RecordingServices>(),
                    .writesStartInBackground = true,
                    .settlesLoadedLettersWhenAsked = true});
    ASSERT_TRUE(model.state().has_value());
    PreparedJourney reading(model);
    // Asks for a copy, then drains the thread pool so that a copy under way can finish. False
    // therefore means that no copy of the current journey was made, not that it is late.
    const auto copied = [&] {
        reading.prepare();
        QThreadPool::globalInstance()->waitForDone();
        return reading.isReadyFor(*model.sharedState());
    };
    // Before the settling is asked for, the start already counts as settling and the request must
    // give no copy.
    EXPECT_TRUE(model.startSettling());
    EXPECT_FALSE(copied());

    // The settling tells of its changes as it makes them (here the new bond): a view asking for a copy
    // then finds the start still settling, not between the loaded letters and the settling's write.
    std::vector<bool> settlingWhenTold;
    // The slot runs inside the change signal, which is the moment a view would ask for a copy; it
    // notes whether the start still counts as settling then.
    const QMetaObject::Connection told = QObject::connect(
        &model, &AppModel::careChanged, [&] { settlingWhenTold.push_back(model.startSettling()); });
    // While the settling is written the copy waits too; when that write ends is the worker's to say.
    model.settleLoadedLetters();
    // Disconnected before the event loop turns, so the list holds what was told during the
    // settling and nothing later.
    QObject::disconnect(told);
    // At least one signal must have come, or the count of zero below would hold for an empty list
    // and prove nothing.
    ASSERT_FALSE(settlingWhenTold.empty());
    EXPECT_EQ(std::count(settlingWhenTold.begin(), settlingWhenTold.end(), false), 0);
    // The write's end is taken in through the event loop, so the loop is turned until the saves
    // are idle. After 500 turns it gives up and the assertion below fails instead of the test
    // hanging.
    for (int turn = 0; turn < 500 && !model.savesIdle(); ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(model.savesIdle());
    EXPECT_FALSE(model.startSettling());
    // The same request that gave nothing before the settling now gives a copy, and it is of the
    // settled journey.
    EXPECT_TRUE(copied());
}

// A data folder whose earlier runs kept one hub souvenir of Kyoto, placed in the pet's room.
void writeRemoteSouvenirPlaced(const fs::path& folder) {
    // One id, kyoto-moss, ties three places together: the souvenir the pet owns, its place on the
    // windowsill and the kept remote entry. If they differed, the placement would name an item
    // that the remote content does not supply.
    CareState care = petRecord("pigeon");
    care.souvenirs.push_back(CareState::Souvenir{
        .id = "kyoto-moss", .letterId = {}, .boxId = {}, .shelved = false, .sponsor = {}});
    care.roomPlacements =
        std::vector<CareState::RoomPlacement>{{.slot = "windowsill", .itemID = "kyoto-moss"}};
    writeSaves(folder, journeyFrom("kyoto"), care);
    const Json souvenir =
        Json::parse(R"({"id":"kyoto-moss","kind":"souvenir","rarity":"uncommon","icon":"shell",
        "cityId":"kyoto","names":{"en":"Moss jar","zh-Hans":"苔藓瓶"},
        "descriptions":{"en":"Green in glass.","zh-Hans":"玻璃里的一点绿。"}})");
    // The entry is filed under its own id in the file of kept content, which the model reads at
    // its start.
    writeBytes(folder / "remote-content.json",
               Json{{"schemaVersion", 1}, {"entries", {{"kyoto-moss", souvenir}}}}.dump());
}

// True when the pet's room holds the item. A model without a care record, or a record without
// placements, gives false.
bool placed(const AppModel& model, const std::string& item) {
    const std::optional<CareState>& care = model.care();
    return care && care->roomPlacements &&
           std::any_of(
               care->roomPlacements->begin(), care->roomPlacements->end(),
               [&item](const CareState::RoomPlacement& placement) { return placement.itemID == item; });
}

// The kept city content is read off the main thread: construction returns before it is in the
// catalog, and it arrives through the event loop as one catalog change. Until then the save store
// must not take the souvenir for an unknown item and clear it from the room.
TEST(AppModelConstruction, KeptCityContentArrivesAfterConstruction) {
    // The shipped content does not know the souvenir, so until the kept content is in, the room
    // refers to an item the catalog cannot find.
    TemporaryFolder folder;
    writeRemoteSouvenirPlaced(folder.path());
    MemoryUserDefaults defaults;
    const auto model = start(folder.path(), defaults, std::make_shared<RecordingServices>());
    // The result is taken in through the event loop, which has not turned since construction, so
    // the content is still pending even if the read has already ended.
    EXPECT_TRUE(model->remoteContentPending());
    ASSERT_TRUE(model->catalog());
    EXPECT_EQ(model->catalog()->items().find("kyoto-moss"), nullptr);
    EXPECT_TRUE(placed(*model, "kyoto-moss"));
    int catalogChanges = 0;
    // Connected before the loop first turns, so the change cannot slip by uncounted.
    QObject::connect(model.get(), &AppModel::catalogChanged, [&] { ++catalogChanges; });
    EXPECT_TRUE(waitUntil([&] { return !model->remoteContentPending(); }, std::chrono::seconds(60)));
    EXPECT_EQ(catalogChanges, 1);
    ASSERT_NE(model->catalog()->items().find("kyoto-moss"), nullptr);
    // The arrived item is marked as remote in the working catalog, and the bundled catalog must
    // still not know it.
    EXPECT_TRUE(model->catalog()->items().isRemote("kyoto-moss"));
    EXPECT_EQ(model->bundledCatalog()->items().find("kyoto-moss"), nullptr);
    ASSERT_NE(model->remoteContentStore(), nullptr);
    EXPECT_EQ(model->remoteContentStore()->content().ids(), std::set<std::string>{"kyoto-moss"});
    EXPECT_TRUE(placed(*model, "kyoto-moss"));
    // The file is checked as well as the model, since a save made while the item was unknown could
    // have dropped the placement on disk.
    EXPECT_NE(
        Json::parse(fileBytes(folder.path() / "care.json")).at("roomPlacements").dump().find("kyoto-moss"),
        std::string::npos)
        << "the saved room keeps the souvenir";
}

// The read holds nothing of the model: a model gone before the read ends leaves its result to
// nobody, and a wait takes the content in at once, after which the posted result is dropped.
TEST(AppModelConstruction, KeptCityContentOutlivesNoModelAndCanBeWaitedFor) {
    TemporaryFolder folder;
    writeRemoteSouvenirPlaced(folder.path());
    MemoryUserDefaults defaults;
    auto services = std::make_shared<RecordingServices>();
    // Destroyed at once, while its read may still be running. Draining the pool and then the event
    // queue lets the read end and its result be delivered with no model left to take it.
    start(folder.path(), defaults, services).reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    // The second start reads the same folder anew, so what the first model's read left over must
    // not count here.
    const auto model = start(folder.path(), defaults, services);
    int catalogChanges = 0;
    QObject::connect(model.get(), &AppModel::catalogChanged, [&] { ++catalogChanges; });
    // Takes the content in before it returns, without the event loop being turned, and tells of it
    // through the same single catalog change.
    model->waitForRemoteContent();
    EXPECT_FALSE(model->remoteContentPending());
    EXPECT_NE(model->catalog()->items().find("kyoto-moss"), nullptr);
    EXPECT_EQ(catalogChanges, 1);
    // The read's own result may still be queued. The pool is drained first so that it has been
    // posted, then the events are processed so that it is delivered and a second change would be
    // counted.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(catalogChanges, 1) << "the result posted by the read already taken in changes nothing";
    EXPECT_TRUE(placed(*model, "kyoto-moss"));
}

}  // namespace
}  // namespace roam::app
