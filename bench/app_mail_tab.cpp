// The mail tab of the running application, measured from outside as its user waits for it: the real
// "tallyroam" on a desktop of its own (Xvfb, a private bus, fluxbox), over a copy of the saves the mail
// simulation leaves after 10 years of scans, reading and replies, with the four newest letters left
// unread, driven by xdotool as a user drives it. The main thread's CPU time is read from
// /proc/PID/task/PID/schedstat every 2 ms, so everything the main thread does counts: the views, the
// model's change and all who follow it, the save's work that comes back to it, timers and paints.
// An action's work is the main thread's time from the action until it has been quiet for 0.5 s (no
// more than its idle rate), less that idle rate over the span; the idle rate is measured for 3 s before
// each action. Each round starts the application afresh, opens the main window on the post office and
// measures
//   - the first opening of the mail tab, by the keyboard along the tab bar (the tab bar's first tab
//     clicked beforehand, not measured),
//   - reading an unread letter by a click on its row, twice (the pointer brought over the row
//     beforehand, not measured; the row found by its unread mark in a picture of the window),
//   - a same-day usage scan, set off by a new line in the coding tool's log once the scans' gap since
//     the start's scan has nearly passed (the application gathers the log's changes for 15 s), which
//     moves the journey and writes it: its work and the longest stretch the main thread ran without a
//     break from the new line on for 25 s.
// Every figure is printed as min / median / max of all rounds, beside the goal at ten years (< 20 ms for
// a read, < 50 ms for the first opening, ≤ 50 ms for a scan's longest stretch).
//
//     bench_app_mail_tab [--rounds N] [--ages DAYS,DAYS,...] [--application PATH]
//                         3 rounds of 10 years; PATH another build's "tallyroam", measured alike
//     bench_app_mail_tab --perf FOLDER              also records each measured action's main thread
//                         with "perf record" into FOLDER (its sampling slows the thread: the figures
//                         of such a run are not the user's)
//     bench_app_mail_tab --benchmark_min_time=X    the test run's brief pass: one round of 90 days, its
//                         scan set off at once (within the gap it moves nothing)
//
// The journeys are the ones bench_mail_tab measures in its own process (tools/support/Letters/AgedJourney),
// made once and kept.
//
// Figures at ten years (4,265 letters, journey.json 11.7 MB; min / median / max of 3 rounds, a machine
// at load 35–46 shared with other builds), before and after the main window began to keep the journey
// copied on a worker for the mail tab's first reading (`--application` each build's copy):
//                                   before                    after
//   mail tab, first open            31.2 / 31.6 / 32.9 ms     16.0 / 16.7 / 19.4 ms
//   read a letter by click          10.7 / 14.3 / 17.1 ms     11.1 / 13.5 / 17.5 ms
//   same-day scan, longest run       4.3 /  6.0 /  6.6 ms      4.9 /  6.0 /  7.1 ms
// bench_mail_tab over the same journey, in its own process: first open 17.5 / 18.8 / 26.2 ms before,
// 9.9 / 11.1 / 16.6 ms after; read 8.3 / 14.5 / 30.4 ms before, 5.5 / 8.9 / 13.1 ms after; scan
// 1.8 / 2.6 / 7.2 ms before, 1.4 / 1.6 / 6.7 ms after. It still runs some 5 ms under the running
// application and varies more with the machine's load.
//
// Later, at load 25–30, before and after a letter's reading began to copy the pet's record once, not
// twice (`--application` the earlier build's copy; the after runs an hour apart):
//                                   before                    after
//   mail tab, first open            15.5 / 15.7 / 22.1 ms     13.9 / 15.2 / 18.4 and 13.9 / 14.8 / 18.5 ms
//   read a letter by click           9.6 / 13.1 / 16.9 ms      9.3 / 11.1 / 14.9 and  8.1 / 10.9 / 15.2 ms
//   same-day scan, longest run       4.2 /  4.5 /  4.6 ms      4.0 /  4.0 /  5.0 and  1.9 /  3.1 /  4.3 ms
// bench_mail_tab in the same hours: first open 12.5–22.2 ms (medians 15.2–18.8), read 5.6–13.5 ms
// (medians 7.7–11.0), scan stall medians 1.8–7.7 ms; its header says where the two measure different
// work. A perf record of a read by a click (this build, 65 samples) still finds the pet's record
// copied once (6 %), compared (5 %) and freed (5 %) on the main thread, against 17 % for the two copies
// before; the letter's page is laid out again (23 %) and painted (31 %).

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TallyRoam/Scanning/RunLoop.hpp"
#include "bench/MainThreadTime.hpp"
#include "tools/support/Desktop/DesktopSession.hpp"
#include "tools/support/Letters/AgedJourney.hpp"
#include "tools/support/SourceDir.hpp"

