// The dashboard's data: when its inputs are read again through the usage tool, how a read takes turns
// with the scan at the tool's one slot, and what reaches the dashboard's store and its disk copy.

#include <optional>
#include <utility>

#include "RoamCore/Records/Dashboard/MonthHourCache.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Scanning/RunLoop.hpp"
#include "TallyRoam/Scanning/RunLoopWorker.hpp"

#include <QMetaObject>

namespace roam::app {

namespace {

// A visible dashboard reads the day list and today's hours again after this long, the month after an hour.
constexpr double recentLimit = 300;
constexpr double monthLimit = 3600;

}  // namespace

// One load from its slot to its close.
struct RunLoop::Load {
    // Taken when the load begins; a different generation in the model later means this load's
    // results belong to a state that is gone.
    std::int64_t generation = 0;
    // One instant serves the whole load: the staleness check, the month's window and the read
    // stamps all use it, so a load that runs past midnight still works on the day it began with.
    Instant now;
    std::string today;
    // Decided once at the start. Each stage looks at its own flag and passes the load on when its
    // input is still fresh.
    Staleness flags;
    std::function<void()> done;
    RazizuziGraph::Refused refused;  // the history's days that are no usage, told on the failure line
};

bool RunLoop::dashboardVisible() const {
    return options_.isDashboardVisible && options_.isDashboardVisible();
}

// The date of the first of today's hours stands for all of them, and the month's hours of that
// date are left out so that no day counts twice. With month hours of the 9th and 10th and today's
// hours of the 10th, the 9th comes from the month and the 10th from today's read. Without today's
// hours the whole month goes through.
std::vector<HourUsage> combinedDashboardHours(const std::vector<HourUsage>& todayHours,
                                              const std::vector<HourUsage>& monthHours) {
    std::vector<HourUsage> hours;
    const std::string* todayDate = todayHours.empty() ? nullptr : &todayHours.front().date;
    for (const HourUsage& hour : monthHours)
        if (todayDate == nullptr || hour.date != *todayDate)
            hours.push_back(hour);
    hours.insert(hours.end(), todayHours.begin(), todayHours.end());
    return hours;
}

std::vector<HourUsage> RunLoop::dashboardHours() const {
    return combinedDashboardHours(model_.scanBook().todayHours, model_.scanBook().monthHours);
}

void RunLoop::handDashboardInput() {
    if (options_.dashboard != nullptr)
        options_.dashboard->update(model_.scanBook().dashboardDays, dashboardHours(),
                                   model_.scanBook().dashboardInputUpdatedAt);
}

// Hours alone are not written: until a history and its stamp are held, the disk copy stays as it
// is.
void RunLoop::persistDashboardCache() {
    if (model_.savesInMemory() || !model_.scanBook().dashboardDays ||
        !model_.scanBook().dashboardInputUpdatedAt || options_.dashboard == nullptr)
        return;
    options_.dashboard->writeDiskCopy(dashboardData());
}

DashboardData RunLoop::dashboardData() const {
    return {.days = model_.scanBook().dashboardDays,
            .todayHours = model_.scanBook().todayHours,
            .monthHours = model_.scanBook().monthHours,
            .monthDaysReadAt = model_.scanBook().monthDaysReadAt,
            .updatedAt = model_.scanBook().dashboardInputUpdatedAt,
            .historyReadAt = model_.scanBook().dashboardLoadedAt,
            .todayHoursReadAt = model_.scanBook().todayHoursLoadedAt,
            .monthHoursReadAt = model_.scanBook().monthHoursLoadedAt};
}

// Replaces the data and its stamps in one update, so they stay together. forgetRun passes an empty
// value to clear them.
void RunLoop::storeDashboard(DashboardData data) {
    model_.updateScanBook([&](ScanBook& book) {
        book.dashboardDays = std::move(data.days);
        book.todayHours = std::move(data.todayHours);
        book.monthHours = std::move(data.monthHours);
        book.monthDaysReadAt = std::move(data.monthDaysReadAt);
        book.dashboardInputUpdatedAt = data.updatedAt;
        book.dashboardLoadedAt = data.historyReadAt;
        book.todayHoursLoadedAt = data.todayHoursReadAt;
        book.monthHoursLoadedAt = data.monthHoursReadAt;
    });
}

const std::optional<std::vector<DayDetail>>& RunLoop::dashboardDays() const {
    return model_.scanBook().dashboardDays;
}
const std::exception_ptr& RunLoop::dashboardError() const {
    return model_.scanBook().dashboardError;
}
bool RunLoop::dashboardRefreshing() const {
    return model_.scanBook().dashboardRefreshing;
}
bool RunLoop::dashboardRefreshPending() const {
    return model_.scanBook().dashboardRefreshPending;
}

void RunLoop::updateDashboardToday(const std::string& dayKey) {
    if (options_.dashboard != nullptr)
        options_.dashboard->updateToday(dayKey);
}

// The stamps come back with the data, so the next staleness check goes by the time of the reads
// and not by the time of the restore.
void RunLoop::restoreDashboard(DashboardData data) {
    storeDashboard(std::move(data));
    handDashboardInput();
}

// A missing stamp or one from another day is stale in either mode. In the background nothing else
// counts; a visible dashboard also goes by age, where a history read 299 seconds ago is fresh and
// one read 300 seconds ago is stale.
RunLoop::Staleness RunLoop::dashboardStaleness(Instant now, bool background) const {
    const Calendar calendar = Calendar::current();
    const std::string today = DayKey::string(now, calendar);
    const auto stale = [&](const std::optional<Instant>& stamp, double limit) {
        if (!stamp || DayKey::string(*stamp, calendar) != today)
            return true;
        if (background)
            return false;
        return now.seconds - stamp->seconds >= limit;
    };
    return {.history = stale(model_.scanBook().dashboardLoadedAt, recentLimit),
            .today = stale(model_.scanBook().todayHoursLoadedAt, recentLimit),
            .month = stale(model_.scanBook().monthHoursLoadedAt, monthLimit)};
}

void RunLoop::scheduleDashboardRefresh() {
    if (model_.clockStandsStill() || model_.isLocked() || model_.onboarding())
        return;
    // Nothing is stamped after a failure, so every tick would find the inputs stale and run a failing
    // tool again in full; it waits out the scan's gap instead. The dashboard's retry calls the load.
    if (gapLeft(dashboardFailedAt_, clock_.now()) > 0)
        return;
    const bool visible = dashboardVisible();
    const Staleness flags = dashboardStaleness(clock_.now(), !visible);
    // Fresh inputs are not enough while the dashboard has nothing to present: the load then skips
    // its reads and still ends in completeLoad, which prepares it.
    const bool hasPresentation = options_.dashboard != nullptr && options_.dashboard->hasPresentation();
    if (!flags.history && !flags.today && !flags.month && hasPresentation)
        return;
    if (!dashboardTask_ && !model_.scanBook().dashboardRefreshing) {
        model_.updateScanBook([&](ScanBook& book) { book.dashboardRefreshPending = false; });
        // Set before the queued call runs, so a second request in between only marks a refresh as
        // pending.
        dashboardTask_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Visibility is asked again here because it may have changed while the call waited
                // in the queue.
                loadDashboard(!dashboardVisible(), [this] {
                    // Cleared before the pending mark is looked at; otherwise
                    // scheduleDashboardRefresh would find a task still there and only set the mark
                    // again.
                    dashboardTask_ = false;
                    if (model_.scanBook().dashboardRefreshPending)
                        scheduleDashboardRefresh();
                });
            },
            Qt::QueuedConnection);
    } else {
        model_.updateScanBook([&](ScanBook& book) { book.dashboardRefreshPending = true; });
    }
}

