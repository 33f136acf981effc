// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Scanning/RunLoopClock.hpp"
#include "TallyRoam/Shell/AppUpdater.hpp"
#include "TallyRoam/Shell/ModelRuntime.hpp"
#include "TallyRoam/Shell/SnapshotMode.hpp"
#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "TallyRoam/Snapshot/SnapshotRun.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/Writers/SettingsWriters.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocale>

namespace roam::app {

namespace {

// The run's time stands still; its timers are the system's.
class StillClock final : public RunLoopClock {
  public:
    // A 5 second timer made here still fires after 5 real seconds, but `now()` gives the same
    // instant before and after it, so dates and ages agree across all the pictures of a run.
    explicit StillClock(Instant at) : at_(at) {}
    Instant now() override { return at_; }
    std::unique_ptr<RunLoopTimer> repeat(Seconds interval, Seconds tolerance, std::function<void()> action) override {
        return system_.repeat(interval, tolerance, std::move(action));
    }
    std::unique_ptr<RunLoopTimer> once(Seconds delay, std::function<void()> action) override {
        return system_.once(delay, std::move(action));
    }

  private:
    Instant at_;
    SystemRunLoopClock system_;
};

// Runs at 09:40 and at 23:10 on one day both get 12:00 local time, so the hour of the run does not
// show. If the calendar can't form that time, the present moment is used.
Instant noonToday() {
    const Calendar calendar = Calendar::current();
    const Instant now = Instant::now();
    return calendar.atTime(now, 12, 0, 0).value_or(now);
}

// Runs the event loop until `done` holds; the usage tool's own watchdog ends a read within two minutes,
// so the wait is bounded a little beyond it.
void waitUntil(const std::function<bool()>& done) {
    // `done` is tested before any events run, so a condition that already holds returns at once.
    // The limit is 180,000 ms, three minutes, one more than the longest read. Running out of time
    // is not reported: the caller carries on with whatever has arrived.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 180'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

}  // namespace

// Builds a runtime and a model as the application does, fills them with one scan and one dashboard
// load, and then writes the pictures. Returns 0, or 1 if a picture could not be written.
int runSnapshotMode(const SnapshotRequest& request, const std::map<std::string, std::string>& environment) {
    // Only the exact value `idle` changes how long a surface may settle, to the idle mode with
    // 2,000 ms; with another value or none the setting is left alone. It must be in place before
    // the writing starts.
    if (const auto settle = environment.find("TALLY_ROAM_SNAPSHOT_SETTLE");
        settle != environment.end() && settle->second == "idle")
        Snapshots::setRunSettle({.settle = std::chrono::milliseconds(2000), .mode = Snapshots::Settle::idle});
    // One folder for both runtime and model, so the dashboard's disk copy and the saves come from
    // the same place.
    const std::filesystem::path folder = AppModel::defaultDataDirectory(environment);
    FileUserDefaults defaults(FileUserDefaults::standardFile());
    // Declared before the runtime because the runtime's options keep a pointer to it: locals are
    // destroyed in reverse order, so the clock goes later.
    StillClock clock(noonToday());
    ModelRuntime runtime(folder, HubServices::Options{.environment = environment},
                         EnrichmentServices::Options{.environment = environment});
    // One draw seeds the first run's choices, so these may differ from run to run although the
    // time is fixed.
    std::random_device random;
    AppModel model(snapshotModelOptions({.languageOverride = request.language,
                                         .appearanceOverride = request.appearance,
                                         .defaults = &defaults,
                                         .directory = folder,
                                         .now = [&clock] { return clock.now(); },
                                         .onboardingSeed = random(),
                                         .systemLanguages =
                                             [] {
                                                 // Kept in the order the system lists them, which is
                                                 // the user's order of preference.
                                                 std::vector<std::string> languages;
                                                 for (const QString& each : QLocale::system().uiLanguages())
                                                     languages.push_back(each.toStdString());
                                                 return languages;
                                             },
                                         .services = runtime.hooks()}));
    // With only the clock given there is no wake handler, and the dashboard counts as not visible.
    // The loop is never started here; it does just the two pieces of work asked for below.
    runtime.run(model, {.clock = &clock});
    // Nothing leaves the run: no folder or page opens, nothing quits under it.
    runtime.settings().open = [](const std::string&) { return false; };
    runtime.settings().quit = [] {};
    // A disabled updater: it never checks, and the update surfaces preview a sample update through it.
    AppUpdater updater(true, model.language(), defaults, std::nullopt);
    runtime.settings().updates = [&updater] { return updater.state(); };
    RunLoop& loop = runtime.loop();
    // The scan works in the background and needs the event loop to finish, so the wait comes
    // before the dashboard is loaded.
    loop.scan();
    waitUntil([&] { return loop.isIdle(); });
    // The callback sets this flag by reference. It lives until the function returns, so an answer
    // that comes after the wait has given up still finds it.
    bool loaded = false;
    loop.loadDashboard(false, [&] { loaded = true; });
    waitUntil([&] { return loaded; });
    // For each sample offer the updater is handed the version, the critical mark and the step that
    // draws the picture, so the drawing can happen while the updater presents that offer.
    const Snapshots::SurfaceWriter updates = [&updater](Snapshots::Run& run) {
        Snapshots::writeUpdatePreviews(run, [&updater](const UpdatesState::Available& offer,
                                                const std::function<void()>& render) {
            updater.withSnapshotUpdate({.version = offer.version, .critical = offer.critical}, render);
        });
    };
    // The runtime's own quota link, dashboard store and settings go in, so the pictures show the
    // data just loaded.
    Snapshots::write(model, request.output,
                     {.quota = &runtime.quota(),
                      .dashboard = &runtime.dashboardStore(),
                      .settings = &runtime.settings(),
                      .writers = {{Snapshots::Surface::updates, updates}}});
    // The disk may fill while the run writes: a run that lost pictures says so.
    if (Snapshots::failedWrites() > 0) {
        const std::string line = L10n(model.language())("snapshot.unwritableOutput", request.output.string(),
                                                        std::string(std::strerror(EIO)));
        // Written by length and not as a format string, so a percent sign in the output path does
        // no harm.
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        return 1;
    }
    return 0;
}

}  // namespace roam::app
