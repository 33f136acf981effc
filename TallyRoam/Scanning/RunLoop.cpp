/*
 * Keeps the journey in step with the usage logs and the clock. Timers, the log watcher and a wake
 * ask for scans through scheduleScan; scan() takes the slot it shares with the dashboard's reads,
 * and the worker reads the usage and then steps the day. Each result comes back to the main
 * thread, is checked against the model's generation and revision, and goes in through apply().
 * Between scans, ticks step the open day by time alone. A scan that took the slot must end in
 * finishScan, which frees it and starts what waited.
 */
#include "TallyRoam/Scanning/RunLoop.hpp"

#include <algorithm>
#include <chrono>
#include <span>
#include <utility>

#include "RoamCore/Engines/Journey/TravelFuel.hpp"
#include "RoamCore/Records/Usage/UsageLedger.hpp"
#include "RoamCore/Rules/Usage/UsageScan.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/ApplicationResources.hpp"
#include "TallyRoam/Platform/Cancellation.hpp"
#include "TallyRoam/Platform/SessionEvents.hpp"
#include "TallyRoam/Scanning/RunLoopWorker.hpp"
#include "TallyRoam/Scanning/UsageSource.hpp"

#include <QMetaObject>
#include <QPointer>

namespace roam::app {

// One scan from its read to its end. It holds what the scan began with, so the steps after each wait can
// tell whether the model moved on meanwhile.
struct RunLoop::Scan {
    // The model's generation when the scan began; stillCurrent compares it after each wait.
    std::int64_t generation = 0;
    std::uint64_t revision = 0;  // the journey's revision the day step started from
    Instant now;
    std::string today;
    // The first day to read; none has every day read.
    std::optional<std::string> since;
    std::vector<DayUsage> usage;
    JourneyEngine::HourlyUsage hourly;
    int stepAttempts = 0;
};

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A journey changed by the user while its day step ran is stepped again from the new one; after this many
// attempts the scan gives way and the next one tries again.
constexpr int stepAttemptLimit = 4;

// On the worker: a step that left the pet's record as `before` hands back none (the model keeps its
// own), so the main thread neither compares nor frees a long life's record.
void dropUnchangedCare(DayStepResult& result, const CareState* before) {
    // With no record before, whatever the step handed back is kept.
    if (before != nullptr && result.care && *result.care == *before)
        result.care.reset();
}

}  // namespace

// The longest single stretch a scan held the main thread. The read and the day step are left out
// because they run on the worker.
double ScanTimings::longestMain() const {
    return std::max({takeRead, handOff, apply, save});
}

RunLoop::RunLoop(Options options)
    : options_(std::move(options)),
      model_(*options_.model),
      clock_(*options_.clock),
      services_(options_.services ? options_.services : std::make_shared<RunLoopServices>()),
      worker_(std::make_unique<RunLoopWorker>()) {
    // One thread, so reads and day steps run one after another and never side by side.
    worker_->pool.setMaxThreadCount(1);
    // Both readers are replaced when either is missing. The tool's readers get the worker's
    // cancellation, which the destructor uses to end a read early.
    if (!options_.readers.daily || !options_.readers.hours)
        options_.readers = UsageReaders::tool({.resourcesFolder = ApplicationResources::folder(),
                                               .home = std::nullopt,
                                               .cancellation = worker_->cancellation});
    connect(&model_, &AppModel::isLockedChanged, this, [this] {
        if (model_.isLocked())
            stop();
    });
    // A quiet tick's record does not hold the catalog, so tickIsQuiet could not see that it
    // changed; the record is thrown away here instead.
    connect(&model_, &AppModel::catalogChanged, this, [this] { quietTick_.reset(); });
}

// Cancelling first lets a running read stop early; the wait then makes sure no job is still
// running when the members go.
RunLoop::~RunLoop() {
    worker_->cancellation.cancel();
    worker_->pool.waitForDone();
}

// ---- start and stop

