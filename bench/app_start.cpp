// The application's start at every age of the pet: over the saves the mail simulation leaves after 90
// days, 1, 3 and 10 years of scans, reading and replies (the journey ending yesterday), with the bundled
// content, in a data folder on disk.
//
// First the model's construction in this process, the fastest of five, with its parts once: the city
// catalog's load (the pet catalog is one of its modules), the themes' load, the remote content
// validator's build over the content (none of which depends on the age), and at each age the save
// store's load of both files and the settling of the loaded letters (one mail pass over the journey and
// pet). Goal: the whole under 250 ms.
//
// Then the whole process, on a desktop of its own (Xvfb, a private bus, fluxbox with its tray) over each
// age's data folder, round by round beside a bare Qt window with one label (the anchor): the wall time
// from the process's start to the screen's first map of its main window (opened at start by a link, as
// the desktop's link handler opens it) and of its floating pet (a start with the default settings,
// where only the pet shows), and its resident memory 20 s after each start (the first round). Both windows
// map drawn from the start look (the pet at rest, from the defaults, its care file and the pet catalog),
// before the journey is read; what they show of the journey comes with the model, whose construction in
// this process is the first figure. Each start is printed as min / median / max of the rounds, with the
// median's ratio to the bare window's and to the 90-day start. Goals at ten years: the main window
// within 4× the bare window, the floating pet within 3×, ten years within 1.5× of 90 days, and 160 MiB
// with the main window.
//
//     bench_app_start [--rounds N] [--ages DAYS,DAYS,...]   N rounds (5 by default) of 90, 365, 1095
//                                                           and 3650 days
//     bench_app_start --benchmark_min_time=X                the test run's brief pass: one round of 90
//                                                           and 365 days, no memory wait
//                                                           (TALLYROAM_BENCH_TEN_YEARS=1 adds ten years)
//
// The journeys are made once and kept (tools/support/Letters/AgedJourney.hpp); a ten-year one takes
// some minutes the first time. A journey made on an earlier day leaves its start more days to catch
// up, as a user who comes back after some days finds it; the memory line says how many.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Remote/RemoteContentValidator.hpp"
#include "RoamCore/Engines/Mail/MailWorkflow.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "bench/BenchSupport.hpp"
#include "bench/MainThreadTime.hpp"
#include "tools/support/Desktop/DesktopSession.hpp"
#include "tools/support/Letters/AgedJourney.hpp"
#include "tools/support/Saves/SaveStoreOptions.hpp"
#include "tools/support/SourceDir.hpp"

#include <QCoreApplication>

