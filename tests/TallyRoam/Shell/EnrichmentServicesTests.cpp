// The running application's weather over a real model and data folder: the forecast service is a
// loopback server reached through its address setting, and what it answers reaches the room's window and
// the floating card through the run loop's own hooks.
#include <gtest/gtest.h>

#include <filesystem>

// The core and the fixtures before any Qt header: Qt's keyword macros would rewrite the core's names.
#include "RoamCore/Records/Journey/JourneyPhase.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Services/Enrichment/Enricher.hpp"
#include "TallyRoam/Shell/EnrichmentServices.hpp"
#include "TallyRoam/Shell/ModelRuntime.hpp"
#include "TallyRoam/Shell/RootContent.hpp"
#include "TallyRoam/Views/Floating/FloatingController.hpp"
#include "TallyRoam/Views/Floating/FloatingView.hpp"
#include "TallyRoam/Views/Home/HomeTab.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"
#include "TallyRoam/Views/Sprites/SpriteView.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Scanning/SteppedClock.hpp"
#include "tests/TallyRoam/Services/Enrichment/EnrichmentServers.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto generous = 60s;
constexpr std::int64_t drizzle = 61, clearSky = 0;

// A network monitor that says online at once, so the hub's footprints never ask the desktop.
class OnlineMonitor final : public NetworkMonitor {
  public:
    void start(std::function<void(bool)> report) override {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [report] { report(true); }, Qt::QueuedConnection);
    }
};

void settle() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// One start of the application over a data folder: no hub, the forecast where `environment` says, the
// run loop's time in the test's hands (the loop is run but its timers are not started: the test ticks).
struct Start {
    SteppedClock clock{fixedNow()};
    std::unique_ptr<AppModel> model;  // outlives the runtime, as in the application
    std::unique_ptr<ModelRuntime> runtime;

    Start(const fs::path& data, UserDefaults& defaults, std::map<std::string, std::string> environment,
          std::shared_ptr<HttpClient> http) {
        runtime = std::make_unique<ModelRuntime>(
            data,
            HubServices::Options{
                .networkMonitors =
                    [] { return std::unique_ptr<NetworkMonitor>(std::make_unique<OnlineMonitor>()); }},
            EnrichmentServices::Options{.environment = std::move(environment), .http = std::move(http)});
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = data,
                                                             .now = [this] { return clock.now(); },
                                                             .applicationContent = shippedContent(),
                                                             .services = runtime->hooks()});
        runtime->run(*model, {.clock = &clock, .watcherRoots = std::vector<std::string>{}});
    }
    ~Start() {
        runtime.reset();
        settingsRuntime() = SettingsRuntime{};
    }
    HomeWeatherService& home() const { return *runtime->enrichment().homeWeather(); }
    // The loop's tick at `seconds` after the start.
    void tickAt(double seconds) {
        clock.jumpTo(fixedNow().advanced(seconds));
        runtime->loop().tick();
    }
};

class EnrichmentServicesTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    fs::path data = folder.path() / "data";
    TemporaryFolder serverFolder;
    EnrichmentServers forecast{serverFolder.path()};
    MemoryUserDefaults defaults;

    void SetUp() override { ensureApplication(); }
    void writeJourney(JourneyPhase phase) {
        JourneyState journey = journeyFrom("kyoto");
        journey.phase = phase;
        if (phase == JourneyPhase::staying)
            journey.currentCityId = journey.targetCityId;
        writeSaves(data, journey, petRecord("snail"));
    }
    std::unique_ptr<Start> start() {
        return std::make_unique<Start>(
            data, defaults, std::map<std::string, std::string>{{"TALLY_ROAM_FORECAST_URL", forecast.url("")}},
            std::make_shared<CurlHttpClient>(forecast.trusting()));
    }
    void answer(std::int64_t code) { forecast.answer("/v1/forecast", {.body = forecastBody(9.5, code)}); }
};

// The floating pet on one plain screen, reading the running application's pet weather.
std::unique_ptr<FloatingController> floatingPet(Start& app) {
    auto floating = std::make_unique<FloatingController>(
        *app.model,
        FloatingController::Options{
            .displays =
                [] {
                    return std::vector<FloatingPlacement::Display>{{"main", QRectF(0, 0, 1280, 800)}};
                },
            .weather = app.runtime->enrichment().petWeather()});
    floating->show();
    return floating;
}

