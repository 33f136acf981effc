// The application as it runs: the real shell over a real data folder, with the usage tool's stand-in,
// the stand-in hub on loopback and no secret service on the session bus. Each row is one capability the
// shell must put together, checked end to end the way the running application reaches it; a service
// that is built and tested alone but never started by the shell fails its row here.
//
// A new capability joins as one more row of `capabilities`: what the data folder, the hub and the
// settings hold before the start, and what the running application must then do on its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>

// The core and the fixtures before any Qt header: Qt's keyword macros would rewrite the core's names.
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "RoamCore/Rules/Correspondence/StrayLetterRules.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "RoamCore/Support/Base64.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Sha256.hpp"
#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Flows/Wishes/WishEditor.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Scanning/RunLoop.hpp"
#include "TallyRoam/Services/Content/ContentPackUpdater.hpp"
#include "TallyRoam/Services/Encounters/EncounterStays.hpp"
#include "TallyRoam/Services/Hub/HubConfiguration.hpp"
#include "TallyRoam/Services/Hub/HubDeviceKey.hpp"
#include "TallyRoam/Shell/Application.hpp"
#include "TallyRoam/Shell/MainWindowHost.hpp"
#include "TallyRoam/Shell/ModelRuntime.hpp"
#include "TallyRoam/Views/Letters/LetterView.hpp"
#include "TallyRoam/Views/Mail/MailTab.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/Platform/KeyringStandIn.hpp"
#include "tests/TallyRoam/PrivateBus.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Scanning/RunLoopFixture.hpp"
#include "tests/TallyRoam/Services/Enrichment/EnrichmentServers.hpp"
#include "tests/TallyRoam/Services/Hub/StandInHub.hpp"
#include "tests/TallyRoam/Shell/ShellTestSupport.hpp"
#include "tests/TallyRoam/TestPrograms.hpp"

#include <QBuffer>
#include <QImage>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto generous = 60s;

// What one row starts from and reaches: the data folder, the hub and the settings as `prepare` leaves
// them, and the running application `check` watches.
class Running;
struct Capability {
    const char* name;
    void (*prepare)(Running&);
    void (*check)(Running&);
};

// The application is handed the row's own session bus, so the rows run one after another in a process
// as well as each in its own.
class Running : public ShellFolders {
  public:
    using ShellFolders::data;
    void SetUp() override {
        if (!bus.isRunning())
            GTEST_SKIP() << "no private D-Bus: " << bus.whyNot();
        ShellFolders::SetUp();
        fs::create_directories(logs);
        std::ofstream(usageLog) << "";
        settings = Json::object();
        journey = JourneyState::newJourney(7, "shanghai", PetID{"snail"}, today(), Instant::now(),
                                           std::nullopt, std::nullopt, shippedCatalog());
    }
    void TearDown() override {
        application.reset();
        settle();
    }

    // Writes the saves and the settings, then starts the shell as `tallyroam` with no arguments does.
    void start() {
        writeSaves(data, journey, petRecord("snail"));
        const fs::path defaults = config / "TallyRoam" / "defaults.json";
        fs::create_directories(defaults.parent_path());
        std::ofstream(defaults) << settings.dump();
        fs::permissions(defaults, fs::perms::owner_read | fs::perms::owner_write);
        // One client for every outside service, trusting the stand-ins' certificates alone.
        const fs::path trusted = temporary.path() / "trusted.pem";
        std::ofstream(trusted) << fileBytes(*hub.trusting().certificateAuthority)
                               << fileBytes(*scenes.trusting().certificateAuthority);
        application = std::make_unique<Application>(Application::Options{
            .trayAvailable = [] { return false; },  // the main window opens, as on a desktop without a tray
            .http = std::make_shared<CurlHttpClient>(CurlHttpClientOptions{.certificateAuthority = trusted}),
            .sessionBus = bus.connect("application")});
        ASSERT_EQ(application->start({"tallyroam"}), std::nullopt);
    }
    AppModel& model() const { return *application->model(); }
    void addUsage(const std::string& day, std::int64_t tokens) const {
        std::ofstream(usageLog, std::ios::app) << day << "T06 claude model-a " << tokens << " 1000 0 0 0\n";
    }
    // The hub's configuration as the previous run kept it, fetched a moment ago: the start asks for no
    // other, so the hub's switches are on from the first showing of the window.
    void keepHubConfiguration() const {
        CachedHubConfig kept{.baseURL = hub.base(),
                             .lastAttempt = Instant::now(),
                             .config = decodeJsonText<HubConfig>(hub.config.dump())};
        HubConfigFile::save(kept, data / HubConfigFile::fileName);
    }
    std::vector<StandInHub::Received> received(const std::string& route) const {
        std::vector<StandInHub::Received> out;
        for (const StandInHub::Received& each : hub.received())
            if (each.route == route)
                out.push_back(each);
        return out;
    }
    static std::string today() { return DayKey::string(Instant::now(), Calendar::current()); }
    static std::string yesterday() {
        return DayKey::string(Instant::now().advanced(-86400), Calendar::current());
    }

