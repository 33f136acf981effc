// The main window's share of the main thread over a journey 90 days old and one three years old, each
// in a data folder on disk, with the window shown (offscreen) on each page in turn: one 30-second tick
// of the run loop and every view's reaction to it, one usage scan's longest main-thread slice, and
// reading a letter on the mail page (what clicking its row and opening it do); and a tick with no window,
// to tell the run loop's share from the views'. Goals: a tick under
// 8 ms, reading a letter under 8 ms, a scan's longest slice under 50 ms, and a tick at three years
// within 1.3× of a tick at 90 days.
//
// With --benchmark_min_time (as the test script runs every benchmark) it measures fewer rounds.

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Scanning/RunLoop.hpp"
#include "TallyRoam/Services/Quota/QuotaLink.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "bench/BenchSupport.hpp"
#include "bench/SaveStoreOptions.hpp"
// The journey simulation, a fixture of the core.
#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"
#include "tools/support/SourceDir.hpp"

#include <QApplication>
#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

namespace {

namespace fs = std::filesystem;
using namespace roam;
using namespace roam::app;

fs::path content() {
    return fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
}

// Time moves only when the benchmark moves it; the scan and the tick are started by hand.
class StillClock final : public RunLoopClock {
  public:
    explicit StillClock(Instant now) : now_(now) {}
    Instant now() override { return now_; }
    std::unique_ptr<RunLoopTimer> repeat(Seconds, Seconds, std::function<void()>) override {
        return std::make_unique<RunLoopTimer>();
    }
    std::unique_ptr<RunLoopTimer> once(Seconds, std::function<void()>) override {
        return std::make_unique<RunLoopTimer>();
    }
    Instant now_;
};

// The work a call leaves for the event loop (zero-time timers, deferred deletions) runs on the main
// thread too, so it counts.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Until the run loop's worker and the model's save worker are done and their replies are handled; the
// main thread sleeps while it waits, so the waiting costs it nothing.
void settle(const RunLoop& loop, const AppModel& model) {
    settle();
    while (!loop.isIdle() || !model.savesIdle()) {
        // Sleeps until an event comes, or the timer: a worker counts itself done just after it posts.
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(2);
        QAbstractEventDispatcher::instance()->processEvents(QEventLoop::WaitForMoreEvents);
        settle();
    }
    settle();
}

// Seconds of the main thread's own time (not the wall clock's) that `work` takes: what the window's
// user waits for, whatever other threads do meanwhile.
double mainThreadSeconds(const std::function<void()>& work) {
    const auto now = [] {
        timespec at{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at);
        return static_cast<double>(at.tv_sec) + static_cast<double>(at.tv_nsec) * 1e-9;
    };
    const double start = now();
    work();
    return now() - start;
}

void keepFastestOnMain(double& best, const std::function<void()>& work) {
    best = std::min(best, mainThreadSeconds(work));
}

struct Page {
    const char* name;
    std::function<void(AppModel&)> show;
};

const std::vector<Page>& pages() {
    static const std::vector<Page> all{
        {"home", [](AppModel& m) { m.navigate(MainTab::home); }},
        {"journey", [](AppModel& m) { m.navigate(MainTab::journey); }},
        {"mail", [](AppModel& m) { m.navigate(MainTab::mail); }},
        {"passport",
         [](AppModel& m) {
             m.navigate(MainTab::collection);
             m.setCollectionTab(CollectionTab::passport);
         }},
        {"bag",
         [](AppModel& m) {
             m.navigate(MainTab::collection);
             m.setCollectionTab(CollectionTab::bag);
         }},
        {"dashboard",
         [](AppModel& m) {
             m.navigate(MainTab::data);
             m.setDataTab(DataTab::dashboard);
         }},
        {"quota",
         [](AppModel& m) {
             m.navigate(MainTab::data);
             m.setDataTab(DataTab::quota);
         }},
    };
    return all;
}

struct Figures {
    std::size_t letters = 0;
    double bareTick = bench::notMeasured;  // the run loop's own share: a tick with no window open
    std::vector<double> tick;              // one per page, best of the rounds
    double read = bench::notMeasured;
    double scanSlice = 0;  // the longest of the rounds
};

Figures measure(const CityCatalog& catalog, const JourneyState& journey, int rounds) {
    const Calendar calendar = Calendar::current();
    const CareState care("Mochi", journey.pet, journey.startDate, calendar);
    Figures figures;
    figures.letters = journey.letters.size();
    const std::optional<fs::path> folder = bench::writeSaves("main-window-tick", catalog, journey, care);
    if (!folder)
        std::exit(1);

    // The evening of the journey's open day, after every letter so far arrived.
    Instant start = DayKey::date(journey.openDate, calendar)->advanced(20 * 3600);
    for (const Letter& letter : journey.letters)
        start = std::max(start, letter.deliverAt.advanced(60));
    StillClock clock(start);
    MemoryUserDefaults defaults;
    AppModel model({.defaults = &defaults,
                    .directory = *folder,
                    .now = [&] { return clock.now(); },
                    .applicationContent = content()});
    if (!model.state() || model.isLocked())
        std::exit(1);
    std::int64_t tokens = 1'000'000;
    RunLoop loop(
        {.model = &model,
         .clock = &clock,
         .readers = {
             .daily =
                 [&](const std::optional<std::string>&, const std::string& until) {
                     DayDetail day{.date = until, .rows = {}, .activeMs = 0};
                     day.rows.push_back({.client = "claude",
                                         .model = "model-a",
                                         .tokens = {.input = tokens, .output = tokens / 10}});
                     return std::vector<DayDetail>{day};
                 },
             .hours = [](const std::string&, const std::string&) { return std::vector<HourUsage>{}; }}});
    QuotaLink quota(model);
    for (int round = 0; round < rounds; ++round) {
        clock.now_ = clock.now_.advanced(30);
        keepFastestOnMain(figures.bareTick, [&] {
            loop.tick();
            settle(loop, model);
        });
    }
    {
        MainWindowView window(&model, {.quota = &quota});
        window.resize(MainWindowView::openingSize);
        window.show();
        settle();

        for (const Page& page : pages()) {
            page.show(model);
            settle();
            double best = bench::notMeasured;
            for (int round = 0; round < rounds; ++round) {
                clock.now_ = clock.now_.advanced(30);
                keepFastestOnMain(best, [&] {
                    loop.tick();
                    settle(loop, model);
                });
            }
            figures.tick.push_back(best);
        }

        // A scan that moves the journey, with the mail page shown.
        pages()[2].show(model);
        settle();
        for (int round = 0; round < rounds; ++round) {
            tokens += 200'000;
            clock.now_ = clock.now_.advanced(60);
            loop.scan();
            while (!loop.isIdle())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
            figures.scanSlice = std::max(figures.scanSlice, loop.lastScanTimings().longestMain());
        }

        // Reading: the newest unread letters, one a round, as a click on the row opens each.
        std::vector<std::int64_t> unread;
        for (const Letter& letter : model.state()->letters)
            if (Mailbox::isUnreadInMailbox(letter) && !(clock.now() < letter.deliverAt))
                unread.push_back(letter.id);
        for (int round = 0; round < rounds && !unread.empty(); ++round) {
            const std::int64_t id = unread.back();
            unread.pop_back();
            // The mail page shows the selected letter and marks it read; its save is counted too.
            keepFastestOnMain(figures.read, [&] {
                model.setSelectedLetterID(id);
                settle(loop, model);
            });
        }
        loop.stop();
        while (!loop.isIdle())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    std::error_code ignored;
    fs::remove_all(*folder, ignored);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("TZ", "Asia/Shanghai", 1);  // the simulation's zone
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    bool quick = false;
    for (int i = 1; i < argc; ++i)
        quick = quick || std::strncmp(argv[i], "--benchmark_min_time", 20) == 0;
    QApplication application(argc, argv);
    Theme::registerFonts();
    const CityCatalog catalog = CityCatalog::load(content());
    fixtures::SimulationOptions options;
    options.days = 3 * 365;
    fixtures::JourneySimulation simulation(catalog, options);
    std::optional<JourneyState> early;
    int day = 0;
    simulation.run([&](fixtures::JourneySimulation& running, const std::string&) {
        if (++day == 90)
            early = running.journey();
    });
    if (!early)
        return 1;
    const int rounds = quick ? 2 : 8;
    const Figures young = measure(catalog, *early, rounds);
    const Figures old = measure(catalog, simulation.journey(), rounds);

    std::printf("main-thread CPU time, best of %d rounds: day 90 (%zu letters) / year 3 (%zu letters)\n", rounds,
                young.letters, old.letters);
    double worstTick = 0;
    double worstRatio = 0;
    for (std::size_t i = 0; i < pages().size(); ++i) {
        const double ratio = old.tick[i] / young.tick[i];
        worstTick = std::max(worstTick, old.tick[i]);
        worstRatio = std::max(worstRatio, ratio);
        std::printf("tick on %-10s %8.2f / %8.2f ms  (×%.2f)\n", pages()[i].name, young.tick[i] * 1e3,
                    old.tick[i] * 1e3, ratio);
    }
    std::printf("tick, no window   %8.2f / %8.2f ms\n", young.bareTick * 1e3, old.bareTick * 1e3);
    std::printf("read a letter      %8.2f / %8.2f ms\n", young.read * 1e3, old.read * 1e3);
    std::printf("scan, longest main %8.2f / %8.2f ms\n", young.scanSlice * 1e3, old.scanSlice * 1e3);
    std::printf(
        "worst tick at year 3 %.2f ms (goal: under 8); reading %.2f ms (goal: under 8); "
        "scan slice %.2f ms (goal: under 50); worst year-3 / day-90 tick ×%.2f (goal: within 1.3)\n",
        worstTick * 1e3, old.read * 1e3, std::max(young.scanSlice, old.scanSlice) * 1e3, worstRatio);
    return 0;
}