// After the core's headers (through the run loop's): Qt's keyword macros would otherwise rewrite them.
#include "TallyRoam/Platform/FileWatcher.hpp"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using roam::desktop::DesktopSession;
using roam::desktop::RunningApplication;

// The main thread's CPU time and state, read every 2 ms on a thread of this process from the kernel's
// figures for that thread: the scheduler's nanoseconds on a CPU (exact whenever the thread has just
// waited, else as of the last scheduler tick) and whether it is running or ready to run.
class MainThreadSamples {
  public:
    struct Sample {
        double at = 0;         // seconds on the steady clock
        double cpu = 0;        // seconds the thread has run
        bool running = false;  // running or ready to run, not waiting for an event
    };

    explicit MainThreadSamples(std::int64_t pid) {
        const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
        fd_ = ::open((task + "/schedstat").c_str(), O_RDONLY | O_CLOEXEC);
        stateFd_ = ::open((task + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ >= 0 && stateFd_ >= 0)
            thread_ = std::thread([this] { run(); });
    }
    ~MainThreadSamples() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        for (const int fd : {fd_, stateFd_})
            if (fd >= 0)
                ::close(fd);
    }
    MainThreadSamples(const MainThreadSamples&) = delete;
    MainThreadSamples& operator=(const MainThreadSamples&) = delete;

    bool isRunning() const { return thread_.joinable() && !gone_; }
    // The samples taken at or after `from` (the last one before it first), in order.
    std::vector<Sample> since(double from) const {
        const std::lock_guard lock(mutex_);
        auto first = std::ranges::lower_bound(samples_, from, {}, &Sample::at);
        if (first != samples_.begin())
            --first;
        return {first, samples_.end()};
    }

  private:
    void run() {
        auto next = std::chrono::steady_clock::now();
        while (!stop_) {
            char text[128] = {};
            char state[512] = {};
            const ssize_t got = ::pread(fd_, text, sizeof text - 1, 0);
            const ssize_t gotState = ::pread(stateFd_, state, sizeof state - 1, 0);
            if (got <= 0 || gotState <= 0) {
                gone_ = true;
                return;
            }
            // "pid (name) S …": the state follows the name's closing parenthesis.
            const char* afterName = std::strrchr(state, ')');
            const Sample sample{
                .at = bench::wallSeconds(),
                .cpu = std::strtod(text, nullptr) * 1e-9,
                .running = afterName != nullptr && afterName[1] == ' ' && afterName[2] == 'R'};
            {
                const std::lock_guard lock(mutex_);
                samples_.push_back(sample);
            }
            next += 2ms;
            std::this_thread::sleep_until(next);
        }
    }

    int fd_ = -1;
    int stateFd_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> gone_ = false;
    mutable std::mutex mutex_;
    std::vector<Sample> samples_;
};

constexpr double quietSpan = 0.5;    // s of no more than the idle rate that ends an action's work
constexpr double busySlot = 0.02;    // s: the stretch in which work above the idle rate shows an action began
constexpr double allowance = 0.001;  // s of CPU over the idle rate that a quiet span or an idle slot may hold

// The main thread's CPU seconds per second while nothing is asked of it, over `span` seconds.
double idleRate(const MainThreadSamples& samples, double span) {
    const double from = bench::wallSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(span));
    const std::vector<MainThreadSamples::Sample> taken = samples.since(from);
    if (taken.size() < 2)
        return 0;
    return (taken.back().cpu - taken.front().cpu) / (taken.back().at - taken.front().at);
}

