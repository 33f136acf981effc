// The run loop as the running application wires it: the model's hooks reach the loop, and the loop
// reaches the plan quotas and the dashboard's store and disk copy, over a real data folder with the
// usage-tool double and a clock the test moves.

#include "TallyRoam/Shell/ModelRuntime.hpp"

#include <gtest/gtest.h>

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Services/Quota/LocalCredentials.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Scanning/RunLoopFixture.hpp"
#include "tests/TallyRoam/Scanning/SteppedClock.hpp"
#include "tests/TallyRoam/TestPrograms.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Blank forecast and place addresses: the runtime reads no weather and looks up no place, so nothing
// asks the public services.
EnrichmentServices::Options noWeather() {
    return {.environment = {{"TALLY_ROAM_FORECAST_URL", ""}, {"TALLY_ROAM_PLACES_URL", ""}}};
}

class RunningApplication {
  public:
    RunningApplication() {
        ensureApplication();
        fs::create_directories(data);
        fs::create_directories(logs);
        fs::create_directories(widgetFolder);
        const Calendar calendar = Calendar::current();
        writeSaves(data,
                   JourneyState::newJourney(7, "shanghai", PetID{"snail"}, "2026-03-14", loopStart(), std::nullopt,
                                            std::nullopt, shippedCatalog()),
                   CareState("Mochi", PetID{"snail"}, "2026-03-14", calendar));
        writeBytes(logs / "usage.log", "2026-03-14T07 claude model-a 2000000 1000 0 0 0\n");
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = data,
                                                             .now = [this] { return clock.now(); },
                                                             .onboardingSeed = 11,
                                                             .applicationContent = shippedContent(),
                                                             .services = runtime.hooks()});
        runtime.run(*model,
                    {.clock = &clock,
                     .sessionEvents = &sessionEvents,
                     .readers = {},
                     .watcherRoots = std::vector<std::string>{logs.string()},
                     .watcherOptions = {.latency = 100ms},
                     .quota = {.credentials =
                                   [login = LocalCredentials::forHome(folder.path() / "home", "")](
                                       QuotaSource source, const Cancellation& cancellation) {
                                       return login.read(source, cancellation);
                                   },
                               .now = [this] { return clock.now(); }},
                     .isDashboardVisible = {},
                     .widgets = {.sharedDirectory = [this] { return std::optional(widgetFolder); },
                                 .dataDirectoryOverride = [] { return std::optional<std::string>(); }}});
    }
    ~RunningApplication() { runtime.loop().stop(); }

    const QuotaAccountState& otherTools() const { return runtime.quota().quotaRuntime().account(QuotaSource::otherTools); }
    // The other tools' plan read at `at` and nothing reading any more.
    bool quotaReadAt(Instant at) const {
        return !otherTools().isRefreshing && !otherTools().readings.empty() && otherTools().readings.front().readAt == at;
    }
    void settle() { ASSERT_TRUE(waitUntil([&] { return runtime.loop().isIdle(); }, 60s)); }

    ScopedEnvironment timeZone{"TZ", "UTC"};
    TemporaryFolder folder;
    fs::path data = folder.path() / "data";
    fs::path logs = folder.path() / "logs";
    fs::path widgetFolder = folder.path() / "widget";
    ScopedEnvironment tool{"TALLY_ROAM_RAZIZUZI", RAZIZUZI_DOUBLE_PATH};
    ScopedEnvironment usage{"RAZIZUZI_DOUBLE_USAGE", (logs / "usage.log").c_str()};
    ScopedEnvironment mode{"RAZIZUZI_DOUBLE_MODE", nullptr};
    ScopedEnvironment extra{"RAZIZUZI_EXTRA_DIRS", nullptr};
    SteppedClock clock{loopStart()};
    SessionEvents sessionEvents;
    MemoryUserDefaults defaults;
    ModelRuntime runtime{data, {}, noWeather()};
    std::unique_ptr<AppModel> model;
};