namespace {

namespace fs = std::filesystem;

fs::path content() {
    return fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
}

using namespace std::chrono_literals;
using bench::Spread;
using roam::desktop::MappedWindow;

double milliseconds(std::chrono::steady_clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// The main window is the application's large window; the floating pet is framed by the window manager
// (the tray icon maps past it) and small.
bool isMainWindow(const MappedWindow& window) {
    return window.width >= 400 && !window.overrideRedirect;
}
bool isFloatingPet(const MappedWindow& window) {
    return window.width < 400 && !window.overrideRedirect;
}

struct Start {
    std::optional<double> toWindow;  // ms from the process's start to the window's first map
    std::optional<double> residentMiB;
};

// One start of the real application over a fresh copy of `saves`; with `link`, it opens on that link.
Start startApplication(const roam::desktop::DesktopSession& desktop, roam::desktop::MapWatch& watch,
                       const fs::path& saves, const fs::path& folder, const QStringList& link, bool memory) {
    Start start;
    roam::desktop::RunningApplication app(desktop, folder);
    fs::copy(saves, app.dataFolder(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    app.launch(std::nullopt, link);
    const auto wanted = link.isEmpty() ? isFloatingPet : isMainWindow;
    if (const std::optional<MappedWindow> window = watch.first(app.pid(), wanted, 60s))
        start.toWindow = milliseconds(window->at - app.launchedAt());
    else
        std::printf("the %s did not show; the application's log:\n%s",
                    link.isEmpty() ? "floating pet" : "main window", app.logTail(20).c_str());
    if (memory) {
        std::this_thread::sleep_until(app.launchedAt() + 20s);
        if (const std::optional<std::int64_t> kilobytes = roam::desktop::residentKilobytes(app.pid()))
            start.residentMiB = static_cast<double>(*kilobytes) / 1024;
    }
    app.terminate(10s);
    return start;
}

std::optional<double> startBareWindow(const roam::desktop::DesktopSession& desktop,
                                      roam::desktop::MapWatch& watch) {
    QProcess bare;
    QProcessEnvironment environment = desktop.environment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    bare.setProcessEnvironment(environment);
    const auto launched = std::chrono::steady_clock::now();
    bare.start(TALLYROAM_BARE_WINDOW, {});
    bare.waitForStarted(10'000);
    const std::optional<MappedWindow> window = watch.first(
        bare.processId(), [](const MappedWindow&) { return true; }, 30s);
    bare.terminate();
    if (!bare.waitForFinished(5000))
        bare.kill();
    bare.waitForFinished(5000);
    if (!window)
        return std::nullopt;
    return milliseconds(window->at - launched);
}

// What one age's saves gave.
struct Age {
    int days = 0;
    std::size_t letters = 0;
    std::uintmax_t fileBytes = 0;
    double model = bench::notMeasured;  // the model's construction in this process, the fastest
    double storeLoad = bench::notMeasured;
    double letterSettling = bench::notMeasured;
    bool saved = false;  // a start over its settled letters still wrote
    std::int64_t daysBehind = 0;  // from the journey's last open day to today, which a start catches up
    std::vector<double> bare, mainWindow, pet;
    std::optional<double> mainMemory, petMemory;
};

// The model over a copy of the aged saves, built in this process as the application builds it.
void measureModel(const roam::CityCatalog& catalog, const roam::test::AgedJourney& aged, Age& age) {
    std::string pattern = (fs::temp_directory_path() / "app-start-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        std::exit(1);
    const fs::path data = pattern;
    for (const char* name : {"journey.json", "care.json"})
        fs::copy_file(aged.saves / name, data / name);
    age.fileBytes = fs::file_size(data / "journey.json");
    const roam::Instant now = roam::Instant::now();
    const auto start = [&] {
        roam::app::MemoryUserDefaults defaults;
        const roam::app::AppModel model({.defaults = &defaults,
                                         .directory = data,
                                         .now = [now] { return now; },
                                         .runtimeEnabled = false,
                                         .applicationContent = content()});
        if (!model.state() || model.isLocked())
            std::abort();
        age.letters = model.state()->letters.size();
    };
    {
        roam::SaveStore aged(data, roam::test::storeOptions(catalog));
        aged.load();
        const roam::Calendar utc = roam::Calendar::gregorian("UTC");  // the started application's zone
        if (const std::optional<std::int64_t> last =
                roam::DayKey::ordinal(aged.journey().record()->openDate, utc))
            age.daysBehind = roam::DayKey::ordinal(now, utc) - *last;
    }
    // The last run: it settled the loaded letters and saved them, as every scan and tick does, so each
    // measured start finds the files as a run leaves them.
    start();
    const auto written = fs::last_write_time(data / "journey.json");
    roam::SaveStore store(data, roam::test::storeOptions(catalog));
    store.load();
    const roam::JourneyState journey = *store.journey().record();
    const roam::CareState care = *store.care().record();
    const roam::MailWorkflow::StepInput settle{.catalog = catalog,
                                               .at = now,
                                               .calendar = roam::Calendar::current(),
                                               .weeklyMail = false,
                                               .sponsorContentEnabled = false,
                                               .deliveryTime = {}};
    for (int round = 0; round < 5; ++round) {
        bench::keepFastest(age.model, start);
        bench::keepFastest(age.storeLoad, [&] {
            roam::SaveStore again(data, roam::test::storeOptions(catalog));
            again.load();
        });
        bench::keepFastest(age.letterSettling, [&] {
            roam::JourneyState settled = journey;
            roam::CareState pet = care;
            roam::MailWorkflow::process(settled, pet, settle);
        });
    }
    age.saved = fs::last_write_time(data / "journey.json") != written;
    std::error_code ignored;
    fs::remove_all(data, ignored);
}

// One round of the whole process's starts over `saves`, beside a bare window; false when one of them did
// not show its window.
bool startRound(const roam::desktop::DesktopSession& desktop, roam::desktop::MapWatch& watch,
                const fs::path& saves, bool memory, Age& age) {
    bool shown = true;
    // Interleaved start by start, so that load from other processes falls on each alike.
    if (const std::optional<double> took = startBareWindow(desktop, watch))
        age.bare.push_back(*took);
    else
        shown = false;
    const fs::path folder = fs::temp_directory_path() / ("app-start-run-" + std::to_string(::getpid()));
    const Start main =
        startApplication(desktop, watch, saves, folder / "main", {"pikkapak://post-office"}, memory);
    const Start floating = startApplication(desktop, watch, saves, folder / "pet", {}, memory);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    if (main.toWindow)
        age.mainWindow.push_back(*main.toWindow);
    if (floating.toWindow)
        age.pet.push_back(*floating.toWindow);
    if (memory) {
        age.mainMemory = main.residentMiB;
        age.petMemory = floating.residentMiB;
    }
    return shown && main.toWindow && floating.toWindow;
}

void printStarts(const char* name, const std::vector<Age>& ages, std::vector<double> Age::*series) {
    const double first = bench::median(ages.front().*series);
    for (const Age& age : ages) {
        const Spread at = bench::spread(age.*series);
        const double bare = bench::median(age.bare);
        if (!at.measured()) {
            std::printf("  %-14s %-9s not measured\n", name, roam::test::ageInWords(age.days).c_str());
            continue;
        }
        std::printf("  %-14s %-9s %8.1f / %8.1f / %8.1f ms   ×%5.2f the bare window   ×%5.2f the %s\n", name,
                    roam::test::ageInWords(age.days).c_str(), at.min, at.median, at.max, at.median / bare,
                    at.median / first, roam::test::ageInWords(ages.front().days).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    int rounds = 5;
    bool memory = true;
    std::vector<int> days{90, 365, 3 * 365, 10 * 365};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--ages") == 0 && i + 1 < argc) {
            days = bench::agesFrom(argv[++i]);
        } else if (std::strncmp(argv[i], "--benchmark_min_time=", 21) == 0) {
            // The test run only checks that every start shows its window; long journeys cost it minutes.
            rounds = 1;
            memory = false;
            days = {90, 365};
            if (const char* ten = std::getenv("TALLYROAM_BENCH_TEN_YEARS"); ten != nullptr && *ten == '1')
                days.push_back(10 * 365);
        } else {
            std::fprintf(stderr, "usage: bench_app_start [--rounds N] [--ages DAYS,DAYS,...]\n");
            return 2;
        }
    }
    if (days.empty())
        return 2;
    const roam::CityCatalog catalog = roam::CityCatalog::load(content());
    double catalogLoad = bench::notMeasured;
    double themesLoad = bench::notMeasured;
    double validatorBuild = bench::notMeasured;
    for (int round = 0; round < 5; ++round) {
        bench::keepFastest(catalogLoad, [&] { (void)roam::CityCatalog::load(content()); });
        bench::keepFastest(themesLoad, [&] { (void)roam::ThemeCatalog::load(content() / "themes"); });
        bench::keepFastest(validatorBuild, [&] { (void)roam::RemoteContentValidator(content(), catalog); });
    }
    std::printf(
        "content, at every age: city catalog load %.1f ms, themes load %.1f ms, remote validator %.1f ms\n",
        catalogLoad * 1e3, themesLoad * 1e3, validatorBuild * 1e3);

    std::vector<roam::test::AgedJourney> saves;
    std::vector<Age> ages;
    for (const int each : days) {
        saves.push_back(roam::test::agedJourney(each, roam::test::agedJourneyCache()));
        Age age;
        age.days = each;
        measureModel(catalog, saves.back(), age);
        std::printf(
            "%-9s %5zu letters, journey.json %5.1f MB: model construction %7.1f ms (goal: under 250)%s, save "
            "store load %6.1f ms, letter settling %6.1f ms\n",
            roam::test::ageInWords(each).c_str(), age.letters, static_cast<double>(age.fileBytes) / 1e6,
            age.model * 1e3, age.saved ? " saving what it settled" : "", age.storeLoad * 1e3,
            age.letterSettling * 1e3);
        std::fflush(stdout);
        ages.push_back(std::move(age));
    }

    roam::desktop::DesktopSession desktop;
    if (!desktop.isRunning()) {
        std::printf("whole process: skipped, no desktop for the application: %s\n", desktop.whyNot().c_str());
        return 0;
    }
    roam::desktop::MapWatch watch(desktop);
    if (!watch.isRunning()) {
        std::printf("whole process: map-watch does not watch the screen\n");
        return 1;
    }
    bool shown = true;
    for (int round = 0; round < rounds; ++round)
        for (std::size_t at = 0; at < ages.size(); ++at)
            shown = startRound(desktop, watch, saves[at].saves, memory && round == 0, ages[at]) && shown;

    std::printf(
        "whole process, min / median / max of %d rounds, from the process's start to its window's first "
        "map:\n",
        rounds);
    printStarts("bare Qt window", ages, &Age::bare);
    printStarts("main window", ages, &Age::mainWindow);
    printStarts("floating pet", ages, &Age::pet);
    if (memory) {
        std::printf("resident memory 20 s after the start (the first round):\n");
        for (const Age& age : ages)
            if (age.mainMemory && age.petMemory)
                std::printf(
                    "  %-9s %6.1f MiB with the main window (goal: 160), %6.1f MiB with the pet alone, "
                    "%.1f× the journey file; the start caught up %lld day%s\n",
                    roam::test::ageInWords(age.days).c_str(), *age.mainMemory, *age.petMemory,
                    *age.mainMemory * 1048576.0 / static_cast<double>(age.fileBytes),
                    static_cast<long long>(age.daysBehind), age.daysBehind == 1 ? "" : "s");
    }
    return shown ? 0 : 1;
}
