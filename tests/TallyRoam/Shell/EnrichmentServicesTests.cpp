// The running application's weather, letter enrichment and departure content over a real model and data
// folder: the forecast and the encyclopaedia's services are a loopback server reached through their
// address settings, and what it answers reaches the room's window, the floating card and the letters
// through the run loop's own hooks and the mail tab; the trips' city content and the vehicle roster come
// from the stand-in hub through the hub's address setting.
#include <gtest/gtest.h>

#include <filesystem>

// The core and the fixtures before any Qt header: Qt's keyword macros would rewrite the core's names.
#include "RoamCore/Records/Journey/JourneyPhase.hpp"
#include "RoamCore/Support/Json.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Services/Enrichment/Enricher.hpp"
#include "TallyRoam/Services/Enrichment/LetterEnrichment.hpp"
#include "TallyRoam/Shell/EnrichmentServices.hpp"
#include "TallyRoam/Shell/LetterNotifications.hpp"
#include "TallyRoam/Shell/ModelRuntime.hpp"
#include "TallyRoam/Shell/RootContent.hpp"
#include "TallyRoam/Views/Floating/FloatingController.hpp"
#include "TallyRoam/Views/Floating/FloatingView.hpp"
#include "TallyRoam/Views/Home/HomeTab.hpp"
#include "TallyRoam/Views/Mail/MailTab.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"
#include "TallyRoam/Views/Settings/SettingsView.hpp"
#include "TallyRoam/Views/Sprites/SpriteView.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Scanning/SteppedClock.hpp"
#include "tests/TallyRoam/Services/Enrichment/EnrichmentServers.hpp"
#include "tests/TallyRoam/Services/Hub/StandInHub.hpp"
#include "tests/TallyRoam/Shell/ShellTestSupport.hpp"

#include <QAbstractButton>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto generous = 60s;
constexpr std::int64_t drizzle = 61, clearSky = 0;

// One start of the application over a data folder with the hub and the forecast the options name, the
// run loop's time in the test's hands (the loop is run but its timers are not started: the test ticks).
struct Start {
    SteppedClock clock{fixedNow()};
    std::unique_ptr<AppModel> model;  // outlives the runtime, as in the application
    std::unique_ptr<ModelRuntime> runtime;

    Start(const fs::path& data, UserDefaults& defaults, std::map<std::string, std::string> environment,
          std::shared_ptr<HttpClient> http)
        : Start(data, defaults, HubServices::Options{.networkMonitors = online},
                EnrichmentServices::Options{.environment = std::move(environment), .http = std::move(http)}) {
    }
    Start(const fs::path& data, UserDefaults& defaults, HubServices::Options hub,
          EnrichmentServices::Options enrichment) {
        runtime = std::make_unique<ModelRuntime>(data, std::move(hub), std::move(enrichment));
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = data,
                                                             .now = [this] { return clock.now(); },
                                                             .applicationContent = shippedContent(),
                                                             .services = runtime->hooks()});
        runtime->run(*model, {.clock = &clock, .watcherRoots = std::vector<std::string>{}});
    }
    ~Start() { runtime.reset(); }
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
    EnrichmentServers servers{serverFolder.path()};  // the forecast and the places
    MemoryUserDefaults defaults;

    void SetUp() override { ensureApplication(); }
    void writeJourney(JourneyPhase phase) {
        JourneyState journey = journeyFrom("kyoto");
        journey.phase = phase;
        if (phase == JourneyPhase::staying)
            journey.currentCityId = journey.targetCityId;
        writeSaves(data, journey, petRecord("snail"));
    }
    // A start with the forecast at the servers and no places.
    std::unique_ptr<Start> start() { return startWith(servers.url(""), ""); }
    // A start over `at` (none: the data folder) with the two address settings as given.
    std::unique_ptr<Start> startWith(const std::string& forecast, const std::string& places,
                                     const fs::path& at = {}) {
        return std::make_unique<Start>(
            at.empty() ? data : at, defaults,
            std::map<std::string, std::string>{{"TALLY_ROAM_FORECAST_URL", forecast},
                                               {"TALLY_ROAM_PLACES_URL", places}},
            std::make_shared<CurlHttpClient>(servers.trusting()));
    }
    void answer(std::int64_t code) { servers.answer("/v1/forecast", {.body = forecastBody(9.5, code)}); }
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
    ASSERT_EQ(servers.seen().size(), 1u);
    EXPECT_EQ(servers.seen().front().query.at("latitude"), "35.01") << "Kyoto, as the catalog places it";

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
    EXPECT_EQ(servers.seen().size(), 1u);

    // The tick after it reads again; the sky cleared, and both pictures follow without any other change.
    answer(clearSky);
    app->tickAt(1800);
    ASSERT_TRUE(waitUntil([&] { return app->home().homeWeather()->fetchedAt == fixedNow().advanced(1800); },
                          generous));
    settle();
    EXPECT_EQ(servers.seen().size(), 2u);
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
    ASSERT_EQ(servers.seen().size(), 1u);
    const std::string awayLatitude = servers.seen().front().query.at("latitude");

    // Near the end of a scan the loop asks for the home city's weather for the window.
    app->runtime->hooks()->refreshHomeWeather(app->clock.now());
    ASSERT_TRUE(waitUntil([&] { return app->home().homeWeather().has_value(); }, generous));
    EXPECT_EQ(app->home().windowWeather(), WindowWeather::rain);
    ASSERT_EQ(servers.seen().size(), 2u);
    EXPECT_EQ(servers.seen().back().query.at("latitude"), "35.01");
    EXPECT_NE(awayLatitude, "35.01");
}