// Waits until the main thread has spent under 2 % of `span` seconds for a whole span (the start's work
// done), up to `limit` seconds.
bool waitQuiet(const MainThreadSamples& samples, double span, double limit) {
    const double until = bench::wallSeconds() + limit;
    while (bench::wallSeconds() < until && samples.isRunning()) {
        std::this_thread::sleep_for(200ms);
        const std::vector<MainThreadSamples::Sample> taken = samples.since(bench::wallSeconds() - span);
        if (taken.size() > 2 && taken.back().at - taken.front().at >= span * 0.95 &&
            taken.back().cpu - taken.front().cpu < 0.02 * span)
            return true;
    }
    return false;
}

// What an action set the main thread doing.
struct Work {
    double cpu = 0;         // s, less the idle rate
    double span = 0;        // s from the action to the end of its work
    double longestRun = 0;  // s of CPU: the longest stretch the thread ran without waiting
    bool began = false;     // it did more than idle within the wait
    bool settled = false;   // it ended within the limit
};

// The CPU time of the longest stretch of samples in which the thread was running or ready to run
// throughout: from the sample before the stretch (the thread waiting, its time exact) to the one after.
double longestRun(const std::vector<MainThreadSamples::Sample>& taken, std::size_t from, std::size_t to) {
    double longest = 0;
    std::optional<std::size_t> began;
    for (std::size_t at = from + 1; at <= to && at < taken.size(); ++at) {
        if (taken[at].running) {
            if (!began)
                began = at - 1;
            continue;
        }
        if (began)
            longest = std::max(longest, taken[at].cpu - taken[*began].cpu);
        began.reset();
    }
    return longest;
}

// The main thread's work that `action` sets off: from the action until a quiet span after the first
// slot above the idle rate (waited for up to `beginWithin` s), at most `limit` s in all.
Work measure(const MainThreadSamples& samples, double idle, const std::function<void()>& action,
             double beginWithin = 2, double limit = 10) {
    const double start = bench::wallSeconds();
    std::this_thread::sleep_for(5ms);  // a sample before the action
    action();
    Work work;
    while (samples.isRunning()) {
        std::this_thread::sleep_for(50ms);
        const std::vector<MainThreadSamples::Sample> taken = samples.since(start);
        const double now = taken.empty() ? bench::wallSeconds() : taken.back().at;
        // The first slot above the idle rate, and the first quiet span after it.
        std::optional<std::size_t> began;
        std::optional<std::size_t> quiet;
        std::size_t slot = 0;
        std::size_t window = 0;
        for (std::size_t at = 1; at < taken.size(); ++at) {
            if (!began) {
                while (taken[at].at - taken[slot].at > busySlot)
                    ++slot;
                if (taken[at].cpu - taken[slot].cpu > idle * (taken[at].at - taken[slot].at) + allowance)
                    began = slot;
                else
                    continue;
                window = *began;
            }
            while (taken[at].at - taken[window].at > quietSpan)
                ++window;
            if (taken[at].at - taken[window].at >= quietSpan * 0.98 && window > *began &&
                taken[at].cpu - taken[window].cpu <= idle * (taken[at].at - taken[window].at) + allowance) {
                quiet = window;
                break;
            }
        }
        const bool waitedTooLong = (!began && now - start > beginWithin) || now - start > limit;
        if (!quiet && !waitedTooLong)
            continue;
        const std::size_t end = quiet.value_or(taken.size() - 1);
        work.began = began.has_value();
        work.settled = quiet.has_value();
        work.span = taken[end].at - taken.front().at;
        work.cpu = std::max(0.0, taken[end].cpu - taken.front().cpu - idle * work.span);
        work.longestRun = longestRun(taken, 0, end);
        return work;
    }
    return work;
}

// The main thread's work over `span` seconds from `action` on, less the idle rate.
Work measureFor(const MainThreadSamples& samples, double idle, const std::function<void()>& action,
                double span) {
    const double start = bench::wallSeconds();
    std::this_thread::sleep_for(5ms);
    action();
    std::this_thread::sleep_for(std::chrono::duration<double>(span));
    const std::vector<MainThreadSamples::Sample> taken = samples.since(start);
    Work work;
    if (taken.size() < 2)
        return work;
    work.span = taken.back().at - taken.front().at;
    work.cpu = std::max(0.0, taken.back().cpu - taken.front().cpu - idle * work.span);
    work.longestRun = longestRun(taken, 0, taken.size() - 1);
    work.began = work.settled = true;
    return work;
}

