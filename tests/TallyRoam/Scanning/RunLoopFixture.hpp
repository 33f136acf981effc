#pragma once

// A running application without its windows: the real model over a real data folder holding a journey
// and a pet, the usage-tool double as a real child process over a usage log in a fixture log folder, the
// real inotify watcher over that folder, and the run loop on a clock the test moves by hand.

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/SessionEvents.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Scanning/RunLoop.hpp"
#include "TallyRoam/Scanning/RunLoopHooks.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Scanning/SteppedClock.hpp"

namespace roam::app::testsupport {

// What the loop asked of the services around it, in order.
class RecordingLoopServices final : public RunLoopServices {
  public:
    std::vector<std::string> calls;
    void refreshHubConfiguration() override { calls.push_back("hub"); }
    void checkContentPack(Instant) override { calls.push_back("content pack"); }
    void startOnboardingReading() override { calls.push_back("onboarding"); }
    void refreshQuotas() override { calls.push_back("quotas"); }
    void checkNotifications() override { calls.push_back("notifications"); }
    void beginEncounterWork(const JourneyState&) override { calls.push_back("encounters"); }
    void beginTransitEncounterWork() override { calls.push_back("transit"); }
    void refreshHomeWeather(Instant) override { calls.push_back("weather"); }
    void enrichLatest() override { calls.push_back("enrich"); }
    void receiveWardrobeDeliveries(Instant) override { calls.push_back("wardrobe"); }
    void refreshWidget() override { calls.push_back("widget"); }
    std::size_t count(const std::string& call) const;
};

// The dashboard's store and disk copy as loading sees them: what it was handed, in order.
class RecordingDashboard final : public DashboardSink {
  public:
    std::optional<std::vector<DayDetail>> days;
    std::vector<HourUsage> hours;
    int updates = 0;
    int prepares = 0;
    std::vector<DashboardData> written;
    int clears = 0;
    std::vector<std::string> todays;

    void update(const std::optional<std::vector<DayDetail>>& newDays, const std::vector<HourUsage>& newHours,
                std::optional<Instant>) override {
        days = newDays;
        hours = newHours;
        ++updates;
    }
    bool hasPresentation() const override { return prepares > 0; }
    void prepare() override { ++prepares; }
    void writeDiskCopy(const DashboardData& data) override { written.push_back(data); }
    void clearDiskCopy() override { ++clears; }
    void updateToday(const std::string& dayKey) override { todays.push_back(dayKey); }
};

// Every usage read the loop made, as "daily <since> <until>" or "hours <since> <until>", and the most
// reads that ever ran at once. The reads themselves are the tool's.
struct ReadLog {
    std::mutex lock;
    std::vector<std::string> reads;
    int running = 0;
    int mostAtOnce = 0;

    std::vector<std::string> taken();
};

// The saves in a data folder as the next launch reads them.
struct StoredSaves {
    SaveLoadResult<JourneyState>::State journeyState;
    SaveLoadResult<CareState>::State careState;
    std::optional<JourneyState> journey;
    std::optional<CareState> care;
};
StoredSaves readSaves(const std::filesystem::path& data);

// 2026-03-14 08:00 UTC.
Instant loopStart();

// One line of the double's usage log: the hour it was used and its tokens.
struct UsageLine {
    std::string hour;  // "2026-03-14T09"
    std::int64_t input = 0;
    std::int64_t output = 0;
    std::string client = "claude";
};

struct LoopFixtureOptions {
    std::string openDay = "2026-03-14";  // the journey's first day
    bool writeJourney = true;
    bool corruptJourney = false;
    std::chrono::milliseconds watcherLatency{100};
    std::optional<UsageReadOptions> readOptions = {};  // none: the tool's defaults
    std::int64_t catchUpDays = 31;
    bool dashboardVisible = false;
    SessionEvents* sessionEvents = nullptr;  // none: the fixture's own, which the test emits
};

class LoopFixture {
  public:
    explicit LoopFixture(LoopFixtureOptions options = {});
    ~LoopFixture();

    void appendUsage(const std::vector<UsageLine>& lines);
    // Waits until no scan is running or about to start.
    void settle();
    void advance(double seconds) { clock.advance(seconds, [this] { settle(); }); }
    void advanceTo(Instant to) { clock.advanceTo(to, [this] { settle(); }); }
    std::string journeyBytes() const;
    std::string careBytes() const;
    std::pair<std::optional<JourneyState>, std::optional<CareState>> reload() const {
        StoredSaves saved = readSaves(data);
        return {std::move(saved.journey), std::move(saved.care)};
    }

    ScopedEnvironment timeZone{"TZ", "UTC"};
    TemporaryFolder folder;
    std::filesystem::path data;
    std::filesystem::path logs;
    std::filesystem::path usageLog;
    ScopedEnvironment tool;
    ScopedEnvironment usage;
    ScopedEnvironment mode{"RAZIZUZI_DOUBLE_MODE", nullptr};
    ScopedEnvironment extra{"RAZIZUZI_EXTRA_DIRS", nullptr};
    SteppedClock clock{loopStart()};
    MemoryUserDefaults defaults;
    // The model reaches the loop through these, as in the application.
    std::shared_ptr<RunLoopHooks> hooks = std::make_shared<RunLoopHooks>();
    std::unique_ptr<AppModel> model;
    SessionEvents sessionEvents;
    std::shared_ptr<RecordingLoopServices> services = std::make_shared<RecordingLoopServices>();
    RecordingDashboard dashboard;
    bool dashboardVisible = false;
    std::shared_ptr<ReadLog> reads = std::make_shared<ReadLog>();
    std::unique_ptr<RunLoop> loop;
};

}  // namespace roam::app::testsupport