void RunLoop::start() {
    services_->refreshWidget();
    if (model_.isLocked())
        return;
    services_->refreshHubConfiguration();
    if (model_.cityContentEnabled())
        services_->checkContentPack(clock_.now());
    // Onboarding leaves hasStarted unset, so a later start() can go on to the watcher, the timers
    // and the first scan.
    if (model_.onboarding()) {
        services_->startOnboardingReading();
        return;
    }
    // Makes a second start() harmless while the loop runs. stop() clears the mark, so the loop can
    // be started again.
    if (model_.scanBook().hasStarted || !model_.runtimeEnabled())
        return;
    if (model_.journeyFileMissing())
        model_.persist();  // a journey made new at launch is written at once
    // Asked a second time because persist() may have run since the first check.
    if (model_.isLocked())
        return;
    model_.updateScanBook([&](ScanBook& book) { book.hasStarted = true; });

    // The watcher stays when stop() runs, so a new start() finds it in place and does not build
    // another.
    if (!watcher_) {
        watcher_ = std::make_unique<FileWatcher>(
            options_.watcherRoots,
            [this] {
                qInfo("The coding tools' logs changed; a usage scan is due.");
                scheduleScan(false);
            },
            options_.watcherOptions);
        watcher_->start();
    }
    using Seconds = RunLoopClock::Seconds;
    // timers_ holds what keeps the repeats going; stop() ends them by clearing it.
    timers_.push_back(
        clock_.repeat(Seconds(scanInterval), Seconds(scanTolerance), [this] { scheduleScan(false); }));
    timers_.push_back(clock_.repeat(Seconds(quotaInterval), Seconds(quotaTolerance), [this] {
        if (!model_.isLocked() && !model_.onboarding())
            services_->refreshQuotas();
    }));
    timers_.push_back(clock_.repeat(Seconds(tickInterval), Seconds(tickTolerance), [this] { tick(); }));
    // Connected once for the loop's life. stop() leaves the connection, and a second one would
    // handle each wake twice.
    if (!wakeConnected_ && options_.sessionEvents != nullptr) {
        connect(options_.sessionEvents, &SessionEvents::didWake, this, &RunLoop::wake);
        wakeConnected_ = true;
    }
    scheduleScan(false);
    scheduleDashboardRefresh();
    services_->refreshQuotas();
}

// Ends what has not begun yet. A queued call cannot be taken back from the event queue, so raising
// the token makes it return without scanning. Work already on the worker runs on, and its result
// is dropped on return if the model is locked by then.
void RunLoop::stop() {
    timers_.clear();
    scheduledScan_.reset();
    scheduledNow_ = false;
    ++scheduleToken_;
    model_.updateScanBook([&](ScanBook& book) { book.hasStarted = false; });
}

// Clears what earlier scans and dashboard loads left behind, in memory and on disk. With lastScan
// gone the next scan has no gap to wait out. The slot is not touched: a scan or read that holds it
// still frees it at its own end.
void RunLoop::forgetRun() {
    model_.updateScanBook([&](ScanBook& book) {
        book.lastScan = std::nullopt;
        book.usageFailed = false;
    });
    scanError_ = nullptr;
    model_.updateScanBook([&](ScanBook& book) {
        book.todayTotals = std::nullopt;
        book.history = {};
        book.historyDate = std::nullopt;
    });
    // A journey kept in memory writes no disk copy, so there is none of its own to clear.
    if (options_.dashboard != nullptr && !model_.savesInMemory())
        options_.dashboard->clearDiskCopy();
    storeDashboard({});
    model_.updateScanBook([&](ScanBook& book) { book.dashboardError = nullptr; });
    dashboardFailedAt_.reset();
    // Hands over the emptied data, so the dashboard does not keep the old numbers.
    handDashboardInput();
    model_.updateScanBook([&](ScanBook& book) {
        book.journeyScanPending = false;
        book.isMoving = false;
        book.lastMovement = std::nullopt;
    });
    emit changed();
}

// Both observers start anew, so nothing they gathered before the sleep carries over. The scan
// still keeps its gap from the last one.
void RunLoop::wake() {
    model_.nightWorkObserver() = NightWorkObserver();
    model_.workBreak() = WorkBreakObserver();
    scheduleScan(false);
    if (!model_.isLocked() && !model_.onboarding())
        services_->refreshQuotas();
}

// ---- the scan