TEST_F(EnrichmentServicesTest, AForecastSettingThatIsNotAnOriginMeansNoWeatherAndNoRequest) {
    writeJourney(JourneyPhase::pending);
    answer(drizzle);
    for (const std::string& setting :
         {std::string(), std::string("  "), std::string("ftp://127.0.0.1/"), std::string("not an address"),
          servers.url("/v1/forecast"), servers.url("?city=kyoto"),
          "https://user@" + servers.url("").substr(std::string("https://").size())}) {
        SCOPED_TRACE(setting);
        auto app =
            std::make_unique<Start>(data, defaults,
                                    std::map<std::string, std::string>{{"TALLY_ROAM_FORECAST_URL", setting},
                                                                       {"TALLY_ROAM_PLACES_URL", ""}},
                                    std::make_shared<CurlHttpClient>(servers.trusting()));
        EXPECT_FALSE(app->model->weatherReader());
        app->tickAt(30);
        app->runtime->hooks()->refreshHomeWeather(app->clock.now());
        settle();
        EXPECT_FALSE(app->home().homeWeather().has_value());
    }
    EXPECT_TRUE(servers.seen().empty());
    // Without the setting the public service is asked (never from a test), at its own address.
    const Enricher::Endpoints unset = Enricher::Endpoints::configured({});
    EXPECT_EQ(unset.forecast, Enricher::Endpoints::publicServices().forecast);
    // A trailing slash and a capital scheme still name the origin.
    const Enricher::Endpoints moved =
        Enricher::Endpoints::configured({{"TALLY_ROAM_FORECAST_URL", " HTTPS://localhost:8443/ "}});
    EXPECT_EQ(moved.forecast, "https://localhost:8443/v1/forecast");
}

// ---- the letters' weather, photos and places

constexpr std::int64_t bostonLetter = 1;

// Boston's article as the structured-data service names it in both editions.
std::string bostonEntity() {
    return dumpJson(Json{{"entities",
                          {{"Q100",
                            {{"id", "Q100"},
                             {"sitelinks",
                              {{"enwiki", {{"site", "enwiki"}, {"title", "Boston"}}},
                               {"zhwiki", {{"site", "zhwiki"}, {"title", "波士顿"}}}}}}}}}});
}

