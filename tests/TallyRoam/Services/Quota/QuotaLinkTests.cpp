/*
 * Runs an app against a local provider server, a hand-moved clock and a list of timers, and checks
 * when quota sources are read and what a restart keeps. The tests launch apps on the fixture's
 * temporary folder, act through app.quota, and compare the runtime's accounts with the requests
 * the server saw. The settings live in that folder, so a second launch within one test acts as a
 * restart. A reply is set before the read that should get it, and a timer runs only when a test
 * fires it.
 */
#include "TallyRoam/Services/Quota/QuotaLink.hpp"

#include <gtest/gtest.h>

#include <array>

#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Scanning/UsageSource.hpp"
#include "TallyRoam/Services/Quota/LocalCredentials.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Services/Quota/ProviderServer.hpp"
#include "tests/TallyRoam/Services/Quota/QuotaApp.hpp"
#include "tests/TallyRoam/Services/Quota/QuotaTestSupport.hpp"
#include "tests/TallyRoam/TestPrograms.hpp"

namespace roam::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::claudePath;
using testsupport::codexPath;
using testsupport::ProviderServer;
using testsupport::ScopedEnvironment;
using testsupport::TemporaryFolder;
using testsupport::waitUntil;

using ModelKind = testsupport::QuotaAppOptions::Model;
using Launch = testsupport::QuotaApp;

// folder is declared first because data, settingsFile and server are built from its path, and
// members are initialised in the order of declaration. Apps are locals of the tests, so they are
// gone before the server, clock and timers they use.
class QuotaLinkTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    fs::path data = folder.path() / "data";
    fs::path settingsFile = folder.path() / "config/defaults.json";
    ProviderServer server{folder.path()};
    testsupport::TestClock clock;
    testsupport::TestSchedule schedule;
    ScopedEnvironment tool{"TALLY_ROAM_RAZIZUZI", RAZIZUZI_DOUBLE_PATH};
    ScopedEnvironment mode{"RAZIZUZI_DOUBLE_MODE", nullptr};

    Launch launch(ModelKind kind = ModelKind::ready) {
        return Launch({.folder = folder.path(),
                       .server = &server,
                       .clock = clock,
                       .schedule = schedule,
                       .model = kind});
    }
    static void link(const Launch& app, QuotaSource source) { app.link(source); }
    static void load(const Launch& app, bool force) { app.load(force); }
};

TEST_F(QuotaLinkTest, NothingIsReadWhileTheModelCannotAct) {
    for (ModelKind kind : {ModelKind::locked, ModelKind::firstRun, ModelKind::snapshot}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const Launch app = launch(kind);
        ASSERT_TRUE(app.model->isLocked() || app.model->onboarding() || !app.model->outsideServices());
        const QuotaAccounts before = app.runtime().accounts();
        // The completion has to run inside the call, since no event loop turns before done is
        // checked. A caller is thus not left waiting when the model refuses the read.
        bool done = false;
        app.quota->linkQuota(QuotaSource::codex, [&] { done = true; });
        EXPECT_TRUE(done);
        done = false;
        app.quota->loadQuotas(true, [&] { done = true; });
        EXPECT_TRUE(done);
        app.quota->triggerQuotas();
        EXPECT_EQ(app.runtime().accounts(), before);
    }
    EXPECT_TRUE(server.seen().empty());
}

// Each inner block is one run of the app, and the next launch sees only what was stored. The first
// links codex and fails on claude, the second finds the codex link and removes it, the third finds
// no link.
TEST_F(QuotaLinkTest, ALinkOutlivesARestartUntilTheSourceIsDisconnected) {
    {
        const Launch app = launch();
        link(app, QuotaSource::codex);
        EXPECT_TRUE(app.runtime().account(QuotaSource::codex).linked);
        EXPECT_EQ(app.runtime().account(QuotaSource::codex).status, QuotaStatus::ok());
        // A link that fails stays a suggestion: nothing is stored.
        server.reply(claudePath, {401, testsupport::expiredBody});
        link(app, QuotaSource::claude);
        EXPECT_FALSE(app.runtime().account(QuotaSource::claude).linked);
        EXPECT_EQ(app.runtime().account(QuotaSource::claude).status, QuotaStatus::expired());
    }
    {
        const Launch app = launch();
        EXPECT_TRUE(app.runtime().account(QuotaSource::codex).linked);
        // A remembered link starts as unavailable, although the run before ended with ok: the link
        // is kept, the status is not.
        EXPECT_EQ(app.runtime().account(QuotaSource::codex).status,
                  QuotaStatus::unavailable(QuotaUnavailable::network));
        EXPECT_FALSE(app.runtime().account(QuotaSource::claude).linked);
        EXPECT_FALSE(app.defaults->contains(linkedDefaultsKey(QuotaSource::claude)));
        app.runtime().disconnect(QuotaSource::codex);
    }
    {
        const Launch app = launch();
        EXPECT_EQ(app.runtime().account(QuotaSource::codex), QuotaAccountState{});
        EXPECT_EQ(app.defaults->boolean(linkedDefaultsKey(QuotaSource::codex)), false);
    }
    // Neither the settings, the data folder nor a secret store in it kept anything of a login.
    for (const fs::path& root : {settingsFile.parent_path(), data}) {
        // The iterator throws when a root does not exist, so a run that wrote no settings or no
        // data folder fails here instead of passing with nothing searched.
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file())
                continue;
            const std::string bytes = testsupport::fileBytes(entry.path());
            EXPECT_EQ(bytes.find(testsupport::codexToken), std::string::npos) << entry.path();
            EXPECT_EQ(bytes.find(testsupport::claudeToken), std::string::npos) << entry.path();
        }
    }
}