void RunLoop::scheduleScan(bool immediately) {
    // One scheduled scan is enough: further requests are dropped, and an immediate one does not
    // shorten a wait that is already set.
    if (model_.clockStandsStill() || model_.isLocked() || model_.onboarding() || isScanScheduled())
        return;
    const double delay = immediately ? 0 : gapLeft(model_.scanBook().lastScan, clock_.now());
    // Tells a scheduled run whether it still counts. A run queued with token 7 finds 8 after
    // stop() and returns.
    const std::uint64_t token = ++scheduleToken_;
    const auto run = [this, token] {
        if (token != scheduleToken_)
            return;  // cancelled
        // Cleared before scan() so that a request made during it is not refused as already
        // scheduled.
        scheduledScan_.reset();
        scheduledNow_ = false;
        scan();
    };
    if (delay > 0) {
        scheduledScan_ = clock_.once(RunLoopClock::Seconds(delay), run);
    } else {
        // At once, but after the caller is done: the scan never runs inside the code that asked for it.
        scheduledNow_ = true;
        QMetaObject::invokeMethod(this, run, Qt::QueuedConnection);
    }
}

// The rest of scanGap since the last start: 4 seconds after it, scanGap minus 4; once the gap is
// over, 0. Without an earlier start there is no wait. The dashboard uses it with the time of its
// last failure.
double RunLoop::gapLeft(const std::optional<Instant>& lastStart, Instant now) {
    if (!lastStart)
        return 0;
    return std::max(0.0, scanGap - (now.seconds - lastStart->seconds));
}

bool RunLoop::stillCurrent(const Scan& scan) const {
    return !model_.isLocked() && model_.backgroundGeneration() == scan.generation;
}

// Takes the slot or leaves the request with whoever has it. A dashboard read is told through
// journeyScanPending and lets the scan follow; a scan already running makes a second one needless,
// so that request is dropped.
void RunLoop::scan() {
    if (model_.isLocked() || model_.onboarding() || !model_.state() || !model_.catalog())
        return;
    if (model_.scanBook().scanOwner == ScanOwner::dashboard) {
        model_.updateScanBook([&](ScanBook& book) { book.journeyScanPending = true; });
        return;
    }
    if (model_.scanBook().scanOwner == ScanOwner::journey)
        return;
    // Taking the slot also answers the pending request. From here on each way out has to reach
    // finishScan.
    model_.updateScanBook([&](ScanBook& book) {
        book.journeyScanPending = false;
        book.scanOwner = ScanOwner::journey;
    });

    auto scan = std::make_shared<Scan>();
    scan->generation = model_.backgroundGeneration();
    scan->now = clock_.now();
    services_->refreshHubConfiguration();
    const Calendar calendar = Calendar::current();
    scan->today = DayKey::string(scan->now, calendar);
    if (!model_.savesInMemory())  // a journey of fixtures has no scans behind it: every day is read
        scan->since = UsageScan::since(*model_.state(), scan->now, model_.scanBook().historyDate, calendar);

    // The worker gets its own copies; the result comes back to the main thread through the event queue.
    timings_ = {};
    runOnWorker(
        *worker_, this,
        [scan, readers = options_.readers, state = model_.sharedState(), calendar] {
            return ScanWork::read(readers, scan->since, scan->today, *state, scan->now, calendar);
        },
        [this, scan](ScanWork::ReadResult read, double took) {
            timings_.read = took;
            readDone(scan, std::move(read));
        });
}

