// The running application's hub services over a real model and data folder, reaching a stand-in hub on
// loopback through the hub's address setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

// The core and the fixtures before any Qt header: Qt's keyword macros would rewrite the core's names.
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Hub/PenPalFlow.hpp"
#include "TallyRoam/Flows/Hub/StrayLetterParticipationFlow.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Services/Encounters/CourierCollection.hpp"
#include "TallyRoam/Services/Encounters/EncounterWork.hpp"
#include "TallyRoam/Services/Hub/HubClient.hpp"
#include "TallyRoam/Services/Hub/HubDeviceKey.hpp"
#include "TallyRoam/Services/Scenes/EncounterSceneStore.hpp"
#include "TallyRoam/Shell/HubServices.hpp"
#include "TallyRoam/Shell/ModelRuntime.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"
#include "TallyRoam/Views/Settings/SettingsView.hpp"
#include "tests/TallyRoam/Flows/Hub/CorrespondenceFixture.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Services/Hub/StandInHub.hpp"
#include "tests/TallyRoam/Shell/ShellTestSupport.hpp"

#include <QAbstractButton>
#include <QDialog>
#include <QTest>
#include <QThreadPool>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Bounds the waits on hub work, and serves as the request timeout in the test that holds a join,
// where the default 2500 ms could run out before the release.
constexpr auto generous = 60s;
// Turns the fixed instant into a day key without depending on the time zone of the machine that
// runs the tests.
const Calendar utc = Calendar::gregorian("UTC");

// One start of the application over a data folder, its hub services pointed at the stand-in.
struct Start {
    // Declared before the model, so it is built first and destroyed last: the model is given this
    // runtime's hooks and must not outlive them.
    ModelRuntime runtime;
    std::unique_ptr<AppModel> model;

    // The order is fixed: the runtime is built from the options, the model from the runtime's
    // hooks, and only then can the hub services be run over the model.
    Start(const fs::path& data, UserDefaults& defaults, std::map<std::string, std::string> environment,
          std::shared_ptr<HttpClient> http, std::shared_ptr<SecretStore> secrets,
          std::chrono::milliseconds requestTimeout = std::chrono::milliseconds(2500))
        : runtime(data,
                  HubServices::Options{
                      .environment = std::move(environment),
                      .http = std::move(http),
                      .secrets = {.files = std::move(secrets)},
                      .networkMonitors =
                          [] { return std::unique_ptr<NetworkMonitor>(std::make_unique<OnlineMonitor>()); },
                      .strayClaimWatchdog = std::chrono::seconds(60),
                      .hubRequestTimeout = requestTimeout}) {
        // Built in the body rather than the initialiser list, since it needs hooks from a finished
        // runtime. The journey and pet must already be saved in the folder, because the model
        // starts from what is there.
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = data,
                                                             .now = fixedNow,
                                                             .applicationContent = shippedContent(),
                                                             .services = runtime.hooks()});
        runtime.hub().run(*model);
    }
};

class HubServicesTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    // Initialised from the folder above it, so the two must keep this order; the hub and its own
    // folder below depend on each other the same way.
    fs::path data = folder.path() / "data";
    TemporaryFolder hubFolder;
    StandInHub hub{hubFolder.path()};
    // The model receives a plain pointer to these, so they must outlive every Start a test makes.
    MemoryUserDefaults defaults;
    // Shared by all starts of one test, so a device key written by the first is still there for
    // the next.
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    // The journey as it stood before the arrival. Tests pass it to beginEncounterWork while the
    // model itself holds the later, saved state.
    JourneyState previous = journeyFrom("kyoto");
    JourneyState arrived;  // the saved journey

    void SetUp() override {
        ensureApplication();
        // Scripted before any start, so a stay registration finds an answer whenever a test causes
        // one.
        hub.script("POST /v1/stays", {.body = R"({"status":"waiting"})"});
        // The pet arrived in Kyoto ten minutes ago.
        previous.phase = JourneyPhase::outbound;
        previous.openDate = DayKey::string(fixedNow(), utc);
        // Copied only after the phase and open date are set, so both states share the same open
        // date and differ by the arrival alone.
        arrived = previous;
        arrived.phase = JourneyPhase::staying;
        arrived.phaseSince = fixedNow().advanced(-600);
        arrived.currentCityId = "kyoto";
        // Must come before start(). A test that needs a different journey writes its own over this
        // one, also before starting.
        writeSaves(data, arrived, petRecord("snail"));
        // Consent is off unless a test turns it on before its start, so no test sends encounter
        // requests by accident.
        defaults.set("encountersEnabled", false);
    }
    // Each call is one run of the application with its own HTTP client. The returned object owns
    // the whole run, so resetting it or leaving its scope is how a test ends the application.
    std::unique_ptr<Start> start(std::map<std::string, std::string> environment,
                                 std::chrono::milliseconds requestTimeout = std::chrono::milliseconds(2500)) {
        // emplace adds the value only where the test gave none, so a test can still pass a scenes
        // setting of its own.
        environment.emplace("TALLY_ROAM_SCENES_URL", "");
        environment.emplace("TALLY_ROAM_SCENES_V2_URL", "");
        return std::make_unique<Start>(data, defaults, std::move(environment),
                                       std::make_shared<CurlHttpClient>(hub.trusting()), secrets,
                                       requestTimeout);
    }
    // Returns copies in the order the hub received them, so the list stays as it was while further
    // requests arrive.
    std::vector<StandInHub::Received> stays() const {
        std::vector<StandInHub::Received> out;
        for (const auto& r : hub.received())
            if (r.route == "POST /v1/stays")
                out.push_back(r);
        return out;
    }
};