bool RunLoop::loadStillCurrent(const Load& load) const {
    return !model_.isLocked() && model_.backgroundGeneration() == load.generation;
}

void RunLoop::loadDashboard(bool background, std::function<void()> done) {
    // A load that is turned away still calls `done`, or dashboardTask_ would stay set and block
    // the refreshes after it.
    const auto endNow = [&] {
        if (done)
            done();
    };
    if (model_.isLocked() || model_.onboarding() || model_.scanBook().dashboardRefreshing)
        return endNow();
    auto load = std::make_shared<Load>();
    load->generation = model_.backgroundGeneration();
    load->now = clock_.now();
    load->today = DayKey::string(load->now, Calendar::current());
    load->flags = dashboardStaleness(load->now, background);
    // A dashboard read never overtakes a scan that runs, waits out its gap or was asked for.
    if (model_.scanBook().scanOwner || isScanScheduled() || model_.scanBook().journeyScanPending)
        return endNow();
    // Moved only after the last early return, since endNow uses `done` by reference.
    load->done = std::move(done);
    model_.updateScanBook([&](ScanBook& book) { book.dashboardRefreshing = true; });
    historyStage(std::move(load));
}

// Holds the tool's slot for one read. The read runs on the worker, and an exception is carried
// back as a value, so failLoad handles it on the main thread. A good result is stored, written to
// disk and announced before the slot is freed, and `next` runs only if nobody else wants the slot.
template <class Result>
void RunLoop::readForDashboard(std::shared_ptr<Load> load, std::function<Result()> read,
                               std::function<void(Result)> stored, std::function<void()> next) {
    // While the dashboard owns the slot, scan() only sets journeyScanPending and returns;
    // finishDashboardRead or failLoad gives it its turn.
    model_.updateScanBook([&](ScanBook& book) { book.scanOwner = ScanOwner::dashboard; });
    runOnWorker(
        *worker_, this,
        [read = std::move(read)] {
            std::pair<std::optional<Result>, std::exception_ptr> outcome;
            try {
                outcome.first = read();
            } catch (...) {
                outcome.second = std::current_exception();
            }
            return outcome;
        },
        [this, load, stored = std::move(stored), next = std::move(next)](
            std::pair<std::optional<Result>, std::exception_ptr> outcome, double) {
            if (outcome.second)
                return failLoad(load, outcome.second);
            // The result is dropped when the model was locked or moved to another generation
            // during the read. The slot has to be freed here because finishDashboardRead is not
            // reached.
            if (!loadStillCurrent(*load)) {
                model_.updateScanBook([&](ScanBook& book) { book.scanOwner = std::nullopt; });
                return closeLoad(load);
            }
            stored(std::move(*outcome.first));
            persistDashboardCache();
            emit changed();
            if (finishDashboardRead(*load))
                return next();
            closeLoad(load);
        });
}