    ScopedEnvironment timeZone{"TZ", "UTC"};
    PrivateBus bus;  // the application's session bus: nothing on it answers for secrets
    TemporaryFolder hubFolder;
    StandInHub hub{hubFolder.path()};
    ScopedEnvironment hubAddress{"TALLY_ROAM_HUB_URL", hub.base().c_str()};
    TemporaryFolder scenesFolder;
    EnrichmentServers scenes{scenesFolder.path()};  // the scene server
    ScopedEnvironment scenesV1{"TALLY_ROAM_SCENES_URL", ""};
    ScopedEnvironment scenesV2{"TALLY_ROAM_SCENES_V2_URL", ""};
    std::optional<ScopedEnvironment> sceneAddress;  // a row that serves scenes names the server
    ScopedEnvironment forecast{"TALLY_ROAM_FORECAST_URL", ""};
    ScopedEnvironment places{"TALLY_ROAM_PLACES_URL", ""};
    ScopedEnvironment contentKey{"TALLY_ROAM_CONTENT_PUBLIC_KEY",
                                 Base64::encode(std::vector<std::uint8_t>(32, 0x2a)).c_str()};
    fs::path logs = temporary.path() / "logs";
    fs::path usageLog = logs / "usage.log";
    ScopedEnvironment tool{"TALLY_ROAM_RAZIZUZI", RAZIZUZI_DOUBLE_PATH};
    ScopedEnvironment usage{"RAZIZUZI_DOUBLE_USAGE", usageLog.c_str()};
    ScopedEnvironment mode{"RAZIZUZI_DOUBLE_MODE", nullptr};
    ScopedEnvironment extra{"RAZIZUZI_EXTRA_DIRS", nullptr};

    JourneyState journey;
    Json settings;
    std::unique_ptr<Application> application;
};

std::size_t delivered(const JourneyState& journey, Instant by) {
    return static_cast<std::size_t>(
        std::count_if(journey.letters.begin(), journey.letters.end(),
                      [&](const Letter& letter) { return letter.deliverAt <= by; }));
}

// ---- the rows