// Gives the first button with that name that would be visible if the root were shown, or null.
// Widgets of the same name that are hidden or are no buttons are passed over, so a page may reuse
// a name.
QAbstractButton* shownButton(QWidget* root, const QString& name) {
    for (QWidget* widget : root->findChildren<QWidget*>(name))
        if (auto* button = dynamic_cast<QAbstractButton*>(widget);
            button != nullptr && widget->isVisibleTo(root))
            return button;
    return nullptr;
}

// A switch of the page flipped as a user does, at its knob's end.
void flip(QWidget& root, const QString& name) {
    // A failed ASSERT returns from this helper only; the calling test goes on, so its next checks
    // may fail as a consequence.
    QAbstractButton* toggle = shownButton(&root, name);
    ASSERT_NE(toggle, nullptr) << name.toStdString();
    ASSERT_TRUE(toggle->isEnabled()) << name.toStdString();
    // Aims 4 pixels in from the right edge at mid height: a switch 60 wide and 30 high is clicked
    // at (56, 15).
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(toggle->width() - 4, toggle->height() / 2));
    // Lets the event loop handle what the click set off before the caller looks at the model or at
    // a window.
    settle();
}

// The answer of a window the page opened, by its name.
void answerDialog(QWidget& root, const QString& dialog, const QString& button) {
    // Searches the page's children, so the window must have the page as an ancestor; a dialog
    // without a parent would not be found.
    auto* sheet = root.findChild<QDialog*>(dialog);
    ASSERT_NE(sheet, nullptr) << dialog.toStdString();
    QAbstractButton* pressed = nullptr;
    // There is no early exit, so with several buttons of this name the last one is pressed, and
    // visibility is not checked, unlike in shownButton.
    for (QWidget* widget : sheet->findChildren<QWidget*>(button))
        if (auto* candidate = dynamic_cast<QAbstractButton*>(widget))
            pressed = candidate;
    ASSERT_NE(pressed, nullptr) << button.toStdString();
    QTest::mouseClick(pressed, Qt::LeftButton, {}, QPoint(pressed->width() / 2, pressed->height() / 2));
    settle();
}

// The settings page over the switches the running application's hub services filled in.
struct ShownSettings {
    // Must stay above the root, whose initialiser builds the view from it.
    SettingsRuntime runtime;
    LocalizedRoot root;
    ShownSettings(AppModel& model, const SettingsRuntime& shell)
        : runtime(withEncounters(shell)), root(&model, new SettingsView(model, runtime)) {
        // Size, show and settle come before any click, because flip works out its click point from
        // the laid-out width and height.
        root.resize(640, 2400);
        root.show();
        settle();
    }
    // Only the encounter controls are taken from the shell; everything else keeps its default, so
    // what the page does in these tests goes through the callbacks the hub services supplied.
    static SettingsRuntime withEncounters(const SettingsRuntime& shell) {
        SettingsRuntime page;
        page.encounters = shell.encounters;
        return page;
    }
};

// Gives nullopt while the user has made no choice, so a wait can compare it with a state at once:
// an absent choice is simply unequal, with nothing dereferenced.
std::optional<StrayLetterChoice::State> choiceOf(const AppModel& model) {
    return model.strayLetterChoice() ? std::optional(model.strayLetterChoice()->state) : std::nullopt;
}

