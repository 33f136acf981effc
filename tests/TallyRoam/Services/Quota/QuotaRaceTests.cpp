/*
 * Checks that a race between an operation, a time limit and the caller's own cancel hands over one
 * outcome, or none once the caller's QObject is gone. The tests start QuotaRace::run, let
 * waitUntil turn the event loop until the outcome has come, and mostly wait a little longer to see
 * that the loser adds nothing. SlowWork plays the loser that answers late.
 */
#include "TallyRoam/Services/Quota/QuotaRace.hpp"

#include <gtest/gtest.h>

#include <QTimer>

#include <atomic>
#include <thread>

#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using namespace std::chrono_literals;
using testsupport::waitUntil;

const QuotaOutcome timedOut = QuotaOutcome::failure(QuotaFailure::unavailable(QuotaUnavailable::timedOut));
const QuotaOutcome answered =
    QuotaOutcome::success({QuotaReading{.providerID = "codex", .windows = {}, .readAt = Instant{1}}});

// An operation that ignores nothing: it waits for its cancellation (bounded, so a fault cannot hang
// the test run) and then answers anyway, as slow work that notices late does.
struct SlowWork {
    // Shared pointers let the operation outlive this struct, and the flags are atomic because it
    // runs beside the test's thread.
    std::shared_ptr<std::atomic<bool>> sawCancellation = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);

    QuotaRace::Operation operation() const {
        return [seen = sawCancellation, ended = ended](const Cancellation& cancellation) {
            // 6000 steps of 5 ms bound the wait to about 30 s. ended is set last, so a test that
            // has seen it can read sawCancellation.
            for (int i = 0; i < 6000 && !cancellation.isCancelled(); ++i)
                std::this_thread::sleep_for(5ms);
            *seen = cancellation.isCancelled();
            *ended = true;
            return answered;
        };
    }
};

class QuotaRaceTest : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::ensureApplication(); }

    QObject context;
    std::vector<QuotaOutcome> outcomes;
    QuotaRace::Continuation collect() {
        return [this](QuotaOutcome outcome) { outcomes.push_back(std::move(outcome)); };
    }
};

TEST_F(QuotaRaceTest, AnAnswerBeforeTheLimitWins) {
    // The limit is 60 s and the wait 30 s, so the limit cannot be what ends the race here.
    QuotaRace::run(
        &context, 60s, [](const Cancellation&) { return answered; }, collect());
    ASSERT_TRUE(waitUntil([&] { return !outcomes.empty(); }, 30s));
    EXPECT_EQ(outcomes[0], answered);
    EXPECT_TRUE(waitUntil([&] { return context.findChildren<QTimer*>().empty(); }, 30s))
        << "the timer outlived the race";
}

TEST_F(QuotaRaceTest, TheLimitWinsOverWorkThatDoesNotAnswerAndCancelsIt) {
    const SlowWork work;
    QuotaRace::run(&context, 20ms, work.operation(), collect());
    ASSERT_TRUE(waitUntil([&] { return !outcomes.empty(); }, 30s));
    EXPECT_EQ(outcomes[0], timedOut);
    ASSERT_TRUE(waitUntil([&] { return work.ended->load(); }, 30s));
    EXPECT_TRUE(work.sawCancellation->load());
    waitUntil([] { return false; }, 50ms);  // the loser's late answer would arrive meanwhile
    EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(QuotaRaceTest, TheCallerGivingUpEndsTheRaceWithCancelled) {
    const SlowWork work;
    auto race = QuotaRace::run(&context, 60s, work.operation(), collect());
    race->cancel();
    EXPECT_TRUE(race->isDecided());
    ASSERT_TRUE(waitUntil([&] { return !outcomes.empty() && work.ended->load(); }, 30s));
    EXPECT_EQ(outcomes[0], QuotaOutcome::cancelled());
    EXPECT_TRUE(work.sawCancellation->load());
    race->cancel();
    waitUntil([] { return false; }, 50ms);
    EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(QuotaRaceTest, NothingReachesACallerThatIsGone) {
    const SlowWork work;
    bool called = false;
    {
        QObject gone;
        auto race = QuotaRace::run(&gone, 20ms, work.operation(), [&](QuotaOutcome) { called = true; });
        // cancel() decides the race, but the outcome is delivered through the event loop, which
        // does not turn before gone is destroyed. Had it been handed over inside cancel(), called
        // would be true.
        race->cancel();
    }
    ASSERT_TRUE(waitUntil([&] { return work.ended->load(); }, 30s));
    waitUntil([] { return false; }, 50ms);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace roam::app
