#pragma once

// What keeps the model going once it is built: the log-folder watcher, the three repeating timers (the
// scan every 1800 s, the plan quotas every 600 s, the tick every 30 s), the wake-from-sleep handler, and
// the scan and the tick they call. The usage tool and the day step run on a worker thread over copies the
// work owns; their result comes back to the main thread and is applied only while the saves it belongs to
// are still the model's. Only one usage read runs at a time.
//
//     SystemRunLoopClock clock;
//     RunLoop loop({.model = &model, .clock = &clock, .sessionEvents = &events});
//     loop.start();

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Dashboard/HourUsage.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Records/Usage/WorkBreakObserver.hpp"
#include "RoamCore/Rules/Usage/NightWorkObserver.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Scanning/RunLoopClock.hpp"
#include "TallyRoam/Scanning/ScanWork.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include <QObject>

#include "TallyRoam/Platform/FileWatcher.hpp"

namespace roam::app {

class SessionEvents;
struct RunLoopWorker;

// The work the loop sets off in the services around it. Each service fills its part as it is built;
// until then these do nothing.
class RunLoopServices {
  public:
    virtual ~RunLoopServices() = default;
    virtual void refreshHubConfiguration() {}
    virtual void checkContentPack(Instant /*now*/) {}
    virtual void startOnboardingReading() {}
    // The plan-quota pass: every linked account that has not expired.
    virtual void refreshQuotas() {}
    virtual void checkNotifications() {}
    virtual void beginEncounterWork(const JourneyState& /*previous*/) {}
    virtual void beginTransitEncounterWork() {}
    // After a saved scan or tick moved the journey: the trips that departed claim their city's content.
    virtual void beginDepartureContent() {}
    virtual void refreshHomeWeather(Instant /*at*/) {}
    virtual void enrichLatest() {}
    virtual void receiveWardrobeDeliveries(Instant /*at*/) {}
    virtual void refreshWidget() {}
};

// The dashboard's input as loading keeps it, and as its disk copy stores it.
struct DashboardData {
    std::optional<std::vector<DayDetail>> days;  // absent until first read or restored
    std::vector<HourUsage> todayHours;
    std::vector<HourUsage> monthHours;               // the 29 days before today
    std::map<std::string, Instant> monthDaysReadAt;  // day key → when its hours were last read
    std::optional<Instant> updatedAt;                // when the input last changed
    std::optional<Instant> historyReadAt;
    std::optional<Instant> todayHoursReadAt;
    std::optional<Instant> monthHoursReadAt;

    bool operator==(const DashboardData&) const = default;
};

// What loading needs of the dashboard's store and of its disk copy (both the dashboard's own, in
// Services/): the store takes the input and computes the presentation for the current selection off the
// main thread; the disk copy is written on its own worker, and its failures are its own.
class DashboardSink {
  public:
    virtual ~DashboardSink() = default;
    virtual void update(const std::optional<std::vector<DayDetail>>& days,
                        const std::vector<HourUsage>& hours, std::optional<Instant> updatedAt) = 0;
    virtual bool hasPresentation() const = 0;
    // The presentation of the dashboard's current selection.
    virtual void prepare() = 0;
    virtual void writeDiskCopy(const DashboardData& data) = 0;
    virtual void clearDiskCopy() = 0;
    // The day the store's presentation counts as today (a day key).
    virtual void updateToday(const std::string& /*dayKey*/) {}
};

// Today's hours after the month's, without the month's rows of the day today's hours are for: what the
// dashboard's store charts.
std::vector<HourUsage> combinedDashboardHours(const std::vector<HourUsage>& todayHours,
                                              const std::vector<HourUsage>& monthHours);

// Where the last scan spent its time, in seconds: on the worker (the usage reports; the day step and the
// letters) and in each of its slices on the main thread.
struct ScanTimings {
    double read = 0;      // worker: the usage tool's reports, run and parsed
    double dayStep = 0;   // worker: the day step and the letters
    double takeRead = 0;  // main: the report into usage, today's totals, the dashboard's list, history
    double handOff = 0;   // main: the copies the day step is given
    double apply = 0;     // main: the result into the model
    double save = 0;      // main: both saves handed to the model's save worker
    double longestMain() const;
};

enum class UsageDisplayState { pending, active, noRecords, failed };

class RunLoop : public QObject {
    Q_OBJECT