// Lifts the conditions one at a time: no configuration, then a hub that offers encounters, then
// consent. Only after the last may a stay go out, so each earlier stage checks that the hub got
// none.
TEST_F(HubServicesTest, TheSettingsEncounterSwitchReachesTheHubSignedOnceConsented) {
    auto app = start({{"TALLY_ROAM_HUB_URL", hub.base()}});
    AppModel& model = *app->model;
    ASSERT_TRUE(model.hubConfigured());
    EXPECT_FALSE(model.hubBook().hubEncountersAvailable) << "nothing kept yet: the defaults, and no request";
    EXPECT_TRUE(hub.received().empty());

    // The run loop's configuration refresh: the hub offers encounters.
    app->runtime.hooks()->refreshHubConfiguration();
    // The refresh only starts the request; the flag changes when the answer has been handled,
    // hence the wait.
    ASSERT_TRUE(waitUntil([&] { return model.hubBook().hubEncountersAvailable; }, generous));
    EXPECT_EQ(model.hubBook().hubStrayLettersEnabled, std::optional<bool>(true));

    // Without consent the loop's pass sends nothing.
    app->runtime.hooks()->beginEncounterWork(previous);
    // Gives a wrongly sent request time to reach the hub; without it the empty list would prove
    // little.
    settle();
    EXPECT_TRUE(stays().empty());

    // Through the page: the switch, then the consent sheet's confirmation.
    ShownSettings page(model, app->runtime.settings());
    // The callback is empty unless the hub services filled it in, and without it the switch below
    // would have nothing to call.
    ASSERT_TRUE(page.runtime.encounters.requestEnabled);
    flip(page.root, QStringLiteral("settings.encounters"));
    answerDialog(page.root, QStringLiteral("encounterConsent"), QStringLiteral("encounter.confirmConsent"));
    ASSERT_TRUE(model.encountersEnabled());

    // The same earlier state as before is passed again, so consent is the only thing that differs
    // from the pass that sent nothing.
    app->runtime.hooks()->beginEncounterWork(previous);
    ASSERT_TRUE(waitUntil(
        [&] {
            // The hub logs a request before the application has handled the answer, so the wait
            // also needs the stay's work to be over. The test for a received stay comes first: it
            // keeps the map of stays from being read before a registration has filled it.
            return !stays().empty() && !app->runtime.hub().encounters()->isRunning(
                                           model.state()->encounterStaysByTrip->begin()->second.stayId);
        },
        generous));
    const auto sent = stays().front();
    EXPECT_TRUE(sent.signatureChecked);
    // Every write went out signed (the scene store's pack request to the hub is a plain read).
    for (const auto& r : hub.received()) {
        // Reads are left out of the check; anything that changes state at the hub must carry a
        // signature.
        if (r.method != "GET") {
            EXPECT_TRUE(r.signatureChecked) << r.route;
        }
    }
    EXPECT_EQ(nlohmann::json::parse(sent.body)["cityId"], "kyoto");
    // The key must have reached the store handed in by the fixture, which is the one a later start
    // is given.
    EXPECT_TRUE(secrets->read(HubDeviceKey::secretName).has_value()) << "the device key is kept in the store";
}

// A registration fetches the city's scenes alongside; the application may end before the hub answers.
TEST_F(HubServicesTest, ASceneFetchStillRunningWhenTheApplicationEndsFinishesWithoutIt) {
    const std::string scenes = "GET /v1/cities/kyoto/scenes";
    defaults.set("encountersEnabled", true);
    // Held before the application starts, so the fetch cannot be answered before the scope below
    // closes.
    hub.hold(scenes);
    {
        auto app = start({{"TALLY_ROAM_HUB_URL", hub.base()}});
        app->runtime.hooks()->refreshHubConfiguration();
        ASSERT_TRUE(waitUntil([&] { return app->model->hubBook().hubEncountersAvailable; }, generous));
        app->runtime.hooks()->beginEncounterWork(previous);
        // The scope may close only once the request is really at the hub; otherwise the
        // application could end before the fetch began and the test would pass without testing
        // anything.
        ASSERT_TRUE(waitUntil([&] { return hub.holding(scenes) == 1; }, generous));
    }
    hub.release(scenes);
    // Released only after the application is gone. Waiting for the pool, then settling, lets the
    // late answer and whatever it posts run while the fixture still exists.
    QThreadPool::globalInstance()->waitForDone();
    settle();
    // Exactly one: the fetch was made, and the ending application did not cause a second.
    EXPECT_EQ(hub.count(scenes), 1u);
}

TEST_F(HubServicesTest, AnAddressSettingThatIsBlankOrNotAWebAddressMeansNoHubAndNoRequest) {
    // Each address gets a fresh start, and the hub's log is checked once after the loop, so a
    // request from any of the four rounds would show.
    for (const std::string address : {"", "  ", "ftp://127.0.0.1/", "not an address"}) {
        SCOPED_TRACE(address);
        auto app = start({{"TALLY_ROAM_HUB_URL", address}});
        EXPECT_FALSE(app->model->hubConfigured());
        EXPECT_FALSE(app->runtime.hub().client()->isConfigured());
        app->runtime.hooks()->refreshHubConfiguration();
        // Consent is given on purpose: with it in place, the unusable address is what has to stop
        // the pass below.
        app->model->setEncountersEnabled(true);
        app->runtime.hooks()->beginEncounterWork(previous);
        settle();
    }
    EXPECT_TRUE(hub.received().empty());
}

TEST_F(HubServicesTest, TheKeptConfigurationOfThisHubGivesTheFlagsAtTheNextStart) {
    {
        // The scope ends the first run before the second opens the same folder, as a real restart
        // would.
        auto app = start({{"TALLY_ROAM_HUB_URL", hub.base()}});
        app->runtime.hooks()->refreshHubConfiguration();
        ASSERT_TRUE(waitUntil([&] { return app->model->hubBook().hubEncountersAvailable; }, generous));
    }
    const std::size_t asked = hub.count("GET /v1/config");
    auto again = start({{"TALLY_ROAM_HUB_URL", hub.base()}});
    // Checked before any refresh of this run, so the flag can only have come from the kept
    // configuration.
    EXPECT_TRUE(again->model->hubBook().hubEncountersAvailable);
    again->runtime.hooks()->refreshHubConfiguration();  // asked within the day: kept, not fetched
    settle();
    // Compared with the count taken before the restart, so the test rests on no new request being
    // made, not on how many the first run needed.
    EXPECT_EQ(hub.count("GET /v1/config"), asked);
}

