/*
 * Tests how DashboardStore turns selections into presentations and how its caches avoid repeated
 * work. A request carries the data version, day range, filter, metric, series limit and calendar;
 * select() answers it from the cache or hands it to a worker, whose answer is delivered through
 * the main thread's event loop. An answer is published only if no newer selection, input or day
 * has overtaken it. Gate holds computations back so that the tests decide the order in which they
 * finish. The last two tests take the recently-used list and the layered cache by themselves.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Services/Dashboard/DashboardCache.hpp"
#include "TallyRoam/Services/Dashboard/DashboardStore.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSyntheticData.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Services/Dashboard/DashboardTestSupport.hpp"

namespace roam::app {
namespace {

using namespace std::chrono_literals;
using testsupport::waitUntil;

using dashboardtest::berlin;

DashboardSyntheticData sixtyDays() {
    return dashboardtest::history(60);
}

// A computation that waits until the test lets the request with that metric through, so that the
// order in which answers arrive is the test's.
class Gate {
  public:
    // The returned function keeps a pointer to this gate, so the gate must outlive the store. The
    // tests declare it before the store, which is therefore destroyed first.
    DashboardStore::Compute compute() {
        return [this](const DashboardInput& input, const DashboardRequest& request) {
            std::unique_lock lock(mutex_);
            // The start is counted and announced before the wait, so waitForStarts() can see
            // computations that are still being held back.
            ++started_;
            changed_.notify_all();
            // Waiting releases the mutex, which lets a second computation start while the first is
            // held. After waking, the lock is kept through compose(), so the released computations
            // run one after another.
            changed_.wait(lock, [&] { return open_.count(request.metric) > 0; });
            return DashboardPresentation::compose(input, request);
        };
    }
    void open(DashboardMetric metric) {
        const std::lock_guard lock(mutex_);
        // An opened metric stays open, so a computation that starts later with the same metric
        // passes without waiting.
        open_[metric] = true;
        // Computations and the test wait on the same condition variable for different things, so
        // waking just one waiter could wake the wrong one.
        changed_.notify_all();
    }
    bool waitForStarts(int count) {
        std::unique_lock lock(mutex_);
        // Gives up with false after 30 seconds, so a computation that never starts fails the test
        // and does not hang it.
        return changed_.wait_for(lock, 30s, [&] { return started_ >= count; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<DashboardMetric, bool> open_;
    int started_ = 0;
};

DashboardSelection withMetric(DashboardMetric metric) {
    return {.metric = metric};
}

struct StoreFixture : ::testing::Test {
    // The assertion stops a test before its body if the widget application cannot be provided.
    void SetUp() override { ASSERT_TRUE(dashboardtest::ensureWidgetApplication()); }
    DashboardSyntheticData data = sixtyDays();
};

TEST_F(StoreFixture, RequestRangesFollowThePeriodOrThePickedDay) {
    DashboardStore store("2024-03-10");
    struct Case {
        DashboardPeriod period;
        std::optional<std::string> start;
    };
    // Ranges include today: a week is 7 days, from 4 to 10 March, a month 30, a quarter 90 and a
    // year 365. The year starts on 12 March and not on the 11th because 29 February 2024 lies
    // within it. The whole history has no start.
    const std::array<Case, 6> cases{{{DashboardPeriod::today, "2024-03-10"},
                                     {DashboardPeriod::week, "2024-03-04"},
                                     {DashboardPeriod::month, "2024-02-10"},
                                     {DashboardPeriod::quarter, "2023-12-12"},
                                     {DashboardPeriod::year, "2023-03-12"},
                                     {DashboardPeriod::all, std::nullopt}}};
    for (const Case& c : cases) {
        const DashboardRequest plain = store.request({.period = c.period}, 6, berlin());
        EXPECT_EQ(plain.start, c.start) << enumText(c.period);
        EXPECT_EQ(plain.end, "2024-03-10");
        // A picked day replaces the period at both ends of the range, whichever period is
        // selected.
        const DashboardRequest picked = store.request({.period = c.period, .day = "2024-02-29"}, 6, berlin());
        EXPECT_EQ(picked.start, "2024-02-29");
        EXPECT_EQ(picked.end, "2024-02-29");
    }
    const DashboardRequest filtered =
        store.request({.client = "codex", .model = "m", .metric = DashboardMetric::cost}, -3, berlin());
    EXPECT_EQ(filtered.filter, (DashboardFilter{"codex", "m"}));
    EXPECT_EQ(filtered.metric, DashboardMetric::cost);
    // A negative series limit is raised to zero.
    EXPECT_EQ(filtered.seriesLimit, 0);
    // The calendar is part of the request, so the same dates in another time zone are not answered
    // from this one's results.
    EXPECT_NE(store.request({}, 6, berlin()), store.request({}, 6, Calendar::gregorian("UTC")));
}

TEST_F(StoreFixture, AnswersOffTheMainThreadAndARepeatedSelectionFromItsCache) {
    // Both values are written on a worker and read by the test, so they are atomic. They are
    // declared before the store because its computation refers to them.
    std::atomic<int> computed = 0;
    std::atomic<bool> onMainThread = false;
    QThread* const main = QThread::currentThread();
    DashboardStore store("2024-03-10", [&](const DashboardInput& input, const DashboardRequest& request) {
        ++computed;
        if (QThread::currentThread() == main)
            onMainThread = true;
        return DashboardPresentation::compose(input, request);
    });
    store.update(data.days, data.hours, Instant{100});
    const DashboardRequest month = store.request({}, 6, berlin());
    store.select(month);
    // The answer is computed on a worker and handed back to this thread, so there is nothing to
    // read right after select().
    ASSERT_TRUE(waitUntil([&] { return store.result().has_value(); }, 30s));
    EXPECT_FALSE(onMainThread);
    EXPECT_EQ(store.result()->request, month);
    EXPECT_EQ(store.updatedAt(), Instant{100});
    EXPECT_EQ(store.result()->tools, (std::vector<std::string>{"gemini", "claude", "codex"}));

    store.select(store.request(withMetric(DashboardMetric::cost), 6, berlin()));
    ASSERT_TRUE(waitUntil([&] { return store.result()->request.metric == DashboardMetric::cost; }, 30s));
    store.select(month);  // answered on the spot from the store's own cache
    // There is no wait before this line on purpose: a cached answer has to be in place when
    // select() returns. Three selections thus need two computations.
    EXPECT_EQ(store.result()->request, month);
    EXPECT_EQ(computed, 2);
}

TEST_F(StoreFixture, ANewerRequestSupersedesAnOlderOneThatFinishesLater) {
    Gate gate;
    DashboardStore store("2024-03-10", gate.compute());
    store.update(data.days, data.hours, Instant{1});
    const DashboardRequest older = store.request(withMetric(DashboardMetric::fuel), 6, berlin());
    const DashboardRequest newer = store.request(withMetric(DashboardMetric::cost), 6, berlin());
    store.select(older);
    store.select(newer);
    // Both computations must be running before either is let through, otherwise the older one
    // might not be in flight when the newer finishes.
    ASSERT_TRUE(gate.waitForStarts(2));
    gate.open(DashboardMetric::cost);
    ASSERT_TRUE(waitUntil([&] { return store.result().has_value(); }, 30s));
    gate.open(DashboardMetric::fuel);
    // Waiting for the workers ends the older computation, and processing events delivers whatever
    // answer it queued. Without both steps the check below could pass before the late answer had a
    // chance to do harm.
    store.waitForWorkers();
    QCoreApplication::processEvents();
    EXPECT_EQ(store.result()->request, newer);
}

TEST_F(StoreFixture, TheSameRequestSelectedTwicePublishesTheSecondAnswer) {
    Gate gate;
    std::atomic<int> published = 0;
    DashboardStore store("2024-03-10", gate.compute());
    QObject::connect(&store, &DashboardStore::resultChanged, [&] { ++published; });
    store.update(data.days, data.hours, Instant{1});
    const DashboardRequest request = store.request({}, 6, berlin());
    store.select(request);
    store.select(request);
    // Two starts show that the second selection is not merged with the first, though nothing has
    // been cached yet and the requests are equal.
    ASSERT_TRUE(gate.waitForStarts(2));
    gate.open(DashboardMetric::total);
    store.waitForWorkers();
    QCoreApplication::processEvents();
    // The two answers carry equal requests, so comparing requests cannot tell them apart. One
    // publication shows that the store also tracks which selection an answer belongs to.
    EXPECT_EQ(published, 1);
    EXPECT_EQ(store.result()->request, request);
}

TEST_F(StoreFixture, AnAnswerOvertakenByNewInputOrANewDayIsDropped) {
    for (const bool newDay : {false, true}) {
        Gate gate;
        DashboardStore store("2024-03-10", gate.compute());
        store.update(data.days, data.hours, Instant{1});
        store.select(store.request({}, 6, berlin()));
        // The computation has to have begun with the old input or day before the change below, or
        // there would be no overtaken answer to drop.
        ASSERT_TRUE(gate.waitForStarts(1));
        if (newDay) {
            store.updateToday("2024-03-11");
        } else {
            // Leaves out the oldest day so that the data really differs. An update with equal data
            // would keep the version, and the answer would still be valid.
            store.update(std::vector<DayDetail>(data.days.begin() + 1, data.days.end()), data.hours,
                         Instant{2});
        }
        gate.open(DashboardMetric::total);
        store.waitForWorkers();
        QCoreApplication::processEvents();
        EXPECT_FALSE(store.result().has_value()) << newDay;
    }
}

TEST_F(StoreFixture, UpdatesOnlyMoveTheStampWhenTheDataIsEqual) {
    std::atomic<int> computed = 0;
    DashboardStore store("2024-03-10", [&](const DashboardInput& input, const DashboardRequest& request) {
        ++computed;
        return DashboardPresentation::compose(input, request);
    });
    store.update(data.days, data.hours, Instant{1});
    // restore() makes the presentation before it returns, and without the injected computation,
    // which is why the count at the end is still zero.
    store.restore({}, 6, berlin());
    ASSERT_TRUE(store.result().has_value());
    EXPECT_EQ(store.version(), 1);
    store.update(data.days, data.hours, Instant{2});
    EXPECT_EQ(store.version(), 1);
    // The stamp belongs to the presentation on show, so the newer one is held until the next
    // selection is answered.
    EXPECT_EQ(store.updatedAt(), Instant{1});
    // The restored presentation answers the same request without a computation, under the new stamp.
    store.select(store.request({}, 6, berlin()));
    EXPECT_EQ(store.updatedAt(), Instant{2});
    EXPECT_EQ(computed, 0);
}

TEST_F(StoreFixture, NoDaysMeansNoInputAndNothingToSelect) {
    DashboardStore empty("2024-03-10");
    // With no input there is nothing to compute, so neither selecting nor restoring produces a
    // result or an error.
    empty.select(empty.request({}, 6, berlin()));
    empty.restore({}, 6, berlin());
    EXPECT_FALSE(empty.result().has_value());
    empty.update(std::nullopt, {}, Instant{1});
    // An update without days still brings the version to 1, the same as a first update that has
    // data.
    EXPECT_EQ(empty.version(), 1);
    EXPECT_FALSE(empty.hasInput());

    DashboardStore store("2024-03-10");
    store.update(data.days, data.hours, Instant{1});
    const DashboardRequest stale = store.request({}, 6, berlin());
    // The days are equal but the hours are gone. That is a change, so the version moves on and the
    // request made above is outdated.
    store.update(data.days, {}, Instant{2});
    store.select(stale);  // made against the previous version
    store.waitForWorkers();
    QCoreApplication::processEvents();
    EXPECT_FALSE(store.result().has_value());
    store.restore({}, 6, berlin());
    ASSERT_TRUE(store.result().has_value());
    // Losing the days also takes away the presentation on show and its stamp, so no old numbers
    // remain visible.
    store.update(std::nullopt, {}, Instant{3});
    EXPECT_FALSE(store.result().has_value());
    EXPECT_FALSE(store.updatedAt().has_value());
}

TEST_F(StoreFixture, TheRefreshKeyIgnoresOnlyTheModelsSwitch) {
    DashboardStore store("2024-03-10");
    const DashboardRefresh plain = store.refresh({}, 6, berlin());
    // Showing models does not alter the key, so flipping that switch asks for no new presentation.
    // The filter, the series limit and today's date do alter it.
    EXPECT_EQ(store.refresh({.showModels = true}, 6, berlin()), plain);
    EXPECT_NE(store.refresh({.client = "codex"}, 6, berlin()), plain);
    EXPECT_NE(store.refresh({}, 5, berlin()), plain);
    store.updateToday("2024-03-11");
    EXPECT_NE(store.refresh({}, 6, berlin()), plain);
}

TEST(DashboardLRU, KeepsTheEightMostRecentlyUsed) {
    DashboardLRU<int, int> list;
    for (int i = 0; i < 9; ++i)
        list.insert(i * 10, i);
    ASSERT_EQ(list.entries().size(), 8u);
    EXPECT_EQ(list.value(0), nullptr);
    // Looking a key up also marks it as used. The insertion of key 9 therefore removes key 2 and
    // leaves key 1 in place.
    ASSERT_NE(list.value(1), nullptr);  // the oldest, now the newest
    list.insert(90, 9);
    EXPECT_EQ(list.value(2), nullptr);
    EXPECT_EQ(*list.value(1), 10);
    list.insert(11, 1);
    // Inserting a key that is present replaces its value and moves it to the end, where the most
    // recently used entry sits, and the size stays at eight.
    EXPECT_EQ(list.entries().back(), (std::pair<int, int>{1, 11}));
    EXPECT_EQ(list.entries().size(), 8u);
    list.clear();
    EXPECT_TRUE(list.entries().empty());
}

TEST(DashboardCache, RebuildsOnlyWhatAChangeTouches) {
    const DashboardSyntheticData data = sixtyDays();
    const DashboardInput input{data.days, data.hours};
    DashboardCache cache;
    DashboardRequest request{.version = 1,
                             .today = "2024-03-10",
                             .start = "2024-02-10",
                             .end = "2024-03-10",
                             .seriesLimit = 6,
                             .calendar = berlin()};
    using Builds = DashboardCache::Builds;
    // Unfiltered, the history under the filter and the whole history are one board.
    cache.result(input, request);
    // The two boards are the one for the selected range and the one for the whole history. The
    // counters run on through the test, so each step is read as a difference from the one before.
    EXPECT_EQ(cache.builds(), (Builds{.boards = 2, .heats = 1, .presentations = 1}));

    DashboardRequest metric = request;
    metric.metric = DashboardMetric::fuel;
    cache.result(input, metric);
    // A new metric leaves both boards valid and rebuilds the heat and the presentation.
    EXPECT_EQ(cache.builds(), (Builds{.boards = 2, .heats = 2, .presentations = 2}));

    DashboardRequest period = request;
    period.start = "2024-03-04";
    cache.result(input, period);
    // A new range needs one more board. The heat does not depend on the range and is reused.
    EXPECT_EQ(cache.builds(), (Builds{.boards = 3, .heats = 2, .presentations = 3}));

    DashboardRequest filter = request;
    filter.filter.client = "codex";
    const DashboardPresentation filtered = cache.result(input, filter);
    // A filter adds two boards, the range and the history under that filter, while the unfiltered
    // history is still at hand. That makes 3 + 2 = 5.
    EXPECT_EQ(cache.builds(), (Builds{.boards = 5, .heats = 3, .presentations = 4}));
    EXPECT_TRUE(filtered.hours.empty());
    // The list of tools still has three entries under a filter for one of them, so it is not
    // narrowed by the filter.
    EXPECT_EQ(filtered.tools.size(), 3u);

    EXPECT_EQ(cache.result(input, request).board.ledger,
              DashboardPresentation::compose(input, request).board.ledger);
    // The first request is still cached after three others, so asking for it again adds no
    // presentation, and its ledger equals a freshly composed one.
    EXPECT_EQ(cache.builds().presentations, 4);

    DashboardRequest newVersion = request;
    newVersion.version = 2;
    newVersion.seriesLimit = 0;
    EXPECT_TRUE(cache.result(input, newVersion).tools.empty());
    // A new data version makes the earlier parts unusable: both boards, the heat and the
    // presentation are built again, from 5, 3 and 4 to 7, 4 and 5. The series limit of zero is
    // what empties the list of tools.
    EXPECT_EQ(cache.builds(), (Builds{.boards = 7, .heats = 4, .presentations = 5}));
}

}  // namespace
}  // namespace roam::app