  public:
    // Which usage read holds the usage tool: the model's own field.
    using ScanOwner = roam::app::ScanOwner;

    static constexpr double scanInterval = 1800, scanTolerance = 120;
    static constexpr double quotaInterval = 600, quotaTolerance = 60;
    static constexpr double tickInterval = 30, tickTolerance = 5;
    static constexpr double scanGap = 180;           // seconds between the starts of two scans, at least
    static constexpr double stillnessSeconds = 300;  // the pet counts as moving this long after it moved
    // Seconds until an automatic usage read may start, given when the last one that counts started:
    // the scan's gap. The scan counts its last scan, failed or not; the dashboard its last failed load,
    // so a failing tool is not run again at every tick.
    static double gapLeft(const std::optional<Instant>& lastStart, Instant now);

    struct Options {
        AppModel* model = nullptr;               // required; outlives the loop
        RunLoopClock* clock = nullptr;           // required; the model's clock reads the same time
        SessionEvents* sessionEvents = nullptr;  // none: no wake handler
        UsageReaders readers = {};               // none: the usage tool found as the application finds it
        // The coding tools' log folders; none: the watcher's own list under the user's home.
        std::optional<std::vector<std::string>> watcherRoots = {};
        FileWatcherOptions watcherOptions = {};
        std::shared_ptr<RunLoopServices> services = {};
        DashboardSink* dashboard = nullptr;             // none: the day list is kept, nothing is shown
        std::function<bool()> isDashboardVisible = {};  // none: never on screen
        std::int64_t catchUpDays = 31;
    };

    explicit RunLoop(Options options);
    ~RunLoop() override;

    // Installs the watcher, the timers and the wake handler once, then asks for the first scan. Safe to
    // call again: only what is missing is installed.
    void start();
    // The saves locked: the timers and a scheduled scan stop; the watcher and the wake handler stay and
    // do nothing until the next start.
    void stop();
    // Before a resume over other saves: the usage data and transient state of this run are forgotten.
    void forgetRun();

    void scheduleScan(bool immediately);
    void scan();
    void tick();
    void wake();

    // The loop's state is the model's: these read it there.
    bool hasStarted() const;
    bool isScanScheduled() const { return scheduledScan_ != nullptr || scheduledNow_; }
    // No usage read is running and none is about to start at once (a scan may wait out its gap), and
    // the saves of every result applied are written.
    bool isIdle() const;
    const std::optional<ScanOwner>& scanOwner() const;
    bool journeyScanPending() const;
    const std::optional<Instant>& lastScan() const;
    bool usageFailed() const;
    const std::exception_ptr& scanError() const { return scanError_; }
    const std::optional<UsageTotals>& todayTotals() const;
    const std::map<std::string, double>& history() const;
    const std::optional<std::string>& historyDate() const;
    // ---- the dashboard's data
    const std::optional<std::vector<DayDetail>>& dashboardDays() const;
    // The dashboard's input as the model holds it.
    DashboardData dashboardData() const;
    // Today's hours after the month's, without the month's rows of the day today's hours are for.
    std::vector<HourUsage> dashboardHours() const;
    const std::exception_ptr& dashboardError() const;
    bool dashboardRefreshing() const;
    bool dashboardRefreshPending() const;
    // At launch, the disk copy: shown at once, and its stamps decide what the first refresh reads.
    void restoreDashboard(DashboardData data);
    // The one entry for automatic refreshes: reads what is stale, one load at a time.
    void scheduleDashboardRefresh();
    // The dashboard store's today, when the model's day changes.
    void updateDashboardToday(const std::string& dayKey);
    // Reads the stale inputs through the usage tool, taking turns with the scan; `done` runs at its end.
    void loadDashboard(bool background, std::function<void()> done = {});
    bool isMoving() const;
    const std::optional<Instant>& lastMovement() const;
    const WorkBreakObserver& workBreak() const;
    std::size_t timerCount() const { return timers_.size(); }
    const FileWatcher* watcher() const { return watcher_.get(); }
    // How many scans ran their usage read to its end, successfully or not.
    std::int64_t scansRead() const { return scansRead_; }
    UsageDisplayState usageDisplayState() const;
    const ScanTimings& lastScanTimings() const { return timings_; }

