/*
 * Drives a quota runtime through its reads and checks how answers and failures change an account's
 * status, its readings and its next attempt. A test usually stores a link in the defaults, sets
 * the server's reply, adjusts addresses, timeout or otherReader, and then calls make(), which
 * hands these to a new runtime. read() and refresh() start work and turn the event loop until its
 * completion has run; begin() and trigger() are called directly where the state in the middle of a
 * read matters. The back-off follows the test clock, while timeout is measured in real time.
 */
#include "TallyRoam/Services/Quota/QuotaRuntime.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QtGlobal>

#include <array>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "RoamCore/Records/Quota/QuotaReadingConversions.hpp"
#include "TallyRoam/Scanning/UsageSource.hpp"
#include "TallyRoam/Services/Quota/LocalCredentials.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Services/Quota/ProviderServer.hpp"
#include "tests/TallyRoam/Services/Quota/QuotaTestSupport.hpp"
#include "tests/TallyRoam/TestPrograms.hpp"

namespace roam::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::claudePath;
using testsupport::codexPath;
using testsupport::ProviderReply;
using testsupport::ProviderServer;
using testsupport::ScopedEnvironment;
using testsupport::TemporaryFolder;
using testsupport::waitUntil;
using Kind = QuotaStatus::Kind;
using Unavailable = QuotaUnavailable;

// A real runtime over real logins in a test home, the loopback providers and the usage-tool double,
// with the test's clock and timers.
class QuotaRuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::ensureApplication();
        testsupport::writeLogins(home);
    }

    // The order of these members matters: home and server are built from folder, and addresses
    // asks server, so each has to stand below the one it uses. Being members, they also outlive
    // the runtimes, which the tests hold in locals and which are given a pointer to defaults.
    TemporaryFolder folder;
    fs::path home = folder.path() / "home";
    ProviderServer server{folder.path()};
    MemoryUserDefaults defaults;
    testsupport::TestClock clock;
    testsupport::TestSchedule schedule;
    ScopedEnvironment tool{"TALLY_ROAM_RAZIZUZI", RAZIZUZI_DOUBLE_PATH};
    ScopedEnvironment mode{"RAZIZUZI_DOUBLE_MODE", nullptr};
    std::chrono::milliseconds timeout = 60s;
    QuotaAddresses addresses = server.addresses();
    // The tool's own limit of 300 ms is far below the 60 s of timeout, so a tool that hangs is
    // ended by it long before the runtime's limit.
    QuotaRuntime::OtherReader otherReader = [](const Cancellation& cancellation) {
        UsageReadOptions options;
        options.cancellation = cancellation;
        options.quotaTimeout = 300ms;
        options.gracePeriod = 100ms;
        return UsageSource::fetchQuotas(options);
    };

    // Takes the current values of addresses, otherReader and timeout, so changes to them belong
    // before the call. Runtimes made in one test share the defaults and the timer list, which lets
    // a test see what one leaves to the next.
    std::unique_ptr<QuotaRuntime> make(bool disabled = false) {
        return std::make_unique<QuotaRuntime>(QuotaRuntime::Options{
            .defaults = &defaults,
            .disabled = disabled,
            .credentials = [login = LocalCredentials::forHome(home, "")](
                               QuotaSource source,
                               const Cancellation& cancellation) { return login.read(source, cancellation); },
            .transport = std::make_shared<ProviderQuotaTransport>(server.client(), addresses),
            .otherReader = otherReader,
            .now = clock.clock(),
            .timeout = timeout,
            .schedule = schedule.schedule(),
        });
    }
    // Has to come before make(), because the runtime takes up the stored links when it is built.
    void link(QuotaSource source) { defaults.set(linkedDefaultsKey(source), true); }

    // Starts a read and runs the event loop until it ended; false when none started.
    static bool read(QuotaRuntime& runtime, QuotaSource source, bool linking = false) {
        bool ended = false;
        // The result is false only for a read that was refused. One that ran and failed still
        // returns true, and the account tells how it ended.
        if (!runtime.begin(source, linking, [&] { ended = true; }))
            return false;
        EXPECT_TRUE(waitUntil([&] { return ended; }, 60s));
        return true;
    }
    static void refresh(QuotaRuntime& runtime) {
        bool done = false;
        runtime.refresh([&] { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }, 60s));
    }
};