// The settings page's hooks belong to the runtime that filled them: a second application in the same
// process gets its own, and its going takes nothing from the first.
TEST(ModelRuntime, EachRuntimeFillsItsOwnSettingsHooks) {
    ensureApplication();
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    const auto open = [&](ModelRuntime& runtime, const fs::path& data) {
        auto model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                                  .directory = data,
                                                                  .now = fixedNow,
                                                                  .applicationContent = shippedContent(),
                                                                  .services = runtime.hooks()});
        runtime.hub().run(*model);
        return model;
    };
    ModelRuntime first(folder.path() / "first", {}, noWeather());
    const std::unique_ptr<AppModel> firstModel = open(first, folder.path() / "first");
    ASSERT_NE(first.settings().loginItem, nullptr);
    ASSERT_TRUE(first.settings().encounters.available);
    {
        ModelRuntime second(folder.path() / "second", {}, noWeather());
        std::unique_ptr<AppModel> secondModel = open(second, folder.path() / "second");
        EXPECT_NE(second.settings().loginItem, nullptr);
        EXPECT_NE(second.settings().loginItem, first.settings().loginItem);
        EXPECT_TRUE(second.settings().encounters.available);
        secondModel.reset();
    }
    EXPECT_NE(first.settings().loginItem, nullptr);
    EXPECT_TRUE(first.settings().encounters.available)
        << "the second runtime's hub services took the first's";
}

TEST(ModelRuntime, LeftRunningItReadsThePlanQuotasAndFillsTheDashboardOnItsOwn) {
    RunningApplication app;
    // A plan linked once; from then on nobody asks for it again.
    bool linked = false;
    app.runtime.quota().linkQuota(QuotaSource::otherTools, [&] { linked = true; });
    ASSERT_TRUE(waitUntil([&] { return linked; }, 60s));
    ASSERT_TRUE(app.otherTools().linked);
    app.clock.advance(60);

    app.runtime.loop().start();
    ASSERT_TRUE(waitUntil([&] { return app.quotaReadAt(app.clock.now()); }, 60s)) << "the start reads the plan";
    app.settle();
    EXPECT_EQ(app.runtime.loop().scansRead(), 1);
    EXPECT_EQ(app.model->state()->days.at("2026-03-14").tokens, 2'001'000);
    // The dashboard the start asked for: the store took the days read and the disk copy holds them.
    ASSERT_TRUE(waitUntil([&] { return app.runtime.dashboardStore().hasInput(); }, 60s));
    ASSERT_TRUE(app.model->scanBook().dashboardDays.has_value());
    EXPECT_EQ(app.model->scanBook().dashboardDays->back().date, "2026-03-14");
    ASSERT_TRUE(waitUntil([&] { return fs::exists(app.data / "dashboard-cache.json"); }, 60s));
    // The widget files follow the journey the scan saved.
    ASSERT_TRUE(fs::exists(app.widgetFolder / "snapshot.json"));
    EXPECT_NE(fileBytes(app.widgetFolder / "snapshot.json").find("Mochi"), std::string::npos);

    // Ten minutes on, the loop's own timer reads the plan again; the link's timer never started.
    const Instant firstRead = app.clock.now();
    app.clock.advance(599, [&] { app.settle(); });
    EXPECT_TRUE(app.quotaReadAt(firstRead));
    app.clock.advance(1, [&] { app.settle(); });
    EXPECT_TRUE(waitUntil([&] { return app.quotaReadAt(app.clock.now()); }, 60s));

    // A restart over the same folder shows the previous dashboard before any read.
    app.runtime.loop().stop();
    MemoryUserDefaults defaults;
    ModelRuntime again(app.data, {}, noWeather());
    AppModel model({.defaults = &defaults,
                    .directory = app.data,
                    .now = [&] { return app.clock.now(); },
                    .onboardingSeed = 11,
                    .applicationContent = shippedContent(),
                    .services = again.hooks()});
    ASSERT_TRUE(model.scanBook().dashboardDays.has_value());
    EXPECT_EQ(model.scanBook().dashboardDays->back().date, "2026-03-14");
    EXPECT_TRUE(again.dashboardStore().hasInput());
}

}  // namespace
}  // namespace roam::app