TEST_F(HubServicesTest, TheStrayLetterSwitchJoinsAtTheHubSignedAndTheOptOutWithDeleteEndsIt) {
    defaults.set("encountersEnabled", true);
    auto app = start({{"TALLY_ROAM_HUB_URL", hub.base()}});
    AppModel& model = *app->model;
    ASSERT_NE(app->runtime.hub().participation(), nullptr) << "a configured hub has the correspondence flows";
    app->runtime.hooks()->refreshHubConfiguration();
    // The hub's switch has to be known first; only then does the missing join below show that it
    // is the user's choice that is lacking.
    ASSERT_TRUE(waitUntil([&] { return model.hubBook().hubStrayLettersEnabled == true; }, generous));
    settle();
    EXPECT_EQ(hub.count("POST /v1/stray-letters/join"), 0u) << "no choice yet: nothing to tell";

    ShownSettings page(model, app->runtime.settings());
    ASSERT_TRUE(page.runtime.encounters.setStrayLettersParticipating);
    QWidget& root = page.root;

    flip(root, QStringLiteral("settings.strayLetters"));
    // The state turns to joined after the hub's answer is handled, so the request counts below can
    // be read without another wait.
    ASSERT_TRUE(waitUntil([&] { return choiceOf(model) == StrayLetterChoice::State::joined; }, generous));
    EXPECT_EQ(hub.participating(), std::optional<bool>(true));
    ASSERT_EQ(hub.count("POST /v1/stray-letters/join"), 1u);
    for (const auto& r : hub.received())
        if (r.route == "POST /v1/stray-letters/join") {
            EXPECT_TRUE(r.signatureChecked);
        }
    EXPECT_TRUE(app->runtime.hub().participation()->canUseHubStrayLetters());
    // The same form that other tests write with "joining" to start from a join not yet finished.
    EXPECT_EQ(defaults.value("strayLetterParticipation"),
              std::optional<Json>(Json{{"state", "joined"}, {"version", 1}}))
        << "the choice is kept for the next start";

    // Encounters off with the records deleted: the hub forgets the user, so no leave is owed.
    settle();
    flip(root, QStringLiteral("settings.encounters"));
    answerDialog(root, QStringLiteral("encounterOptOut"), QStringLiteral("encounter.disableDelete"));
    EXPECT_FALSE(model.encountersEnabled());
    // Read straight after the click, without waiting for the hub: use of the letters must stop
    // before the deletion is answered.
    EXPECT_FALSE(app->runtime.hub().participation()->canUseHubStrayLetters()) << "the gate shuts at once";
    ASSERT_TRUE(waitUntil([&] { return choiceOf(model) == StrayLetterChoice::State::off; }, generous));
    EXPECT_EQ(hub.count("DELETE /v1/me"), 1u);
    // Empty, not false: a leave records that the user does not take part, while a deletion removes
    // the record itself.
    EXPECT_FALSE(hub.participating().has_value());
    settle();
    // Settled first, so a leave sent late would be counted.
    EXPECT_EQ(hub.count("POST /v1/stray-letters/leave"), 0u);
    EXPECT_FALSE(app->runtime.hub().encounters()->isRunning("delete"));
}

