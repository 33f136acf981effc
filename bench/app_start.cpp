// The application's start: building the model over a three-year journey and its pet, with the bundled
// content, in a data folder on disk. Prints the whole construction and its parts: the city catalog's
// load (the pet catalog is one of its modules), the themes' load, and the save store's load of both
// files, the remote content validator's build over the content, and the settling of the loaded letters
// (one mail pass over the journey and pet). Goal: the whole under 250 ms.
//
// Then the whole process, on a desktop of its own (Xvfb, a private bus, fluxbox with its tray) over the
// same data folder, beside a bare Qt window with one label: the wall time from the process's start to
// the screen's first map of its main window (opened at start by a link, as the desktop's link handler
// opens it) and of its floating pet (a start with the default settings, where only the pet shows), and
// its resident memory 20 s after each start. Medians over the rounds, and their ratio to the bare
// window's. Goals: the main window under 250 ms, the floating pet under 150 ms.
//
//     bench_app_start [--rounds N]             N rounds of the whole-process starts (5 by default)
//     bench_app_start --benchmark_min_time=X   the test run's brief pass: one round, no memory wait

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Remote/RemoteContentValidator.hpp"
#include "RoamCore/Engines/Journey/JourneyMigrations.hpp"
#include "RoamCore/Engines/Journey/JourneySaveCodec.hpp"
#include "RoamCore/Engines/Mail/MailWorkflow.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "bench/BenchSupport.hpp"
#include "bench/SaveStoreOptions.hpp"
// The journey simulation, a fixture of the core.
#include "tools/support/Desktop/DesktopSession.hpp"
#include "tools/support/Desktop/SoakSaves.hpp"
#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"
#include "tools/support/SourceDir.hpp"

#include <QCoreApplication>

namespace {

namespace fs = std::filesystem;

fs::path content() {
    return fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
}

using namespace std::chrono_literals;
using roam::desktop::MappedWindow;

double milliseconds(std::chrono::steady_clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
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
    if (const std::optional<MappedWindow> window = watch.first(app.pid(), wanted, 30s))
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

// The whole process's starts over the saves in `saves`; false when one of them did not show its window.
bool measureWholeProcess(const fs::path& saves, int rounds, bool memory) {
    roam::desktop::DesktopSession desktop;
    if (!desktop.isRunning()) {
        std::printf("whole process: skipped, no desktop for the application: %s\n", desktop.whyNot().c_str());
        return true;
    }
    roam::desktop::MapWatch watch(desktop);
    if (!watch.isRunning()) {
        std::printf("whole process: map-watch does not watch the screen\n");
        return false;
    }
    std::vector<double> bare, mainWindow, pet;
    std::optional<double> mainMemory, petMemory;
    bool shown = true;
    for (int round = 0; round < rounds; ++round) {
        // Interleaved round by round, so that load from other processes falls on each alike.
        if (const std::optional<double> took = startBareWindow(desktop, watch))
            bare.push_back(*took);
        else
            shown = false;
        const fs::path folder = saves.parent_path() / (saves.filename().string() + "-run");
        const bool measureMemory = memory && round == 0;
        Start main = startApplication(desktop, watch, saves, folder / "main", {"pikkapak://post-office"},
                                      measureMemory);
        Start floating = startApplication(desktop, watch, saves, folder / "pet", {}, measureMemory);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        if (main.toWindow)
            mainWindow.push_back(*main.toWindow);
        if (floating.toWindow)
            pet.push_back(*floating.toWindow);
        shown = shown && main.toWindow && floating.toWindow;
        if (measureMemory) {
            mainMemory = main.residentMiB;
            petMemory = floating.residentMiB;
        }
    }
    const double floor = median(bare);
    const auto ratio = [&](const std::vector<double>& values) {
        return floor > 0 ? median(values) / floor : 0;
    };
    std::printf("whole process, medians of %d rounds, from the process's start to its window's first map:\n",
                rounds);
    std::printf("  bare Qt window     %8.1f ms\n", floor);
    std::printf("  main window        %8.1f ms (goal: under 250), %.1f× the bare window\n",
                median(mainWindow), ratio(mainWindow));
    std::printf("  floating pet       %8.1f ms (goal: under 150), %.1f× the bare window\n", median(pet),
                ratio(pet));
    if (mainMemory && petMemory)
        std::printf(
            "resident memory 20 s after the start: %.1f MiB with the main window, %.1f MiB with the pet "
            "alone\n",
            *mainMemory, *petMemory);
    return shown;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    int rounds = 5;
    bool memory = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strncmp(argv[i], "--benchmark_min_time=", 21) == 0) {
            rounds = 1;  // the test run only checks that every start shows its window
            memory = false;
        } else {
            std::fprintf(stderr, "usage: bench_app_start [--rounds N]\n");
            return 2;
        }
    }
    const roam::CityCatalog catalog = roam::CityCatalog::load(content());
    // Its letters settled as the last run left them: a start the day after the last run.
    roam::desktop::LongJourney played = roam::desktop::longJourney(3 * 365);
    const roam::JourneyState& journey = played.journey;
    const roam::CareState& care = played.care;
    const roam::MailWorkflow::StepInput settle{.catalog = catalog,
                                               .at = played.end,
                                               .calendar = roam::Calendar::current(),
                                               .weeklyMail = false,
                                               .sponsorContentEnabled = false,
                                               .deliveryTime = {}};