// Yesterday's road, read by the first scan, closes the day: its letter is in the mailbox this morning.
void scanJourneyOfYesterday(Running& run) {
    const Instant start = Instant::now().advanced(-86400);
    run.journey = JourneyState::newJourney(7, "shanghai", PetID{"snail"}, Running::yesterday(), start,
                                           std::nullopt, std::nullopt, shippedCatalog());
    run.settings["deliveryTime"] = "00:00";
    run.addUsage(Running::yesterday(), 3'000'000);
    run.addUsage(Running::today(), 500'000);
}
void scanDeliversALetter(Running& run) {
    const std::size_t before = delivered(run.journey, Instant::now());
    ASSERT_TRUE(waitUntil([&] { return run.application->runtime()->loop().scansRead() > 0; }, generous));
    ASSERT_TRUE(
        waitUntil([&] { return delivered(*run.model().state(), Instant::now()) > before; }, generous));
    // The save is written off the main thread after the model holds the letter: wait for it.
    EXPECT_TRUE(waitUntil(
        [&] {
            settleSaves(run.model());
            const StoredSaves saved = readSaves(run.data);
            return saved.journey.has_value() && delivered(*saved.journey, Instant::now()) > before;
        },
        generous))
        << "the letter is saved as well";
}

// The letter a scan delivered, opened by its link as a second copy hands it over: the mail tab shows
// it in its reading pane and marks it read, on disk too.
void aLinkOpensTheLetterOnTheMailTab(Running& run) {
    scanDeliversALetter(run);
    std::optional<std::int64_t> id;
    for (const Letter& letter : run.model().state()->letters)
        if (!(Instant::now() < letter.deliverAt) && Mailbox::isUnreadInMailbox(letter))
            id = letter.id;
    ASSERT_TRUE(id.has_value()) << "the scan delivered an unread letter";
    run.application->openURLs({"pikkapak://letter/" + std::to_string(*id)});
    MainWindowView* window = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            MainWindowHost* host = run.application->mainWindow();
            window = host != nullptr ? host->findChild<MainWindowView*>() : nullptr;
            return window != nullptr && window->mailTab() != nullptr &&
                   window->mailTab()->shownLetterID() == id;
        },
        generous));
    ASSERT_NE(window->mailTab()->letterView(), nullptr);
    EXPECT_EQ(window->mailTab()->letterView()->letterID(), id);
    settleSaves(run.model());
    const StoredSaves saved = readSaves(run.data);
    ASSERT_TRUE(saved.journey.has_value());
    const auto stored = std::find_if(saved.journey->letters.begin(), saved.journey->letters.end(),
                                     [&](const Letter& letter) { return letter.id == *id; });
    ASSERT_NE(stored, saved.journey->letters.end());
    EXPECT_FALSE(Mailbox::isUnreadInMailbox(*stored)) << "read, and saved as read";
}

// No check was ever made: the first start asks the hub for its packs, once.
void nothingToPrepare(Running&) {}
void contentPackCheckReachesTheHub(Running& run) {
    ASSERT_TRUE(waitUntil([&] { return run.hub.count("GET /v1/content-packs") == 1; }, generous));
    const fs::path state = run.data / ContentPackUpdater::stateFileName;
    ASSERT_TRUE(waitUntil([&] { return fs::exists(state); }, generous));
    EXPECT_EQ(modeOf(state) & 0777, 0600u);
    // A check within the day is not due again: starting the loop once more asks nothing.
    run.application->runtime()->hooks()->checkContentPack(Instant::now());
    settle();
    EXPECT_EQ(run.hub.count("GET /v1/content-packs"), 1u);
}

// The hub understands the wish as Paris, which the words alone never name.
void hubKnowsTheWish(Running& run) {
    run.hub.wishAnswer = {
        {"tags", StandInHub::Document::array()}, {"places", {{"cities", {"paris"}}}}, {"source", "model"}};
}
void savedWishReachesTheResolver(Running& run) {
    WishEditor& editor = WishEditor::of(run.model());
    editor.setDraft("somewhere with old bridges");
    std::optional<bool> saved;
    editor.submit([&](bool done) { saved = done; });
    ASSERT_TRUE(waitUntil([&] { return saved.has_value(); }, generous));
    ASSERT_TRUE(*saved);
    ASSERT_EQ(run.received("POST /v1/wishes/resolve").size(), 1u);
    EXPECT_TRUE(run.received("POST /v1/wishes/resolve").front().signatureChecked);
    // The hub's place, as the catalog knows it; the words alone name none.
    EXPECT_EQ(WishEngine::target(*run.model().care()).cityIds.size(), 1u);
    EXPECT_TRUE(
        WishEngine::localTarget("somewhere with old bridges", {}, *run.model().catalog()).cityIds.empty());
}