TEST_F(HubServicesTest, TheRecordDeletionWaitsForAJoinInFlightAndNothingFollowsIt) {
    defaults.set("encountersEnabled", true);
    // A choice saved as joining makes the start take up an unfinished join, which goes out once
    // the configuration shows the hub's switch.
    defaults.set("strayLetterParticipation", Json{{"state", "joining"}, {"version", 1}});
    const std::string join = "POST /v1/stray-letters/join";
    hub.hold(join);
    // The join is held far longer than the hub's answer could take, and the client waits for it.
    auto app = start({{"TALLY_ROAM_HUB_URL", hub.base()}}, generous);
    AppModel& model = *app->model;
    HubServices& services = app->runtime.hub();
    const auto trigger = [&] {  // every trigger the run loop and the window give the correspondence
        app->runtime.hooks()->refreshHubConfiguration();
        // Hidden and then shown, so the window's appearance is a real change each time and not a
        // repeat of the same value.
        model.setMainWindowPresented(false);
        model.setMainWindowPresented(true);
        settle();
    };
    app->runtime.hooks()->refreshHubConfiguration();
    ASSERT_TRUE(waitUntil([&] { return hub.holding(join) == 1; }, generous));

    // The user opts out with "delete" while the join is still at the hub, unanswered.
    EncounterControls controls = app->runtime.settings().encounters;
    // The controls are called directly, without the page, so that nothing but the opt-out happens
    // while the join is held.
    controls.requestEnabled(false);
    ASSERT_TRUE(model.showingEncounterOptOut());
    controls.disable(true);
    // Running, though nothing has been sent: the work is already registered under this name while
    // it waits for the join.
    EXPECT_TRUE(services.encounters()->isRunning("delete"));
    trigger();
    EXPECT_EQ(hub.count("DELETE /v1/me"), 0u) << "the deletion waits for the join in flight";
    EXPECT_EQ(hub.holding(join), 1u);

    hub.release(join);
    ASSERT_TRUE(waitUntil([&] { return hub.count("DELETE /v1/me") == 1; }, generous));
    // A second wait is needed because the hub counts the deletion on receipt, before the
    // application has handled its answer.
    ASSERT_TRUE(waitUntil([&] { return !services.encounters()->isRunning("delete"); }, generous));
    EXPECT_EQ(choiceOf(model), StrayLetterChoice::State::off) << "the hub forgot the user: no leave owed";
    // Fired twice after the deletion is over, so that a join or leave still left over would have
    // every chance to be sent.
    trigger();
    trigger();

    // The log: the join, strictly before the deletion, and nothing at all after it.
    const auto log = hub.received();
    const auto deletion =
        std::find_if(log.begin(), log.end(), [](const auto& r) { return r.route == "DELETE /v1/me"; });
    // Must stop the test here: the lines below dereference the iterator and step past it.
    ASSERT_NE(deletion, log.end());
    EXPECT_TRUE(deletion->signatureChecked);
    // Counts only what came before the deletion, so this proves the order as well as the number.
    EXPECT_EQ(std::count_if(log.begin(), deletion, [&](const auto& r) { return r.route == join; }), 1);
    // Any route counts as a failure here, plain reads included.
    for (auto after = deletion + 1; after != log.end(); ++after)
        ADD_FAILURE() << "sent after the deletion: " << after->route;
    EXPECT_FALSE(hub.participating().has_value()) << "the join was handled before the records went";
    EXPECT_FALSE(services.participation()->canUseHubStrayLetters());
}

TEST_F(HubServicesTest, TheOptOutThatKeepsTheRecordsLeavesTheStrayLetterExchangeAtTheHub) {
    defaults.set("encountersEnabled", true);
    defaults.set("strayLetterParticipation", Json{{"state", "joining"}, {"version", 1}});
    auto app = start({{"TALLY_ROAM_HUB_URL", hub.base()}});
    AppModel& model = *app->model;
    app->runtime.hooks()->refreshHubConfiguration();  // the hub's switch known: the join goes out
    ASSERT_TRUE(waitUntil([&] { return choiceOf(model) == StrayLetterChoice::State::joined; }, generous));

    EncounterControls controls = app->runtime.settings().encounters;
    controls.requestEnabled(false);
    ASSERT_TRUE(model.showingEncounterOptOut());
    // False keeps the records. The choice again ends as off, as after a deletion, but here the hub
    // must be told by one leave and no deletion may follow.
    controls.disable(false);
    ASSERT_TRUE(waitUntil([&] { return choiceOf(model) == StrayLetterChoice::State::off; }, generous));
    EXPECT_EQ(hub.count("POST /v1/stray-letters/leave"), 1u);
    // Holds false rather than nothing, because the hub still knows this user.
    EXPECT_EQ(hub.participating(), std::optional<bool>(false));
    EXPECT_EQ(hub.count("DELETE /v1/me"), 0u);
}