    const std::optional<fs::path> folder = bench::writeSaves("app-start", catalog, journey, care);
    if (!folder)
        return 1;
    const fs::path& data = *folder;
    const auto start = [&] {
        roam::app::MemoryUserDefaults defaults;
        const roam::app::AppModel model({.defaults = &defaults,
                                         .directory = data,
                                         .now = [end = played.end] { return end; },
                                         .runtimeEnabled = false,
                                         .applicationContent = content()});
        if (!model.state() || model.isLocked())
            std::abort();
    };
    // The last run: it settled the loaded letters and saved them, as every scan and tick does, so each
    // measured start finds the files as a run leaves them.
    start();
    const auto written = fs::last_write_time(data / "journey.json");

    constexpr int modelRounds = 5;
    double whole = bench::notMeasured;
    double catalogLoad = bench::notMeasured;
    double themesLoad = bench::notMeasured;
    double storeLoad = bench::notMeasured;
    double validatorBuild = bench::notMeasured;
    double letterSettling = bench::notMeasured;
    for (int round = 0; round < modelRounds; ++round) {
        bench::keepFastest(whole, start);
        bench::keepFastest(catalogLoad, [&] { (void)roam::CityCatalog::load(content()); });
        bench::keepFastest(themesLoad, [&] { (void)roam::ThemeCatalog::load(content() / "themes"); });
        bench::keepFastest(storeLoad, [&] {
            roam::SaveStore store(data, bench::storeOptions(catalog));
            store.load();
        });
        bench::keepFastest(validatorBuild, [&] { (void)roam::RemoteContentValidator(content(), catalog); });
        bench::keepFastest(letterSettling, [&] {
            roam::JourneyState settled = journey;
            roam::CareState pet = care;
            roam::MailWorkflow::process(settled, pet, settle);
        });
    }
    // A start over settled letters writes nothing.
    const bool saved = fs::last_write_time(data / "journey.json") != written;
    std::printf("journey: %zu letters, %.0f km, journey.json %ju bytes\n", journey.letters.size(),
                journey.totalKm, static_cast<std::uintmax_t>(fs::file_size(data / "journey.json")));
    std::printf("model construction  %8.1f ms (goal: under 250)%s\n", whole * 1e3,
                saved ? ", saving what it settled" : "");
    std::printf("  city catalog load %8.1f ms\n", catalogLoad * 1e3);
    std::printf("  themes load       %8.1f ms\n", themesLoad * 1e3);
    std::printf("  save store load   %8.1f ms\n", storeLoad * 1e3);
    std::printf("  remote validator  %8.1f ms\n", validatorBuild * 1e3);
    std::printf("  letter settling   %8.1f ms\n", letterSettling * 1e3);
    std::fflush(stdout);
    const bool shown = measureWholeProcess(data, rounds, memory);
    std::error_code ignored;
    fs::remove_all(data, ignored);
    return shown ? 0 : 1;
}