// A journey whose pet finds a stray letter this morning, one the hub is asked for, with the user in the
// exchange and another user's letter waiting there.
void strayLetterWaiting(Running& run) {
    const Instant now = Instant::now();
    const Calendar calendar = Calendar::current();
    const CityCatalog& catalog = shippedCatalog();
    for (std::uint32_t seed = 1;; ++seed) {
        ASSERT_LT(seed, 10'000u) << "no journey finds a stray letter today";
        // A pet finds stray letters only some weeks into its journey.
        const Instant started = now.advanced(-30 * 86400);
        JourneyState journey =
            JourneyState::newJourney(seed, "shanghai", PetID{"snail"}, DayKey::string(started, calendar),
                                     started, std::nullopt, std::nullopt, catalog);
        const std::optional<StrayLetter> found =
            StrayLetterRules::find(now, journey, catalog.strayLetters(), calendar);
        if (found && StrayLetterRules::claimsFromHub(seed, found->foundDate)) {
            run.journey = std::move(journey);
            break;
        }
    }
    run.settings["encountersEnabled"] = true;
    run.settings["strayLetterParticipation"] = Json{{"state", "joined"}, {"version", 1}};
    run.keepHubConfiguration();
    // The user joined from another start; the hub still counts it.
    HubClient joined(run.hub.clientOptions(std::make_shared<MemorySecretStore>()));
    joined.setStrayLetterParticipation(true, 1);
    run.hub.dropStrayLetter("5B0C3C29-6F0A-4A4E-9E52-0C6B4B7C9A11", "lisbon",
                            {{"species", "fox"}, {"stage", "juvenile"}});
}
void strayLetterFoundIsClaimedAndForwarded(Running& run) {
    AppModel& model = run.model();
    ASSERT_TRUE(waitUntil([&] { return run.hub.count("POST /v1/stray-letters/claim") == 1; }, generous));
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::optional<StrayLetter> atDoor = StrayLetterRules::strayLetterAtDoor(*model.state());
            return atDoor && atDoor->letterId;
        },
        generous));
    EXPECT_FALSE(model.state()->pendingStrayLetterClaim.has_value());
    EXPECT_TRUE(run.received("POST /v1/stray-letters/claim").front().signatureChecked);

    HomeFlows home(model, model.clock());
    home.showStrayLetter();
    ASSERT_TRUE(home.forwardStrayLetter());
    model.navigate(MainTab::journey);  // the user leaves the page at once
    ASSERT_TRUE(waitUntil([&] { return run.hub.count("POST /v1/stray-letters/*/forward") == 1; }, generous))
        << "the forward is reported at once, not at the next showing of the window";
    EXPECT_EQ(run.hub.forwardedLetters(), std::set<std::string>{"5B0C3C29-6F0A-4A4E-9E52-0C6B4B7C9A11"});
}

// Nothing answers for secrets on the bus: the device key lives in a private file of the data folder.
void signedRequestWithoutSecretService(Running& run) {
    savedWishReachesTheResolver(run);
    EXPECT_EQ(run.hub.refusedSignatures(), 0u);
    const fs::path secrets = run.data / "secrets";
    ASSERT_TRUE(fs::is_directory(secrets));
    EXPECT_EQ(modeOf(secrets) & 0777, 0700u);
    for (const fs::directory_entry& entry : fs::directory_iterator(secrets)) {
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.') {
            EXPECT_EQ(modeOf(entry.path()) & 0777, 0600u) << entry.path();
        }
    }
}

// The user picks Chinese in the settings: the update feed is asked in Chinese from then on.
void inEnglish(Running& run) {
    run.settings["language"] = "en";
}
void languageReachesTheUpdateFeed(Running& run) {
    ASSERT_EQ(run.application->updater()->language(), Language::en);
    run.model().setLanguagePreference(LanguagePreference::zhHans);
    EXPECT_EQ(run.application->updater()->language(), Language::zhHans);
}

// A card inviting the pet met on a shared ride waits for the hub; the user then turns shared rides off.
void rideInvitationWaiting(Running& run) {
    run.settings["sameRideEnabled"] = true;
    PenPalState pals;
    pals.pendingCard = PenPalPendingCard{.id = Uuid::random(),
                                         .target = PenPalPendingCard::Target::passage(Uuid::random()),
                                         .category = PenPalCategory::greeting,
                                         .cityId = "shanghai",
                                         .appearance = {.species = "snail", .stage = "hatchling"}};
    run.journey.penPals = pals;
}
void sharedRidesOffDropTheInvitation(Running& run) {
    ASSERT_TRUE(run.model().state()->penPals && run.model().state()->penPals->pendingCard);
    run.model().setSameRideEnabled(false);
    EXPECT_FALSE(run.model().state()->penPals->pendingCard.has_value()) << "dropped at once";
    settleSaves(run.model());
    const StoredSaves saved = readSaves(run.data);
    ASSERT_TRUE(saved.journey && saved.journey->penPals);
    EXPECT_FALSE(saved.journey->penPals->pendingCard.has_value());
}