// Stores what the read brought, hands the dashboard its share and sends the day step to the
// worker. The views are told before the step, so fresh totals do not wait for it.
void RunLoop::readDone(std::shared_ptr<Scan> scan, ScanWork::ReadResult read) {
    if (!stillCurrent(*scan))
        return finishScan(false);
    ++scansRead_;
    if (read.error) {
        // A failed read is stamped as well, so the next request waits out the gap instead of
        // running a failing tool again at once.
        model_.updateScanBook([&](ScanBook& book) { book.lastScan = scan->now; });
        scanError_ = read.error;
        model_.updateScanBook([&](ScanBook& book) { book.usageFailed = true; });
        model_.setLastError(read.error);
        emit changed();
        return finishScan(false);
    }
    if (!model_.state())
        return finishScan(false);

    const auto start = std::chrono::steady_clock::now();
    scan->usage.reserve(read.days.size());
    for (const DayDetail& day : read.days)
        scan->usage.push_back(day.usage());
    scan->hourly = std::move(read.hourly);
    if (LocalMetricsRecorder* metrics = model_.localMetrics())
        metrics->recordFuel(scan->usage, scan->since.value_or(std::string()), scan->now);

    // Only today's entries go into the totals. A read without any gives the totals of an empty
    // ledger, which still differs from the none that stands before the first read.
    std::vector<DayDetail> todayDays;
    for (const DayDetail& day : read.days)
        if (day.date == scan->today)
            todayDays.push_back(day);
    model_.updateScanBook([&](ScanBook& book) { book.todayTotals = UsageLedger(todayDays).totals; });

    if (model_.savesInMemory()) {  // every day was read: the dashboard is this read
        model_.updateScanBook([&](ScanBook& book) {
            book.dashboardInputUpdatedAt = scan->now;
            book.dashboardDays = read.days;
        });
        handDashboardInput();
    } else if (!read.days.empty() && model_.scanBook().dashboardDays) {
        // Days read again replace the stored ones of the same date: with the 8th to 10th stored
        // and the 10th and 11th read, the 8th and 9th stay and the other two come from the read.
        // This needs a stored history, because a scan's read starts at `since` and must not pass
        // for the whole of it.
        std::vector<DayDetail> merged;
        for (const DayDetail& day : *model_.scanBook().dashboardDays)
            if (std::none_of(read.days.begin(), read.days.end(),
                             [&](const DayDetail& fresh) { return fresh.date == day.date; }))
                merged.push_back(day);
        merged.insert(merged.end(), read.days.begin(), read.days.end());
        model_.updateScanBook([&](ScanBook& book) {
            book.dashboardInputUpdatedAt = scan->now;
            book.dashboardDays = std::move(merged);
        });
        handDashboardInput();
        persistDashboardCache();
    }

    // Only the first good read of a day replaces the history; later scans that day leave it. Its
    // date goes into UsageScan::since at the next scan. Tokens are kept in millions, so 2,500,000
    // becomes 2.5.
    if (model_.scanBook().historyDate != scan->today) {
        std::map<std::string, double> history;
        for (const DayUsage& day : scan->usage)
            history[day.date] = static_cast<double>(day.observedTokens) / 1'000'000.0;
        model_.updateScanBook([&](ScanBook& book) {
            book.history = std::move(history);
            book.historyDate = scan->today;
        });
    }
    timings_.takeRead = secondsSince(start);
    emit changed();
    dispatchStep(std::move(scan));
}

// The model must hold a catalog, which is dereferenced and copied here.
DayStepInput RunLoop::stepInput(Instant now, std::vector<DayUsage> usage, JourneyEngine::HourlyUsage hourly,
                                bool afterRead) const {
    // After a read: the token backfill, the letters and the weekly ones in the same step. A tick steps
    // by time alone, and its letters wait until it saw a change. The journey and the pet's record are
    // left out: the worker copies them from the model's shared values, so the main thread never copies
    // a long life's records.
    return {.state = {},
            .care = {},
            .catalog = *model_.catalog(),
            .calendar = Calendar::current(),
            .now = now,
            .usage = std::move(usage),
            .hourly = std::move(hourly),
            .deliveryTime = model_.deliveryTime(),
            .sponsorContentEnabled = model_.sponsorContentEnabled(),
            .weeklyMail = afterRead,
            .backfill = afterRead,
            .letters = afterRead,
            .catchUpDays = options_.catchUpDays};
}

void RunLoop::dispatchStep(std::shared_ptr<Scan> scan) {
    const auto start = std::chrono::steady_clock::now();
    // Counted before the step runs, so with a limit of 4 the fourth step is the last: stepDone
    // then finds 4 < 4 false and gives up.
    ++scan->stepAttempts;
    // Read on the main thread together with the shared journey below, so the revision belongs to
    // the very journey that is stepped.
    scan->revision = model_.revision();
    // The usage is copied and not moved, because another attempt needs it again.
    DayStepInput input = stepInput(scan->now, scan->usage, scan->hourly, true);
    timings_.handOff = secondsSince(start);
    runOnWorker(
        *worker_, this,
        [input = std::move(input), journey = model_.sharedState(), care = model_.sharedCare()]() mutable {
            input.state = *journey;
            if (care)
                input.care = *care;
            DayStepResult result = ScanWork::step(std::move(input));
            // Comparing two whole journeys takes time that grows with their length, so it is done
            // here and only the answer travels to the main thread.
            result.stateChanged = !(result.state == *journey);
            if (!*result.stateChanged)
                result.state = JourneyState{};  // the same journey: let the copy go here, not on the main thread
            dropUnchangedCare(result, care.get());
            return result;
        },
        [this, scan](DayStepResult result, double took) {
            timings_.dayStep = took;
            stepDone(scan, std::move(result));
        });
}

