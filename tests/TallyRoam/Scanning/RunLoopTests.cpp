/*
 * Drives the run loop over a real model, a data folder and the usage tool's double, with time
 * moved by hand. A typical test writes usage lines, starts the loop, advances the clock and
 * settles before it looks at the loop's counters, the model's state and the bytes on disk. Some
 * tests jump the clock instead and place single ticks and scans themselves. The month-long test
 * also runs the core's day step and letters directly over the same log, and requires both ways to
 * end in equal states.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "RoamCore/Engines/Journey/DayStep.hpp"
#include "RoamCore/Engines/Mail/MailWorkflow.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "RoamCore/Rules/Road/RevisitStories.hpp"
#include "RoamCore/Rules/Usage/NightWorkObserver.hpp"
#include "RoamCore/Rules/Usage/UsageScan.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Scanning/RunLoop.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/PrivateBus.hpp"
#include "tests/TallyRoam/Scanning/RunLoopFixture.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include <QDBusMessage>

namespace roam::app {
namespace {

using namespace testsupport;

// In seconds, the unit the clock advances by.
constexpr double minute = 60;
constexpr double hour = 3600;

// A working day's usage, one line an hour from 09:00 to 17:00.
std::vector<UsageLine> workingDay(const std::string& day, std::int64_t tokens = 400'000) {
    // With the default, each line holds 400,000 input and 100,000 output tokens. The nine lines
    // make 3,600,000 input and 4,500,000 tokens in all, the sums the tests expect as 9 * 400'000
    // and 9 * 500'000.
    std::vector<UsageLine> lines;
    for (int h = 9; h <= 17; ++h) {
        char stamp[16];
        // Two digits keep the log's hour format: 9 becomes "T09".
        std::snprintf(stamp, sizeof stamp, "T%02d", h);
        lines.push_back({.hour = day + stamp, .input = tokens, .output = tokens / 4, .client = "claude"});
    }
    return lines;
}

std::int64_t deliveredLetters(const JourneyState& journey, Instant at) {
    // A letter due exactly at the given moment counts as delivered.
    return std::count_if(journey.letters.begin(), journey.letters.end(),
                         [&](const Letter& letter) { return !(at < letter.deliverAt); });
}

TEST(RunLoop, StartInstallsTheWatcherTheThreeTimersAndTheFirstScanOnce) {
    LoopFixture app;
    app.loop->start();
    // The second call is the point of the test: it may repeat the widget and hub requests, but not
    // the timers or the first scan.
    app.loop->start();
    EXPECT_TRUE(app.loop->hasStarted());
    ASSERT_NE(app.loop->watcher(), nullptr);
    EXPECT_TRUE(app.loop->watcher()->isWatching());
    // Scan, plan quotas, tick: in that order, with their tolerances, and no second set.
    const std::vector<std::pair<double, double>> timers{{1800, 120}, {600, 60}, {30, 5}};
    // Each pair is the interval and its tolerance, both in seconds.
    EXPECT_EQ(app.clock.repeatingTimers(), timers);
    // Both starts wrote the widget files and asked for the hub's configuration; one first scan ran.
    EXPECT_EQ(app.services->count("widget"), 2u);
    app.settle();
    EXPECT_EQ(app.loop->scansRead(), 1);
    EXPECT_EQ(app.services->count("hub"), 3u);  // two starts and the scan
}

struct StartCase {
    const char* name;
    LoopFixtureOptions options;
    bool expectStarted;
    // Empty means the calls are not compared, not that none are expected.
    std::vector<std::string> expectCalls;
};
void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

// Runs the same start over a readable journey, a missing one and a corrupt one.
class RunLoopStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(RunLoopStart, StartsOnlyOverSavesItMayWrite) {
    LoopFixture app(GetParam().options);
    app.loop->start();
    // Settling comes before the checks, so a scan started by mistake would have had time to show
    // in the recorded calls.
    app.settle();
    EXPECT_EQ(app.loop->hasStarted(), GetParam().expectStarted);
    // A loop that did not start must not leave a timer behind that could scan or save later.
    EXPECT_EQ(app.loop->timerCount(), GetParam().expectStarted ? 3u : 0u);
    if (!GetParam().expectCalls.empty()) {
        EXPECT_EQ(app.services->calls, GetParam().expectCalls);
    }
    if (GetParam().expectStarted) {
        EXPECT_FALSE(app.journeyBytes().empty());  // a journey made at launch is written at once
    }
}

// The locked case still expects the widget call: the widget files are refreshed even when the loop
// refuses to start. The case's name becomes the last part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Saves, RunLoopStart,
    ::testing::Values(StartCase{"Locked", {.corruptJourney = true}, false, {"widget"}},
                      StartCase{"NewJourneyWrittenAtOnce", {.writeJourney = false}, true, {}},
                      StartCase{"SavedJourney", {}, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunLoop, AScanReadsTheUsageMovesThePetWritesLettersAndSavesWithNobodyClicking) {
    LoopFixture app;
    // Raw bytes rather than loaded values, so that any rewrite with different content shows.
    const std::string journeyBefore = app.journeyBytes();
    const std::string careBefore = app.careBytes();
    app.appendUsage(workingDay("2026-03-13"));
    app.appendUsage(workingDay("2026-03-14"));
    app.loop->start();
    // A working day and an evening of timers: scans every 30 minutes, ticks every 30 s.
    app.advance(14 * hour);

    // Two scans an hour for 14 hours give 28; the first scan and any the watcher asks for come on
    // top, hence a lower bound.
    EXPECT_GE(app.loop->scansRead(), 28);
    EXPECT_EQ(app.loop->usageDisplayState(), UsageDisplayState::active);
    ASSERT_TRUE(app.loop->todayTotals().has_value());
    EXPECT_EQ(app.loop->todayTotals()->input, 9 * 400'000);
    // History is kept in millions of tokens, input and output together: 9 * 500,000 is 4.5.
    EXPECT_DOUBLE_EQ(app.loop->history().at("2026-03-13"), 9 * 500'000 / 1e6);
    const JourneyState& journey = *app.model->state();
    EXPECT_GT(journey.totalKm, 0);
    EXPECT_GT(deliveredLetters(journey, app.clock.now()), 0);
    EXPECT_NE(app.journeyBytes(), journeyBefore);
    // The model settled the pet's record against the loaded letters when it was built and wrote it then;
    // the first day's scans bring no letter that changes it.
    EXPECT_EQ(app.careBytes(), careBefore);
    // What is on disk is what the model holds.
    {
        // The block ends the life of these two names, which are used again below for the second
        // reload.
        const auto [savedJourney, savedCare] = app.reload();
        ASSERT_TRUE(savedJourney && savedCare);
        EXPECT_EQ(*savedJourney, journey);
        EXPECT_EQ(*savedCare, *app.model->care());
    }
    EXPECT_GT(app.services->count("notifications"), 0u);
    EXPECT_GT(app.services->count("transit"), 0u);

    // The next morning's letter arrives, is taken into the pet's record, and both saves hold it.
    const std::size_t lettersBefore = app.model->state()->letters.size();
    // From 22:00 to 10:00 on 2026-03-15, so the run crosses midnight and the first day is closed
    // on the way.
    app.advance(12 * hour);
    EXPECT_GT(app.model->state()->letters.size(), lettersBefore);
    EXPECT_FALSE(app.model->care()->processedLetterIds.empty());
    EXPECT_NE(app.careBytes(), careBefore);
    const auto [savedJourney, savedCare] = app.reload();
    ASSERT_TRUE(savedJourney && savedCare);
    EXPECT_EQ(*savedJourney, *app.model->state());
    EXPECT_EQ(*savedCare, *app.model->care());
}

TEST(RunLoop, ANewLogLineLeadsToALaterScanThroughTheWatcher) {
    LoopFixture app;
    app.appendUsage(workingDay("2026-03-14"));
    app.loop->start();
    app.settle();
    ASSERT_EQ(app.loop->scansRead(), 1);
    app.advance(minute);

    app.appendUsage({{.hour = "2026-03-14T08", .input = 5'000'000, .output = 0, .client = "codex"}});
    // The real watcher hands over its batch on the main thread; the scan waits out its gap.
    ASSERT_TRUE(waitUntil([&] { return app.loop->isScanScheduled(); }, std::chrono::seconds(60)));
    // 60 s have passed since the last scan, so 120 s of the gap remain: nothing after 119 s, the
    // scan on the next second.
    app.advance(119);
    EXPECT_EQ(app.loop->scansRead(), 1);
    app.advance(1);
    EXPECT_EQ(app.loop->scansRead(), 2);
    // 3,600,000 from the working day and 5,000,000 from the new line, added up across the two
    // clients.
    EXPECT_EQ(app.loop->todayTotals()->input, 9 * 400'000 + 5'000'000);
}

TEST(RunLoop, ScansKeepTheirGapAndNeverOverlap) {
    LoopFixture app;
    app.loop->start();
    app.settle();
    ASSERT_EQ(app.loop->scansRead(), 1);

    // Asked for at once: runs at once. Asked for again while one is scheduled: nothing more.
    app.loop->scheduleScan(true);
    app.loop->scheduleScan(true);
    app.settle();
    EXPECT_EQ(app.loop->scansRead(), 2);

    // A scan that starts while another holds the slot reads nothing.
    app.loop->scan();
    app.loop->scan();
    app.settle();
    EXPECT_EQ(app.loop->scansRead(), 3);

    // Asked for 60 s after the last one: 120 s later, and watcher events meanwhile add nothing.
    app.advance(minute);
    // Not immediate, so the gap applies. The second request must neither add a scan nor push the
    // first one back.
    app.loop->scheduleScan(false);
    app.loop->scheduleScan(false);
    app.advance(119);
    EXPECT_EQ(app.loop->scansRead(), 3);
    app.advance(1);
    EXPECT_EQ(app.loop->scansRead(), 4);
}

struct FailureCase {
    const char* name;
    const char* tool;  // none: the double
    // Passed to the double through its environment variable; null where the case names no mode.
    const char* mode;
    // Tells a tool that could not be run to its end from one that ended well but printed something
    // unreadable.
    bool usageError;  // the error is the tool's, not its report's
};
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class RunLoopFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RunLoopFailure, AFailedReadShowsItsErrorSavesNothingAndTheNextScanRunsNormally) {
    const FailureCase& c = GetParam();
    // Real time limits, since the tool is a real process: 1.5 s for a read and 0.2 s of grace let
    // the hanging case fail long before settle gives up at 120 s.
    LoopFixture app({.readOptions = UsageReadOptions{.resourcesFolder = std::nullopt,
                                                     .home = std::nullopt,
                                                     .cancellation = std::nullopt,
                                                     .timeout = std::chrono::milliseconds(1500),
                                                     .quotaTimeout = std::chrono::milliseconds(1500),
                                                     .gracePeriod = std::chrono::milliseconds(200)}});
    app.appendUsage(workingDay("2026-03-14"));
    const std::string journeyBefore = app.journeyBytes();
    const std::string careBefore = app.careBytes();
    {
        // Replaces the double only where the case names another program. Both overrides end with
        // this block, so settle has to stay inside it: the scan's child process must run under
        // them, and the later scan must not.
        std::optional<ScopedEnvironment> tool;
        if (c.tool != nullptr)
            tool.emplace("TALLY_ROAM_RAZIZUZI", c.tool);
        ScopedEnvironment mode("RAZIZUZI_DOUBLE_MODE", c.mode);
        app.loop->start();
        app.settle();
    }
    EXPECT_EQ(app.loop->scansRead(), 1);
    EXPECT_TRUE(app.loop->usageFailed());
    EXPECT_EQ(app.loop->usageDisplayState(), UsageDisplayState::failed);
    ASSERT_TRUE(app.model->lastError());
    // The model keeps the error as an exception pointer, so its type can be told only by throwing
    // it again. Another type lands in the catch-all and leaves the flag false, which the garbage
    // case expects.
    bool isUsageError = false;
    try {
        std::rethrow_exception(app.model->lastError());
    } catch (const UsageError&) {
        isUsageError = true;
    } catch (...) {
    }
    EXPECT_EQ(isUsageError, c.usageError);
    EXPECT_FALSE(app.loop->todayTotals().has_value());
    // Unchanged bytes show that the failed scan did not write either save.
    EXPECT_EQ(app.journeyBytes(), journeyBefore);
    EXPECT_EQ(app.careBytes(), careBefore);

    // The gap holds after a failure too; then the tool works again and so does the scan.
    app.loop->scheduleScan(false);
    app.advance(179);
    EXPECT_EQ(app.loop->scansRead(), 1);
    app.advance(1);
    EXPECT_EQ(app.loop->scansRead(), 2);
    EXPECT_FALSE(app.loop->usageFailed());
    EXPECT_FALSE(app.model->lastError());
    EXPECT_EQ(app.loop->todayTotals()->input, 9 * 400'000);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, RunLoopFailure,
    ::testing::Values(FailureCase{"Missing", "/nonexistent/razizuzi", nullptr, true},
                      FailureCase{"ExitsNonZero", nullptr, "exit:3", true},
                      FailureCase{"Hangs", nullptr, "ignore-term", true},
                      FailureCase{"PrintsGarbage", nullptr, "garbage", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunLoop, AFailedDayStepShowsItsErrorKeepsTheJourneyAndTheNextGoodStepClearsIt) {
    // The last day a key can name: closing it needs a day after it, which there is none of.
    LoopFixture app({.openDay = "9999-12-31"});
    const Instant lastDay = *DayKey::date("9999-12-31", Calendar::current());
    app.appendUsage({{.hour = "9999-12-31T09", .input = 500'000, .output = 1000}});
    const std::string journeyBefore = app.journeyBytes();
    // 25 hours after midnight is 01:00 on the day after, which makes the open day a past one.
    app.clock.jumpTo(lastDay.advanced(25 * hour));
    app.loop->start();
    app.settle();
    ASSERT_EQ(app.loop->scansRead(), 1);
    ASSERT_TRUE(app.model->lastError());
    EXPECT_THROW(std::rethrow_exception(app.model->lastError()), JourneyEngine::JourneyError);
    EXPECT_FALSE(app.loop->usageFailed());  // the read itself went well
    // The failed step must leave no half-made change, neither in the model nor, as the next line
    // checks, on disk.
    EXPECT_EQ(app.model->state()->openDate, "9999-12-31");
    EXPECT_EQ(app.journeyBytes(), journeyBefore);

    // Back inside the open day, the next step goes through and the error goes with it.
    app.clock.jumpTo(lastDay.advanced(20 * hour));
    app.loop->scheduleScan(true);
    app.settle();
    EXPECT_EQ(app.loop->scansRead(), 2);
    EXPECT_FALSE(app.model->lastError());
    // 500,000 input and 1,000 output tokens.
    EXPECT_EQ(app.model->state()->days.at("9999-12-31").tokens, 501'000);
    EXPECT_NE(app.journeyBytes(), journeyBefore);
}

TEST(RunLoop, ThePetCountsAsMovingUntilFiveMinutesAfterItsDistanceLastGrew) {
    LoopFixture app;
    app.appendUsage(workingDay("2026-03-14"));
    app.loop->start();
    app.settle();
    bool moved = false;
    bool stopped = false;
    // Every tick of the day: moving exactly while the last growth is at most 300 s old.
    for (int tick = 0; tick < 24 * 120; ++tick) {
        app.advance(30);
        // Empty until the distance first grows; until then the pet must count as not moving.
        const std::optional<Instant> last = app.loop->lastMovement();
        // The limit is inclusive: at exactly 300 s the pet still moves, and at the next tick, 330
        // s, it has stopped.
        const bool recent = last && app.clock.now().seconds - last->seconds <= 300;
        ASSERT_EQ(app.loop->isMoving(), recent) << "at tick " << tick;
        moved = moved || app.loop->isMoving();
        // Counts a standstill only after a movement, since the pet also stands still at the start.
        stopped = stopped || (moved && !app.loop->isMoving());
    }
    // Without these two the loop above would also pass on a day when the pet never moved or never
    // stopped.
    EXPECT_TRUE(moved);
    EXPECT_TRUE(stopped);
}

TEST(RunLoop, ATickWithNothingDueSavesNothingAndKeepsWhenUsageWasLastSeen) {
    LoopFixture app;
    app.appendUsage(workingDay("2026-03-14"));
    app.loop->start();
    app.settle();
    app.advance(2 * hour);  // the departure is due by now
    const JourneyState before = *app.model->state();
    const std::string bytes = app.journeyBytes();
    // A tick reads no usage, so it must not pass for an observation by moving this time on.
    const std::optional<Instant> observedAt = before.days.at(before.openDate).lastObservedAt;
    // The clock stays where advance left it, so this tick has no passed time to act on.
    app.loop->tick();
    app.settle();
    EXPECT_EQ(*app.model->state(), before);
    EXPECT_EQ(app.journeyBytes(), bytes);
    EXPECT_EQ(app.model->state()->days.at(before.openDate).lastObservedAt, observedAt);
}

// Ticks that find nothing to step are not stepped again until a timer of the journey falls due; the
// timer still fires on the first tick after it. The ticks are driven by hand, without the scans.
TEST(RunLoop, QuietTicksStillEndTheStayOnTheFirstTickAfterItsTime) {
    LoopFixture app;
    // A hundred times the default, enough for the first scan to bring the pet to its stay at once.
    app.appendUsage(workingDay("2026-03-14", 40'000'000));
    app.loop->start();
    app.settle();
    ASSERT_EQ(app.model->state()->phase, JourneyPhase::staying);
    const Instant due = app.model->state()->phaseSince.advanced(JourneyState::stayDuration);
    // The end of the stay has to fall within the open day, or a change of day would mix into what
    // the ticks do.
    ASSERT_EQ(DayKey::string(due, Calendar::current()), app.model->state()->openDate);
    const std::string bytes = app.journeyBytes();
    const auto tickAt = [&](Instant at) {
        app.clock.jumpTo(at);
        app.loop->tick();
        app.settle();
    };
    Instant at = app.clock.now();
    // Stops while the next step would reach or pass the due time. With 100 s to go it ticks at 0,
    // 30 and 60 s; the tick after the loop then comes at 120 s, the first one past the end.
    for (; at.advanced(30) < due; at = at.advanced(30)) {
        tickAt(at);
        ASSERT_EQ(app.model->state()->phase, JourneyPhase::staying) << "at " << at.seconds;
    }
    // None of the quiet ticks may have saved anything.
    EXPECT_EQ(app.journeyBytes(), bytes);
    tickAt(at.advanced(30));
    EXPECT_EQ(app.model->state()->phase, JourneyPhase::returning);
    // The new phase starts when the stay was due to end, not when the tick noticed it, so the
    // tick's delay does not shift the journey.
    EXPECT_EQ(app.model->state()->phaseSince, due);
    EXPECT_NE(app.journeyBytes(), bytes);
}

TEST(RunLoop, AWakeForgetsTheUsageObserversAndAsksForAScan) {
    LoopFixture app;
    app.loop->start();
    app.settle();
    // Taken after the first scan has settled, so the one extra call below can only come from the
    // wake.
    const std::size_t quotas = app.services->count("quotas");
    emit app.sessionEvents.didWake();
    // The event loop does not turn between the signal and these checks, so the wake has to be
    // handled within the emit itself.
    EXPECT_TRUE(app.loop->isScanScheduled());
    EXPECT_EQ(app.services->count("quotas"), quotas + 1);
    // The wake came at the first scan's own time, so its scan waits out the whole 180 s.
    app.advance(180);
    EXPECT_EQ(app.loop->scansRead(), 2);
}

TEST(RunLoop, AJourneyChangedWhileTheScanRunsKeepsTheChangeAndTheUsage) {
    LoopFixture app;
    app.appendUsage(workingDay("2026-03-14"));
    app.loop->start();
    // Waits until the scan holds the slot, so the change below lands between its start and its
    // result. Without this wait the change could come before the scan and prove nothing.
    ASSERT_TRUE(waitUntil([&] { return app.loop->scanOwner() == RunLoop::ScanOwner::journey; }, std::chrono::seconds(60)));
    // The user's own change lands while the tool runs for the scan.
    JourneyState changed = *app.model->state();
    changed.days[changed.openDate].mainWindowOpened = true;
    // Replaces the whole state, so a scan that wrote back a copy taken at its start would lose the
    // flag.
    app.model->setState(changed);
    app.settle();
    const JourneyState& journey = *app.model->state();
    EXPECT_TRUE(journey.days.at(journey.openDate).mainWindowOpened);
    EXPECT_EQ(journey.days.at(journey.openDate).tokens, 9 * 500'000);
    // The merged state must be the saved one too.
    EXPECT_EQ(*app.reload().first, journey);
}

TEST(RunLoop, AWakeFromTheSystemBusReachesTheLoop) {
    ensureApplication();
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus: " << bus.whyNot();
    QDBusConnection login = bus.connect("login");
    // The event source listens for signals from this well-known name, so it needs an owner on the
    // private bus before the source is made.
    ASSERT_TRUE(login.registerService("org.freedesktop.login1"));
    // Declared before the fixture, because the loop keeps just a pointer to it and has to be
    // destroyed first.
    DBusSessionEvents events(bus.connect("system"), bus.connect("session"));
    ASSERT_TRUE(events.followsSleep());
    LoopFixture app({.sessionEvents = &events});
    app.loop->start();
    app.settle();
    // With no scan waiting beforehand, the one seen below must come from the signal.
    ASSERT_FALSE(app.loop->isScanScheduled());
    QDBusMessage message =
        QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
    // logind sends true before the system sleeps and false after it has woken.
    message << false;
    // The match rule may reach the bus after a first signal: send until one arrives.
    EXPECT_TRUE(waitUntil(
        [&] {
            login.send(message);
            return app.loop->isScanScheduled();
        },
        std::chrono::seconds(30)));
}

TEST(RunLoop, AClockMonthsAheadIsCaughtUpAFewWeeksPerScan) {
    LoopFixture app({.openDay = "2026-03-14", .catchUpDays = 20});
    app.loop->start();
    app.settle();
    // 100 days after 2026-03-14 is 2026-06-22.
    app.clock.jumpTo(loopStart().advanced(100 * 24 * hour));  // a laptop closed for three months
    const std::string today = DayKey::string(app.clock.now(), Calendar::current());

    std::vector<std::string> openDays;
    // Notes the open day at the end of each scan, which shows how far that scan got.
    QObject::connect(app.loop.get(), &RunLoop::scanFinished, app.loop.get(),
                     [&] { openDays.push_back(app.model->state()->openDate); });
    // One request is enough: while days are left, the loop goes on with further scans, and settle
    // returns when it has caught up.
    app.loop->scheduleScan(true);
    app.settle();
    // Each scan closes 20 days, the option set above: 2026-03-14 becomes 2026-04-03, and the fifth
    // scan reaches today.
    const std::vector<std::string> expected{"2026-04-03", "2026-04-23", "2026-05-13", "2026-06-02", "2026-06-22"};
    EXPECT_EQ(openDays, expected);
    EXPECT_EQ(app.model->state()->openDate, today);
}

TEST(RunLoop, AClockThatJumpsBackNeverUndoesADeliveredLetter) {
    LoopFixture app;
    app.appendUsage(workingDay("2026-03-13"));
    app.appendUsage(workingDay("2026-03-14"));
    app.loop->start();
    app.advance(14 * hour);
    // A copy, since the scans below may change the model's own list.
    const std::vector<Letter> letters = app.model->state()->letters;
    const Instant late = app.clock.now();
    ASSERT_GT(deliveredLetters(*app.model->state(), late), 0);

    // From 22:00 on 2026-03-14 back to 2026-03-04, before the journey's first day.
    app.clock.jumpTo(late.advanced(-10 * 24 * hour));
    app.loop->scheduleScan(true);
    app.advance(hour);
    // Has to stop the test on failure, because the loop below indexes the new list up to the old
    // one's size.
    ASSERT_GE(app.model->state()->letters.size(), letters.size());
    for (std::size_t i = 0; i < letters.size(); ++i) {
        EXPECT_EQ(app.model->state()->letters[i].id, letters[i].id);
        EXPECT_EQ(app.model->state()->letters[i].deliverAt, letters[i].deliverAt);
    }
    const auto [saved, care] = app.reload();
    ASSERT_TRUE(saved);
    EXPECT_GE(saved->letters.size(), letters.size());
}

}  // namespace
}  // namespace roam::app

namespace roam::app {
namespace {

using namespace testsupport;

// The core's own day step and letters, driven directly at the moments the loop ran, over the same usage.
class DirectJourney {
  public:
    // Takes copies, so this journey and the loop's model run on independently from the same start.
    DirectJourney(JourneyState state, CareState care) : state(std::move(state)), care(std::move(care)) {}

    void scan(Instant now) {
        const Calendar calendar = Calendar::current();
        const CityCatalog& catalog = shippedCatalog();
        const std::string today = DayKey::string(now, calendar);
        // Uses the date of the previous scan, so it has to come before that date is moved on
        // below.
        const std::string since = UsageScan::since(state, now, historyDate, calendar);
        const UsageReaders readers = UsageReaders::tool({});
        std::vector<DayUsage> usage;
        for (const DayDetail& day : readers.daily(since, today).days)
            usage.push_back(day.usage());
        JourneyEngine::HourlyUsage hourly;
        for (const std::string& date : UsageScan::hourlyDates(usage, state, now, calendar))
            hourly[date] = readers.hours(date, date);
        historyDate = today;
        // Works on the full list, before the split below drops days earlier than the open one.
        JourneyEngine::backfillTokens(state, usage);
        // Stands in with zero usage when the log has nothing for today yet.
        DayUsage todayUsage(today, 0, {});
        std::vector<DayUsage> finalized;
        for (const DayUsage& day : usage) {
            if (day.date == today)
                todayUsage = day;
            else if (day.date >= state.openDate && day.date < today)
                finalized.push_back(day);
        }
        step(todayUsage, finalized, hourly, now);
        // Follows the step, so the observer sees the day the step has opened, and comes before the
        // letters.
        night.observe(todayUsage, now, state, catalog.usageEvents(), calendar);
        letters(now, true);
    }

    void tick(Instant now) {
        const Calendar calendar = Calendar::current();
        // After midnight a tick does nothing until a scan has closed the old day, since closing
        // needs the usage read.
        if (state.openDate != DayKey::string(now, calendar))
            return;
        const DayRecord record = state.days.count(state.openDate) ? state.days.at(state.openDate) : DayRecord{};
        const JourneyState before = state;
        // Repeats the usage already recorded for the open day, so only the passing of time can
        // move the journey.
        step(DayUsage(state.openDate, record.fuel, record.byClient, record.tokens.value_or(0)), {}, {}, now);
        // Puts back the time of the last real usage read. It has to happen before the comparison,
        // or a new time alone would count as a change and run the letters.
        if (state.days.count(before.openDate))
            state.days.at(before.openDate).lastObservedAt = record.lastObservedAt;
        if (!(state == before))
            letters(now, false);
    }

    JourneyState state;
    CareState care;

  private:
    void step(const DayUsage& today, const std::vector<DayUsage>& finalized, const JourneyEngine::HourlyUsage& hourly,
              Instant now) {
        const std::set<std::string> noTags;
        // Worked out anew for each step, because the letters processed after the previous one may
        // have changed the care state.
        const std::optional<WishTarget> wish = WishEngine::target(care);
        const std::set<std::string> revisits = RevisitStories::unlockedCities(care, shippedCatalog().stories());
        const DeliveryTime delivery = DeliveryTime::standard;
        JourneyEngine::sync(state, {.today = today,
                                    .finalized = finalized,
                                    .hourly = hourly,
                                    .now = now,
                                    .calendar = Calendar::current(),
                                    .catalog = shippedCatalog(),
                                    .wishTags = noTags,
                                    .wishTarget = wish,
                                    .revisitCities = revisits,
                                    .deliveryTime = delivery});
    }
    void letters(Instant now, bool weekly) {
        MailWorkflow::process(state, care,
                              {.catalog = shippedCatalog(),
                               .at = now,
                               .calendar = Calendar::current(),
                               .weeklyMail = weekly,
                               .sponsorContentEnabled = false,
                               .deliveryTime = DeliveryTime::standard});
        // The clothes the letters bring settle with them, unless a friend's gift falls due (that waits
        // for the tick's wardrobe step, which this fixture's services leave out).
        const Calendar calendar = Calendar::current();
        const Calendar gregorian = Calendar::gregorian(calendar.timeZoneID());
        // Tried on a copy, which is kept only if reconcile returns an empty result; otherwise the
        // care state stays as the letters left it.
        CareState settled = care;
        if (WardrobeRules::reconcile(settled, {.letters = state.letters,
                                               .at = now,
                                               .catalog = shippedCatalog(),
                                               .calendar = calendar,
                                               .gregorian = gregorian})
                .empty())
            care = std::move(settled);
    }

    // Empty until the first scan, then the day of the latest one; it decides how far back the next
    // scan reads.
    std::optional<std::string> historyDate;
    // Lives as long as the journey, so what it has seen carries over from scan to scan.
    NightWorkObserver night;
};

TEST(RunLoopMonth, AMonthOfScansAndTicksGivesTheJourneyAndLettersOfTheCoreDrivenDirectly) {
    LoopFixture app;
    ASSERT_EQ(app.model->deliveryTime(), DeliveryTime::standard);
    // Copied after the model was built, so both sides start from the saves as the model settled
    // them. The loop is not started in this test: there are no timers, and each tick and scan
    // comes from the code below.
    DirectJourney direct(*app.model->state(), *app.model->care());
    const Calendar calendar = Calendar::current();
    const Instant first = *DayKey::date("2026-03-14", calendar);

    // Each day: usage from 09:00 to 17:00, scans through the day, a tick every half hour in between.
    const std::vector<std::pair<int, std::vector<int>>> scans{{9 * 60 + 30, {9}},
                                                              {13 * 60 + 30, {10, 11, 12, 13}},
                                                              {17 * 60 + 30, {14, 15, 16, 17}},
                                                              {22 * 60 + 50, {}}};
    for (int day = 0; day < 30; ++day) {
        const Instant midnight = *calendar.addingDays(day, first);
        const std::string key = DayKey::string(midnight, calendar);
        // 30 ticks a day, from 09:00 to 23:30.
        for (int minutes = 9 * 60; minutes <= 23 * 60 + 30; minutes += 30) {
            const Instant at = midnight.advanced(minutes * 60.0);
            app.clock.jumpTo(at);
            app.loop->tick();
            app.settle();
            direct.tick(at);
            for (const auto& [scanMinute, hours] : scans) {
                // Picks the scan that falls between this tick and the next: 22:50 runs after the
                // tick at 22:30 and before the one at 23:00.
                if (scanMinute < minutes || scanMinute >= minutes + 30)
                    continue;
                const Instant scanAt = midnight.advanced(scanMinute * 60.0);
                std::vector<UsageLine> lines;
                for (const int h : hours) {
                    char stamp[16];
                    std::snprintf(stamp, sizeof stamp, "T%02d", h);
                    // The input grows from 300,000 on the first day to 880,000 on the last, and
                    // the client changes, so that days mixed up with each other would show.
                    lines.push_back({.hour = key + stamp, .input = 300'000 + 20'000 * day, .output = 50'000,
                                     .client = day % 3 == 0 ? "codex" : "claude"});
                }
                app.appendUsage(lines);
                app.clock.jumpTo(scanAt);
                // Called directly, so it runs at this very moment and not when a schedule allows
                // it.
                app.loop->scan();
                app.settle();
                // Reads the log after the loop has, with nothing appended in between, so both work
                // on the same usage.
                direct.scan(scanAt);
            }
        }
    }
    // Makes sure the month produced something; two journeys without letters would be equal as
    // well.
    ASSERT_GT(direct.state.letters.size(), 10u);
    EXPECT_GT(direct.state.totalKm, 0);
    EXPECT_EQ(app.model->state()->letters, direct.state.letters);
    EXPECT_EQ(*app.model->state(), direct.state);
    EXPECT_EQ(*app.model->care(), direct.care);
    const auto [savedJourney, savedCare] = app.reload();
    ASSERT_TRUE(savedJourney && savedCare);
    EXPECT_EQ(*savedJourney, direct.state);
    EXPECT_EQ(*savedCare, direct.care);
}

TEST(RunLoop, TheModelsHooksReachTheLoopOnceItIsAttached) {
    LoopFixture app;
    app.appendUsage(workingDay("2026-03-14"));
    // Built before the loop: the model's hooks reached nothing.
    EXPECT_TRUE(app.dashboard.todays.empty());

    // From here on the calls go through the hooks, the way the model makes them, and the effects
    // are looked for in the loop, the model's scan book and the dashboard.
    app.hooks->startRunLoop();
    EXPECT_TRUE(app.loop->hasStarted());
    EXPECT_TRUE(app.model->scanBook().hasStarted);
    app.settle();
    ASSERT_EQ(app.loop->scansRead(), 1);
    // Settling does not move the clock, so the scan's time is still the present one.
    EXPECT_EQ(app.model->scanBook().lastScan, app.clock.now());
    EXPECT_EQ(app.model->scanBook().todayTotals->input, 9 * 400'000);

    // The scan set the model's time, whose day the model handed on to the store.
    EXPECT_EQ(app.dashboard.todays, std::vector<std::string>{"2026-03-14"});
    app.hooks->updateDashboardToday("2026-03-15");
    EXPECT_EQ(app.dashboard.todays.back(), "2026-03-15");

    // Stopping ends the timers but leaves the results of the last scan, which only the next call
    // clears.
    app.hooks->stopRunLoop();
    EXPECT_FALSE(app.model->scanBook().hasStarted);
    EXPECT_EQ(app.loop->timerCount(), 0u);

    app.hooks->forgetRun();
    EXPECT_FALSE(app.model->scanBook().lastScan.has_value());
    EXPECT_FALSE(app.model->scanBook().todayTotals.has_value());
    EXPECT_TRUE(app.model->scanBook().history.empty());
    EXPECT_EQ(app.dashboard.clears, 1);

    // Compared with the count so far, because the scan above may already have prepared the
    // dashboard.
    const int prepares = app.dashboard.prepares;
    app.hooks->scheduleDashboardRefresh();
    app.settle();
    EXPECT_GT(app.dashboard.prepares, prepares);

    // Detached: the hooks do nothing.
    app.hooks->attach(nullptr);
    app.hooks->startRunLoop();
    // The flag has been false since the loop was stopped, so a start that still got through would
    // turn it true.
    EXPECT_FALSE(app.model->scanBook().hasStarted);
}

}  // namespace
}  // namespace roam::app