// A journey whose newest letter is a daily one from Boston, delivered an hour before the start. Boston
// comes from the world table, which names no article: the structured-data service finds it.
void writeBostonSaves(const fs::path& data) {
    JourneyState journey = journeyFrom("kyoto");
    Letter letter;
    letter.id = bostonLetter;
    letter.kind = Letter::Kind::daily;
    letter.date = "2026-03-13";
    letter.cityId = "q100";
    letter.deliverAt = fixedNow().advanced(-3600);
    (*letter.texts)["en"] = "The harbour was grey and the chowder was hot.";
    (*letter.texts)["zh-Hans"] = "港口灰蒙蒙的，杂烩汤很烫。";
    journey.letters.push_back(letter);
    writeSaves(data, journey, petRecord("snail"));
}

class LetterServicesTest : public EnrichmentServicesTest {
  protected:
    int ended = 0;

    void SetUp() override {
        EnrichmentServicesTest::SetUp();
        writeBostonSaves(data);
        servers.answer("/v1/forecast", {.body = forecastBody(12.5, 61)});
        servers.answer("/w/api.php", {.body = bostonEntity()});
        servers.answer("/en/api/rest_v1/page/summary/Boston",
                       {.body = summaryBody("Boston", "Boston is the capital of Massachusetts.",
                                            servers.url("/thumb/boston.jpg"), servers.url("/wiki/Boston"))});
        servers.answer("/zh/api/rest_v1/page/summary/波士顿",
                       {.body = summaryBody("波士顿", "波士顿是马萨诸塞州的首府。")});
        servers.answer("/thumb/boston.jpg", {.body = cityPhoto(), .contentType = "image/jpeg"});
    }
    // A start whose lookups this test counts.
    std::unique_ptr<Start> start(const std::string& forecast, const std::string& places,
                                 const fs::path& at = {}) {
        auto app = startWith(forecast, places, at);
        ended = 0;
        QObject::connect(app->runtime->enrichment().letters(), &LetterEnrichment::lookupEnded,
                         [this] { ++ended; });
        return app;
    }
    // What the run loop calls as a scan ends.
    static void endScan(Start& app) { static_cast<RunLoopServices&>(*app.runtime->hooks()).enrichLatest(); }
    static const Letter& boston(const AppModel& model) {
        for (const Letter& letter : model.state()->letters)
            if (letter.id == bostonLetter)
                return letter;
        throw std::runtime_error("no letter from Boston");
    }
    // The place lookups the servers saw, the forecast's left out.
    std::vector<EnrichmentRequest> placeRequests() const {
        std::vector<EnrichmentRequest> out;
        for (const auto& request : servers.seen())
            if (request.path != "/v1/forecast")
                out.push_back(request);
        return out;
    }
    // Whether the forecast was asked for Boston's weather (the pet's own may be asked beside it).
    bool askedBostonsWeather() const {
        const auto seen = servers.seen();
        return std::any_of(seen.begin(), seen.end(), [](const EnrichmentRequest& request) {
            return request.path == "/v1/forecast" && request.query.at("latitude") == "42.33";
        });
    }
};