// Takes the step's result only if the model is still where the step left it. Otherwise the scan is
// dropped, or stepped again when just the revision changed.
void RunLoop::stepDone(std::shared_ptr<Scan> scan, DayStepResult result) {
    if (!stillCurrent(*scan) || !model_.state() || !model_.catalog())
        return finishScan(false);
    if (model_.revision() != scan->revision) {
        // The user changed the journey while it was stepped: step the new one.
        if (scan->stepAttempts < stepAttemptLimit)
            return dispatchStep(std::move(scan));
        return finishScan(false);
    }
    // Stamped only once a result counts. A scan that gave way above leaves the old stamp, so it
    // does not hold the next one back.
    model_.updateScanBook([&](ScanBook& book) { book.lastScan = scan->now; });
    if (result.error) {
        // The journey is left as it was and the error shows; the next scan tries again.
        qWarning("The day step failed; the journey is kept as it was.");
        reportStepFailure(scan->revision, std::move(result.error));
        emit changed();
        return finishScan(false);
    }

    const auto applyStart = std::chrono::steady_clock::now();
    const Calendar calendar = Calendar::current();
    // The journey the step started from: the revision is unchanged, so the model still holds it.
    std::shared_ptr<const JourneyState> previous = model_.sharedState();
    JourneyState& next = result.state;
    if (!result.stateChanged.value_or(true)) {
        // The step left the journey as it was, and the worker kept its copy. The night observer writes
        // into the journey only in the night's hours: then it gets a copy, and the model compares.
        const int hour = calendar.hour(scan->now);
        if (hour == NightWorkObserver::lateEveningHour || hour < NightWorkObserver::morningHour) {
            next = *previous;
            // None stands for not known: the observer below may write into the copy, so the
            // worker's answer no longer holds.
            result.stateChanged.reset();
        }
    }
    // When nothing changed, `next` is the empty journey the worker left in its place, so the
    // distance has to be read from `previous`.
    const JourneyState& stepped = result.stateChanged.value_or(true) ? next : *previous;
    // Stays at zero when the read had no entry for today, so the observer is called in either
    // case.
    DayUsage todayUsage(scan->today, 0, {});
    for (const DayUsage& day : scan->usage)
        if (day.date == scan->today) {
            todayUsage = day;
            break;
        }
    model_.nightWorkObserver().observe(todayUsage, scan->now, next, model_.catalog()->usageEvents(), calendar);
    const bool moved = stepped.totalKm > previous->totalKm;
    const std::size_t previousLetters = previous->letters.size();
    model_.setLastError(nullptr);
    scanError_ = nullptr;
    model_.updateScanBook([&](ScanBook& book) { book.usageFailed = false; });
    timings_.apply = secondsSince(applyStart);

    // The result goes in through the model's one way in for the core's work; the saves are written on
    // the model's save worker, and the scan goes on once they are on disk.
    const auto saveStart = std::chrono::steady_clock::now();
    // The callback owns what it needs later: the journey from before the step, its number of
    // letters and the outbound records. `next` and the care record are moved away here and must
    // not be used below.
    apply(scan->revision, std::move(next), std::move(result.care), result.stateChanged,
          [this, scan, previous = std::move(previous), previousLetters, outbound = std::move(result.outbound),
           behind = result.behind](bool saved) {
              if (saved) {
                  if (LocalMetricsRecorder* metrics = model_.localMetrics()) {
                      // Letters past the earlier count are the new ones: with 12 before and 15
                      // now, the span covers the last three. With no more than before it is empty.
                      const std::vector<Letter>& letters = model_.state()->letters;
                      const std::span<const Letter> fresh =
                          letters.size() > previousLetters
                              ? std::span<const Letter>(letters).subspan(previousLetters)
                              : std::span<const Letter>();
                      metrics->recordOutbound(outbound, fresh, scan->now);
                  }
                  // Gets the journey from before the step, which the model no longer holds by now.
                  services_->beginEncounterWork(*previous);
                  services_->beginDepartureContent();
              }
              services_->checkNotifications();
              if (model_.outsideServices()) {
                  services_->refreshHomeWeather(clock_.now());
                  services_->enrichLatest();
              }
              // Runs whether or not the save went through, so the slot is freed either way. Until
              // then it stays taken, and no other scan can start on a journey still being saved.
              finishScan(behind);
          });
    // Covers handing the result over, not the wait for the disk. For a journey in memory the
    // callback has already run by now, so the lines below cannot count on the slot being held.
    timings_.save = secondsSince(saveStart);
    // The local `moved` hides the method of that name, hence `this->`.
    if (moved)
        this->moved(scan->now);
    model_.setNow(scan->now);
    emit changed();
}