// The usage dashboard counts as on screen only while nothing covers it: the loop reads usage more
// often for a dashboard that shows.
void dashboardShownByTheWholeRule(Running& run) {
    AppModel& model = run.model();
    ModelServices& services = model.services();
    model.navigate(MainTab::data);
    model.setDataTab(DataTab::dashboard);
    model.setMainWindowPresented(true);  // the window has the focus
    ASSERT_TRUE(services.isDashboardVisible());
    struct Cover {
        const char* name;
        std::function<void(AppModel&, bool)> set;
    };
    const std::array covers{
        Cover{"the settings", [](AppModel& m, bool on) { m.setShowingSettings(on); }},
        Cover{"the accounts", [](AppModel& m, bool on) { m.setShowingAccounts(on); }},
        Cover{"the quota tab",
              [](AppModel& m, bool on) { m.setDataTab(on ? DataTab::quota : DataTab::dashboard); }},
        Cover{"a letter in the reading ritual",
              [](AppModel& m, bool on) {
                  m.setRitualLetterID(on ? std::optional<std::int64_t>(1) : std::nullopt);
              }},
        Cover{"the window without the focus", [](AppModel& m, bool on) { m.setMainWindowPresented(!on); }},
    };
    for (const Cover& cover : covers) {
        cover.set(model, true);
        EXPECT_FALSE(services.isDashboardVisible()) << cover.name;
        cover.set(model, false);
        EXPECT_TRUE(services.isDashboardVisible()) << cover.name;
    }
}

// The pet arrived in Kyoto ten minutes ago and its stay waits to be registered; the hub pairs it with a
// pigeon at the bridge, whose picture the scene server holds.
std::string bridgePicture() {
    QImage picture(240, 136, QImage::Format_RGB32);
    picture.fill(qRgb(120, 170, 220));
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return encoded.toStdString();
}
void stayWaitingInKyoto(Running& run) {
    const std::string png = bridgePicture();
    const EncounterSceneImage image{.sha256 = sha256Hex(png),
                                    .width = 240,
                                    .height = 136,
                                    .bytes = static_cast<std::int64_t>(png.size())};
    Json spots = Json::array();
    for (const char* id : {"gate", "bridge"})
        spots.push_back(
            {{"id", id},
             {"kind", "landmark"},
             {"names", {{"zh-Hans", "桥"}, {"en", "Bridge"}}},
             {"lines", Json::array({Json{{"zh-Hans", "我们在桥上相遇。"}, {"en", "We met on the bridge."}}})},
             {"image", image}});
    run.scenes.answer(
        "/v2/kyoto.json",
        {.body = dumpJson(
             Json{{"schemaVersion", 2}, {"cityId", "kyoto"}, {"size", {240, 136}}, {"spots", spots}})});
    run.scenes.answer("/v2/img/" + image.sha256 + ".png", {.body = png, .contentType = "image/png"});
    run.sceneAddress.emplace("TALLY_ROAM_SCENES_V2_URL", run.scenes.url("/v2").c_str());
    const std::string paired =
        R"({"status":"paired","partner":{"appearance":{"species":"pigeon","stage":"teen"}},)"
        R"("pairedAt":")" +
        internetDate(std::time(nullptr)) + R"(","spotIndex":1})";
    for (const char* route : {"POST /v1/stays", "GET /v1/stays/*"})
        run.hub.script(route, {.body = paired});

    const Instant now = Instant::now();
    const Calendar calendar = Calendar::current();
    JourneyState previous = journeyFrom("kyoto");
    previous.phase = JourneyPhase::outbound;
    previous.openDate = Running::today();
    JourneyState journey = previous;
    journey.phase = JourneyPhase::staying;
    // Ten minutes ago, or just now in the first ten minutes of a day: a stay opens only for today's arrival.
    const bool arrivedToday = DayKey::string(now.advanced(-600), calendar) == DayKey::string(now, calendar);
    journey.phaseSince = arrivedToday ? now.advanced(-600) : now;
    journey.currentCityId = "kyoto";
    const std::optional<EncounterStay> stay = EncounterStays::open({.previous = previous,
                                                                    .journey = journey,
                                                                    .now = now,
                                                                    .calendar = calendar,
                                                                    .capacity = std::nullopt,
                                                                    .form = PetForm::hatchling,
                                                                    .stayId = Uuid::random().text()});
    ASSERT_TRUE(stay.has_value());
    journey.encounterStaysByTrip.emplace();
    EncounterStay waiting = *stay;
    waiting.registerRetryAfter = now.advanced(-60);  // its first registration never went out
    (*journey.encounterStaysByTrip)[journey.tripCount + 1] = waiting;
    run.journey = journey;
    run.settings["encountersEnabled"] = true;
    run.keepHubConfiguration();
    run.addUsage(Running::today(), 400'000);  // the scan that finds it saves, and the stays are visited
}
void stayPhotoCompletesItsScene(Running& run) {
    const auto scened = [&] {
        const auto& photos = run.model().state()->encounterPhotos;
        return photos && !photos->empty() && photos->front().scene && photos->front().scene->image;
    };
    ASSERT_TRUE(waitUntil(scened, generous)) << "the photo's scene comes without the letter being opened";
    EXPECT_EQ(run.model().state()->encounterPhotos->front().partner.species, "pigeon");
    EXPECT_EQ(run.model().state()->encounterPhotos->front().scene->id, "bridge");
    EXPECT_TRUE(run.received("POST /v1/stays").front().signatureChecked);
}