TEST_F(LetterServicesTest, AScansEndGivesTheNewestLetterItsWeatherPlaceAndPhotoAndARestartKeepsThem) {
    const auto city = shippedCatalog().find("q100");
    ASSERT_TRUE(city && !city->isPlaceholder());
    ASSERT_EQ(city->wikipedia.count("en"), 0u) << "the article is the structured-data service's to name";
    Letter done;
    {
        auto app = start(servers.url(""), servers.url("/"));
        endScan(*app);
        ASSERT_TRUE(waitUntil([&] { return ended == 1; }, generous));
        done = boston(*app->model);
        EXPECT_EQ(done.weatherCode, 61);
        EXPECT_EQ(done.temperatureC, 13);
        EXPECT_EQ(done.photoFile, "letter-1.png");
        EXPECT_TRUE(done.enrichmentDone);
        ASSERT_EQ(done.place.count("en"), 1u);
        EXPECT_EQ(done.place.at("en").title, "Boston");
        EXPECT_EQ(done.place.at("en").summary, "Boston is the capital of Massachusetts.");
        EXPECT_EQ(done.place.at("en").url, servers.url("/wiki/Boston")) << "a page on the moved origin";
        EXPECT_TRUE(fs::is_regular_file(data / "photos" / "letter-1.png"));
        EXPECT_TRUE(askedBostonsWeather());
        const auto asked = placeRequests();
        ASSERT_EQ(asked.size(), 3u);
        EXPECT_EQ(asked[0].path, "/w/api.php");
        EXPECT_EQ(asked[0].query.at("ids"), "Q100");
        EXPECT_EQ(asked[1].path, "/en/api/rest_v1/page/summary/Boston");
        EXPECT_EQ(asked[1].acceptLanguage, "en");
        EXPECT_EQ(asked[2].path, "/thumb/boston.jpg");
    }
    // The next start reads the letter as it was left, and an enriched letter asks nothing more.
    servers.forget();
    auto again = start(servers.url(""), servers.url(""));
    EXPECT_EQ(boston(*again->model), done);
    endScan(*again);
    settle();
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(placeRequests().empty());
    EXPECT_FALSE(askedBostonsWeather());
}

TEST_F(LetterServicesTest, TheMailTabAsksForTheShownLettersPlaceInTheReadersLanguage) {
    auto app = start("", servers.url(""));
    LocalizedRoot root(app->model.get(),
                       rootContent(*app->model, {.quota = &app->runtime->quota(),
                                                 .dashboard = &app->runtime->dashboardStore(),
                                                 .enrichPlace = [&](std::int64_t id) {
                                                     app->runtime->enrichment().enrichPlace(id);
                                                 }}));
    root.resize(1100, 900);
    root.show();
    settle();
    EXPECT_TRUE(placeRequests().empty()) << "no letter shows yet";
    // The tab opens on the newest delivery, the journey's own letter from Kyoto, and asks for its place.
    app->model->setTab(MainTab::mail);
    ASSERT_TRUE(waitUntil([&] { return !placeRequests().empty(); }, generous));
    EXPECT_EQ(placeRequests().front().path, "/en/api/rest_v1/page/summary/Kyoto");
    ASSERT_TRUE(waitUntil([&] { return ended == 1; }, generous));

    // The reader opens the letter from Boston.
    auto* view = root.findChild<MainWindowView*>();
    ASSERT_NE(view, nullptr);
    MailList* list = view->mailTab()->list();
    ASSERT_TRUE(list->scrollToLetter(bostonLetter));
    servers.forget();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(bostonLetter).center());
    ASSERT_TRUE(waitUntil([&] { return boston(*app->model).place.count("en") == 1; }, generous));
    // Showing a letter asks for its place alone: no weather, no photo.
    EXPECT_EQ(boston(*app->model).weatherCode, std::nullopt);
    EXPECT_EQ(boston(*app->model).photoFile, std::nullopt);
    EXPECT_EQ(placeRequests().size(), 2u) << "the structured data and the English summary";

    // The reader switches to Chinese: the same letter asks for its Chinese place and keeps the English.
    servers.forget();
    app->model->setLanguagePreference(LanguagePreference::zhHans);
    ASSERT_TRUE(waitUntil([&] { return boston(*app->model).place.count("zh-Hans") == 1; }, generous));
    EXPECT_EQ(boston(*app->model).place.at("zh-Hans").title, "波士顿");
    EXPECT_EQ(boston(*app->model).place.at("en").title, "Boston");
    const auto asked = placeRequests();
    ASSERT_EQ(asked.size(), 2u) << "the structured data, asked for this language, and the Chinese summary";
    EXPECT_EQ(asked[0].path, "/w/api.php");
    EXPECT_EQ(asked[1].path, "/zh/api/rest_v1/page/summary/波士顿");
    EXPECT_EQ(asked[1].acceptLanguage, "zh-cn");
}

