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
    std::int64_t generation = 0;
    Instant now;
    std::string today;
    Staleness flags;
    std::function<void()> done;
};

bool RunLoop::dashboardVisible() const {
    return options_.isDashboardVisible && options_.isDashboardVisible();
}

std::vector<HourUsage> RunLoop::dashboardHours() const {
    std::vector<HourUsage> hours;
    const std::string* todayDate = dashboard_.todayHours.empty() ? nullptr : &dashboard_.todayHours.front().date;
    for (const HourUsage& hour : dashboard_.monthHours)
        if (todayDate == nullptr || hour.date != *todayDate)
            hours.push_back(hour);
    hours.insert(hours.end(), dashboard_.todayHours.begin(), dashboard_.todayHours.end());
    return hours;
}

void RunLoop::handDashboardInput() {
    if (options_.dashboard != nullptr)
        options_.dashboard->update(dashboard_.days, dashboardHours(), dashboard_.updatedAt);
}

void RunLoop::persistDashboardCache() {
    if (model_.isSnapshot() || !dashboard_.days || !dashboard_.updatedAt || options_.dashboard == nullptr)
        return;
    options_.dashboard->writeDiskCopy(dashboard_);
}

void RunLoop::restoreDashboard(DashboardData data) {
    dashboard_ = std::move(data);
    handDashboardInput();
}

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
    return {.history = stale(dashboard_.historyReadAt, recentLimit),
            .today = stale(dashboard_.todayHoursReadAt, recentLimit),
            .month = stale(dashboard_.monthHoursReadAt, monthLimit)};
}

void RunLoop::scheduleDashboardRefresh() {
    if (model_.isSnapshot() || model_.isLocked() || model_.onboarding())
        return;
    const bool visible = dashboardVisible();
    const Staleness flags = dashboardStaleness(clock_.now(), !visible);
    const bool hasPresentation = options_.dashboard != nullptr && options_.dashboard->hasPresentation();
    if (!flags.history && !flags.today && !flags.month && hasPresentation)
        return;
    if (!dashboardTask_ && !dashboardRefreshing_) {
        dashboardRefreshPending_ = false;
        dashboardTask_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                loadDashboard(!dashboardVisible(), [this] {
                    dashboardTask_ = false;
                    if (dashboardRefreshPending_)
                        scheduleDashboardRefresh();
                });
            },
            Qt::QueuedConnection);
    } else {
        dashboardRefreshPending_ = true;
    }
}

bool RunLoop::loadStillCurrent(const Load& load) const {
    return !model_.isLocked() && model_.backgroundGeneration() == load.generation;
}

void RunLoop::loadDashboard(bool background, std::function<void()> done) {
    const auto endNow = [&] {
        if (done)
            done();
    };
    if (model_.isLocked() || model_.onboarding() || dashboardRefreshing_)
        return endNow();
    auto load = std::make_shared<Load>();
    load->generation = model_.backgroundGeneration();
    load->now = clock_.now();
    load->today = DayKey::string(load->now, Calendar::current());
    load->flags = dashboardStaleness(load->now, background);
    // A dashboard read never overtakes a scan that runs, waits out its gap or was asked for.
    if (scanOwner_ || isScanScheduled() || journeyScanPending_)
        return endNow();
    load->done = std::move(done);
    dashboardRefreshing_ = true;
    historyStage(std::move(load));
}