const std::array capabilities{
    Capability{"AScanDeliversALetter", scanJourneyOfYesterday, scanDeliversALetter},
    Capability{"ALinkOpensTheDeliveredLetterOnTheMailTabAndMarksItRead", scanJourneyOfYesterday,
               aLinkOpensTheLetterOnTheMailTab},
    Capability{"TheContentPackCheckReachesTheHubWhenDue", nothingToPrepare, contentPackCheckReachesTheHub},
    Capability{"ASavedWishReachesTheHubsResolver", hubKnowsTheWish, savedWishReachesTheResolver},
    Capability{"AStrayLetterFoundOpensAClaimAndAForwardSendsItsReport", strayLetterWaiting,
               strayLetterFoundIsClaimedAndForwarded},
    Capability{"AStaysPhotoCompletesItsSceneWithoutOpeningTheLetter", stayWaitingInKyoto,
               stayPhotoCompletesItsScene},
    Capability{"ASignedRequestSucceedsWithNoSecretServiceRunning", hubKnowsTheWish,
               signedRequestWithoutSecretService},
    Capability{"ALanguageChangeReachesTheUpdateFeed", inEnglish, languageReachesTheUpdateFeed},
    Capability{"TurningSharedRidesOffDropsTheWaitingInvitation", rideInvitationWaiting,
               sharedRidesOffDropTheInvitation},
    Capability{"TheDashboardCountsAsShownOnlyWhenNothingCoversIt", nothingToPrepare,
               dashboardShownByTheWholeRule},
};

void PrintTo(const Capability& capability, std::ostream* out) {
    *out << capability.name;
}

class RunningApplication : public Running, public ::testing::WithParamInterface<Capability> {};

