// The main window's share of the main thread over a journey 90 days old and one three years old, each
// in a data folder on disk, with the window shown (offscreen) on each page in turn: one 30-second tick
// of the run loop and every view's reaction to it, one usage scan's longest main-thread slice, and
// reading a letter on the mail page (what clicking its row and opening it do); and a tick with no window,
// to tell the run loop's share from the views'. Goals: a tick under
// 8 ms, reading a letter under 8 ms, a scan's longest slice under 50 ms, and a tick at three years
// within 1.3× of a tick at 90 days.
//
// A tick takes a tenth of a millisecond, so one slow round (another process, the clock's grain) would
// decide an average, and one lucky round a best: each tick figure is the median of many rounds.
//
// With --benchmark_min_time (as the test script runs every benchmark) it measures fewer rounds.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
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
#include "bench/MainThreadTime.hpp"
#include "tools/support/Saves/SaveStoreOptions.hpp"
// The journey simulation, a fixture of the core.
#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"
#include "tools/support/SourceDir.hpp"

#include <QApplication>
#include <QEventLoop>

namespace {

namespace fs = std::filesystem;
using namespace roam;
using namespace roam::app;
using bench::mainThreadSecondsSettled;
using bench::median;
using bench::settle;
using bench::StillClock;

fs::path content() {
    return fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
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
    std::vector<double> tick;              // one per page, the median of the rounds
    double read = bench::notMeasured;
    double scanSlice = 0;  // the longest of the rounds
};

// One journey in its data folder with its model and run loop, and once opened its main window.
class Journey {
  public:
    Journey(const CityCatalog& catalog, const JourneyState& journey)
        : calendar_(Calendar::current()), care_("Mochi", journey.pet, journey.startDate, calendar_) {
        figures.letters = journey.letters.size();
        folder_ = roam::test::writeSaves("main-window-tick", catalog, journey, care_);
        if (!folder_)
            std::exit(1);
        // The evening of the journey's open day, after every letter so far arrived.
        Instant start = DayKey::date(journey.openDate, calendar_)->advanced(20 * 3600);
        for (const Letter& letter : journey.letters)
            start = std::max(start, letter.deliverAt.advanced(60));
        clock_ = std::make_unique<StillClock>(start);
        model_ = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults_,
                                                              .directory = *folder_,
                                                              .now = [this] { return clock_->now(); },
                                                              .applicationContent = content()});
        if (!model_->state() || model_->isLocked())
            std::exit(1);
        loop_ = std::make_unique<RunLoop>(RunLoop::Options{
            .model = model_.get(), .clock = clock_.get(), .readers = bench::steadyUsage(tokens_)});
        quota_ = std::make_unique<QuotaLink>(*model_);
    }
    ~Journey() {
        loop_->stop();
        while (!loop_->isIdle())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        window_.reset();
        loop_.reset();
        quota_.reset();
        model_.reset();
        std::error_code ignored;
        fs::remove_all(*folder_, ignored);
    }

    void openWindow() {
        window_ = std::make_unique<MainWindowView>(model_.get(), MainWindowServices{.quota = quota_.get()});
        window_->resize(MainWindowView::openingSize);
        window_->show();
        settle();
    }
    void show(const Page& page) {
        page.show(*model_);
        settle();
    }
    // One 30-second tick and every view's reaction to it.
    double tick() {
        clock_->now_ = clock_->now_.advanced(30);
        return mainThreadSecondsSettled(*loop_, *model_, [&] { loop_->tick(); });
    }
    // A scan that moves the journey, with the mail page shown.
    void scan(int rounds) {
        show(pages()[2]);
        for (int round = 0; round < rounds; ++round) {
            tokens_ += 200'000;
            clock_->now_ = clock_->now_.advanced(60);
            loop_->scan();
            while (!loop_->isIdle())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
            figures.scanSlice = std::max(figures.scanSlice, loop_->lastScanTimings().longestMain());
        }
    }
    // Reading: the newest unread letters, one a round, as a click on the row opens each.
    void read(int rounds) {
        std::vector<std::int64_t> unread;
        for (const Letter& letter : model_->state()->letters)
            if (Mailbox::isUnreadInMailbox(letter) && !(clock_->now() < letter.deliverAt))
                unread.push_back(letter.id);
        for (int round = 0; round < rounds && !unread.empty(); ++round) {
            const std::int64_t id = unread.back();
            unread.pop_back();
            // The mail page shows the selected letter and marks it read; its save is counted too.
            figures.read =
                std::min(figures.read,
                         mainThreadSecondsSettled(*loop_, *model_, [&] { model_->setSelectedLetterID(id); }));
        }
    }

    Figures figures;

  private:
    Calendar calendar_;
    CareState care_;
    std::optional<fs::path> folder_;
    std::unique_ptr<StillClock> clock_;
    MemoryUserDefaults defaults_;
    std::unique_ptr<AppModel> model_;
    std::int64_t tokens_ = 1'000'000;
    std::unique_ptr<RunLoop> loop_;
    std::unique_ptr<QuotaLink> quota_;
    std::unique_ptr<MainWindowView> window_;
};

// The median of `rounds` ticks, after one that fills whatever caches the first tick fills.
double medianTick(Journey& journey, int rounds) {
    journey.tick();
    std::vector<double> samples;
    for (int round = 0; round < rounds; ++round)
        samples.push_back(journey.tick());
    return median(std::move(samples));
}

// One journey at a time: a second window open beside it would run its timers inside this one's ticks.
Figures measure(const CityCatalog& catalog, const JourneyState& state, int rounds) {
    Journey journey(catalog, state);
    journey.figures.bareTick = medianTick(journey, rounds);
    journey.openWindow();
    for (const Page& page : pages()) {
        journey.show(page);
        journey.figures.tick.push_back(medianTick(journey, rounds));
    }
    journey.scan(std::min(rounds, 8));
    journey.read(std::min(rounds, 8));
    return journey.figures;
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
    const int rounds = quick ? 3 : 61;
    const Figures young = measure(catalog, *early, rounds);
    const Figures old = measure(catalog, simulation.journey(), rounds);

    std::printf(
        "main-thread CPU time, median of %d rounds (reading: best, scan: longest of %d): day 90 (%zu "
        "letters) / "
        "year 3 (%zu letters)\n",
        rounds, std::min(rounds, 8), young.letters, old.letters);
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