TEST_F(EnrichmentServicesTest,
       ARainyForecastReachesTheRoomsWindowAndTheFloatingCardAndTheTickKeepsItCurrent) {
    writeJourney(JourneyPhase::pending);
    answer(drizzle);
    auto app = start();
    ASSERT_TRUE(app->model->weatherReader()) << "the model is built with the forecast's reader";
    // The model's construction asked for the pet's weather: at home, that is the home city's.
    ASSERT_TRUE(waitUntil([&] { return app->home().homeWeather().has_value(); }, generous));
    ASSERT_EQ(forecast.seen().size(), 1u);
    EXPECT_EQ(forecast.seen().front().query.at("latitude"), "35.01") << "Kyoto, as the catalog places it";

    // The main window as the application makes it, and the pet on the desktop.
    LocalizedRoot root(app->model.get(),
                       rootContent(*app->model, {.quota = &app->runtime->quota(),
                                                 .dashboard = &app->runtime->dashboardStore(),
                                                 .homeWeather = app->runtime->enrichment().homeWeather()}));
    root.resize(1100, 900);
    root.show();
    settle();
    auto* home = root.findChild<HomeTab*>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->room()->roomInput().weather, WindowWeather::rain);
    const auto floating = floatingPet(*app);
    ASSERT_NE(floating->card(), nullptr);
    EXPECT_TRUE(floating->card()->pet()->input().raining);

    // Ticks within the half hour ask nothing more.
    app->tickAt(30);
    app->tickAt(1799);
    settle();
    EXPECT_EQ(forecast.seen().size(), 1u);

    // The tick after it reads again; the sky cleared, and both pictures follow without any other change.
    answer(clearSky);
    app->tickAt(1800);
    ASSERT_TRUE(waitUntil([&] { return app->home().homeWeather()->fetchedAt == fixedNow().advanced(1800); },
                          generous));
    settle();
    EXPECT_EQ(forecast.seen().size(), 2u);
    EXPECT_EQ(home->room()->roomInput().weather, WindowWeather::clear);
    EXPECT_FALSE(floating->card()->pet()->input().raining);
}

TEST_F(EnrichmentServicesTest, AwayThePetSeesItsCitysRainWhileTheWindowWaitsForTheScan) {
    writeJourney(JourneyPhase::staying);
    answer(drizzle);
    auto app = start();
    const std::string away = app->model->state()->currentCityId;
    ASSERT_NE(away, app->model->state()->homeCityId);
    const auto floating = floatingPet(*app);
    // The away city is read from the start; the home city is not.
    ASSERT_TRUE(waitUntil([&] { return floating->card()->pet()->input().raining; }, generous));
    EXPECT_EQ(app->runtime->enrichment().petWeather()->petWeatherReadings().count(away), 1u);
    EXPECT_FALSE(app->home().homeWeather().has_value());
    ASSERT_EQ(forecast.seen().size(), 1u);
    const std::string awayLatitude = forecast.seen().front().query.at("latitude");

    // Near the end of a scan the loop asks for the home city's weather for the window.
    app->runtime->hooks()->refreshHomeWeather(app->clock.now());
    ASSERT_TRUE(waitUntil([&] { return app->home().homeWeather().has_value(); }, generous));
    EXPECT_EQ(app->home().windowWeather(), WindowWeather::rain);
    ASSERT_EQ(forecast.seen().size(), 2u);
    EXPECT_EQ(forecast.seen().back().query.at("latitude"), "35.01");
    EXPECT_NE(awayLatitude, "35.01");
}

TEST_F(EnrichmentServicesTest, AForecastSettingThatIsNotAnOriginMeansNoWeatherAndNoRequest) {
    writeJourney(JourneyPhase::pending);
    answer(drizzle);
    for (const std::string& setting :
         {std::string(), std::string("  "), std::string("ftp://127.0.0.1/"), std::string("not an address"),
          forecast.url("/v1/forecast"), forecast.url("?city=kyoto"),
          "https://user@" + forecast.url("").substr(std::string("https://").size())}) {
        SCOPED_TRACE(setting);
        auto app = std::make_unique<Start>(
            data, defaults, std::map<std::string, std::string>{{"TALLY_ROAM_FORECAST_URL", setting}},
            std::make_shared<CurlHttpClient>(forecast.trusting()));
        EXPECT_FALSE(app->model->weatherReader());
        app->tickAt(30);
        app->runtime->hooks()->refreshHomeWeather(app->clock.now());
        settle();
        EXPECT_FALSE(app->home().homeWeather().has_value());
    }
    EXPECT_TRUE(forecast.seen().empty());
    // Without the setting the public service is asked (never from a test), at its own address.
    const std::optional<Enricher::Endpoints> unset = Enricher::Endpoints::configured({});
    ASSERT_TRUE(unset.has_value());
    EXPECT_EQ(unset->forecast, Enricher::Endpoints::publicServices().forecast);
    // A trailing slash and a capital scheme still name the origin.
    const std::optional<Enricher::Endpoints> moved =
        Enricher::Endpoints::configured({{"TALLY_ROAM_FORECAST_URL", " HTTPS://localhost:8443/ "}});
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->forecast, "https://localhost:8443/v1/forecast");
}

}  // namespace
}  // namespace roam::app