TEST_F(HubServicesTest, TheLoopsConfigurationRefreshBringsAPenPalsCardIntoTheJourneyAndARestartKeepsIt) {
    // A hub letter the pet claimed two days ago and the user forwarded yesterday.
    const Uuid letterID = *Uuid::parse("5B0C3C29-6F0A-4A4E-9E52-0C6B4B7C9A11");
    const EncounterAppearance ownPet{.species = "snail", .stage = "teen"};
    {
        // Works on a copy of the arrived journey and saves it over the one from SetUp, before the
        // start that reads it.
        JourneyState journey = arrived;
        StrayLetter letter = claimedHubLetter(letterID, fixedNow().advanced(-2 * 86400));
        letter.forwardReported = true;
        letter.forwarderAppearance = ownPet;
        letter.hubForwardedAt = fixedNow().advanced(-86400);
        journey.strayLetters = std::vector<StrayLetter>{letter};
        writeSaves(data, journey, petRecord("snail"));
    }
    defaults.set("encountersEnabled", true);
    defaults.set("strayLetterParticipation", Json{{"state", "joining"}, {"version", 1}});
    auto app = start({{"TALLY_ROAM_HUB_URL", hub.base()}});
    AppModel& model = *app->model;
    // Belongs to this run's services, so it must not be used after app.reset() below.
    PenPalFlow& penPals = *app->runtime.hub().penPals();
    const auto refresh = [&] { app->runtime.hooks()->refreshHubConfiguration(); };

    refresh();  // the hub's switches arrive: the join goes out
    ASSERT_TRUE(waitUntil([&] { return choiceOf(model) == StrayLetterChoice::State::joined; }, generous));
    refresh();  // joined: the first inbox is read
    // Both conditions are needed: a generation shows that an inbox was read, and the second that
    // no sync is still under way to swallow the next refresh.
    ASSERT_TRUE(
        waitUntil([&] { return penPals.syncedGeneration().has_value() && !penPals.isSyncing(); }, generous));
    ASSERT_EQ(hub.count("GET /v1/pen-pals"), 1u);

    ASSERT_TRUE(
        penPals.queueCard(PenPalCategory::greeting, PenPalPendingCard::Target::letter(letterID), ownPet));
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto& pals = model.state()->penPals;
            // The sync that sent the card reads the inbox after the write lands: it must be over, or
            // the refreshes below are skipped while it runs.
            return pals && pals->relations.size() == 1 && !pals->pendingCard && penPals.syncedGeneration() &&
                   !penPals.isSyncing();
        },
        generous));
    const Uuid relationship = model.state()->penPals->relations.front().id;

    // The pen pal answers; the loop's next refresh, five minutes on, fetches the card.
    hub.penPalWrites(relationship.text(), "road", "lisbon");
    refresh();
    settle();
    // The clock has not moved since the last sync, so this refresh must not fetch the answer: one
    // card, the user's own.
    EXPECT_EQ(model.state()->penPals->cards.size(), 1u) << "the sync keeps its pace";
    // Moves the model's clock by exactly the rest interval instead of waiting, which is enough to
    // make the next sync due.
    model.setNow(model.now().advanced(PenPalFlow::restInterval));
    refresh();
    ASSERT_TRUE(waitUntil(
        [&] {
            // The card arrives before it is acknowledged, so the wait covers both and the state
            // copied below is final.
            return model.state()->penPals->cards.size() == 2 &&
                   model.state()->penPals->cards.back().acknowledged;
        },
        generous));
    const PenPalCard incoming = model.state()->penPals->cards.back();
    EXPECT_TRUE(incoming.isIncoming());
    EXPECT_TRUE(model.state()->penPals->relations.front().yourTurn);
    for (const auto& r : hub.received())
        if (r.route.starts_with("POST /v1/pen-pals")) {
            EXPECT_TRUE(r.signatureChecked) << r.route;
        }

    // A copy, since the state goes away with the model on the next line.
    const PenPalState kept = *model.state()->penPals;
    app.reset();
    auto again = start({{"TALLY_ROAM_HUB_URL", hub.base()}});
    ASSERT_TRUE(again->model->state()->penPals.has_value());
    // Compares the whole value, so cards, relations and whose turn it is must all come through the
    // restart unchanged.
    EXPECT_EQ(*again->model->state()->penPals, kept);
}

