#pragma once

// The real "tallyroam" executable on a desktop of its own, for the whole-application tests and the idle
// and start benchmarks: a virtual X screen (Xvfb) with a window manager whose toolbar holds a system
// tray (fluxbox), a private D-Bus session bus, and a home, settings and data folder that belong to one
// run. A watch on the screen tells each window it maps, the moment it maps.
// The application may run on a clock made fast by libfaketime, and is driven from outside the way a
// user's desktop drives it: a second copy forwards a link, xdotool clicks and types, signals stop it.
//
//     DesktopSession desktop;
//     if (!desktop.isRunning()) GTEST_SKIP() << desktop.whyNot();
//     RunningApplication app(desktop, folder);
//     app.launch(FastClock{.start = "2027-01-01 08:00:00", .rate = 2000});
//     app.openMainWindow();
//     app.showTab(1);  // the journey
//     app.terminate();

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace roam::desktop {

// The executables of the build that the harness runs.
const char* applicationPath();  // "tallyroam"
const char* usageDoublePath();  // the usage tool's stand-in
const char* fakeTimeLibrary();  // libfaketime's multi-threaded library, or "" when it is missing
const char* mapWatchPath();     // "map-watch", which tells each window the screen maps

class DesktopSession {
  public:
    struct Options {
        int width = 1280;
        int height = 1024;
        // The window manager's toolbar (with the tray) at the top, its height kept free of other windows,
        // as a desktop's top panel; else at the bottom.
        bool topPanel = false;
        int workspaces = 1;  // the window manager's, switched with xdotool's set_desktop
    };
    DesktopSession();
    explicit DesktopSession(Options options);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // False, with the reason, when the screen, the bus or the window manager did not start.
    bool isRunning() const { return whyNot_.empty(); }
    const std::string& whyNot() const { return whyNot_; }

    const QString& display() const { return display_; }
    const QString& busAddress() const { return busAddress_; }
    // The screen, the bus and nothing else of the caller's own desktop.
    QProcessEnvironment environment() const;

    // Runs xdotool on this screen: its standard output, or none when it failed or took over 10 s.
    std::optional<QString> xdotool(const QStringList& arguments) const;

  private:
    bool startScreen();
    bool startBus();
    bool startWindowManager();

    Options options_;
    std::filesystem::path home_;  // the window manager's
    QProcess screen_;
    QProcess bus_;
    QProcess windowManager_;
    QString display_;
    QString busAddress_;
    std::string whyNot_;
};

// Wall-clock and monotonic time both run `rate` times as fast from `start` (UTC) on: the application's
// timers run on the monotonic clock, so its 30-second tick comes `rate` times as often too.
struct FastClock {
    std::string start;  // "yyyy-MM-dd HH:mm:ss"
    double rate = 1;
};

// What /proc says about a process: its CPU time in clock ticks and its voluntary context switches
// (each one a wake-up after a wait).
struct ProcessTimes {
    std::int64_t cpuTicks = 0;
    std::int64_t wakeUps = 0;
};
std::optional<ProcessTimes> processTimes(std::int64_t pid);
std::int64_t clockTicksPerSecond();
// The process's resident memory (VmRSS) in kilobytes, or none when it is gone.
std::optional<std::int64_t> residentKilobytes(std::int64_t pid);

// A window as it was when the screen mapped it.
struct MappedWindow {
    std::chrono::steady_clock::time_point at;
    QString id;            // "0x1c00007"
    std::int64_t pid = 0;  // its _NET_WM_PID, 0 when it has none
    int width = 0;
    int height = 0;
    bool overrideRedirect = false;  // mapped past the window manager (the tray icon, menus, tooltips)
    QString name;
    std::string describe() const;  // "0x1c00007 200x18 "TallyRoam""
};

// Every top-level window that the screen maps from the watch's start on, as it maps, through map-watch.
class MapWatch {
  public:
    explicit MapWatch(const DesktopSession& desktop);
    ~MapWatch();
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    bool isRunning() const { return running_; }
    // The windows mapped so far by `pid`, in the order they mapped; waits up to `wait` for more.
    std::vector<MappedWindow> windowsOf(std::int64_t pid, std::chrono::milliseconds wait = {});
    // The first window mapped by `pid` that `wanted` accepts, waiting up to `limit` for it.
    template <class Condition>
    std::optional<MappedWindow> first(std::int64_t pid, Condition wanted, std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        do {
            for (const MappedWindow& window : windowsOf(pid, std::chrono::milliseconds(20)))
                if (wanted(window))
                    return window;
        } while (std::chrono::steady_clock::now() < until);
        return std::nullopt;
    }

  private:
    void read(std::chrono::milliseconds wait);

    QProcess process_;
    bool running_ = false;
    std::vector<MappedWindow> windows_;
};

// Where the application keeps its saves: a folder of the run's own that "TALLY_ROAM_DATA_DIR" names,
// or the user's standard one ("share/TallyRoam" of the run), beside which it also writes the desktop
// widgets' shared folder ("share/Q7MX2KD9RW.pikkapak/Widget"), as on a user's desktop.
enum class DataFolder { overridden, standard };

class RunningApplication {
  public:
    // `folder` receives the data folder ("data", or "share/TallyRoam"), the home with the coding tools'
    // log ("home"), the settings ("config"), a runtime folder and the application's log ("application.log").
    RunningApplication(const DesktopSession& desktop, std::filesystem::path folder,
                       DataFolder data = DataFolder::overridden);
    ~RunningApplication();

    const std::filesystem::path& dataFolder() const { return data_; }
    const std::filesystem::path& logFile() const { return log_; }

    // Adds one line to the coding tool's log that the usage stand-in reads: `hour` is "yyyy-MM-ddTHH".
    void addUsage(const std::string& hour, std::int64_t tokens) const;

    // Variables set for the next launches (none: taken out), over the harness's own: a desktop of
    // another kind, say.
    std::map<QString, std::optional<QString>> environmentChanges;

    // The program the launches and the second copies run: this build's "tallyroam" unless set (another
    // build's, to measure two builds alike).
    QString program = applicationPath();

    // `arguments` go to the application as a desktop's link handler would give them (a link, say).
    void launch(const std::optional<FastClock>& clock = std::nullopt, const QStringList& arguments = {});
    // The moment just before the process was started.
    std::chrono::steady_clock::time_point launchedAt() const { return launchedAt_; }
    bool isRunning() const;
    std::int64_t pid() const;

    // How the process ended, in words ("exited with status 0", "killed by signal 11 (SIGSEGV)"), or
    // none while it still runs after `wait`.
    std::optional<std::string> waitForExit(std::chrono::milliseconds wait);
    // SIGTERM, then the wait for the end; SIGKILL after `wait`. How it ended, as above.
    std::string terminate(std::chrono::milliseconds wait);
    std::string kill();

    // The application's last `lines` lines of output.
    std::string logTail(int lines = 30) const;

    // Forwards a link (or, with none, the plain request to show the window) through a second copy, as the
    // desktop's link handler does; false when the second copy did not hand it over.
    bool sendToRunningCopy(const std::optional<std::string>& link);
    // Opens the main window on the post office; its X window id, or none when it did not show.
    std::optional<QString> openMainWindow();
    // Shows the main tab at `index` (0 the post office … 4 the data) by clicking the first tab and moving
    // the keyboard focus along the tab bar; false when the window is not there.
    bool showTab(int index);
    // Closes the main window as its title bar's close button does; false when it stayed shown.
    bool closeMainWindow();
    // The X windows of the process that are shown.
    std::vector<QString> shownWindows() const;

  private:
    QProcessEnvironment environment(bool fastClock) const;
    std::optional<QString> shownMainWindow() const;

    const DesktopSession& desktop_;
    std::filesystem::path folder_;
    std::filesystem::path data_;
    std::filesystem::path home_;
    std::filesystem::path log_;
    DataFolder where_;
    std::optional<FastClock> clock_;
    std::unique_ptr<QProcess> process_;
    std::optional<QString> mainWindow_;
    std::chrono::steady_clock::time_point launchedAt_;
};

}  // namespace roam::desktop