void RunLoop::historyStage(std::shared_ptr<Load> load) {
    if (!load->flags.history)
        return todayStage(std::move(load));
    readForDashboard<UsageSource::DailyReport>(
        load,
        [readers = options_.readers, today = load->today] { return readers.daily(std::nullopt, today); },
        [this, load](UsageSource::DailyReport report) {
            // Kept on the load until completeLoad, which turns it into the message once the other
            // stages are through.
            load->refused = report.refused;
            model_.updateScanBook([&](ScanBook& book) {
                book.dashboardInputUpdatedAt = load->now;
                book.dashboardLoadedAt = load->now;
                book.dashboardDays = std::move(report.days);
            });
            handDashboardInput();
        },
        [this, load] { todayStage(load); });
}

void RunLoop::todayStage(std::shared_ptr<Load> load) {
    if (!load->flags.today)
        return monthStage(std::move(load));
    readForDashboard<std::vector<HourUsage>>(
        load, [readers = options_.readers, today = load->today] { return readers.hours(today, today); },
        [this, load](std::vector<HourUsage> hours) {
            model_.updateScanBook([&](ScanBook& book) {
                // The input's stamp is the time the read came back, while the read's own stamp is
                // the load's start, so its age counts from when the data was asked for.
                book.dashboardInputUpdatedAt = clock_.now();
                book.todayHoursLoadedAt = load->now;
                book.todayHours = std::move(hours);
            });
            handDashboardInput();
        },
        [this, load] { monthStage(load); });
}

// Reads only the part of the month that needs it. What falls outside the window is dropped first,
// then readStart names the first day to read from the stamps that are left; the days before it
// keep the hours they have.
void RunLoop::monthStage(std::shared_ptr<Load> load) {
    if (!load->flags.month)
        return completeLoad(std::move(load));
    const Calendar calendar = Calendar::current();
    const MonthHourCache::Window window = MonthHourCache::window(load->now, calendar);
    std::vector<HourUsage> kept;
    // The day keys are compared as text, so their text order has to be the order of the dates.
    for (const HourUsage& hour : model_.scanBook().monthHours)
        if (window.first <= hour.date && hour.date <= window.last)
            kept.push_back(hour);
    std::map<std::string, Instant> readAt;
    for (const auto& [day, at] : model_.scanBook().monthDaysReadAt)
        if (window.first <= day && day <= window.last)
            readAt.emplace(day, at);
    const std::optional<std::string> start =
        MonthHourCache::readStart(window.first, window.last, readAt, calendar);
    // No day in the window needs reading. The month is stamped as loaded without using the slot,
    // and the dashboard is handed new input only when the trimming removed some hours.
    if (!start) {
        model_.updateScanBook([&](ScanBook& book) {
            book.monthHoursLoadedAt = load->now;
            book.monthDaysReadAt = std::move(readAt);
        });
        if (kept != model_.scanBook().monthHours) {
            model_.updateScanBook([&](ScanBook& book) { book.monthHours = std::move(kept); });
            handDashboardInput();
        }
        persistDashboardCache();
        return completeLoad(std::move(load));
    }
    readForDashboard<std::vector<HourUsage>>(
        load,
        [readers = options_.readers, from = *start, last = window.last] { return readers.hours(from, last); },
        [this, load, from = *start, last = window.last, kept = std::move(kept), readAt = std::move(readAt),
         calendar](std::vector<HourUsage> read) mutable {
            model_.updateScanBook([&](ScanBook& book) {
                book.dashboardInputUpdatedAt = clock_.now();
                book.monthHoursLoadedAt = load->now;
            });
            if (from <= last) {
                // Each day read gets a stamp, even one without hours, so that an empty day is not
                // taken for an unread one. A read from the 8th to the 10th stamps the 8th, 9th and
                // 10th.
                for (std::optional<std::string> day = from; day && *day <= last;
                     day = DayKey::next(*day, calendar))
                    readAt[*day] = load->now;
            }
            model_.updateScanBook([&](ScanBook& book) { book.monthDaysReadAt = std::move(readAt); });
            std::vector<HourUsage> hours;
            // The two parts meet at `from` without overlap: with `from` the 8th, kept hours go in
            // up to the 7th and fresh ones from the 8th on. Older hours of a day read again are
            // thereby replaced.
            for (HourUsage& hour : kept)
                if (hour.date < from)
                    hours.push_back(std::move(hour));
            for (HourUsage& hour : read)
                if (from <= hour.date && hour.date <= last)
                    hours.push_back(std::move(hour));
            model_.updateScanBook([&](ScanBook& book) { book.monthHours = std::move(hours); });
            handDashboardInput();
        },
        [this, load] { completeLoad(load); });
}

