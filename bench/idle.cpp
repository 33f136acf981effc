// How much of a core the real application takes while nobody uses it: its CPU time (user and system, from
// /proc) over a stretch of wall time on a desktop of its own, with only the floating pet and the notch
// shown while the journey travels (the start's scan reads an hour of usage, so the pet walks), with the
// main window open on each tab in turn, and with the screen locked, where nothing should wake it; then
// once more with the road strip in the card's place beside the notch. One line per case; it measures and
// does not judge. With --strip-days it measures only the road strip while the pet travels on a journey
// of that age made by the mail simulation (reading and replies included; ten years take minutes to
// make), the given number of runs, each a fresh start, with their least, middle and greatest figure.
//
//     bench_idle [--seconds N]      N seconds per case (60 by default)
//     bench_idle --strip-days 3650 [--runs 3] [--seconds N]
//     bench_idle --benchmark_min_time=X   the test run's brief pass: a few seconds per case

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>

#include "RoamCore/Support/Instant.hpp"
#include "tools/support/Desktop/DesktopSession.hpp"
#include "tools/support/Desktop/SoakSaves.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

namespace {

using namespace roam::desktop;
using namespace std::chrono_literals;

struct Measure {
    RunningApplication& app;
    std::chrono::seconds span;

    // Prints the case's share of one core and its wake-ups; false when the application is gone. The share
    // goes to `share` when given.
    bool operator()(const std::string& what, double* share = nullptr) const {
        const std::optional<ProcessTimes> before = processTimes(app.pid());
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(span);
        const std::optional<ProcessTimes> after = processTimes(app.pid());
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!before || !after || !app.isRunning()) {
            std::printf("%-34s the application ended: %s\n%s", what.c_str(),
                        app.waitForExit(0ms).value_or("?").c_str(), app.logTail(20).c_str());
            return false;
        }
        const double cpu = static_cast<double>(after->cpuTicks - before->cpuTicks) / clockTicksPerSecond();
        std::printf("%-34s %6.2f %% of a core, %7.1f wake-ups/s over %.0f s\n", what.c_str(),
                    100 * cpu / wall, static_cast<double>(after->wakeUps - before->wakeUps) / wall, wall);
        std::fflush(stdout);
        if (share != nullptr)
            *share = 100 * cpu / wall;
        return true;
    }
};

// The screen saver's owner on the session bus, as the desktop's own would be: only its signal is heard.
bool announceScreenLock(QDBusConnection& bus, bool locked) {
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                     QStringLiteral("org.freedesktop.ScreenSaver"),
                                                     QStringLiteral("ActiveChanged"));
    signal << locked;
    return bus.send(signal);
}

// Seeds saves and an hour of usage that keeps the pet on the road for the next five minutes.
void seedTravelling(const RunningApplication& app) {
    seedSaves(app.dataFolder(), roam::Instant::now());
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char hour[32];
    std::strftime(hour, sizeof hour, "%Y-%m-%dT%H", &parts);
    app.addUsage(hour, 40'000'000);  // 40 km of road
}

// The road strip walking along the bottom of the screen beside the notch, while the journey travels.
bool measureStrip(DesktopSession& desktop, std::chrono::seconds span, std::chrono::seconds settle) {
    char pattern[] = "/tmp/tallyroam-idle-strip-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return false;
    const std::filesystem::path folder = pattern;
    bool measured = false;
    {
        RunningApplication app(desktop, folder);
        seedTravelling(app);
        std::filesystem::create_directories(folder / "config/TallyRoam");
        std::ofstream(folder / "config/TallyRoam/defaults.json")
            << R"({"floatingEnabled": true, "floatingStyle": "roadStrip", "notchEnabled": true})";
        app.launch();
        std::this_thread::sleep_for(settle);
        measured = Measure{app, span}("road strip and notch, travelling");
        app.terminate(10s);
    }
    std::filesystem::remove_all(folder);
    return measured;
}