TEST_F(LetterServicesTest, ABlankOrUnusableSettingKeepsItsLookupsFromTheNetwork) {
    struct Case {
        const char* name;
        bool forecast;
        std::string places;
        bool weather;  // the letter gets its weather
        bool place;    // and its place and photo
    };
    for (const Case& c :
         {Case{"neither", false, "", false, false}, Case{"the forecast alone", true, "", true, false},
          Case{"the places alone", false, servers.url(""), false, true},
          Case{"places with a user", true, "https://user@" + servers.url("").substr(8), true, false},
          Case{"places with a path", true, servers.url("/w"), true, false}}) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder fresh;
        writeBostonSaves(fresh.path());
        servers.forget();
        auto app = start(c.forecast ? servers.url("") : "", c.places, fresh.path());
        endScan(*app);
        if (c.weather || c.place) {
            ASSERT_TRUE(waitUntil([&] { return ended == 1; }, generous));
        }
        settle();
        const Letter& letter = boston(*app->model);
        EXPECT_EQ(letter.weatherCode.has_value(), c.weather);
        EXPECT_EQ(letter.place.count("en"), c.place ? 1u : 0u);
        EXPECT_EQ(letter.photoFile.has_value(), c.place);
        EXPECT_EQ(askedBostonsWeather(), c.weather);
        EXPECT_EQ(placeRequests().empty(), !c.place);
        // A first attempt that found only a part leaves the letter open for the next.
        EXPECT_EQ(letter.enrichmentDone, c.weather && c.place);
        if (!c.weather && !c.place) {
            EXPECT_EQ(ended, 0);
            EXPECT_TRUE(app->runtime->enrichment().letters()->enrichAttempts().empty())
                << "with nothing configured no attempt is spent";
        }
    }
}

// ---- the departure content and the vehicle roster

using Document = StandInHub::Document;
constexpr const char* contentRoute = "GET /v1/cities/*/content";
constexpr std::int64_t kyotoTrip = 99;

// A souvenir of Kyoto as the hub writes it, in the hub's answer for the city.
Document kyotoAnswer() {
    const Document moss =
        Document::parse(R"({"id":"kyoto-moss","kind":"souvenir","rarity":"uncommon","icon":"shell",
        "cityId":"kyoto","names":{"en":"Moss jar","zh-Hans":"苔藓瓶"},
        "descriptions":{"en":"Green in glass.","zh-Hans":"玻璃里的一点绿。"}})");
    return Document{{"schemaVersion", 1}, {"cityId", "kyoto"},   {"language", "en"},
                    {"disabled", false},  {"generating", false}, {"items", {moss}}};
}

class DepartureServicesTest : public ::testing::Test {
  protected:
    ScopedEnvironment timeZone{"TZ", "UTC"};
    TemporaryFolder folder;
    fs::path data = folder.path() / "data";
    TemporaryFolder hubFolder;
    StandInHub hub{hubFolder.path()};
    MemoryUserDefaults defaults;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    int ended = 0;

    void SetUp() override {
        ensureApplication();
        // A journey that started today in Shanghai, with one trip to Kyoto waiting for its city's content.
        JourneyState journey = JourneyState::newJourney(7, "shanghai", std::nullopt, "2026-03-14", fixedNow(),
                                                        std::nullopt, std::nullopt, shippedCatalog());
        journey.remoteContentByTrip = std::map<std::int64_t, TripContentSnapshot>{
            {kyotoTrip, TripContentSnapshot{.cityID = "kyoto", .entryIDs = std::nullopt}}};
        writeSaves(data, journey, petRecord("pigeon"));
    }
    // The hub at the stand-in, no weather.
    std::unique_ptr<Start> start() {
        auto app = std::make_unique<Start>(
            data, defaults,
            HubServices::Options{.environment = {{"TALLY_ROAM_HUB_URL", hub.base()},
                                                 {"TALLY_ROAM_SCENES_URL", ""},
                                                 {"TALLY_ROAM_SCENES_V2_URL", ""}},
                                 .http = std::make_shared<CurlHttpClient>(hub.trusting()),
                                 .secrets = {.files = secrets},
                                 .networkMonitors = online},
            EnrichmentServices::Options{
                .environment = {{"TALLY_ROAM_FORECAST_URL", ""}, {"TALLY_ROAM_PLACES_URL", ""}}});
        ended = 0;
        QObject::connect(app->runtime->enrichment().departure(), &DepartureContent::tripEnded,
                         [this] { ++ended; });
        return app;
    }
    static std::optional<std::vector<std::string>> entriesOf(const AppModel& model) {
        return model.state()->remoteContentByTrip->at(kyotoTrip).entryIDs;
    }
    static bool holdsMoss(const AppModel& model) {
        return model.catalog()->items().find("kyoto-moss") != nullptr;
    }
};