// The unread marks' colour in the day and the night theme ("newMailFill").
std::vector<QRgb> markColours() {
    std::vector<QRgb> colours;
    for (const char* theme : {"day.json", "night.json"}) {
        QFile file(QString::fromStdString(
            (fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content/themes" / theme).string()));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        static const QRegularExpression key(R"re("newMailFill"\s*:\s*"(#[0-9A-Fa-f]{6})")re");
        const QRegularExpressionMatch found = key.match(QString::fromUtf8(file.readAll()));
        if (found.hasMatch())
            colours.push_back(QColor(found.captured(1)).rgb());
    }
    return colours;
}

// The window as the screen shows it, through ImageMagick's "import".
QImage picture(const DesktopSession& desktop, const QString& window, const fs::path& folder) {
    const QString file = QString::fromStdString((folder / "window.png").string());
    QProcess import;
    import.setProcessEnvironment(desktop.environment());
    import.start("import", {"-window", window, file});
    if (!import.waitForFinished(20'000) || import.exitCode() != 0)
        return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// The top left corners of the unread marks (solid 6 px squares of the mark's colour) in the window's
// left half, where the mail tab's column of letters stands, from the top; none unless two or more are
// in view (the newest letter is read by the opening). Given the column, every mark in it counts, one too:
// after a click the rows' column is known.
std::vector<QPoint> unreadMarks(const QImage& image, const std::vector<QRgb>& colours,
                                std::optional<int> inColumn = std::nullopt) {
    constexpr int side = 6;
    std::vector<QPoint> marks;
    const auto is = [&](int x, int y, QRgb colour) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && image.pixel(x, y) == colour;
    };
    for (int y = 0; y + side <= image.height(); ++y)
        for (int x = 0; x + side <= image.width() / 2; ++x) {
            const QRgb colour = image.pixel(x, y);
            if (std::ranges::find(colours, colour) == colours.end() || is(x - 1, y, colour) ||
                is(x, y - 1, colour) || is(x + side, y, colour) || is(x, y + side, colour))
                continue;
            bool solid = true;
            for (int dy = 0; dy < side && solid; ++dy)
                for (int dx = 0; dx < side && solid; ++dx)
                    solid = is(x + dx, y + dy, colour);
            if (solid)
                marks.emplace_back(x, y);
        }
    if (inColumn) {
        std::erase_if(marks, [&](const QPoint& mark) { return mark.x() != *inColumn; });
        return marks;
    }
    // The tab bar's badge is such a square too: the column's marks are the ones that share one left edge.
    std::map<int, int> byColumn;
    for (const QPoint& mark : marks)
        ++byColumn[mark.x()];
    const auto column = std::ranges::max_element(byColumn, {}, &std::pair<const int, int>::second);
    if (column == byColumn.end() || column->second < 2)
        return {};
    std::erase_if(marks, [&](const QPoint& mark) { return mark.x() != column->first; });
    return marks;
}

std::string utcHour() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H", &parts);
    return text;
}

// "perf record" of the main thread while one action is measured, when a folder for the records is given.
class Profile {
  public:
    Profile(const std::optional<fs::path>& folder, std::int64_t pid, const std::string& name) {
        if (!folder)
            return;
        fs::create_directories(*folder);
        const std::string file = (*folder / (name + ".data")).string();
        perf_.start("perf", {"record", "-q", "-F", "4000", "--call-graph", "dwarf,32768", "-t",
                             QString::number(pid), "-o", QString::fromStdString(file)});
        perf_.waitForStarted(10'000);
        std::this_thread::sleep_for(500ms);  // perf attached
    }
    ~Profile() {
        if (perf_.state() == QProcess::NotRunning)
            return;
        ::kill(static_cast<pid_t>(perf_.processId()), SIGINT);
        if (!perf_.waitForFinished(60'000))
            perf_.kill();
    }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

  private:
    QProcess perf_;
};

struct Figures {
    int days = 0;
    std::vector<double> cold, read, scanWork, scanRun;
};

void note(const char* what, const Work& work) {
    std::printf("    %-28s %7.1f ms over %6.0f ms, longest run %5.1f ms%s%s\n", what, work.cpu * 1e3,
                work.span * 1e3, work.longestRun * 1e3, work.began ? "" : " (nothing began)",
                work.settled ? "" : " (not quiet within the limit)");
    std::fflush(stdout);
}

// How a round's scan is set off: after the scans' gap since the start's (so it moves the journey), or
// at once (the test run's brief pass, which checks that every step works and need not wait minutes).
enum class ScanStart { afterTheGap, atOnce };

// One round: the application started over a fresh copy of `saves`, its main window on the post office.
bool round(const DesktopSession& desktop, const fs::path& saves, const QString& program,
           const std::vector<QRgb>& colours, const std::optional<fs::path>& perf, ScanStart scanStart,
           Figures& figures) {
    const fs::path folder = fs::temp_directory_path() / ("app-mail-tab-" + std::to_string(::getpid()));
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    bool whole = true;
    {
        RunningApplication app(desktop, folder);
        app.program = program;
        fs::copy(saves, app.dataFolder(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Started by the post office's link, as the desktop's link handler starts it; the link is sent
        // again once the start has answered, to learn the window.
        const double launched = bench::wallSeconds();
        app.launch(std::nullopt, {"pikkapak://post-office"});
        std::optional<QString> window;
        for (int attempt = 0; attempt < 10 && !window && app.isRunning(); ++attempt) {
            std::this_thread::sleep_for(3s);
            window = app.openMainWindow();
        }
        if (!window) {
            std::printf("  the main window did not show; the application's log:\n%s",
                        app.logTail(20).c_str());
            return false;
        }
        MainThreadSamples samples(app.pid());
        if (!samples.isRunning() || !waitQuiet(samples, 2, 120)) {
            std::printf("  the application did not settle after its start\n");
            return false;
        }
        const auto settledIdle = [&] {
            waitQuiet(samples, 1, 30);
            return idleRate(samples, 3);
        };

        // The first opening, by the keyboard: the focus goes from the post office's tab to the mail's.
        desktop.xdotool({"windowactivate", "--sync", *window, "mousemove", "--window", *window, "24", "22",
                         "click", "1"});
        double idle = settledIdle();
        std::optional<Profile> profile;
        profile.emplace(perf, app.pid(), "first-opening-" + std::to_string(figures.cold.size() + 1));
        const Work cold = measure(samples, idle, [&] {
            desktop.xdotool({"key", "Tab", "key", "Tab", "key", "space"});
        });
        profile.reset();
        note("first opening of the mail tab", cold);
        figures.cold.push_back(cold.cpu);

        for (int click = 0; click < 2; ++click) {
            waitQuiet(samples, 1, 30);
            const std::vector<QPoint> marks = unreadMarks(picture(desktop, *window, folder), colours);
            if (marks.empty()) {
                std::printf("    no unread letter's row in view to click\n");
                whole = false;
                break;
            }
            const QPoint row = marks.front() + QPoint(40, 3);
            desktop.xdotool(
                {"mousemove", "--window", *window, QString::number(row.x()), QString::number(row.y())});
            idle = settledIdle();
            profile.emplace(perf, app.pid(),
                            "read-" + std::to_string(figures.cold.size()) + "-" + std::to_string(click + 1));
            const Work read = measure(samples, idle, [&] { desktop.xdotool({"click", "1"}); });
            profile.reset();
            note("a letter read by a click", read);
            const std::size_t left =
                unreadMarks(picture(desktop, *window, folder), colours, marks.front().x()).size();
            if (left + 1 != marks.size()) {
                std::printf("    (the click left %zu unread marks of %zu: not counted)\n", left,
                            marks.size());
                whole = false;
                continue;
            }
            figures.read.push_back(read.cpu);
        }

        // The start scanned, and the next scan may begin only a gap after it: the new line is written
        // once the log's changes would gather until past the gap (the start's scan began a moment
        // after the launch), so the scan runs within the wait. It begins once the changes have
        // gathered, so the whole wait counts.
        const double lineDue = launched + roam::app::RunLoop::scanGap + 5 -
                               std::chrono::duration<double>(roam::app::FileWatcherOptions{}.latency).count();
        if (const double left = lineDue - bench::wallSeconds();
            scanStart == ScanStart::afterTheGap && left > 0) {
            std::printf("    (waiting %.0f s for the scans' gap since the start's scan)\n", left);
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::duration<double>(left));
        }
        idle = settledIdle();
        profile.emplace(perf, app.pid(), "scan-" + std::to_string(figures.cold.size()));
        const fs::path journey = app.dataFolder() / "journey.json";
        const auto written = fs::last_write_time(journey, ignored);
        const Work scan = measureFor(
            samples, idle, [&] { app.addUsage(utcHour(), 2'000'000); }, 25);
        profile.reset();
        note("a same-day scan", scan);
        // A scan that moved the journey wrote it; one that found the journey as it was wrote nothing.
        if (fs::last_write_time(journey, ignored) == written)
            std::printf("    (the journey file was not written within the wait)\n");
        figures.scanWork.push_back(scan.cpu);
        figures.scanRun.push_back(scan.longestRun);
        app.terminate(10s);
    }
    fs::remove_all(folder, ignored);
    return whole;
}

void print(const char* name, const std::vector<Figures>& all, std::vector<double> Figures::*series,
           double goal) {
    for (const Figures& figures : all) {
        const bench::Spread at = bench::spread(figures.*series);
        if (!at.measured()) {
            std::printf("  %-32s %-9s not measured\n", name, roam::test::ageInWords(figures.days).c_str());
            continue;
        }
        std::printf("  %-32s %-9s %7.1f / %7.1f / %7.1f ms", name,
                    roam::test::ageInWords(figures.days).c_str(), at.min * 1e3, at.median * 1e3,
                    at.max * 1e3);
        if (goal > 0)
            std::printf("   %5.2f of the goal at ten years", at.median / goal);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    int rounds = 3;
    std::vector<int> ages{10 * 365};
    QString program = roam::desktop::applicationPath();
    std::optional<fs::path> perf;
    ScanStart scanStart = ScanStart::afterTheGap;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--ages") == 0 && i + 1 < argc) {
            ages = bench::agesFrom(argv[++i]);
        } else if (std::strcmp(argv[i], "--application") == 0 && i + 1 < argc) {
            program = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--perf") == 0 && i + 1 < argc) {
            perf = fs::absolute(argv[++i]);
        } else if (std::strncmp(argv[i], "--benchmark_min_time", 20) == 0) {
            // The test run checks that every step still works.
            rounds = 1;
            ages = {90};
            scanStart = ScanStart::atOnce;
        } else {
            std::fprintf(stderr,
                         "usage: bench_app_mail_tab [--rounds N] [--ages DAYS,DAYS,...] [--application PATH] "
                         "[--perf FOLDER]\n");
            return 2;
        }
    }
    if (ages.empty())
        return 2;
    const std::vector<QRgb> colours = markColours();
    if (colours.empty()) {
        std::fprintf(stderr, "the themes hold no unread mark's colour\n");
        return 1;
    }
    DesktopSession desktop;
    if (!desktop.isRunning()) {
        std::printf("skipped, no desktop for the application: %s\n", desktop.whyNot().c_str());
        return 0;
    }
    std::printf("the application: %s\n", program.toLocal8Bit().constData());
    bool whole = true;
    std::vector<Figures> all;
    for (const int days : ages) {
        const roam::test::AgedJourney aged = roam::test::agedJourney(days, roam::test::agedJourneyCache());
        const fs::path saves =
            fs::temp_directory_path() / ("app-mail-tab-saves-" + std::to_string(::getpid()));
        roam::test::copyWithNewestUnread(aged, saves, 4);
        Figures figures;
        figures.days = days;
        std::printf("%s:\n", roam::test::ageInWords(days).c_str());
        for (int at = 0; at < rounds; ++at) {
            std::printf("  round %d\n", at + 1);
            whole = round(desktop, saves, program, colours, perf, scanStart, figures) && whole;
        }
        std::error_code ignored;
        fs::remove_all(saves, ignored);
        all.push_back(std::move(figures));
    }
    std::printf("main-thread CPU time of the running application, min / median / max of %d rounds:\n",
                rounds);
    print("mail tab, first open", all, &Figures::cold, 0.050);
    print("read a letter by click", all, &Figures::read, 0.020);
    print("same-day scan, its work", all, &Figures::scanWork, 0);
    print("same-day scan, longest run", all, &Figures::scanRun, 0.050);
    return whole ? 0 : 1;
}