// Takes one reply per round through a new runtime, so the failure count starts again and a first
// failure without Retry-After gives 30 s throughout. The clock stands still, which makes the
// deadlines exactly comparable.
TEST_F(QuotaRuntimeTest, EachAnswerBecomesAStatusAndABackOff) {
    struct Case {
        const char* name;
        ProviderReply reply;
        QuotaStatus status;
        std::optional<double> retryIn;  // seconds; none: no next attempt and no retry
    };
    const Instant t = clock.now();
    // A Retry-After of 120 gives a limit until t + 120 and a delay of 120000 ms; a 429 without it
    // falls back to the first back-off step, t + 30. The date case takes its expected value from
    // roam's own retryAfter, so it checks that the runtime agrees with that function. 401 and 403
    // both end as expired and schedule nothing.
    const std::array<Case, 11> cases{{
        {"current", {200, testsupport::codexCurrent}, QuotaStatus::ok(), std::nullopt},
        {"expired token", {401, testsupport::expiredBody}, QuotaStatus::expired(), std::nullopt},
        {"refused", {403, "{}"}, QuotaStatus::expired(), std::nullopt},
        {"429 with Retry-After",
         {429, "{}", {{"Retry-After", "120"}}},
         QuotaStatus::rateLimited(t.advanced(120)),
         120},
        {"429 with a date",
         {429, "{}", {{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"}}},
         QuotaStatus::rateLimited(
             *roam::QuotaRuntime::retryAfter({{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"}}, t)),
         roam::QuotaRuntime::retryAfter({{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"}}, t)->since(t)},
        {"429 without it", {429, "{}"}, QuotaStatus::rateLimited(t.advanced(30)), 30},
        {"server failure", {503, "upstream down"}, QuotaStatus::unavailable(Unavailable::service), 30},
        {"redirection",
         {302, "", {{"Location", server.base() + "/elsewhere"}}},
         QuotaStatus::unavailable(Unavailable::invalidResponse),
         30},
        {"another status", {418, "{}"}, QuotaStatus::unavailable(Unavailable::invalidResponse), 30},
        {"malformed",
         {200, R"({"rate_limit":{"primary_window":{"used_percent":"lots"}}})"},
         QuotaStatus::unavailable(Unavailable::invalidResponse),
         30},
        {"no windows", {200, "{}"}, QuotaStatus::unavailable(Unavailable::invalidResponse), 30},
    }};
    link(QuotaSource::codex);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply(codexPath, c.reply);
        // All runtimes add to this one list, so a retry left by the round before would spoil the
        // count of one or none below.
        schedule.timers->clear();
        auto runtime = make();
        ASSERT_TRUE(read(*runtime, QuotaSource::codex));
        const QuotaAccountState& account = runtime->account(QuotaSource::codex);
        EXPECT_EQ(account.status, c.status);
        EXPECT_TRUE(account.linked);
        EXPECT_FALSE(account.isRefreshing);
        if (c.retryIn) {
            EXPECT_EQ(runtime->nextAttempt(QuotaSource::codex), t.advanced(*c.retryIn));
            ASSERT_EQ(schedule.timers->size(), 1u);
            EXPECT_EQ(schedule.timers->front().delay,
                      std::chrono::milliseconds(std::int64_t(*c.retryIn * 1000)));
        } else {
            EXPECT_EQ(runtime->nextAttempt(QuotaSource::codex), std::nullopt);
            EXPECT_TRUE(schedule.timers->empty());
        }
        if (c.status == QuotaStatus::ok()) {
            ASSERT_EQ(account.readings.size(), 1u);
            EXPECT_EQ(account.readings[0].providerID, "codex");
            EXPECT_EQ(account.readings[0].readAt, t);
            EXPECT_EQ(account.failure, std::nullopt);
        }
        if (const auto* limited = c.status.get<QuotaStatus::RateLimited>()) {
            EXPECT_EQ(account.failure, QuotaFailure::rateLimited(limited->until));
        }
    }
    // A redirection counts as an invalid response and is not followed, so the login does not
    // travel on to the address in Location.
    EXPECT_EQ(server.redirectTargetHits(), 0);
    // Each read carried the stored login, and nothing else reached the server.
    for (const auto& seen : server.seen())
        EXPECT_EQ(seen.authorization, std::string("Bearer ") + testsupport::codexToken);
}

TEST_F(QuotaRuntimeTest, FailuresBeforeTheRequestOrOnTheWayHaveTheirOwnReasons) {
    link(QuotaSource::codex);
    link(QuotaSource::claude);
    fs::remove(home / ".claude/.credentials.json");
    addresses.codex = "https://127.0.0.1:1";  // nothing listens there
    auto runtime = make();
    ASSERT_TRUE(read(*runtime, QuotaSource::claude));
    EXPECT_EQ(runtime->account(QuotaSource::claude).status,
              QuotaStatus::unavailable(Unavailable::missingLogin));
    ASSERT_TRUE(read(*runtime, QuotaSource::codex));
    EXPECT_EQ(runtime->account(QuotaSource::codex).status, QuotaStatus::unavailable(Unavailable::network));
    EXPECT_TRUE(server.seen().empty());
}

TEST_F(QuotaRuntimeTest, AnAnswerSlowerThanTheLimitTimesOut) {
    link(QuotaSource::claude);
    // The server holds the answer back, so the 50 ms limit ends the read. A timeout counts as an
    // ordinary first failure and sets the next attempt 30 s ahead.
    server.reply(claudePath, {200, testsupport::claudeCurrent, {}, true});
    timeout = 50ms;
    auto runtime = make();
    ASSERT_TRUE(read(*runtime, QuotaSource::claude));
    EXPECT_EQ(runtime->account(QuotaSource::claude).status, QuotaStatus::unavailable(Unavailable::timedOut));
    EXPECT_EQ(runtime->nextAttempt(QuotaSource::claude), clock.now().advanced(30));
}

// The wait is 30 s, doubled for each further failure: the seventh gives 30 x 64 = 1920, the eighth
// 30 x 128 = 3840, which is cut to 3600. The loop notes eight waits and runs eight retries, and
// the wait after the last makes nine.
TEST_F(QuotaRuntimeTest, BacksOffDoublingToAnHour) {
    link(QuotaSource::codex);
    addresses.codex = "https://127.0.0.1:1";
    auto runtime = make();
    ASSERT_TRUE(read(*runtime, QuotaSource::codex));
    std::vector<std::int64_t> delays;
    for (int failure = 1; failure < 9; ++failure) {
        ASSERT_EQ(schedule.timers->size(), 1u);
        delays.push_back(schedule.timers->front().delay.count() / 1000);
        // Before its time nothing unprompted starts; the timer then fires at the time.
        runtime->trigger();
        EXPECT_FALSE(runtime->account(QuotaSource::codex).isRefreshing);
        clock.advance(static_cast<double>(delays.back()));
        schedule.fireNext();
        ASSERT_TRUE(runtime->account(QuotaSource::codex).isRefreshing);
        ASSERT_TRUE(waitUntil([&] { return !runtime->account(QuotaSource::codex).isRefreshing; }, 60s));
    }
    delays.push_back(schedule.timers->front().delay.count() / 1000);
    EXPECT_EQ(delays, (std::vector<std::int64_t>{30, 60, 120, 240, 480, 960, 1920, 3600, 3600}));
    // Nine reads have failed, yet the count stays at 8, the first step that reaches the hour.
    EXPECT_EQ(runtime->failureCount(QuotaSource::codex), 8);
}

// Two 503s make the 429 the third failure in a row. Its wait is therefore 120 s (30, 60, 120) and
// not the 30 s it gets as a first failure, and the same time appears in the rateLimited status.
TEST_F(QuotaRuntimeTest, ARateLimitWithoutRetryAfterWaitsItsPlaceInTheBackOff) {
    link(QuotaSource::codex);
    auto runtime = make();
    server.reply(codexPath, {503, "busy"});
    ASSERT_TRUE(read(*runtime, QuotaSource::codex));
    clock.advance(30);
    ASSERT_TRUE(read(*runtime, QuotaSource::codex));
    clock.advance(60);
    server.reply(codexPath, {429, "{}"});
    ASSERT_TRUE(read(*runtime, QuotaSource::codex));
    EXPECT_EQ(runtime->nextAttempt(QuotaSource::codex), clock.now().advanced(120));
    EXPECT_EQ(runtime->account(QuotaSource::codex).status,
              QuotaStatus::rateLimited(clock.now().advanced(120)));

    server.reply(codexPath, {200, testsupport::codexCurrent});
    clock.advance(120);
    ASSERT_TRUE(read(*runtime, QuotaSource::codex));
    // A success clears the count and the deadline, so a later failure would begin at 30 s again.
    EXPECT_EQ(runtime->failureCount(QuotaSource::codex), 0);
    EXPECT_EQ(runtime->nextAttempt(QuotaSource::codex), std::nullopt);
}

TEST_F(QuotaRuntimeTest, AFailureAfterAGoodReadShowsTheOldReadingsAsStale) {
    link(QuotaSource::codex);
    auto runtime = make();
    ASSERT_TRUE(read(*runtime, QuotaSource::codex));
    const Instant goodAt = clock.now();
    clock.advance(600);
    for (const ProviderReply& reply :
         {ProviderReply{503, ""}, ProviderReply{429, "{}", {{"Retry-After", "5"}}}}) {
        server.reply(codexPath, reply);
        // An hour is the longest back-off, so the next attempt is due whatever the failure before
        // has set.
        clock.advance(3600);
        ASSERT_TRUE(read(*runtime, QuotaSource::codex));
        const QuotaAccountState& account = runtime->account(QuotaSource::codex);
        EXPECT_EQ(account.status, QuotaStatus::stale(goodAt));
        ASSERT_EQ(account.readings.size(), 1u);
        EXPECT_EQ(account.readings[0].readAt, goodAt);
    }
    // The status only says from when the readings are; the reason of the latest failure is kept in
    // failure. The header's 5 s win over the 60 s that a second failure would otherwise wait.
    EXPECT_EQ(runtime->account(QuotaSource::codex).failure,
              QuotaFailure::rateLimited(clock.now().advanced(5)));
}

TEST_F(QuotaRuntimeTest, StartsWithTheLinksTheDefaultsRemember) {
    link(QuotaSource::claude);
    defaults.set(linkedDefaultsKey(QuotaSource::codex), "true");  // not a Boolean: not a link
    auto runtime = make();
    // A linked source without a read yet starts as unavailable, with no failure noted and nothing
    // refreshing. Building a runtime does not start a read by itself.
    EXPECT_EQ(runtime->account(QuotaSource::claude),
              (QuotaAccountState{.linked = true,
                                 .status = QuotaStatus::unavailable(Unavailable::network),
                                 .readings = {},
                                 .failure = std::nullopt,
                                 .isRefreshing = false}));
    EXPECT_EQ(runtime->account(QuotaSource::codex), QuotaAccountState{});
    EXPECT_EQ(runtime->account(QuotaSource::otherTools), QuotaAccountState{});
    EXPECT_EQ(make(true)->account(QuotaSource::claude), QuotaAccountState{});
}

TEST_F(QuotaRuntimeTest, TriggerReadsLinkedSourcesThatAreDueAndNotExpired) {
    link(QuotaSource::codex);
    link(QuotaSource::claude);
    auto runtime = make();
    server.reply(claudePath, {401, testsupport::expiredBody});
    // Both linked sources are asked, one request each. codex succeeds and so has no next attempt
    // to wait for, which makes it due for the trigger below.
    refresh(*runtime);
    EXPECT_EQ(server.seen().size(), 2u);
    EXPECT_EQ(runtime->account(QuotaSource::claude).status, QuotaStatus::expired());
    EXPECT_EQ(runtime->account(QuotaSource::otherTools).status, QuotaStatus::notLinked());

    // The expired login is left alone by the run loop's trigger; a refresh asks again.
    runtime->trigger();
    EXPECT_TRUE(runtime->account(QuotaSource::codex).isRefreshing);
    EXPECT_FALSE(runtime->account(QuotaSource::claude).isRefreshing);
    EXPECT_FALSE(runtime->account(QuotaSource::otherTools).isRefreshing);
    ASSERT_TRUE(waitUntil([&] { return !runtime->account(QuotaSource::codex).isRefreshing; }, 60s));
    server.reply(claudePath, {200, testsupport::claudeCurrent});
    refresh(*runtime);
    EXPECT_EQ(runtime->account(QuotaSource::claude).status, QuotaStatus::ok());

    // A refresh with nothing linked is over at once.
    auto unlinked = make(true);
    bool done = false;
    unlinked->refresh([&] { done = true; });
    EXPECT_TRUE(done);
}

TEST_F(QuotaRuntimeTest, ALinkingReadLinksOnlyOnSuccess) {
    auto runtime = make();
    // An ordinary read of an unlinked source is refused; the same source is read when linking is
    // true.
    EXPECT_FALSE(runtime->begin(QuotaSource::codex, false));
    ASSERT_TRUE(read(*runtime, QuotaSource::codex, true));
    EXPECT_TRUE(runtime->account(QuotaSource::codex).linked);
    EXPECT_EQ(defaults.boolean(linkedDefaultsKey(QuotaSource::codex)), true);

    // A link that fails stays unlinked, shows why and schedules no retry.
    addresses.claude = "https://127.0.0.1:1";
    auto failing = make();
    ASSERT_TRUE(read(*failing, QuotaSource::claude, true));
    const QuotaAccountState& claude = failing->account(QuotaSource::claude);
    EXPECT_FALSE(claude.linked);
    EXPECT_EQ(claude.status, QuotaStatus::unavailable(Unavailable::network));
    EXPECT_FALSE(failing->hasPendingRetry(QuotaSource::claude));
    EXPECT_TRUE(schedule.timers->empty());
    EXPECT_FALSE(defaults.contains(linkedDefaultsKey(QuotaSource::claude)));

    // The back-off does not hold up a link the user asks for.
    ASSERT_TRUE(failing->nextAttempt(QuotaSource::claude) > clock.now());
    // The failed link did set a next attempt, though no timer. The ordinary read is refused, while
    // the linking one starts with the clock unmoved.
    EXPECT_FALSE(failing->begin(QuotaSource::claude, false));
    EXPECT_TRUE(failing->begin(QuotaSource::claude, true));
}

// The state is compared twice: right after the interruption, and again once the old read has
// ended, since its late answer must change nothing. Its completion still runs, so a caller is not
// left waiting. In the second case isRefreshing stays true, because it belongs to the newer read,
// which hangs as well, and the old one must not clear it.
TEST_F(QuotaRuntimeTest, ANewerReadStopOrDisconnectDropsTheRunningRead) {
    link(QuotaSource::codex);
    const QuotaStatus launch = QuotaStatus::unavailable(Unavailable::network);
    struct Case {
        const char* name;
        std::function<void(QuotaRuntime&)> interrupt;
        QuotaAccountState after;
    };
    const std::array<Case, 3> cases{{
        {"stop",
         [](QuotaRuntime& runtime) { runtime.stop(); },
         {.linked = true, .status = launch, .readings = {}, .failure = std::nullopt, .isRefreshing = false}},
        {"a second read",
         [](QuotaRuntime& runtime) { runtime.begin(QuotaSource::codex, false); },
         {.linked = true, .status = launch, .readings = {}, .failure = std::nullopt, .isRefreshing = true}},
        // Last: it forgets the link.
        {"disconnect", [](QuotaRuntime& runtime) { runtime.disconnect(QuotaSource::codex); },
         QuotaAccountState{}},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply(codexPath, {200, testsupport::codexCurrent, {}, true});
        auto runtime = make();
        bool ended = false;
        ASSERT_TRUE(runtime->begin(QuotaSource::codex, false, [&] { ended = true; }));
        ASSERT_TRUE(waitUntil([&] { return server.seen().size() == 1; }, 60s));
        c.interrupt(*runtime);
        EXPECT_EQ(runtime->account(QuotaSource::codex), c.after);
        ASSERT_TRUE(waitUntil([&] { return ended; }, 60s)) << "the interrupted read never ended";
        EXPECT_EQ(runtime->account(QuotaSource::codex), c.after);
        EXPECT_FALSE(runtime->hasPendingRetry(QuotaSource::codex));
        // The runtime goes before the list is emptied, because the next case waits for exactly one
        // request.
        runtime.reset();
        server.forget();
    }
    EXPECT_EQ(defaults.boolean(linkedDefaultsKey(QuotaSource::codex)), false);
}

TEST_F(QuotaRuntimeTest, ADisabledRuntimeNeitherReadsNorWrites) {
    link(QuotaSource::codex);
    auto runtime = make(true);
    // Even a linking read is refused, and disconnect() leaves the stored link at true, so a
    // disabled runtime does not change what an enabled one finds later.
    EXPECT_FALSE(runtime->begin(QuotaSource::codex, true));
    runtime->trigger();
    runtime->disconnect(QuotaSource::codex);
    EXPECT_EQ(defaults.boolean(linkedDefaultsKey(QuotaSource::codex)), true);

    QuotaAccounts example = runtime->accounts();
    example[QuotaSource::claude].status = QuotaStatus::ok();
    int changes = 0;
    QObject::connect(runtime.get(), &QuotaRuntime::accountsChanged, [&] { ++changes; });
    std::optional<QuotaStatus> shown;
    // The example accounts stand only while the callback runs. accountsChanged comes twice, once
    // when they are put in and once when the old ones return.
    runtime->withSnapshotAccounts(example, [&] { shown = runtime->account(QuotaSource::claude).status; });
    EXPECT_EQ(shown, QuotaStatus::ok());
    EXPECT_EQ(runtime->account(QuotaSource::claude).status, QuotaStatus::notLinked());
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(server.seen().empty());
}

TEST_F(QuotaRuntimeTest, OtherToolsComeFromTheUsageToolsReport) {
    link(QuotaSource::otherTools);
    struct Case {
        const char* name;
        const char* tool;
        const char* mode;
        QuotaStatus status;
    };
    const std::array<Case, 4> cases{{
        {"a report", RAZIZUZI_DOUBLE_PATH, nullptr, QuotaStatus::ok()},
        {"no report", RAZIZUZI_DOUBLE_PATH, "garbage", QuotaStatus::unavailable(Unavailable::localSource)},
        {"no tool", "/nonexistent/razizuzi", nullptr, QuotaStatus::unavailable(Unavailable::localSource)},
        {"a tool that hangs", RAZIZUZI_DOUBLE_PATH, "sleep", QuotaStatus::unavailable(Unavailable::timedOut)},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These cover the fixture's variables for one round and give them back at its end, so they
        // must outlive the read.
        const ScopedEnvironment toolVariable("TALLY_ROAM_RAZIZUZI", c.tool);
        const ScopedEnvironment modeVariable("RAZIZUZI_DOUBLE_MODE", c.mode);
        auto runtime = make();
        ASSERT_TRUE(read(*runtime, QuotaSource::otherTools));
        const QuotaAccountState& account = runtime->account(QuotaSource::otherTools);
        EXPECT_EQ(account.status, c.status);
        if (c.status == QuotaStatus::ok()) {
            ASSERT_EQ(account.readings.size(), 1u);
            EXPECT_EQ(account.readings[0].providerID, "gemini");
        }
    }
    // Rows of the two providers are read from the providers, so a report of only those is no report.
    otherReader = [](const Cancellation&) {
        return std::vector<ProviderQuota>{
            {.provider = "Codex", .plan = {}, .metrics = {{"weekly", 50, {}, {}}}},
            {.provider = "CLAUDE", .plan = {}, .metrics = {{"weekly", 50, {}, {}}}}};
    };
    auto runtime = make();
    ASSERT_TRUE(read(*runtime, QuotaSource::otherTools));
    EXPECT_EQ(runtime->account(QuotaSource::otherTools).status,
              QuotaStatus::unavailable(Unavailable::localSource));
}

// Everything written to the Qt log or to standard error while it lives.
class LogCapture {
  public:
    // Standard error is redirected at the descriptor, so output that bypasses the C++ streams is
    // caught too. The flush comes first, or text buffered before the capture would end up in the
    // file. The old descriptor is kept as a copy for the destructor.
    explicit LogCapture(const fs::path& file) {
        std::fflush(stderr);
        savedError_ = dup(STDERR_FILENO);
        const int capture = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(capture, STDERR_FILENO);
        close(capture);
        lines().clear();
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            lines().push_back(message.toStdString());
        });
    }
    ~LogCapture() {
        qInstallMessageHandler(previous_);
        // The flush has to come before the descriptor is put back, so that text still buffered
        // reaches the capture file.
        std::fflush(stderr);
        dup2(savedError_, STDERR_FILENO);
        close(savedError_);
    }
    // Static because a Qt message handler is a plain function pointer and cannot hold a capture.
    // The lines stay readable after the object is gone, but a new capture empties them, so only
    // one can be used at a time.
    static std::vector<std::string>& lines() {
        static std::vector<std::string> captured;
        return captured;
    }

  private:
    int savedError_ = -1;
    QtMessageHandler previous_ = nullptr;
};

TEST_F(QuotaRuntimeTest, NoLogLineOfAReadHoldsTheToken) {
    link(QuotaSource::codex);
    link(QuotaSource::claude);
    const fs::path errors = folder.path() / "stderr.log";
    std::ostringstream shown;
    {
        const LogCapture capture(errors);
        // A known line, looked for at the front later: without it, a capture that caught nothing
        // from Qt would pass unnoticed.
        qWarning("the capture works");
        const std::array<ProviderReply, 5> replies{{
            {200, testsupport::codexCurrent},
            {401, testsupport::expiredBody},
            {429, "{}", {{"Retry-After", "120"}}},
            {200, "not json"},
            {200, "", {}, true},
        }};
        for (const auto& reply : replies) {
            server.reply(codexPath, reply);
            server.reply(claudePath, reply);
            timeout = reply.hang ? 50ms : 60s;
            auto runtime = make();
            refresh(*runtime);
            for (QuotaSource source : quotaSources) {
                const QuotaAccountState& account = runtime->account(source);
                shown << account.status << '\n';
                if (account.failure)
                    shown << *account.failure << '\n';
            }
        }
        // The request and the credential are printed as well, so their output operators have to
        // leave the token out.
        shown << CodexQuota().request({.accessToken = testsupport::codexToken, .accountID = "acct-7"}) << '\n'
              << QuotaCredential{.accessToken = testsupport::claudeToken, .accountID = std::nullopt} << '\n';
    }
    std::vector<std::string> lines = LogCapture::lines();
    std::ifstream errorFile(errors);
    for (std::string line; std::getline(errorFile, line);)
        lines.push_back(line);
    std::istringstream shownLines(shown.str());
    for (std::string line; std::getline(shownLines, line);)
        lines.push_back(line);
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(LogCapture::lines().front(), "the capture works");
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(testsupport::codexToken), std::string::npos) << line;
        EXPECT_EQ(line.find(testsupport::claudeToken), std::string::npos) << line;
    }
    // The reads did carry the tokens.
    std::set<std::string> sent;
    // A set, because the reads repeat the same two headers. Without this check, the search above
    // would also pass if no token had been in use.
    for (const auto& seen : server.seen())
        sent.insert(seen.authorization);
    EXPECT_EQ(sent, (std::set<std::string>{std::string("Bearer ") + testsupport::codexToken,
                                           std::string("Bearer ") + testsupport::claudeToken}));
}

}  // namespace
}  // namespace roam::app