// Frees the slot and lets a waiting scan go first. True means the load may read on; on false the
// caller closes the load, and the stages not reached keep their old stamps, so a later refresh
// finds them stale.
bool RunLoop::finishDashboardRead(const Load& load) {
    model_.updateScanBook([&](ScanBook& book) { book.scanOwner = std::nullopt; });
    if (!loadStillCurrent(load))
        return false;
    if (model_.scanBook().journeyScanPending) {
        if (options_.dashboard != nullptr)
            options_.dashboard->prepare();
        scan();  // takes the slot; the load's later stages wait for the next refresh
    } else if (options_.dashboard != nullptr) {
        options_.dashboard->prepare();
    }
    // Looked at afresh after scan(), which may have taken the slot or returned early with the
    // request still pending.
    return !model_.scanBook().scanOwner && !isScanScheduled() && !model_.scanBook().journeyScanPending &&
           loadStillCurrent(load);
}

// Reached only when each stage was either read or still fresh, so an error from an earlier load is
// replaced here and the wait after a failure is lifted.
void RunLoop::completeLoad(std::shared_ptr<Load> load) {
    // A history that held days no person could have used is shown without them, and says so.
    model_.updateScanBook([&](ScanBook& book) {
        book.dashboardError = load->refused.days > 0 ? std::make_exception_ptr(UsageError::refusedDays(
                                                           load->refused.days, load->refused.firstDate))
                                                     : nullptr;
    });
    dashboardFailedAt_.reset();
    if (loadStillCurrent(*load) && options_.dashboard != nullptr)
        options_.dashboard->prepare();
    closeLoad(std::move(load));
}

// One failed read ends the whole load; the later stages do not run. What earlier stages stored
// stays. A load that is no longer current leaves no error behind and only gives back the slot.
void RunLoop::failLoad(std::shared_ptr<Load> load, std::exception_ptr error) {
    model_.updateScanBook([&](ScanBook& book) { book.scanOwner = std::nullopt; });
    if (loadStillCurrent(*load)) {
        model_.updateScanBook([&](ScanBook& book) { book.dashboardError = std::move(error); });
        // The gap before the next automatic try counts from the load's start, not from the moment
        // it failed.
        dashboardFailedAt_ = load->now;
        if (model_.scanBook().journeyScanPending)
            scan();
        if (loadStillCurrent(*load) && options_.dashboard != nullptr)
            options_.dashboard->prepare();
    }
    closeLoad(std::move(load));
}

// The end of every load that set dashboardRefreshing. The mark is cleared first, because the calls
// below may ask for a new load, which would be refused while it is set.
void RunLoop::closeLoad(std::shared_ptr<Load> load) {
    model_.updateScanBook([&](ScanBook& book) { book.dashboardRefreshing = false; });
    if (model_.scanBook().journeyScanPending)
        scheduleScan(true);
    // For loads started directly. One from scheduleDashboardRefresh still has dashboardTask_ set
    // here, and its `done` looks at the pending mark itself.
    if (!dashboardTask_ && model_.scanBook().dashboardRefreshPending)
        scheduleDashboardRefresh();
    emit changed();
    if (load->done)
        load->done();
}

}  // namespace roam::app