void RunLoop::reportStepFailure(std::uint64_t revision, std::exception_ptr error) {
    model_.applyEventResult({.revision = revision,
                             .error = std::move(error),
                             .state = {},
                             .care = std::nullopt,
                             .deliveredLetterIDs = {},
                             .arrivals = {},
                             .departures = {},
                             .savesChanged = false,
                             .stateChanged = std::nullopt});
}

// The common way in for the results of scans and ticks. `then` is told whether the result was
// applied and saved; for a journey in memory it runs before this returns, otherwise later.
void RunLoop::apply(std::uint64_t revision, JourneyState state, std::optional<CareState> care,
                    std::optional<bool> stateChanged, std::function<void(bool)> then) {
    if (model_.savesInMemory()) {
        // Fixtures move on screen and are never saved.
        if (stateChanged.value_or(true))
            model_.setState(std::move(state));
        if (care)
            model_.setCare(std::move(care));
        // Nothing reached the disk, so the work that builds on a save is left out.
        then(false);
        return;
    }
    // Keeps isIdle false until the save's callback has come back.
    ++savesInFlight_;
    model_.applyEventResult({.revision = revision,
                             .error = nullptr,
                             .state = std::move(state),
                             .care = std::move(care),
                             .deliveredLetterIDs = {},
                             .arrivals = {},
                             .departures = {},
                             .savesChanged = false,
                             .stateChanged = stateChanged},
                            [self = QPointer<RunLoop>(this), then = std::move(then)](EventOutcome outcome) {
                                if (!self)
                                    return;  // the loop is gone: what was to follow the save goes with it
                                --self->savesInFlight_;
                                then(outcome == EventOutcome::applied);
                            });
}

// The mark stays until a tick finds that more than stillnessSeconds have passed since this time.
void RunLoop::moved(Instant at) {
    model_.updateScanBook([&](ScanBook& book) {
        book.isMoving = true;
        book.lastMovement = at;
    });
    model_.workBreak().moved(at);
}

// The slot is freed before anything is scheduled. A request that waited, or a step that reports it
// is still behind, gets its scan at once and not after the gap.
void RunLoop::finishScan(bool behind) {
    model_.updateScanBook([&](ScanBook& book) { book.scanOwner = std::nullopt; });
    if (model_.scanBook().journeyScanPending || behind)
        scheduleScan(true);
    // Also brings back the dashboard loads that were turned away while the scan ran.
    if (model_.scanBook().hasStarted)
        scheduleDashboardRefresh();
    emit scanFinished();
}

// ---- the tick

void RunLoop::tick() {
    // Comes before the lock check, so the metrics' day moves on even while the model is locked.
    model_.refreshMetricsDay(clock_.now());
    if (model_.isLocked())
        return;
    const Instant now = clock_.now();
    model_.setNow(now);
    services_->refreshHubConfiguration();
    const Calendar calendar = Calendar::current();

    // A tick steps only while the journey's open day is today; after midnight the step is left to
    // a scan, which reads the usage too. One tick step at a time, and none while the slot is
    // taken.
    if (!model_.scanBook().scanOwner && !tickStepping_ && !model_.onboarding() && model_.state() &&
        model_.catalog() && model_.state()->openDate == DayKey::string(now, calendar))
        stepTick(now);
    if (!model_.scanBook().scanOwner)
        services_->beginTransitEncounterWork();
    if (model_.scanBook().lastMovement &&
        now.seconds - model_.scanBook().lastMovement->seconds > stillnessSeconds)
        model_.updateScanBook([&](ScanBook& book) { book.isMoving = false; });
    if (model_.state())
        model_.workBreak().check(now, model_.state()->seed, calendar);
    if (model_.scanBook().hasStarted)
        scheduleDashboardRefresh();
    services_->receiveWardrobeDeliveries(now);
    services_->refreshWidget();
    services_->checkNotifications();
    emit changed();
}

