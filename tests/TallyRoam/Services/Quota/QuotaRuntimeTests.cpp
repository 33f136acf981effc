#include "TallyRoam/Services/Quota/QuotaRuntime.hpp"

#include <gtest/gtest.h>

#include <array>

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
    QuotaRuntime::OtherReader otherReader = [](const Cancellation& cancellation) {
        UsageReadOptions options;
        options.cancellation = cancellation;
        options.quotaTimeout = 300ms;
        options.gracePeriod = 100ms;
        return UsageSource::fetchQuotas(options);
    };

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
    void link(QuotaSource source) { defaults.set(linkedDefaultsKey(source), true); }

    // Starts a read and runs the event loop until it ended; false when none started.
    static bool read(QuotaRuntime& runtime, QuotaSource source, bool linking = false) {
        bool ended = false;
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

TEST_F(QuotaRuntimeTest, EachAnswerBecomesAStatusAndABackOff) {
    struct Case {
        const char* name;
        ProviderReply reply;
        QuotaStatus status;
        std::optional<double> retryIn;  // seconds; none: no next attempt and no retry
    };
    const Instant t = clock.now();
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
    server.reply(claudePath, {200, testsupport::claudeCurrent, {}, true});
    timeout = 50ms;
    auto runtime = make();
    ASSERT_TRUE(read(*runtime, QuotaSource::claude));
    EXPECT_EQ(runtime->account(QuotaSource::claude).status, QuotaStatus::unavailable(Unavailable::timedOut));
    EXPECT_EQ(runtime->nextAttempt(QuotaSource::claude), clock.now().advanced(30));
}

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
    EXPECT_EQ(runtime->failureCount(QuotaSource::codex), 8);
}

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
        clock.advance(3600);
        ASSERT_TRUE(read(*runtime, QuotaSource::codex));
        const QuotaAccountState& account = runtime->account(QuotaSource::codex);
        EXPECT_EQ(account.status, QuotaStatus::stale(goodAt));
        ASSERT_EQ(account.readings.size(), 1u);
        EXPECT_EQ(account.readings[0].readAt, goodAt);
    }
    EXPECT_EQ(runtime->account(QuotaSource::codex).failure,
              QuotaFailure::rateLimited(clock.now().advanced(5)));
}

}  // namespace
}  // namespace roam::app