// The eight switches as the hub's configuration sets them, each case starting from the opposite so
// that a flag the refresh does not write shows.
TEST_F(HubServicesTest, TheConfigurationRefreshWritesAllEightHubFlags) {
    // The two optional flags tell a hub that says nothing from one that says no; the others treat
    // silence as off. The order of the fields matters, since the cases below fill them by
    // position.
    struct Flags {
        bool encounters;
        std::optional<bool> strayLetters, penPals;
        bool transit, routeCouriers, sameRide, sponsor, footprints;
    };
    struct Case {
        const char* name;
        nlohmann::json switches;  // over the required fields, encounters off and sponsors off
        Flags expected;
    };
    const nlohmann::json everySwitch = {{"encountersEnabled", true},    {"sponsorContentEnabled", true},
                                        {"footprintsEnabled", true},    {"strayLettersEnabled", true},
                                        {"penPalsEnabled", true},       {"transitEncountersEnabled", true},
                                        {"routeCouriersEnabled", true}, {"sameRideEnabled", true}};
    nlohmann::json encountersOff = everySwitch;
    encountersOff["encountersEnabled"] = false;
    // The rules shown: encounters off also closes stray letters, transit, couriers, shared rides
    // and footprints, and couriers and shared rides need transit. In the fourth case both are sent
    // as true, but transit is absent, so both are expected false.
    const std::array cases{
        Case{"every switch on", everySwitch, {true, true, true, true, true, true, true, true}},
        Case{"encounters off close all but pen pals and sponsors",
             encountersOff,
             {false, false, true, false, false, false, true, false}},
        Case{"a hub silent on the optional switches",
             {{"encountersEnabled", true}},
             {true, std::nullopt, std::nullopt, false, false, false, false, false}},
        Case{"couriers and shared rides without transit",
             {{"encountersEnabled", true}, {"routeCouriersEnabled", true}, {"sameRideEnabled", true}},
             {true, std::nullopt, std::nullopt, false, false, false, false, false}},
        Case{"transit off",
             {{"encountersEnabled", true},
              {"transitEncountersEnabled", false},
              {"routeCouriersEnabled", true},
              {"strayLettersEnabled", false},
              {"penPalsEnabled", false}},
             {true, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Does nothing in the first round, when no file exists yet.
        fs::remove(data / "hub-config.json");  // else the kept configuration answers within the day
        // Rebuilt in each round, so no case inherits a switch from the one before.
        hub.config = {{"schemaVersion", 1},
                      {"cityContentEnabled", false},
                      {"wishResolveEnabled", true},
                      {"encountersEnabled", false},
                      {"sponsorContentEnabled", false}};
        // Overwrites keys already present: the first case turns the base's encountersEnabled from
        // false to true.
        hub.config.update(c.switches);
        auto app = start({{"TALLY_ROAM_HUB_URL", hub.base()}});
        AppModel& model = *app->model;
        const Flags& e = c.expected;
        // Never gives nullopt: both absent and false become true, and true becomes false. For a
        // silent hub the refresh therefore has to clear the flag, not just leave it.
        const auto opposite = [](const std::optional<bool>& flag) {
            return std::optional<bool>(!flag.value_or(false));
        };
        model.updateHubBook([&](HubBook& book) {
            book.hubEncountersAvailable = !e.encounters;
            book.hubStrayLettersEnabled = opposite(e.strayLetters);
            book.hubPenPalsEnabled = opposite(e.penPals);
            book.hubTransitEncountersEnabled = !e.transit;
            book.hubRouteCouriersEnabled = !e.routeCouriers;
            book.hubSameRideEnabled = !e.sameRide;
            book.hubSponsorContentEnabled = !e.sponsor;
            book.hubFootprintsAvailable = !e.footprints;
        });

        const std::size_t asked = hub.count("GET /v1/config");
        app->runtime.hooks()->refreshHubConfiguration();
        // The sponsor flag was set to its opposite, so it can match only once the refresh has
        // written it. The other flags are read right after, which relies on one refresh writing
        // them all together.
        ASSERT_TRUE(
            waitUntil([&] { return model.hubBook().hubSponsorContentEnabled == e.sponsor; }, generous));
        EXPECT_EQ(hub.count("GET /v1/config"), asked + 1);
        EXPECT_EQ(model.hubBook().hubEncountersAvailable, e.encounters);
        EXPECT_EQ(model.hubBook().hubStrayLettersEnabled, e.strayLetters);
        EXPECT_EQ(model.hubBook().hubPenPalsEnabled, e.penPals);
        EXPECT_EQ(model.hubBook().hubTransitEncountersEnabled, e.transit);
        EXPECT_EQ(model.hubBook().hubRouteCouriersEnabled, e.routeCouriers);
        EXPECT_EQ(model.hubBook().hubSameRideEnabled, e.sameRide);
        EXPECT_EQ(model.hubBook().hubFootprintsAvailable, e.footprints);
        // This journey holds no courier photo, so the couriers show only when the hub offers
        // encounters.
        EXPECT_EQ(showsCouriers(model), e.encounters);
        settle();
    }
}

TEST_F(HubServicesTest, TheCouriersStayOfferedForACourierPhotoAfterTheHubStopsEncounters) {
    hub.config["encountersEnabled"] = false;
    auto app = start({{"TALLY_ROAM_HUB_URL", hub.base()}});
    AppModel& model = *app->model;
    app->runtime.hooks()->refreshHubConfiguration();
    // Waits for the request, not for a flag: encounters are unavailable both before and after this
    // answer, so the flag would show no change. The settle that follows lets the answer be
    // handled.
    ASSERT_TRUE(waitUntil([&] { return hub.count("GET /v1/config") == 1; }, generous));
    settle();
    EXPECT_FALSE(showsCouriers(model));

    CourierSnapshot courier;
    courier.id = "maple.fox";
    courier.tier = CourierSnapshot::Tier::rare;
    courier.names = {{"zh-Hans", "枫叶狐"}, {"en", "Maple Fox"}};
    // Starts from the model's current state, so the added letter is the only change.
    JourneyState journey = *model.state();
    Letter letter;
    letter.id = 1;
    letter.encounter = EncounterPhoto::courierMeeting(
        "kyoto", courier, "2026-03-13", EncounterAppearance{.species = "snail", .stage = "teen"});
    journey.letters.push_back(letter);
    model.setState(journey);
    // The hub still offers no encounters, so the photo alone must bring the couriers back.
    EXPECT_TRUE(showsCouriers(model));
}

TEST_F(HubServicesTest, AScenesAddressFromTheHubReplacesTheStoresOnlyWhenTheClientMayReachIt) {
    struct Case {
        const char* offered;
        bool taken;
    };
    // An https address is taken for another host, plain http only for the local machine, and text
    // that is no address is refused.
    const std::array cases{Case{"https://scenes.example.org/v1", true},
                           Case{"http://scenes.example.org/v1", false}, Case{"http://localhost:9/v1", true},
                           Case{"not an address", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        // A configuration kept from the round before would answer within the day, and the new
        // address would never be fetched.
        fs::remove(data / "hub-config.json");
        hub.config["scenesBaseUrl"] = c.offered;
        auto app = start({{"TALLY_ROAM_HUB_URL", hub.base()}});
        EncounterSceneStore& scenes = *app->runtime.hub().sceneStore();
        // Read before the refresh, so a refused address can be shown to leave the store exactly as
        // it was.
        const std::optional<std::string> before = scenes.baseURL();
        app->runtime.hooks()->refreshHubConfiguration();
        // Only a sign that the answer has been handled; with the kept file removed, the flag
        // starts out off in each round.
        ASSERT_TRUE(waitUntil([&] { return app->model->hubBook().hubEncountersAvailable; }, generous));
        EXPECT_EQ(scenes.baseURL(), c.taken ? std::optional<std::string>(c.offered) : before);
        settle();
    }
}

TEST_F(HubServicesTest, TheMainWindowShownClaimsTheStrayLetterTheRoadOpenedAndARestartKeepsIt) {
    const Uuid claimID = *Uuid::parse("0E7C1A52-1B3D-4C0E-8F4A-7D2B9C6E5A10");
    const Uuid hubLetterID = *Uuid::parse("5B0C3C29-6F0A-4A4E-9E52-0C6B4B7C9A11");
    StrayLetter found;  // what the pet found itself, kept when the hub has nothing
    found.id = "local-7";
    found.foundDate = "2026-03-14";
    found.sender = {{"zh-Hans", "小狐狸"}, {"en", "Little Fox"}};
    found.addressee = {{"zh-Hans", "你"}, {"en", "You"}};
    found.envelope = {{"zh-Hans", "信封"}, {"en", "An envelope"}};
    found.reply = {{"zh-Hans", "回信"}, {"en", "A reply"}};
    JourneyState journey = arrived;
    // Saved as pending, so the application starts with a claim still to be made and has the pet's
    // own find to fall back on.
    journey.pendingStrayLetterClaim = StrayLetterClaim{.id = claimID,
                                                       .requestedAt = fixedNow(),
                                                       .appearance = {.species = "snail", .stage = "teen"},
                                                       .fallback = found};
    writeSaves(data, journey, petRecord("snail"));
    defaults.set("encountersEnabled", true);
    defaults.set("strayLetterParticipation", Json{{"state", "joining"}, {"version", 1}});
    // With a letter waiting at the hub, the claim must bring that one and not the fallback.
    hub.dropStrayLetter(hubLetterID.text(), "lisbon", {{"species", "fox"}, {"stage", "juvenile"}});
    auto app = start({{"TALLY_ROAM_HUB_URL", hub.base()}});
    AppModel& model = *app->model;

    app->runtime.hooks()->refreshHubConfiguration();
    ASSERT_TRUE(waitUntil([&] { return choiceOf(model) == StrayLetterChoice::State::joined; }, generous));
    // The join is done and the claim is pending, so the settle gives a claim sent too early the
    // chance to show.
    settle();
    EXPECT_EQ(hub.count("POST /v1/stray-letters/claim"), 0u) << "the claim waits for the window";

    model.setMainWindowPresented(true);
    // The pending claim is cleared once it is settled; only then is the list of letters final.
    ASSERT_TRUE(waitUntil([&] { return !model.state()->pendingStrayLetterClaim.has_value(); }, generous));
    ASSERT_TRUE(model.state()->strayLetters.has_value());
    ASSERT_EQ(model.state()->strayLetters->size(), 1u);
    const StrayLetter claimed = model.state()->strayLetters->front();
    // The hub's letter id, which differs from the claim's, shows that the result is neither the
    // request's own id nor the fallback.
    EXPECT_EQ(claimed.letterId, hubLetterID);
    EXPECT_EQ(claimed.originCityId, "lisbon");
    ASSERT_EQ(hub.count("POST /v1/stray-letters/claim"), 1u);
    for (const auto& r : hub.received())
        if (r.route == "POST /v1/stray-letters/claim") {
            EXPECT_TRUE(r.signatureChecked);
        }

    app.reset();
    auto again = start({{"TALLY_ROAM_HUB_URL", hub.base()}});
    ASSERT_TRUE(again->model->state()->strayLetters.has_value());
    EXPECT_EQ(again->model->state()->strayLetters->front(), claimed);
    // The claim must be gone from the saved journey too, or the next start would make it again.
    EXPECT_FALSE(again->model->state()->pendingStrayLetterClaim.has_value());
}

TEST_F(HubServicesTest, WithoutAHubThereAreNoCorrespondenceFlowsAndTheStraySwitchManagesNothing) {
    auto app = start({{"TALLY_ROAM_HUB_URL", ""}});
    EXPECT_EQ(app->runtime.hub().participation(), nullptr);
    EXPECT_EQ(app->runtime.hub().penPals(), nullptr);
    // An empty callback is how the page learns that there is nothing to switch; with a hub
    // configured the same field is filled.
    EXPECT_FALSE(app->runtime.settings().encounters.setStrayLettersParticipating);
    // Showing the window is one of the triggers for the correspondence, so it must also do no harm
    // when the flows are null.
    app->model->setMainWindowPresented(true);
    settle();
    EXPECT_TRUE(hub.received().empty());
}

}  // namespace
}  // namespace roam::app
