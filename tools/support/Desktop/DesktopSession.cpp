/*
 * Runs the application as a real process on a private X desktop and drives it from outside,
 * through xdotool, signals and /proc. DesktopSession brings up the screen, the bus and the window
 * manager in that order, since each needs what the one before it supplied, and keeps the reason in
 * whyNot_ when a step fails. Its environment() is the base for everything started on that desktop,
 * and RunningApplication adds its own folders, clock and overrides on top. The window found by
 * openMainWindow() is remembered for showTab() and closeMainWindow(), so it must be called before
 * them and again after each launch. MapWatch separately records the windows that get mapped, to be
 * picked out by process id.
 */
#include "tools/support/Desktop/DesktopSession.hpp"

#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>

namespace roam::desktop {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The build fixes this path through a macro, as it does for the two below; nothing is searched for
// at run time.
const char* applicationPath() {
    return TALLYROAM_APPLICATION;
}
const char* usageDoublePath() {
    return TALLYROAM_RAZIZUZI_DOUBLE;
}
const char* mapWatchPath() {
    return TALLYROAM_MAP_WATCH;
}
// The search runs once, at the first call, and the first candidate that exists wins. The string is
// static because the returned pointer must stay valid after the call; it is empty when no
// candidate exists.
const char* fakeTimeLibrary() {
    static const std::string library = [] {
        for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1",
                                      "/usr/lib/aarch64-linux-gnu/faketime/libfaketimeMT.so.1",
                                      "/usr/lib/faketime/libfaketimeMT.so.1"})
            if (fs::exists(candidate))
                return std::string(candidate);
        return std::string();
    }();
    return library.c_str();
}