TEST_F(DepartureServicesTest, APendingTripsContentIsFetchedOnceByTheRunningApplicationAndKeptAcrossARestart) {
    hub.cityContent["kyoto"] = kyotoAnswer();
    {
        auto app = start();
        ASSERT_TRUE(app->model->hubConfigured());
        EXPECT_EQ(entriesOf(*app->model), std::nullopt);
        // The model's mail step claims the trip first; the hub is asked off the main thread.
        app->model->processLetters(true, false);
        EXPECT_EQ(entriesOf(*app->model), std::vector<std::string>{}) << "claimed before any answer";
        ASSERT_TRUE(waitUntil([&] { return ended == 1; }, generous));
        EXPECT_EQ(entriesOf(*app->model), std::vector<std::string>{"kyoto-moss"});
        EXPECT_TRUE(holdsMoss(*app->model));
        // A saved scan or tick asks again: nothing is pending any more.
        static_cast<RunLoopServices&>(*app->runtime->hooks()).beginDepartureContent();
        settle();
        EXPECT_EQ(hub.count(contentRoute), 1u);
    }
    auto again = start();
    EXPECT_EQ(entriesOf(*again->model), std::vector<std::string>{"kyoto-moss"});
    // The kept content is read off the main thread; the test takes it in rather than spin for it.
    again->model->waitForRemoteContent();
    EXPECT_TRUE(holdsMoss(*again->model)) << "the kept content is merged at the start";
    again->model->processLetters(true, false);
    settle();
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(hub.count(contentRoute), 1u) << "a trip is fetched once";
}

TEST_F(DepartureServicesTest, TheVehicleRosterIsAskedOnceADayKeptForTheNextStartAndOutlivesNewCityContent) {
    const std::string retired = shippedCatalog().vehicles().all().back().id;
    hub.vehicles = Document{
        {"version", 1},
        {"vehicles", Document::array()},
        {"sprites", Document::object()},
        {"disabledIds",
         {retired}}}.dump();
    {
        auto app = start();
        EXPECT_TRUE(app->model->catalog()->vehicles().retired().empty());
        // The loop's configuration refresh brings the roster along.
        app->runtime->hooks()->refreshHubConfiguration();
        ASSERT_TRUE(
            waitUntil([&] { return app->model->catalog()->vehicles().retired().size() == 1; }, generous));
        EXPECT_EQ(app->model->lastVehicleCheck(), std::optional(fixedNow()));
        app->tickAt(86399);
        app->runtime->hooks()->refreshHubConfiguration();
        settle();
        EXPECT_EQ(hub.count("GET /v1/vehicles"), 1u);

        // City content merged later keeps the hub's roster.
        hub.cityContent["kyoto"] = kyotoAnswer();
        app->model->processLetters(true, false);
        ASSERT_TRUE(waitUntil([&] { return ended == 1; }, generous));
        ASSERT_TRUE(holdsMoss(*app->model));
        EXPECT_EQ(app->model->catalog()->vehicles().retired().size(), 1u);
    }
    // The next start takes the kept roster from the data folder and does not ask within the day.
    auto again = start();
    EXPECT_EQ(again->model->catalog()->vehicles().retired().size(), 1u);
    EXPECT_EQ(again->model->lastVehicleCheck(), std::optional(fixedNow()));
    again->runtime->hooks()->refreshHubConfiguration();
    settle();
    EXPECT_EQ(hub.count("GET /v1/vehicles"), 1u);
}