TEST_P(RunningApplication, ReachesTheCapability) {
    GetParam().prepare(*this);
    if (HasFatalFailure())
        return;
    start();
    if (HasFatalFailure())
        return;
    GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(Shell, RunningApplication, ::testing::ValuesIn(capabilities),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the device key wherever the keyring is

// The wish is saved; true when its resolution reached the hub.
bool wishReachesTheHub(Running& run, const std::string& words) {
    const std::size_t before = run.received("POST /v1/wishes/resolve").size();
    WishEditor& editor = WishEditor::of(run.model());
    editor.setDraft(words);
    std::optional<bool> saved;
    editor.submit([&](bool done) { saved = done; });
    EXPECT_TRUE(waitUntil([&] { return saved.has_value(); }, generous)) << words;
    EXPECT_TRUE(saved.value_or(false)) << words;
    return run.received("POST /v1/wishes/resolve").size() > before;
}

// Every device the hub met in a signed request.
std::set<std::string> devices(const Running& run) {
    std::set<std::string> out;
    for (const StandInHub::Received& each : run.hub.received())
        if (!each.device.empty())
            out.insert(each.device);
    return out;
}

// One installation over several starts, its keyring coming, going, going silent and locked between and
// during them: the hub meets one device in every signed request, and a request that cannot have the key
// now does not go out (the next one does, once the keyring answers).
TEST_F(Running, TheHubMeetsOneDeviceWhereverTheKeyringIs) {
    using testsupport::KeyringStandIn;
    enum class Start { none, afterTheChange, beforeTheChange };
    struct Step {
        const char* name;
        Start start;                       // the application quits and starts again
        void (*keyring)(KeyringStandIn&);  // before the step's wish
        bool reachesTheHub;
    };
    const auto nothing = [](KeyringStandIn&) {};
    const auto leave = [](KeyringStandIn& k) { k.leave(); };
    const auto arrive = [](KeyringStandIn& k) { k.arrive(); };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool keyInTheFiles;
    };
    const std::array cases{
        Case{"absent at a start, then back",
             {{"the first start", Start::afterTheChange, nothing, true},
              {"a start without it", Start::afterTheChange, leave, false},
              {"it comes back", Start::none, arrive, true},
              {"the next start", Start::afterTheChange, nothing, true}},
             false},
        Case{"silent on a fresh installation",
             {{"the first start", Start::afterTheChange, [](KeyringStandIn& k) { k.setSilent(true); }, true},
              {"it answers", Start::afterTheChange, [](KeyringStandIn& k) { k.setSilent(false); }, true}},
             true},
        Case{"locked at a start",
             {{"the first start", Start::afterTheChange, nothing, true},
              {"locked", Start::afterTheChange, [](KeyringStandIn& k) { k.setLocked(true); }, false},
              {"unlocked", Start::none, [](KeyringStandIn& k) { k.setLocked(false); }, true}},
             false},
        Case{"gone after a start",
             {{"the first start", Start::afterTheChange, nothing, true},
              {"it leaves once the next start is up", Start::beforeTheChange, leave, false},
              {"it comes back", Start::none, arrive, true}},
             false},
    };
    hubKnowsTheWish(*this);
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        fs::remove_all(data);
        std::optional<KeyringStandIn> keyring(std::in_place, bus);
        ASSERT_TRUE(keyring->isReady());
        const std::size_t devicesBefore = devices(*this).size();
        int wish = 0;
        for (const Step& step : each.steps) {
            SCOPED_TRACE(step.name);
            if (step.start != Start::none) {
                application.reset();
                settle();
            }
            if (step.start == Start::afterTheChange)
                step.keyring(*keyring);
            if (step.start != Start::none) {
                start();
                if (HasFatalFailure())
                    return;
            }
            if (step.start != Start::afterTheChange)
                step.keyring(*keyring);
            EXPECT_EQ(wishReachesTheHub(*this, "old bridges, wish " + std::to_string(++wish)),
                      step.reachesTheHub);
        }
        application.reset();
        settle();
        EXPECT_EQ(devices(*this).size(), devicesBefore + 1) << "one device, whatever the keyring did";
        EXPECT_EQ(hub.refusedSignatures(), 0u);
        EXPECT_EQ(fs::exists(data / "secrets" / HubDeviceKey::secretName), each.keyInTheFiles);
        EXPECT_EQ(keyring->values(QString::fromUtf8(HubDeviceKey::secretName.data())).size(),
                  each.keyInTheFiles ? 0u : 1u);
        keyring.reset();
    }
}

}  // namespace
}  // namespace roam::app