template <class Result>
void RunLoop::readForDashboard(std::shared_ptr<Load> load, std::function<Result()> read,
                               std::function<void(Result)> stored, std::function<void()> next) {
    scanOwner_ = ScanOwner::dashboard;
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
            if (!loadStillCurrent(*load)) {
                scanOwner_.reset();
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
    readForDashboard<std::vector<DayDetail>>(
        load, [readers = options_.readers, today = load->today] { return readers.daily(std::nullopt, today); },
        [this, load](std::vector<DayDetail> days) {
            dashboard_.updatedAt = load->now;
            dashboard_.historyReadAt = load->now;
            dashboard_.days = std::move(days);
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
            dashboard_.updatedAt = clock_.now();
            dashboard_.todayHoursReadAt = load->now;
            dashboard_.todayHours = std::move(hours);
            handDashboardInput();
        },
        [this, load] { monthStage(load); });
}

void RunLoop::monthStage(std::shared_ptr<Load> load) {
    if (!load->flags.month)
        return completeLoad(std::move(load));
    const Calendar calendar = Calendar::current();
    const MonthHourCache::Window window = MonthHourCache::window(load->now, calendar);
    std::vector<HourUsage> kept;
    for (const HourUsage& hour : dashboard_.monthHours)
        if (window.first <= hour.date && hour.date <= window.last)
            kept.push_back(hour);
    std::map<std::string, Instant> readAt;
    for (const auto& [day, at] : dashboard_.monthDaysReadAt)
        if (window.first <= day && day <= window.last)
            readAt.emplace(day, at);
    const std::optional<std::string> start = MonthHourCache::readStart(window.first, window.last, readAt, calendar);
    if (!start) {
        dashboard_.monthHoursReadAt = load->now;
        dashboard_.monthDaysReadAt = std::move(readAt);
        if (kept != dashboard_.monthHours) {
            dashboard_.monthHours = std::move(kept);
            handDashboardInput();
        }
        persistDashboardCache();
        return completeLoad(std::move(load));
    }
    readForDashboard<std::vector<HourUsage>>(
        load, [readers = options_.readers, from = *start, last = window.last] { return readers.hours(from, last); },
        [this, load, from = *start, last = window.last, kept = std::move(kept), readAt = std::move(readAt),
         calendar](std::vector<HourUsage> read) mutable {
            dashboard_.updatedAt = clock_.now();
            dashboard_.monthHoursReadAt = load->now;
            if (from <= last) {
                for (std::optional<std::string> day = from; day && *day <= last; day = DayKey::next(*day, calendar))
                    readAt[*day] = load->now;
            }
            dashboard_.monthDaysReadAt = std::move(readAt);
            std::vector<HourUsage> hours;
            for (HourUsage& hour : kept)
                if (hour.date < from)
                    hours.push_back(std::move(hour));
            for (HourUsage& hour : read)
                if (from <= hour.date && hour.date <= last)
                    hours.push_back(std::move(hour));
            dashboard_.monthHours = std::move(hours);
            handDashboardInput();
        },
        [this, load] { completeLoad(load); });
}

bool RunLoop::finishDashboardRead(const Load& load) {
    scanOwner_.reset();
    if (!loadStillCurrent(load))
        return false;
    if (journeyScanPending_) {
        if (options_.dashboard != nullptr)
            options_.dashboard->prepare();
        scan();  // takes the slot; the load's later stages wait for the next refresh
    } else if (options_.dashboard != nullptr) {
        options_.dashboard->prepare();
    }
    return !scanOwner_ && !isScanScheduled() && !journeyScanPending_ && loadStillCurrent(load);
}

void RunLoop::completeLoad(std::shared_ptr<Load> load) {
    dashboardError_ = nullptr;
    if (loadStillCurrent(*load) && options_.dashboard != nullptr)
        options_.dashboard->prepare();
    closeLoad(std::move(load));
}

void RunLoop::failLoad(std::shared_ptr<Load> load, std::exception_ptr error) {
    scanOwner_.reset();
    if (loadStillCurrent(*load)) {
        dashboardError_ = std::move(error);
        if (journeyScanPending_)
            scan();
        if (loadStillCurrent(*load) && options_.dashboard != nullptr)
            options_.dashboard->prepare();
    }
    closeLoad(std::move(load));
}

void RunLoop::closeLoad(std::shared_ptr<Load> load) {
    dashboardRefreshing_ = false;
    if (journeyScanPending_)
        scheduleScan(true);
    if (!dashboardTask_ && dashboardRefreshPending_)
        scheduleDashboardRefresh();
    emit changed();
    if (load->done)
        load->done();
}

}  // namespace roam::app