TEST_F(DepartureServicesTest, AHomePickedOnTheFirstDayThroughTheSettingsPageAsksForTheNewStartsContent) {
    hub.cityContent["kyoto"] = kyotoAnswer();
    // Another city of the start's country, as the page lists them.
    std::string home;
    const auto byCountry = shippedCatalog().citiesByCountry(Language::en);
    for (const City& city : byCountry.at("CN"))
        if (home.empty() && city.id != "shanghai" && city.status == "active")
            home = city.id;
    ASSERT_FALSE(home.empty());
    auto app = start();
    ASSERT_TRUE(app->model->hubConfigured());
    // The settings page makes its journey flows on the spot, with no hooks of its own.
    LocalizedRoot root(app->model.get(), new SettingsView(*app->model, app->runtime->settings()));
    root.resize(640, 3600);  // the whole page, the home group under the others
    root.show();
    settle();
    auto* view = dynamic_cast<SettingsView*>(root.content());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->homeList(), nullptr);
    ASSERT_EQ(view->homeList()->country(), "CN");
    ASSERT_NE(view->homeList()->cityRow(home), nullptr);
    QTest::mouseClick(view->homeList()->cityRow(home), Qt::LeftButton);
    settle();
    ASSERT_EQ(app->model->state()->homeCityId, home);

    // The new start's first trip claims its city's content from the hub, and the old start's never goes.
    const std::string target = app->model->state()->targetCityId;
    ASSERT_NE(target, "kyoto");
    ASSERT_TRUE(waitUntil([&] { return ended == 1; }, generous));
    const std::vector<StandInHub::Received> asked = hub.received();
    const auto askedFor = [&](const std::string& city) {
        return std::count_if(asked.begin(), asked.end(), [&](const StandInHub::Received& received) {
            return received.route == contentRoute && received.target.starts_with("/v1/cities/" + city + "/");
        });
    };
    EXPECT_GE(askedFor(target), 1);  // the stand-in has no content for it, so it may be asked again
    EXPECT_EQ(askedFor("kyoto"), 0);
    EXPECT_EQ(app->model->state()->remoteContentByTrip->size(), 1u);
    EXPECT_FALSE(holdsMoss(*app->model));
}

// ---- the morning letter through the loop's hooks

TEST(RunningHooks, TheTicksLetterCheckGoesByTheModelsClockAndAnnouncesTheLetterOnce) {
    ensureApplication();
    TemporaryFolder folder;
    const fs::path data = folder.path() / "data";
    MemoryUserDefaults defaults;
    // Due ten minutes after the model's time, and so long past by the system's.
    JourneyState journey = journeyFrom("shanghai");
    Letter letter;
    letter.id = 42;
    letter.kind = Letter::Kind::daily;
    letter.deliverAt = fixedNow().advanced(600);
    letter.cityId = "shanghai";
    (*letter.texts)["en"] = "The tea house opens at dawn. I waited outside with the cats.";
    (*letter.texts)["zh-Hans"] = "茶馆天一亮就开门。我和猫一起在门外等着。";
    journey.letters.push_back(letter);
    writeSaves(data, journey, petRecord("snail"));
    Start app(data, defaults, HubServices::Options{.networkMonitors = online},
              EnrichmentServices::Options{
                  .environment = {{"TALLY_ROAM_FORECAST_URL", ""}, {"TALLY_ROAM_PLACES_URL", ""}}});
    RecordingNotifier notifier;
    LetterNotifications notifications(*app.model, defaults, &notifier);
    app.runtime->hooks()->notifications = &notifications;

    app.tickAt(30);
    EXPECT_TRUE(notifier.posted().empty());
    app.tickAt(630);
    app.tickAt(660);
    ASSERT_EQ(notifier.posted().size(), 1u);
    EXPECT_EQ(notifier.posted().front().identifier, "roam-letter-42");
    app.runtime->hooks()->notifications = nullptr;
}

}  // namespace
}  // namespace roam::app