// Whether a step would find the same inputs as the last one that changed nothing, and no timer has
// come due. With a timer due at 500, a tick at 499 is quiet and one at 500 is not; without a timer
// only a change of the inputs ends the quiet.
bool RunLoop::tickIsQuiet(Instant now, const Calendar& calendar) const {
    if (!quietTick_)
        return false;
    const QuietTick& quiet = *quietTick_;
    const std::shared_ptr<const JourneyState> journey = model_.sharedState();
    const std::shared_ptr<const CareState> care = model_.sharedCare();
    // Comparing pointers is enough to tell the same journey, without looking into it. The record
    // does not keep an old journey or care alive; as a care record that is gone locks to null,
    // hadCare is needed to tell it from never having had one.
    return quiet.journey.lock() == journey && quiet.hadCare == (care != nullptr) &&
           quiet.care.lock() == care && quiet.revision == model_.revision() &&
           quiet.generation == model_.backgroundGeneration() && quiet.timeZone == calendar.timeZoneID() &&
           quiet.deliveryTime == model_.deliveryTime() && (!quiet.timerDue || now < *quiet.timerDue);
}

// The tick's day step runs on the worker, as a scan's does, over the model's shared journey: the main
// thread neither copies nor compares a long journey, and only takes the result when it changed.
void RunLoop::stepTick(Instant now) {
    if (tickIsQuiet(now, Calendar::current()))
        return;
    // Dropped before the step, so it comes back only if this step too finds nothing to change.
    quietTick_.reset();
    struct TickStep {
        DayStepResult result;
        bool changed = false;
        bool moved = false;
    };
    std::shared_ptr<const JourneyState> journey = model_.sharedState();
    // The usage already recorded for the open day is handed in again, so the step sees nothing new
    // and only time moves it. A day without a record counts as empty.
    const auto record = journey->days.find(journey->openDate);
    const DayRecord day = record != journey->days.end() ? record->second : DayRecord{};
    DayUsage usage(journey->openDate, day.fuel, day.byClient, day.tokens.value_or(0));
    const std::uint64_t revision = model_.revision();
    const std::int64_t generation = model_.backgroundGeneration();
    std::shared_ptr<const CareState> care = model_.sharedCare();
    // Describes exactly the values the step runs on, taken before it starts. A change made
    // meanwhile then shows as a difference at the next tick.
    QuietTick quiet{.journey = journey,
                    .care = care,
                    .hadCare = care != nullptr,
                    .revision = revision,
                    .generation = generation,
                    .timeZone = Calendar::current().timeZoneID(),
                    .deliveryTime = model_.deliveryTime(),
                    .timerDue = JourneyEngine::nextTimerDue(*journey)};
    tickStepping_ = true;
    runOnWorker(
        *worker_, this,
        [input = stepInput(now, {usage}, {}, false), journey, care = std::move(care), now]() mutable {
            DayStepInput stepped = input;  // the copy holds no records: the step gets its own below
            stepped.state = *journey;
            if (care)
                stepped.care = *care;
            TickStep step{.result = ScanWork::step(std::move(stepped)), .changed = false, .moved = false};
            JourneyState& next = step.result.state;
            // A tick saw no usage: when usage was last seen stays as it was.
            const auto before = journey->days.find(journey->openDate);
            // Put back before the comparison below; a new stamp alone would otherwise make the
            // journey look changed, and no tick would be quiet.
            if (auto entry = next.days.find(journey->openDate); entry != next.days.end())
                entry->second.lastObservedAt =
                    before != journey->days.end() ? before->second.lastObservedAt : std::nullopt;
            if (step.result.error || next == *journey) {
                // Nothing to take: the copies are let go here, not on the main thread.
                next = JourneyState{};
                step.result.care.reset();
                return step;
            }
            // Needs `input` intact, which is why the step worked on a copy of it. Letters may
            // alter the care record as well, so that is compared only afterwards.
            ScanWork::processLetters(next, step.result.care, input, now);
            dropUnchangedCare(step.result, care.get());
            step.changed = true;
            step.moved = next.totalKm > journey->totalKm;
            return step;
        },
        [this, journey, revision, generation, now, quiet = std::move(quiet)](TickStep step, double) mutable {
            // Cleared before any way out, or no further tick would step.
            tickStepping_ = false;
            // A scan that started meanwhile steps the day itself; a recovery or a lock drops the result.
            if (model_.isLocked() || model_.backgroundGeneration() != generation ||
                model_.scanBook().scanOwner)
                return;
            if (step.result.error) {
                qWarning("The day step of a tick failed; the journey is kept as it was.");
                reportStepFailure(revision, std::move(step.result.error));
                emit changed();
                return;
            }
            if (!step.changed) {
                // Only a step that ran without error and left the journey alone lets the following
                // ticks skip theirs.
                quietTick_ = std::move(quiet);
                return;
            }
            // The worker has already found a difference, so the model is told true and need not
            // compare again.
            apply(revision, std::move(step.result.state), std::move(step.result.care), true,
                  [this, journey, outbound = std::move(step.result.outbound), now](bool saved) {
                      if (!saved)
                          return;
                      if (LocalMetricsRecorder* metrics = model_.localMetrics())
                          metrics->recordOutbound(outbound, {}, now);
                      services_->beginEncounterWork(*journey);
                      services_->beginDepartureContent();
                      services_->checkNotifications();
                  });
            if (step.moved)
                moved(now);
            emit changed();
        });
}

