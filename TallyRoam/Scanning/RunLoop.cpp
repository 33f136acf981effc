#include "TallyRoam/Scanning/RunLoop.hpp"

#include <algorithm>
#include <chrono>
#include <limits>
#include <span>
#include <utility>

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

namespace roam::app {

// One scan from its read to its end. It holds what the scan began with, so the steps after each wait can
// tell whether the model moved on meanwhile.
struct RunLoop::Scan {
    std::int64_t generation = 0;
    std::uint64_t revision = 0;  // the journey's revision the day step started from
    Instant now;
    std::string today;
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

}  // namespace

double ScanTimings::longestMain() const {
    return std::max({takeRead, handOff, apply, save});
}

RunLoop::RunLoop(Options options)
    : options_(std::move(options)),
      model_(*options_.model),
      clock_(*options_.clock),
      services_(options_.services ? options_.services : std::make_shared<RunLoopServices>()),
      worker_(std::make_unique<RunLoopWorker>()) {
    worker_->pool.setMaxThreadCount(1);
    if (!options_.readers.daily || !options_.readers.hours)
        options_.readers = UsageReaders::tool({.resourcesFolder = ApplicationResources::folder(),
                                               .home = std::nullopt,
                                               .cancellation = worker_->cancellation});
    connect(&model_, &AppModel::stateChanged, this, [this] { ++revision_; });
    connect(&model_, &AppModel::careChanged, this, [this] { ++revision_; });
    connect(&model_, &AppModel::isLockedChanged, this, [this] {
        if (model_.isLocked())
            stop();
    });
}

RunLoop::~RunLoop() {
    worker_->cancellation.cancel();
    worker_->pool.waitForDone();
}

// ---- start and stop

void RunLoop::start() {
    services_->refreshWidget();
    if (model_.isLocked() || model_.isSnapshot())
        return;
    services_->refreshHubConfiguration();
    if (model_.cityContentEnabled())
        services_->checkContentPack(clock_.now());
    if (model_.onboarding()) {
        services_->startOnboardingReading();
        return;
    }
    if (hasStarted_ || !model_.runtimeEnabled())
        return;
    if (model_.store().journey().state() == SaveLoadResult<JourneyState>::State::missing)
        model_.persist();  // a journey made new at launch is written at once
    if (model_.isLocked())
        return;
    hasStarted_ = true;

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
    timers_.push_back(clock_.repeat(Seconds(scanInterval), Seconds(scanTolerance), [this] { scheduleScan(false); }));
    timers_.push_back(clock_.repeat(Seconds(quotaInterval), Seconds(quotaTolerance), [this] {
        if (!model_.isLocked() && !model_.onboarding() && !model_.isSnapshot())
            services_->refreshQuotas();
    }));
    timers_.push_back(clock_.repeat(Seconds(tickInterval), Seconds(tickTolerance), [this] { tick(); }));
    if (!wakeConnected_ && options_.sessionEvents != nullptr) {
        connect(options_.sessionEvents, &SessionEvents::didWake, this, &RunLoop::wake);
        wakeConnected_ = true;
    }
    scheduleScan(false);
    scheduleDashboardRefresh();
    services_->refreshQuotas();
}

void RunLoop::stop() {
    timers_.clear();
    scheduledScan_.reset();
    scheduledNow_ = false;
    ++scheduleToken_;
    hasStarted_ = false;
}

void RunLoop::forgetRun() {
    lastScan_.reset();
    usageFailed_ = false;
    scanError_ = nullptr;
    todayTotals_.reset();
    history_.clear();
    historyDate_.reset();
    if (options_.dashboard != nullptr && !model_.isSnapshot())
        options_.dashboard->clearDiskCopy();
    dashboard_ = {};
    dashboardError_ = nullptr;
    handDashboardInput();
    journeyScanPending_ = false;
    isMoving_ = false;
    lastMovement_.reset();
    emit changed();
}

void RunLoop::wake() {
    nightWork_ = NightWorkObserver();
    workBreak_ = WorkBreakObserver();
    scheduleScan(false);
    if (!model_.isLocked() && !model_.onboarding() && !model_.isSnapshot())
        services_->refreshQuotas();
}

// ---- the scan

void RunLoop::scheduleScan(bool immediately) {
    if (model_.isSnapshot() || model_.isLocked() || model_.onboarding() || isScanScheduled())
        return;
    const double elapsed = lastScan_ ? clock_.now().seconds - lastScan_->seconds : std::numeric_limits<double>::infinity();
    const double delay = immediately ? 0 : std::max(0.0, scanGap - elapsed);
    const std::uint64_t token = ++scheduleToken_;
    const auto run = [this, token] {
        if (token != scheduleToken_)
            return;  // cancelled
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

bool RunLoop::stillCurrent(const Scan& scan) const {
    return !model_.isLocked() && model_.backgroundGeneration() == scan.generation;
}

void RunLoop::scan() {
    if (model_.isLocked() || model_.onboarding() || !model_.state() || !model_.catalog())
        return;
    if (scanOwner_ == ScanOwner::dashboard) {
        journeyScanPending_ = true;
        return;
    }
    if (scanOwner_ == ScanOwner::journey)
        return;
    journeyScanPending_ = false;
    scanOwner_ = ScanOwner::journey;

    auto scan = std::make_shared<Scan>();
    scan->generation = model_.backgroundGeneration();
    scan->now = clock_.now();
    services_->refreshHubConfiguration();
    const Calendar calendar = Calendar::current();
    scan->today = DayKey::string(scan->now, calendar);
    if (!model_.isSnapshot())
        scan->since = UsageScan::since(*model_.state(), scan->now, historyDate_, calendar);

    // The worker gets its own copies; the result comes back to the main thread through the event queue.
    timings_ = {};
    runOnWorker(
        *worker_, this,
        [scan, readers = options_.readers, state = *model_.state(), calendar] {
            return ScanWork::read(readers, scan->since, scan->today, state, scan->now, calendar);
        },
        [this, scan](ScanWork::ReadResult read, double took) {
            timings_.read = took;
            readDone(scan, std::move(read));
        });
}

void RunLoop::readDone(std::shared_ptr<Scan> scan, ScanWork::ReadResult read) {
    if (!stillCurrent(*scan))
        return finishScan(false);
    ++scansRead_;
    if (read.error) {
        lastScan_ = scan->now;
        scanError_ = read.error;
        usageFailed_ = true;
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

    std::vector<DayDetail> todayDays;
    for (const DayDetail& day : read.days)
        if (day.date == scan->today)
            todayDays.push_back(day);
    todayTotals_ = UsageLedger(todayDays).totals;

    if (model_.isSnapshot()) {
        dashboard_.updatedAt = scan->now;
        dashboard_.days = read.days;
        handDashboardInput();
    } else if (!read.days.empty() && dashboard_.days) {
        std::vector<DayDetail> merged;
        for (DayDetail& day : *dashboard_.days)
            if (std::none_of(read.days.begin(), read.days.end(),
                             [&](const DayDetail& fresh) { return fresh.date == day.date; }))
                merged.push_back(std::move(day));
        merged.insert(merged.end(), read.days.begin(), read.days.end());
        dashboard_.updatedAt = scan->now;
        dashboard_.days = std::move(merged);
        handDashboardInput();
        persistDashboardCache();
    }

    if (historyDate_ != scan->today) {
        history_.clear();
        for (const DayUsage& day : scan->usage)
            history_[day.date] = static_cast<double>(day.observedTokens) / 1'000'000.0;
        historyDate_ = scan->today;
    }
    timings_.takeRead = secondsSince(start);
    emit changed();
    dispatchStep(std::move(scan));
}

DayStepInput RunLoop::stepInput(Instant now, std::vector<DayUsage> usage, JourneyEngine::HourlyUsage hourly,
                                bool afterRead) const {
    // After a read: the token backfill, the letters and the weekly ones in the same step. A tick steps
    // by time alone, and its letters wait until it saw a change.
    return {.state = *model_.state(),
            .care = model_.care(),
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
    ++scan->stepAttempts;
    scan->revision = revision_;
    DayStepInput input = stepInput(scan->now, scan->usage, scan->hourly, true);
    timings_.handOff = secondsSince(start);
    runOnWorker(
        *worker_, this, [input = std::move(input)]() mutable { return ScanWork::step(std::move(input)); },
        [this, scan](DayStepResult result, double took) {
            timings_.dayStep = took;
            stepDone(scan, std::move(result));
        });
}

void RunLoop::stepDone(std::shared_ptr<Scan> scan, DayStepResult result) {
    if (!stillCurrent(*scan) || !model_.state() || !model_.catalog())
        return finishScan(false);
    if (revision_ != scan->revision) {
        // The user changed the journey while it was stepped: step the new one.
        if (scan->stepAttempts < stepAttemptLimit)
            return dispatchStep(std::move(scan));
        return finishScan(false);
    }
    lastScan_ = scan->now;
    if (result.error) {
        // The journey is left as it was; the next scan tries again.
        qWarning("The day step failed; the journey is kept as it was.");
        emit changed();
        return finishScan(false);
    }

    const auto applyStart = std::chrono::steady_clock::now();
    const Calendar calendar = Calendar::current();
    const JourneyState previous = *model_.state();
    JourneyState& next = result.state;
    DayUsage todayUsage(scan->today, 0, {});
    for (const DayUsage& day : scan->usage)
        if (day.date == scan->today) {
            todayUsage = day;
            break;
        }
    nightWork_.observe(todayUsage, scan->now, next, model_.catalog()->usageEvents(), calendar);
    const bool moved = next.totalKm > previous.totalKm;
    const std::size_t previousLetters = previous.letters.size();
    model_.setState(std::move(next));
    model_.setCare(std::move(result.care));
    if (moved) {
        isMoving_ = true;
        lastMovement_ = scan->now;
        workBreak_.moved(scan->now);
    }
    model_.setLastError(nullptr);
    scanError_ = nullptr;
    usageFailed_ = false;
    model_.setNow(scan->now);
    emit changed();
    timings_.apply = secondsSince(applyStart);

    const auto saveStart = std::chrono::steady_clock::now();
    const bool saved = model_.persist();
    timings_.save = secondsSince(saveStart);
    if (saved) {
        if (LocalMetricsRecorder* metrics = model_.localMetrics()) {
            const std::vector<Letter>& letters = model_.state()->letters;
            const std::span<const Letter> fresh =
                letters.size() > previousLetters
                    ? std::span<const Letter>(letters).subspan(previousLetters)
                    : std::span<const Letter>();
            metrics->recordOutbound(result.outbound, fresh, scan->now);
        }
        services_->beginEncounterWork(previous);
    }
    services_->checkNotifications();
    if (!model_.isSnapshot()) {
        services_->refreshHomeWeather(clock_.now());
        services_->enrichLatest();
    }
    finishScan(result.behind);
}

void RunLoop::finishScan(bool behind) {
    scanOwner_.reset();
    if (journeyScanPending_ || behind)
        scheduleScan(true);
    if (hasStarted_)
        scheduleDashboardRefresh();
    emit scanFinished();
}

// ---- the tick

void RunLoop::tick() {
    model_.refreshMetricsDay(clock_.now());
    if (model_.isLocked())
        return;
    const Instant now = clock_.now();
    model_.setNow(now);
    services_->refreshHubConfiguration();
    const Calendar calendar = Calendar::current();

    if (!scanOwner_ && !model_.onboarding() && model_.state() && model_.catalog() &&
        model_.state()->openDate == DayKey::string(now, calendar)) {
        const JourneyState& state = *model_.state();
        const auto record = state.days.find(state.openDate);
        const DayRecord day = record != state.days.end() ? record->second : DayRecord{};
        const std::optional<Instant> observedAt =
            record != state.days.end() ? record->second.lastObservedAt : std::nullopt;
        DayUsage usage(state.openDate, day.fuel, day.byClient, day.tokens.value_or(0));
        const DayStepInput input = stepInput(now, {usage}, {}, false);
        DayStepResult result = ScanWork::step(input);
        JourneyState& next = result.state;
        if (auto entry = next.days.find(state.openDate); entry != next.days.end())
            entry->second.lastObservedAt = observedAt;
        if (!result.error && !(next == state)) {
            const JourneyState previous = state;
            ScanWork::processLetters(next, result.care, input, now);
            const bool moved = next.totalKm > previous.totalKm;
            model_.setState(std::move(next));
            model_.setCare(std::move(result.care));
            if (moved) {
                isMoving_ = true;
                lastMovement_ = now;
                workBreak_.moved(now);
            }
            if (model_.persist()) {
                if (LocalMetricsRecorder* metrics = model_.localMetrics())
                    metrics->recordOutbound(result.outbound, {}, now);
                services_->beginEncounterWork(previous);
            }
        }
    }
    if (!scanOwner_)
        services_->beginTransitEncounterWork();
    if (lastMovement_ && now.seconds - lastMovement_->seconds > stillnessSeconds)
        isMoving_ = false;
    if (model_.state())
        workBreak_.check(now, model_.state()->seed, calendar);
    if (hasStarted_)
        scheduleDashboardRefresh();
    services_->receiveWardrobeDeliveries(now);
    services_->refreshWidget();
    services_->checkNotifications();
    emit changed();
}

// ---- what the views show

UsageDisplayState RunLoop::usageDisplayState() const {
    if (usageFailed_)
        return UsageDisplayState::failed;
    if (const std::exception_ptr& error = model_.lastError()) {
        try {
            std::rethrow_exception(error);
        } catch (const UsageError&) {
            return UsageDisplayState::failed;
        } catch (...) {
        }
    }
    if (!todayTotals_ && !dashboard_.days && history_.empty() && !lastScan_)
        return UsageDisplayState::pending;
    if (model_.state() && model_.state()->totalKm > 0)
        return UsageDisplayState::active;
    if (std::any_of(history_.begin(), history_.end(), [](const auto& entry) { return entry.second > 0; }))
        return UsageDisplayState::active;
    const auto tokens = [](const UsageTotals& t) {
        return t.input + t.output + t.cacheRead + t.cacheWrite + t.reasoning;
    };
    if (todayTotals_ && tokens(*todayTotals_) > 0)
        return UsageDisplayState::active;
    if (dashboard_.days)
        for (const DayDetail& day : *dashboard_.days)
            for (const UsageRow& row : day.rows)
                if (tokens(row.tokens) >= 1)
                    return UsageDisplayState::active;
    return UsageDisplayState::noRecords;
}

}  // namespace roam::app