  signals:
    void scanFinished();
    void changed();

  private:
    struct Scan;
    void readDone(std::shared_ptr<Scan> scan, ScanWork::ReadResult read);
    void stepDone(std::shared_ptr<Scan> scan, DayStepResult result);
    void dispatchStep(std::shared_ptr<Scan> scan);
    DayStepInput stepInput(Instant now, std::vector<DayUsage> usage, JourneyEngine::HourlyUsage hourly,
                           bool afterRead) const;
    void finishScan(bool caughtUp);
    bool stillCurrent(const Scan& scan) const;
    struct Load;
    struct Staleness {
        bool history = false, today = false, month = false;
    };
    Staleness dashboardStaleness(Instant now, bool background) const;
    bool dashboardVisible() const;
    void handDashboardInput();
    void persistDashboardCache();
    void storeDashboard(DashboardData data);
    void moved(Instant at);
    // A day step's result into the model over the revision it started from; `then` gets whether it was
    // saved, once the saves are written (on the model's save worker).
    // `stateChanged`: whether the worker found the journey changed (none: the model compares).
    void apply(std::uint64_t revision, JourneyState state, std::optional<CareState> care,
               std::optional<bool> stateChanged, std::function<void(bool)> then);
    void stepTick(Instant now);
    // A failed day step into the model's `lastError`, over the revision it started from.
    void reportStepFailure(std::uint64_t revision, std::exception_ptr error);
    void historyStage(std::shared_ptr<Load> load);
    void todayStage(std::shared_ptr<Load> load);
    void monthStage(std::shared_ptr<Load> load);
    void completeLoad(std::shared_ptr<Load> load);
    void closeLoad(std::shared_ptr<Load> load);
    void failLoad(std::shared_ptr<Load> load, std::exception_ptr error);
    bool loadStillCurrent(const Load& load) const;
    bool finishDashboardRead(const Load& load);
    template <class Result>
    void readForDashboard(std::shared_ptr<Load> load, std::function<Result()> read,
                          std::function<void(Result)> stored, std::function<void()> next);

    Options options_;
    AppModel& model_;
    RunLoopClock& clock_;
    std::shared_ptr<RunLoopServices> services_;
    std::unique_ptr<FileWatcher> watcher_;
    std::vector<std::unique_ptr<RunLoopTimer>> timers_;
    bool wakeConnected_ = false;
    std::unique_ptr<RunLoopTimer> scheduledScan_;
    bool scheduledNow_ = false;
    std::uint64_t scheduleToken_ = 0;
    std::exception_ptr scanError_;
    bool dashboardTask_ = false;
    std::optional<Instant>
        dashboardFailedAt_;  // when the last load that failed started; none after one completes
    std::int64_t scansRead_ = 0;
    int savesInFlight_ = 0;  // results applied whose saves are not written yet
    bool tickStepping_ = false;  // a tick's day step is on the worker
    // The last tick whose day step changed nothing, and what it stepped from. A tick steps its open day
    // by time alone, so another over the same journey, pet record and settings changes nothing either
    // until one of the journey's timers falls due; such ticks are not stepped, and a long journey is not
    // copied and compared every thirty seconds for nothing.
    struct QuietTick {
        std::weak_ptr<const JourneyState> journey;
        std::weak_ptr<const CareState> care;
        bool hadCare = false;
        std::uint64_t revision = 0;
        std::int64_t generation = 0;
        std::string timeZone;
        DeliveryTime deliveryTime;
        std::optional<Instant> timerDue;
    };
    std::optional<QuietTick> quietTick_;
    bool tickIsQuiet(Instant now, const Calendar& calendar) const;
    ScanTimings timings_;
    // Last: destroyed first, so no work is left running over the rest.
    std::unique_ptr<RunLoopWorker> worker_;
};

}  // namespace roam::app