// ---- the loop's state, as the model holds it

bool RunLoop::hasStarted() const {
    return model_.scanBook().hasStarted;
}
// Idle means no work is running or queued at once. A scan that only waits out its gap does not
// count, so it may still start later.
bool RunLoop::isIdle() const {
    return !model_.scanBook().scanOwner && !scheduledNow_ && !model_.scanBook().dashboardRefreshing &&
           !dashboardTask_ && savesInFlight_ == 0 && !tickStepping_;
}
const std::optional<RunLoop::ScanOwner>& RunLoop::scanOwner() const {
    return model_.scanBook().scanOwner;
}
bool RunLoop::journeyScanPending() const {
    return model_.scanBook().journeyScanPending;
}
const std::optional<Instant>& RunLoop::lastScan() const {
    return model_.scanBook().lastScan;
}
bool RunLoop::usageFailed() const {
    return model_.scanBook().usageFailed;
}
const std::optional<UsageTotals>& RunLoop::todayTotals() const {
    return model_.scanBook().todayTotals;
}
const std::map<std::string, double>& RunLoop::history() const {
    return model_.scanBook().history;
}
const std::optional<std::string>& RunLoop::historyDate() const {
    return model_.scanBook().historyDate;
}
bool RunLoop::isMoving() const {
    return model_.scanBook().isMoving;
}
const std::optional<Instant>& RunLoop::lastMovement() const {
    return model_.scanBook().lastMovement;
}
const WorkBreakObserver& RunLoop::workBreak() const {
    return model_.workBreak();
}

// ---- what the views show

UsageDisplayState RunLoop::usageDisplayState() const {
    // The first answer that fits wins: a failure comes before everything, then the wait for a
    // first read, then any sign of use. Only when none of these holds are there no records.
    if (model_.scanBook().usageFailed)
        return UsageDisplayState::failed;
    if (const std::exception_ptr& error = model_.lastError()) {
        // Rethrowing is how the type behind the pointer is learned. Only a UsageError counts as
        // failed usage; other errors fall through to the checks below.
        try {
            std::rethrow_exception(error);
        } catch (const UsageError&) {
            return UsageDisplayState::failed;
        } catch (...) {
        }
    }
    const std::map<std::string, double>& history = model_.scanBook().history;
    // Pending lasts until any one source has something: today's totals, the dashboard's days, the
    // history or a finished scan.
    if (!model_.scanBook().todayTotals && !model_.scanBook().dashboardDays && history.empty() &&
        !model_.scanBook().lastScan)
        return UsageDisplayState::pending;
    // Kilometres already travelled count as use, even when the reads at hand hold nothing.
    if (model_.state() && model_.state()->totalKm > 0)
        return UsageDisplayState::active;
    if (std::any_of(history.begin(), history.end(), [](const auto& entry) { return entry.second > 0; }))
        return UsageDisplayState::active;
    const auto tokens = [](const UsageTotals& t) {
        return t.input + t.output + t.cacheRead + t.cacheWrite + t.reasoning;
    };
    if (model_.scanBook().todayTotals && tokens(*model_.scanBook().todayTotals) > 0)
        return UsageDisplayState::active;
    // The last place to look: one row with at least one token, on any day of the dashboard's
    // history, is enough.
    if (model_.scanBook().dashboardDays)
        for (const DayDetail& day : *model_.scanBook().dashboardDays)
            for (const UsageRow& row : day.rows)
                if (tokens(row.tokens) >= 1)
                    return UsageDisplayState::active;
    return UsageDisplayState::noRecords;
}

}  // namespace roam::app