// The road strip while the pet travels on a journey of `days` days made by the mail simulation, `runs`
// fresh starts over the same saves.
bool measureAgedStrip(DesktopSession& desktop, int days, int runs, std::chrono::seconds span,
                      std::chrono::seconds settle) {
    const auto made = std::chrono::steady_clock::now();
    const LongJourney played = mailedJourney(days, roam::Instant::now());
    std::printf("a journey of %d days with %zu letters, made in %.0f s\n", days, played.journey.letters.size(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - made).count());
    std::vector<double> shares;
    for (int run = 0; run < runs; ++run) {
        char pattern[] = "/tmp/tallyroam-idle-aged-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return false;
        const std::filesystem::path folder = pattern;
        bool measured = false;
        {
            RunningApplication app(desktop, folder);
            writeSaves(app.dataFolder(), played.journey, played.care);
            std::filesystem::create_directories(folder / "config/TallyRoam");
            std::ofstream(folder / "config/TallyRoam/defaults.json")
                << R"({"floatingEnabled": true, "floatingStyle": "roadStrip", "notchEnabled": false})";
            app.launch();
            std::this_thread::sleep_for(settle);
            double share = 0;
            measured = Measure{app, span}("road strip, travelling, " + std::to_string(days) + " days", &share);
            shares.push_back(share);
            app.terminate(10s);
        }
        std::filesystem::remove_all(folder);
        if (!measured)
            return false;
    }
    std::sort(shares.begin(), shares.end());
    std::printf("road strip at %d days over %d runs: min %.2f %%, median %.2f %%, max %.2f %% of a core\n", days,
                runs, shares.front(), shares[shares.size() / 2], shares.back());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::chrono::seconds span = 60s, settle = 5s;
    int stripDays = 0, runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            span = std::chrono::seconds(std::max(1, std::atoi(argv[++i])));
        } else if (std::strcmp(argv[i], "--strip-days") == 0 && i + 1 < argc) {
            stripDays = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strncmp(argv[i], "--benchmark_min_time=", 21) == 0) {
            span = 2s;  // the test run only checks that every case measures
            settle = 3s;
        } else {
            std::fprintf(stderr, "usage: bench_idle [--seconds N] [--strip-days N [--runs N]]\n");
            return 2;
        }
    }

    DesktopSession desktop;
    if (!desktop.isRunning()) {
        std::printf("bench_idle: skipped, no desktop for the application: %s\n", desktop.whyNot().c_str());
        return 0;
    }
    if (stripDays > 0)  // a longer settle: the start reads every letter of a long journey
        return measureAgedStrip(desktop, stripDays, runs, span, std::max(settle, 20s)) ? 0 : 1;
    char pattern[] = "/tmp/tallyroam-idle-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return 1;
    const std::filesystem::path folder = pattern;
    RunningApplication app(desktop, folder);
    seedTravelling(app);
    app.launch();
    std::this_thread::sleep_for(settle);  // past the start, its first scan and save
    const Measure measure{app, span};
    bool measured = measure("pet and notch, travelling");

    const char* tabs[] = {"post office", "journey", "mail", "collection", "data"};
    if (measured && app.openMainWindow()) {
        for (int tab = 0; tab < 5 && measured; ++tab) {
            app.showTab(tab);
            std::this_thread::sleep_for(2s);
            measured = measure(std::string("main window, ") + tabs[tab]);
        }
        app.closeMainWindow();
    } else if (measured) {
        std::printf("bench_idle: the main window did not open\n%s", app.logTail(20).c_str());
        measured = false;
    }

    QDBusConnection bus = QDBusConnection::connectToBus(desktop.busAddress(), QStringLiteral("screen-saver"));
    if (measured && bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))) {
        std::this_thread::sleep_for(1s);  // the application hears of the name's owner
        announceScreenLock(bus, true);
        std::this_thread::sleep_for(2s);
        measured = measure("screen locked, pet and notch");
        announceScreenLock(bus, false);
    } else if (measured) {
        std::printf("bench_idle: the screen saver's name could not be taken on the private bus\n");
    }
    app.terminate(10s);
    std::filesystem::remove_all(folder);
    if (measured)
        measured = measureStrip(desktop, span, settle);
    return measured ? 0 : 1;
}