namespace {

// mkdtemp replaces the X's inside the pattern itself, so the pattern is the new folder's path
// afterwards. An empty path means that no folder could be made.
fs::path privateFolder(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

// Ends a helper of the harness: SIGTERM, then SIGKILL when it does not go within two seconds.
void end(QProcess& process) {
    // A process that never started is also NotRunning, so the destructors may call this on every
    // helper, however far the setup got.
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(2000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

// Tests the condition before the clock, so it is tried at least once, and once more after the last
// sleep. The limit bounds only when polling stops: a condition that itself takes seconds can
// overrun it.
template <class Condition>
bool waitFor(Condition condition, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Expects a process that has ended. After a crash on Unix, Qt's exitCode() holds the signal
// number, so 9 reads "killed by signal 9 (SIGKILL)". sigabbrev_np gives the name without "SIG" and
// null for an unknown signal, which becomes "SIG?".
std::string exitInWords(const QProcess& process) {
    if (process.exitStatus() == QProcess::CrashExit) {
        const int signal = process.exitCode();
        const char* name = sigabbrev_np(signal);
        return "killed by signal " + std::to_string(signal) + " (SIG" + (name ? name : "?") + ")";
    }
    return "exited with status " + std::to_string(process.exitCode());
}

}  // namespace

// ---- the desktop

DesktopSession::DesktopSession() : DesktopSession(Options{}) {}

// Never throws for a desktop helper that does not start: the object exists either way, and whyNot_
// says what was lacking.
DesktopSession::DesktopSession(Options options) : options_(std::move(options)) {
    home_ = privateFolder("tallyroam-desktop");
    if (home_.empty()) {
        whyNot_ = "no temporary folder for the desktop";
        return;
    }
    // The window manager needs both the display and the bus address, so it is tried only after
    // both steps succeed.
    if (startScreen() && startBus())
        startWindowManager();
}

// Stops the helpers in the reverse order of their start, so that the window manager goes before
// the screen it draws on. The folder goes last, because fluxbox keeps its log in it.
DesktopSession::~DesktopSession() {
    end(windowManager_);
    end(bus_);
    end(screen_);
    if (!home_.empty())
        fs::remove_all(home_);
}

bool DesktopSession::startScreen() {
    // The server picks a free display itself and names it on the descriptor given: none is guessed.
    screen_.setProcessChannelMode(QProcess::SeparateChannels);
    // Descriptor 1 is the server's standard output, which is why the channels are kept separate:
    // messages on standard error must not mix with the display number read below.
    screen_.start("Xvfb", {"-displayfd", "1", "-screen", "0",
                           QStringLiteral("%1x%2x24").arg(options_.width).arg(options_.height), "-nolisten", "tcp",
                           "-noreset"});
    if (!screen_.waitForStarted(5000)) {
        whyNot_ = "Xvfb does not start (is the package xvfb installed?)";
        return false;
    }
    if (!screen_.waitForReadyRead(15'000)) {
        whyNot_ = "Xvfb did not name its display: " + screen_.readAllStandardError().toStdString();
        return false;
    }
    // The server writes the bare number and a newline, so "99" becomes the display ":99".
    display_ = ":" + QString::fromUtf8(screen_.readLine()).trimmed();
    return true;
}

// With --nofork the daemon stays our direct child, so end() can stop it. It prints its address on
// standard output as one line, and waiting for that line also tells that the bus is up.
bool DesktopSession::startBus() {
    bus_.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    if (!bus_.waitForStarted(5000) || !bus_.waitForReadyRead(10'000)) {
        whyNot_ = "dbus-daemon does not start: " + bus_.readAllStandardError().toStdString();
        return false;
    }
    busAddress_ = QString::fromUtf8(bus_.readLine()).trimmed();
    return true;
}

bool DesktopSession::startWindowManager() {
    // fluxbox's toolbar holds a system tray, so the application keeps running with its window closed as it
    // does on a user's desktop; its defaults close the active window on Alt+F4.
    fs::create_directories(home_ / ".fluxbox");
    // Each temporary stream closes at the end of its statement, so both files are complete on disk
    // before fluxbox starts and reads them.
    std::ofstream(home_ / ".fluxbox/init")
        << "session.screen0.toolbar.visible: true\n"
           "session.screen0.toolbar.tools: iconbar, systemtray, clock\n"
        << "session.screen0.workspaces: " << std::max(1, options_.workspaces)
        << "\n"
           "session.screen0.focusModel: ClickFocus\n"
        << (options_.topPanel ? "session.screen0.toolbar.placement: TopCenter\n"
                                "session.screen0.toolbar.maxOver: false\n"
                                "session.screen0.toolbar.height: 28\n"
                              : "");
    // closeMainWindow() depends on this binding: it presses Alt+F4 and expects the window manager
    // to close the window.
    std::ofstream(home_ / ".fluxbox/keys") << "Mod1 F4 :Close\n";
    QProcessEnvironment environment = this->environment();
    // Points fluxbox at the private folder, so the user's own fluxbox settings are neither read
    // nor changed.
    environment.insert("HOME", QString::fromStdString(home_.string()));
    windowManager_.setProcessEnvironment(environment);
    windowManager_.setProcessChannelMode(QProcess::MergedChannels);
    windowManager_.setStandardOutputFile(QString::fromStdString((home_ / "fluxbox.log").string()));
    windowManager_.start("fluxbox", {"-rc", QString::fromStdString((home_ / ".fluxbox/init").string())});
    if (!windowManager_.waitForStarted(5000)) {
        whyNot_ = "fluxbox does not start (is the package fluxbox installed?)";
        return false;
    }
    // The tray is there once the window manager holds the tray's selection.
    const bool trayShown = waitFor(
        [&] {
            // Each poll needs a new xprop process. The root window carries this property once a
            // window manager has taken over, and only then does the answer contain a window id.
            QProcess probe;
            probe.setProcessEnvironment(this->environment());
            probe.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
            return probe.waitForFinished(5000) && probe.readAllStandardOutput().contains("window id");
        },
        15s);
    if (!trayShown) {
        whyNot_ = "fluxbox did not take over the screen";
        return false;
    }
    std::this_thread::sleep_for(500ms);  // its toolbar and tray come just after
    return true;
}

// Starts from an empty environment and lets just three variables through, so that the display, the
// bus and the settings of the calling desktop do not leak into the runs. Its display and bus
// address are filled in by startScreen() and startBus().
QProcessEnvironment DesktopSession::environment() const {
    QProcessEnvironment environment;
    for (const char* name : {"PATH", "LANG", "LC_ALL"})
        if (const char* value = std::getenv(name))
            environment.insert(name, value);
    environment.insert("DISPLAY", display_);
    environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress_);
    // The desktop's own system bus is not this session's: sleep and wake are not part of the runs.
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent");
    return environment;
}

// Gives the output only for a normal exit with status 0. A failed start, a timeout, a crash and a
// search without a match all come back as nullopt, so callers cannot tell them apart; an empty
// text means success without output.
std::optional<QString> DesktopSession::xdotool(const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start("xdotool", arguments);
    if (!process.waitForFinished(10'000)) {
        end(process);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// ---- /proc

std::optional<ProcessTimes> processTimes(std::int64_t pid) {
    ProcessTimes times;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold spaces: the fields are counted after its closing one.
    const std::size_t close = text.rfind(')');
    // A process that is gone leaves the text empty, so no parenthesis is found and the caller gets
    // nullopt.
    if (close == std::string::npos)
        return std::nullopt;
    // Skips the parenthesis and the space after it, so values[0] is field 3, the state. Field n
    // therefore sits at index n - 3, which puts field 14 at 11 and field 15 at 12, and at least 13
    // values are needed.
    std::istringstream fields(text.substr(close + 2));
    std::vector<std::string> values;
    for (std::string field; fields >> field;)
        values.push_back(field);
    if (values.size() < 13)
        return std::nullopt;
    times.cpuTicks = std::stoll(values[11]) + std::stoll(values[12]);  // utime and stime: fields 14 and 15
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("voluntary_ctxt_switches:"))
            times.wakeUps = std::stoll(line.substr(line.find(':') + 1));
    return times;
}

std::int64_t clockTicksPerSecond() {
    return ::sysconf(_SC_CLK_TCK);
}

// stoll skips the padding before the number and stops at the " kB" after it. The result is nullopt
// when the process is gone or its status has no VmRSS line.
std::optional<std::int64_t> residentKilobytes(std::int64_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::stoll(line.substr(line.find(':') + 1));
    return std::nullopt;
}

// ---- the screen's maps

std::string MappedWindow::describe() const {
    // Gives, for example: 0x1a 200x40 override-redirect "Menu".
    return id.toStdString() + " " + std::to_string(width) + "x" + std::to_string(height) +
           (overrideRedirect ? " override-redirect" : "") + " \"" + name.toStdString() + "\"";
}

MapWatch::MapWatch(const DesktopSession& desktop) {
    process_.setProcessEnvironment(desktop.environment());
    process_.start(mapWatchPath(), {});
    // Its "ready" comes once it listens to the root: nothing mapped after that goes by unseen.
    running_ = process_.waitForStarted(5000) && process_.waitForReadyRead(5000) &&
               process_.readLine().trimmed() == "ready";
}

MapWatch::~MapWatch() {
    end(process_);
}

// Waits only when no complete line is buffered yet, then takes every complete line there is. A
// line that has arrived in part stays in the process's buffer for the next call.
void MapWatch::read(std::chrono::milliseconds wait) {
    if (!process_.canReadLine())
        process_.waitForReadyRead(static_cast<int>(wait.count()));
    while (process_.canReadLine()) {
        // "<monotonic ns> <id> pid=<pid> <w>x<h>+<x>+<y> override=<0|1> parent=<id> name=<the rest>"
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        const QStringList fields = line.split(' ');
        // A well-formed line has at least seven fields, and more when the name contains spaces;
        // anything shorter is skipped.
        if (fields.size() < 7)
            continue;
        MappedWindow window;
        // On Linux steady_clock counts the same monotonic time, so this moment can be compared
        // directly with other steady_clock times taken here.
        window.at = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(fields[0].toLongLong()));
        window.id = fields[1];
        window.pid = fields[2].mid(4).toLongLong();
        // Cuts the offsets off the geometry. "640x480+10+20" ends at the first plus;
        // "640x480-5+20" first becomes "640x480-5", and the second cut removes the negative
        // offset.
        const QString size = fields[3].section('+', 0, 0).section('-', 0, 0);
        window.width = size.section('x', 0, 0).toInt();
        window.height = size.section('x', 1, 1).toInt();
        window.overrideRedirect = fields[4] == "override=1";
        // Takes everything after the first " name=" from the whole line and not from the fields,
        // so a name with spaces stays in one piece.
        window.name = line.section(" name=", 1);
        windows_.push_back(window);
    }
}

// Searches all that was recorded since the watch began, not just what this call read, so repeated
// calls return earlier windows again, in the order they were reported.
std::vector<MappedWindow> MapWatch::windowsOf(std::int64_t pid, std::chrono::milliseconds wait) {
    read(wait);
    std::vector<MappedWindow> found;
    for (const MappedWindow& window : windows_)
        if (window.pid == pid)
            found.push_back(window);
    return found;
}

// ---- the application

RunningApplication::RunningApplication(const DesktopSession& desktop, fs::path folder, DataFolder data)
    : desktop_(desktop),
      folder_(std::move(folder)),
      data_(data == DataFolder::standard ? folder_ / "share" / "TallyRoam" : folder_ / "data"),
      home_(folder_ / "home"),
      log_(folder_ / "application.log"),
      where_(data) {
    // The folders must exist before launch(), which only passes on their paths. The mode is 0700,
    // which the XDG rules demand of a runtime directory.
    for (const fs::path& each : {data_, home_ / ".claude/projects", folder_ / "config", folder_ / "run"}) {
        fs::create_directories(each);
        fs::permissions(each, fs::perms::owner_all);
    }
}

// Ends the application with SIGKILL and without a chance to save; a caller that wants an orderly
// end calls terminate() first. The folder with its data and log is left in place.
RunningApplication::~RunningApplication() {
    if (isRunning())
        kill();
}

// Appends one line, so it can be called before or during a run. The second count is a tenth by
// integer division: 5000 tokens give 500, and 5 give 0. The file is the one environment() names in
// RAZIZUZI_DOUBLE_USAGE.
void RunningApplication::addUsage(const std::string& hour, std::int64_t tokens) const {
    std::ofstream(home_ / ".claude/projects/usage.log", std::ios::app)
        << hour << " claude claude-sonnet-4 " << tokens << " " << tokens / 10 << " 0 0 0\n";
}

QProcessEnvironment RunningApplication::environment(bool fastClock) const {
    QProcessEnvironment environment = desktop_.environment();
    environment.insert("HOME", QString::fromStdString(home_.string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((folder_ / "config").string()));
    environment.insert("XDG_DATA_HOME", QString::fromStdString((folder_ / "share").string()));
    environment.insert("XDG_CACHE_HOME", QString::fromStdString((folder_ / "cache").string()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((folder_ / "run").string()));
    // In the standard layout data_ already lies at TallyRoam under XDG_DATA_HOME, so no variable
    // is needed; only the overridden layout names its folder outright.
    if (where_ == DataFolder::overridden)
        environment.insert("TALLY_ROAM_DATA_DIR", QString::fromStdString(data_.string()));
    environment.insert("TALLY_ROAM_RAZIZUZI", usageDoublePath());
    environment.insert("RAZIZUZI_DOUBLE_USAGE",
                       QString::fromStdString((home_ / ".claude/projects/usage.log").string()));
    // Only loopback: the forecast and the encyclopaedia are asked nothing.
    environment.insert("TALLY_ROAM_FORECAST_URL", "");
    environment.insert("TALLY_ROAM_PLACES_URL", "");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("TZ", "UTC");
    // clock_ holds the clock of the latest launch. Passing false leaves it out even then, as
    // sendToRunningCopy() does for the second copy.
    if (fastClock && clock_) {
        environment.insert("LD_PRELOAD", fakeTimeLibrary());
        // The "@" makes time start at the given moment and run on from there, and "x" sets its
        // speed: at a rate of 60, a real second passes as a minute.
        environment.insert("FAKETIME",
                           QString::fromStdString("@" + clock_->start + " x" + std::to_string(clock_->rate)));
        // Keeps child processes on the clock already running; otherwise each would begin again at
        // the start time.
        environment.insert("FAKETIME_DONT_RESET", "1");
    }
    // Applied last, so a caller's change wins over every value set above; an entry without a value
    // removes the variable.
    for (const auto& [name, value] : environmentChanges) {
        if (value)
            environment.insert(name, *value);
        else
            environment.remove(name);
    }
    return environment;
}

// May be called again for another run on the same folders, so data, settings and log carry over.
// clock_ has to be set before environment(true) reads it, and the remembered window is dropped
// because it belonged to the earlier process.
void RunningApplication::launch(const std::optional<FastClock>& clock, const QStringList& arguments) {
    clock_ = clock;
    mainWindow_.reset();
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(environment(true));
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(QString::fromStdString(log_.string()), QIODevice::Append);
    std::ofstream(log_, std::ios::app)
        << "---- launch" << (clock ? " at " + clock->start : std::string()) << "\n";
    // Taken just before the start, so times measured from it include the process's own start-up.
    launchedAt_ = std::chrono::steady_clock::now();
    process_->start(program, arguments);
    process_->waitForStarted(30'000);
}

bool RunningApplication::isRunning() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

std::int64_t RunningApplication::pid() const {
    return process_ ? process_->processId() : 0;
}

// nullopt means that it is still running after the wait; any text is a final outcome.
std::optional<std::string> RunningApplication::waitForExit(std::chrono::milliseconds wait) {
    if (!process_)
        return "never started";
    if (process_->state() != QProcess::NotRunning &&
        !process_->waitForFinished(static_cast<int>(wait.count())))
        return std::nullopt;
    return exitInWords(*process_);
}

// Falls back to SIGKILL when the wait runs out and reports both steps, such as "still running 5000
// ms after SIGTERM; killed by signal 9 (SIGKILL)". An application that had already ended just has
// its outcome reported.
std::string RunningApplication::terminate(std::chrono::milliseconds wait) {
    if (!isRunning())
        return waitForExit(0ms).value_or("");
    ::kill(static_cast<pid_t>(process_->processId()), SIGTERM);
    if (const std::optional<std::string> outcome = waitForExit(wait))
        return *outcome;
    return "still running " + std::to_string(wait.count()) + " ms after SIGTERM; " + kill();
}

std::string RunningApplication::kill() {
    // This test must come before the signal: a process that is not running has the id 0, and
    // signalling 0 would hit the harness's own process group.
    if (!isRunning())
        return waitForExit(0ms).value_or("");
    ::kill(static_cast<pid_t>(process_->processId()), SIGKILL);
    return waitForExit(30s).value_or("still running after SIGKILL");
}

// Keeps a sliding window while reading, so only the wanted lines stay in memory: asked for 2 of
// the lines a, b, c, it drops a when c arrives. A missing log gives an empty text.
std::string RunningApplication::logTail(int lines) const {
    std::ifstream in(log_);
    std::deque<std::string> last;
    for (std::string line; std::getline(in, line);) {
        last.push_back(line);
        if (static_cast<int>(last.size()) > lines)
            last.pop_front();
    }
    std::string text;
    for (const std::string& line : last)
        text += "    " + line + "\n";
    return text;
}

bool RunningApplication::sendToRunningCopy(const std::optional<std::string>& link) {
    // The second copy runs on the real clock: it only hands the request over and ends.
    QProcess second;
    // Shares the folders and the bus with the running copy, differing only in the clock, so that
    // it can find that copy and pass the link on.
    second.setProcessEnvironment(environment(false));
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(program, link ? QStringList{QString::fromStdString(*link)} : QStringList{});
    if (!second.waitForFinished(30'000)) {
        end(second);
        return false;
    }
    return second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
}

// An empty list can mean that the application is not running, that it shows no window, or that
// xdotool failed.
std::vector<QString> RunningApplication::shownWindows() const {
    std::vector<QString> windows;
    if (!isRunning())
        return windows;
    const std::optional<QString> found =
        desktop_.xdotool({"search", "--onlyvisible", "--pid", QString::number(pid()), "--name", ""});
    if (found)
        for (const QString& line : found->split('\n', Qt::SkipEmptyParts))
            windows.push_back(line.trimmed());
    return windows;
}

std::optional<QString> RunningApplication::shownMainWindow() const {
    // The tray icon bears the application's name too; the main window is the large one.
    const std::optional<QString> found = desktop_.xdotool(
        {"search", "--onlyvisible", "--pid", QString::number(pid()), "--name", "^TallyRoam$"});
    if (!found)
        return std::nullopt;
    for (const QString& line : found->split('\n', Qt::SkipEmptyParts)) {
        // The window may vanish between the search and this question; its geometry is then missing
        // and the next candidate is tried.
        const std::optional<QString> geometry = desktop_.xdotool({"getwindowgeometry", line.trimmed()});
        const qsizetype at = geometry ? geometry->indexOf("Geometry: ") : -1;
        // "Geometry: " is 10 characters long, so from "Geometry: 960x640" the width 960 is read. A
        // 24 pixel wide tray icon stays under the limit of 400 and is passed over.
        if (at >= 0 && geometry->mid(at + 10).section('x', 0, 0).toInt() >= 400)
            return line.trimmed();
    }
    return std::nullopt;
}

// Sends the link through a second copy, then polls until the window shows. The poll also ends once
// isRunning() turns false, since no window can come then. mainWindow_ is set in both cases, so a
// failed attempt clears an older window.
std::optional<QString> RunningApplication::openMainWindow() {
    if (!sendToRunningCopy(std::string("pikkapak://post-office")))
        return std::nullopt;
    std::optional<QString> window;
    waitFor(
        [&] {
            window = shownMainWindow();
            return window.has_value() || !isRunning();
        },
        15s);
    mainWindow_ = window;
    return window;
}

// Works by one click and then keys, so it depends on the order of the tab bar: index 2 is click,
// Tab, Tab, space, and index 0 is the click alone. Activating with --sync comes first, so that the
// keys reach this window. True means that xdotool ran through, not that the tab was seen to
// change.
bool RunningApplication::showTab(int index) {
    if (!mainWindow_)
        return false;
    // The tab bar starts 12 px in from the window's corner, the post office first; each tab takes the
    // keyboard focus on a click, and Tab moves it to the next one in the bar.
    QStringList arguments{"windowactivate", "--sync", *mainWindow_, "mousemove", "--window",
                          *mainWindow_,     "24",     "22",         "click",     "1"};
    for (int i = 0; i < index; ++i)
        arguments << "key"
                  << "Tab";
    if (index > 0)
        arguments << "key"
                  << "space";
    return desktop_.xdotool(arguments).has_value();
}

bool RunningApplication::closeMainWindow() {
    if (!mainWindow_)
        return false;
    // Forgets the window before closing it, so showTab() refuses until openMainWindow() has found
    // one again.
    const QString window = *std::exchange(mainWindow_, std::nullopt);
    if (!desktop_.xdotool({"windowactivate", "--sync", window, "key", "alt+F4"}))
        return false;
    // Waits for the window to disappear, not for the process to end, which can go on running
    // behind its tray icon.
    return waitFor([&] { return !shownMainWindow(); }, 10s);
}

}  // namespace roam::desktop