TEST_F(QuotaLinkTest, LinkingReadsAtOnceWhateverTheBackOffSays) {
    const Launch app = launch();
    // The 503 counts as a failure and leaves codex unlinked. The clock is not moved before the
    // second link, so a read that waited for its next attempt would not start and linked would
    // stay false.
    server.reply(codexPath, {503, "busy"});
    link(app, QuotaSource::codex);
    server.reply(codexPath, {200, testsupport::codexCurrent});
    link(app, QuotaSource::codex);  // not linked yet, and its next attempt 30 s ahead
    EXPECT_TRUE(app.runtime().account(QuotaSource::codex).linked);
}

TEST_F(QuotaLinkTest, LoadingReadsAnExpiredLoginAgainAndTheTimerDoesNot) {
    const Launch app = launch();
    link(app, QuotaSource::claude);
    server.reply(claudePath, {401, testsupport::expiredBody});
    load(app, false);
    ASSERT_EQ(app.runtime().account(QuotaSource::claude).status, QuotaStatus::expired());
    const std::size_t asked = server.seen().size();

    app.quota->startTimer();
    // An expired login schedules no retry, so the single entry is the timer of the link itself,
    // and fireNext cannot run something else.
    ASSERT_EQ(schedule.timers->size(), 1u);
    schedule.fireNext();
    EXPECT_FALSE(app.runtime().account(QuotaSource::claude).isRefreshing);
    EXPECT_EQ(server.seen().size(), asked);

    server.reply(claudePath, {200, testsupport::claudeCurrent});
    load(app, true);
    EXPECT_EQ(app.runtime().account(QuotaSource::claude).status, QuotaStatus::ok());
    EXPECT_EQ(server.seen().size(), asked + 1);
}

TEST_F(QuotaLinkTest, TheTimerReadsEveryLinkedSourceEveryTenMinutes) {
    const Launch app = launch();
    for (QuotaSource source : quotaSources)
        link(app, source);
    server.forget();
    app.quota->startTimer();
    // The second call must not add a timer, or the size check in the first round would find two.
    // The same check in round two shows that firing takes the entry out and the link sets the next
    // one.
    app.quota->startTimer();
    for (int round = 1; round <= 2; ++round) {
        ASSERT_EQ(schedule.timers->size(), 1u);
        EXPECT_EQ(schedule.timers->front().delay, QuotaLink::triggerInterval);
        clock.advance(600);
        schedule.fireNext();
        for (QuotaSource source : quotaSources)
            EXPECT_TRUE(app.runtime().account(source).isRefreshing);
        ASSERT_TRUE(waitUntil(
            [&] {
                return std::none_of(quotaSources.begin(), quotaSources.end(), [&](QuotaSource source) {
                    return app.runtime().account(source).isRefreshing;
                });
            },
            60s));
        for (QuotaSource source : quotaSources) {
            const QuotaAccountState& account = app.runtime().account(source);
            EXPECT_EQ(account.status, QuotaStatus::ok());
            EXPECT_EQ(account.readings.front().readAt, clock.now());
        }
        // otherTools is read through the usage tool and not the server, so a round adds two
        // requests: 2 after the first, 4 after the second.
        EXPECT_EQ(server.seen().size(), 2u * round);
    }
}

TEST_F(QuotaLinkTest, ASaveThatLocksStopsEveryRead) {
    const Launch app = launch();
    link(app, QuotaSource::codex);
    // The reply hangs, so the read is still running when the model locks. Waiting for the request
    // first makes sure it got as far as the server.
    server.reply(codexPath, {200, testsupport::codexCurrent, {}, true});
    server.forget();
    app.quota->loadQuotas(false);
    ASSERT_TRUE(waitUntil([&] { return server.seen().size() == 1; }, 60s));
    ASSERT_TRUE(app.runtime().account(QuotaSource::codex).isRefreshing);

    testsupport::writeBytes(data / "journey.json", "{\"version\": 9, \"seed\": ");
    app.model->retryRecovery();
    ASSERT_TRUE(app.model->isLocked());
    EXPECT_FALSE(app.runtime().account(QuotaSource::codex).isRefreshing);
    const std::vector<QuotaReading> shown = app.runtime().account(QuotaSource::codex).readings;
    EXPECT_EQ(app.runtime().account(QuotaSource::codex).status, QuotaStatus::ok());
    // With the clock moved on, a reading stamped now would differ from the copy in shown, so a
    // late answer that got through would be noticed.
    clock.advance(100);
    server.forget();
    waitUntil([] { return false; }, 50ms);  // the dropped read's answer would land meanwhile
    EXPECT_EQ(app.runtime().account(QuotaSource::codex).readings, shown);
}

}  // namespace
}  // namespace roam::app
