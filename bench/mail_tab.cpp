// What the user of a pet of any age feels in the mail tab: the application's own main window (its host,
// root and tabs, offscreen) over the saves the mail simulation leaves after 90 days, 1, 3 and 10 years
// of scans, reading and replies, in a data folder on disk, with the application's runtime around the
// model (the run loop, the save worker, the letters' enrichment, the widget writer, the on-device
// metrics). Each round loads the saves into a new model, opens a new window on the post office and
// measures the main thread's CPU time for
//   - the first opening of the mail tab (the tab is made, lists its letters and opens the newest),
//   - a later opening (the post office, then the mail tab again),
//   - reading an unread letter by a click on its row (its page, the read mark and its save),
// each from the event until the main thread has been quiet for half a second, as the running
// application's main thread is measured from outside (bench_app_mail_tab): the posted events, timers,
// paints and the replies of the workers count, less the main thread's idle rate, and
//   - the longest main-thread stall of a same-day usage scan with the mail tab shown (the longest single
//     event the main thread handled from the scan's start until its saves are written).
// Every figure is printed as min / median / max of the rounds, with its median's ratio to the 90-day
// journey's and to the goal at ten years (the anchor: < 50 ms, < 50 ms, < 20 ms, ≤ 50 ms).
//
//     bench_mail_tab [--rounds N] [--ages DAYS,DAYS,...]   (5 rounds; 90, 365, 1095 and 3650 days)
//     bench_mail_tab --benchmark_min_time=X                the test run's brief pass: one round, 90
//                                                          and 365 days (TALLYROAM_BENCH_TEN_YEARS=1
//                                                          adds ten years)
//
// The journeys are made once and kept (tools/support/Letters/AgedJourney.hpp); a ten-year one takes
// some minutes the first time.
//
// At ten years (3 rounds, a machine at load 25–30 shared with six other builds, in the same hour as
// bench_app_mail_tab's runs of the same build): first open 17.2 / 18.8 / 22.1, 12.5 / 15.2 / 17.8 and
// 14.0 / 16.1 / 22.2 ms (the running application: 13.9 / 15.2 / 18.4 and 13.9 / 14.8 / 18.5 ms); read
// 7.3 / 11.0 / 13.5, 5.6 / 7.7 / 9.3 and 6.2 / 7.7 / 11.8 ms (application 9.3 / 11.1 / 14.9 and
// 8.1 / 10.9 / 15.2 ms); scan stall 1.6 / 1.8 / 2.2, 2.2 / 7.4 / 9.3 and 2.0 / 7.7 / 9.1 ms (application,
// its longest run: 4.0 / 4.0 / 5.0 and 1.9 / 3.1 / 4.3 ms). On that machine the two agree within a few
// milliseconds on the opening and the read: the 5–6 ms this process read under the application at
// load 35–46 did not recur, and both move with the machine's load by more than that.
// Where the two still measure different work:
//   - The aged saves hold a growth moment not yet seen. Here the room shows its card and pins it; the
//     opening clears the pin and the room, still shown, refreshes (`RoomScene::refresh`, the room's
//     display and its memory book: half of `navigate`'s samples in a perf record of the measured spans).
//     A profile of the running application's opening has no such refresh: no pin is left by then.
//     Clearing the pin, or taking the window's activation away and back, does not clear it here (the
//     room pins the card again); opening by the keyboard after a click on the post office's tab, as
//     bench_app_mail_tab does, costs 29–44 ms here, a pin being left after that click too. Why the
//     application's room is left without a pin was not found.
//   - The scan's figure here is the longest single event (or the scan's own call); the application's is
//     the longest stretch its main thread ran without waiting, events handled back to back included.
//     Here it spread over 1.6–9.3 ms, there over 1.9–5.0 ms; the spread was not explained further.
//   - The read varies here about as much as the application's does (5.6–13.5 ms against 8.1–15.2 ms
//     over the runs above). In a perf
//     record of the measured spans the main thread spent 6 % of its samples in page faults on pages
//     touched for the first time and none in the model's heap trim, so the trim is not why.
// Neither the notch and floating card (made beside the window, they follow each change: 15–20 ms
// opening, 6–12 ms read) nor a 1280 × 1024 screen (a 940 × 800 window instead of 792 × 764) moved a
// figure beyond the spread of the rounds.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Scanning/RunLoop.hpp"
#include "TallyRoam/Shell/MainWindowHost.hpp"
#include "TallyRoam/Shell/ModelRuntime.hpp"
#include "TallyRoam/Shell/RootContent.hpp"
#include "TallyRoam/Views/Mail/MailTab.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "bench/BenchSupport.hpp"
#include "bench/MainThreadTime.hpp"
#include "tools/support/Letters/AgedJourney.hpp"
#include "tools/support/SourceDir.hpp"

#include <QApplication>
#include <QTest>

namespace {

namespace fs = std::filesystem;
using namespace roam;
using namespace roam::app;
using bench::mainThreadSecondsSettled;
using bench::settle;
using bench::Spread;
using bench::StillClock;

fs::path content() {
    return fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
}

// The application that times every event the main thread handles from the outermost call in: the
// longest is the longest the window could not answer its user.
class TimedApplication final : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --depth_;
            return handled;
        }
        const double start = bench::threadSeconds();
        const bool handled = QApplication::notify(receiver, event);
        --depth_;
        longest_ = std::max(longest_, bench::threadSeconds() - start);
        return handled;
    }
    // The longest event since the last call.
    double takeLongest() { return std::exchange(longest_, 0.0); }

  private:
    int depth_ = 0;
    double longest_ = 0;
};

struct Figures {
    int days = 0;
    std::size_t letters = 0;
    std::uintmax_t fileBytes = 0;
    std::vector<double> cold, warm, read, stall;
};

// A copy of an aged journey's saves in a data folder of its own, with the model and the application's
// runtime over it, as the application makes them; the window is made by each round.
class Journey {
  public:
    explicit Journey(const test::AgedJourney& aged) : calendar_(Calendar::current()) {
        std::string pattern = (fs::temp_directory_path() / "mail-tab-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::exit(1);
        folder_ = pattern;
        for (const char* name : {"journey.json", "care.json"})
            fs::copy_file(aged.saves / name, folder_ / name);
        days = aged.days;
        fileBytes = fs::file_size(folder_ / "journey.json");
        clock_ = std::make_unique<StillClock>(Instant::now());
        // The application's runtime around the model: its enrichment asks for a shown letter's place
        // (no address is set, as where no service answers) and its widget writer writes after a save,
        // and the model keeps the on-device metrics, as the application's does.
        runtime_ = std::make_unique<ModelRuntime>(
            folder_, HubServices::Options{},
            EnrichmentServices::Options{
                .environment = {{"TALLY_ROAM_FORECAST_URL", ""}, {"TALLY_ROAM_PLACES_URL", ""}}});
        model_ = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults_,
                                                              .directory = folder_,
                                                              .now = [this] { return clock_->now(); },
                                                              .applicationContent = content(),
                                                              .services = runtime_->hooks(),
                                                              .keepsLocalMetrics = true});
        if (!model_->state() || model_->isLocked())
            std::exit(1);
        leaveTheLastLettersUnread();
        // The evening of the journey's open day, after every letter so far arrived.
        const JourneyState& journey = *model_->state();
        Instant at = DayKey::date(journey.openDate, calendar_)->advanced(20 * 3600);
        for (const Letter& letter : journey.letters)
            at = std::max(at, letter.deliverAt.advanced(60));
        clock_->now_ = at;
        model_->setNow(at);
        letters = journey.letters.size();
        const fs::path widgets = folder_ / "widget";
        runtime_->run(*model_,
                      {.clock = clock_.get(),
                       .readers = bench::steadyUsage(tokens_),
                       .widgets = {.sharedDirectory = [widgets] { return std::optional(widgets); },
                                   .dataDirectoryOverride =
                                       [folder = folder_] { return std::optional(folder.string()); }}});
        loop_ = &runtime_->loop();
        waitIdle();
    }
    ~Journey() {
        closeWindow();
        loop_->stop();
        waitIdle();
        runtime_.reset();
        model_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // A new main window, as the application makes it, shown on the post office.
    void openWindow() {
        model_->navigate(MainTab::home);
        window_ = std::make_unique<MainWindowHost>(*model_, [this](AppModel& model) {
            return rootContent(model, {.quota = &runtime_->quota(),
                                       .dashboard = &runtime_->dashboardStore(),
                                       .homeWeather = runtime_->enrichment().homeWeather(),
                                       .tripFootprints = runtime_->hub().footprints(),
                                       .enrichPlace = [this](std::int64_t letterID) {
                                           runtime_->enrichment().enrichPlace(letterID);
                                       }});
        });
        window_->present();
        settle();
        waitIdle();
        view_ = window_->findChild<MainWindowView*>();
        if (view_ == nullptr)
            std::exit(1);
    }
    void closeWindow() {
        window_.reset();
        view_ = nullptr;
        settle();
    }

    double openMail() {
        return untilQuiet([&] { model_->navigate(MainTab::mail); });
    }
    double openMailAgain() {
        model_->navigate(MainTab::home);
        settle();
        waitIdle();
        return openMail();
    }
    // A click on the row of the newest listed letter not read yet; none when every listed one is read.
    std::optional<double> readByClick() {
        MailTab* tab = view_->mailTab();
        const std::optional<std::int64_t> id = unreadListed(tab->shownLetterID());
        if (!id)
            return std::nullopt;
        const std::optional<std::function<void()>> click = clickOnRow(*tab, *id);
        if (!click)
            return std::nullopt;
        const double took = untilQuiet(*click);
        if (tab->shownLetterID() != id)
            std::printf("  (the click on letter %lld did not open it)\n", static_cast<long long>(*id));
        return took;
    }
    // The longest event of one same-day scan that moves the journey, with the mail tab shown.
    double scanStall(TimedApplication& application) {
        model_->navigate(MainTab::mail);
        settle();
        waitIdle();
        tokens_ += 2'000'000;
        clock_->now_ = clock_->now_.advanced(60);
        model_->setNow(clock_->now_);
        settle();
        application.takeLongest();
        const double call = bench::mainThreadSeconds([&] { loop_->scan(); });
        mainThreadSecondsSettled(*loop_, *model_, [] {});
        return std::max({call, application.takeLongest(), loop_->lastScanTimings().longestMain()});
    }

    int days = 0;
    std::size_t letters = 0;
    std::uintmax_t fileBytes = 0;

  private:
    // The newest letters of the saves stay unread, so each age has one to read by a click after the tab
    // opened on the newest.
    void leaveTheLastLettersUnread() {
        JourneyState journey = *model_->state();
        test::leaveNewestUnread(journey, 4);
        model_->setState(std::move(journey));
    }
    // The main thread's time for `work` until it has been quiet for half a second, as the running
    // application's is measured from outside (bench_app_mail_tab).
    double untilQuiet(const std::function<void()>& work) {
        return bench::mainThreadSecondsUntilQuiet([this] { return loop_->isIdle() && model_->savesIdle(); },
                                                  work);
    }
    void waitIdle() {
        mainThreadSecondsSettled(*loop_, *model_, [] {});
    }
    std::optional<std::int64_t> unreadListed(std::optional<std::int64_t> shown) const {
        const JourneyState& journey = *model_->state();
        const Letter* newest = nullptr;
        for (const Letter& letter : journey.letters) {
            if (!Mailbox::isUnreadInMailbox(letter) || model_->now() < letter.deliverAt || letter.id == shown)
                continue;
            if (newest == nullptr || newest->deliverAt < letter.deliverAt ||
                (newest->deliverAt == letter.deliverAt && newest->id < letter.id))
                newest = &letter;
        }
        return newest ? std::optional(newest->id) : std::nullopt;
    }
    // The row brought into the list's view (not measured), and the click on it as the user's.
    static std::optional<std::function<void()>> clickOnRow(MailTab& tab, std::int64_t id) {
        MailList* list = tab.list();
        if (!list->scrollToLetter(id))
            return std::nullopt;
        settle();
        const QPoint at = list->rowRect(id).center();
        return [list, at] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at); };
    }

    Calendar calendar_;
    fs::path folder_;
    std::unique_ptr<StillClock> clock_;
    MemoryUserDefaults defaults_;
    std::unique_ptr<AppModel> model_;
    std::int64_t tokens_ = 1'000'000;
    std::unique_ptr<ModelRuntime> runtime_;
    RunLoop* loop_ = nullptr;
    std::unique_ptr<MainWindowHost> window_;
    MainWindowView* view_ = nullptr;
};

// Each round starts afresh, as the application does: the saves copied and loaded by a new model, a new
// window on the post office, the mail tab opened for the first time, then again, two letters read, and
// a scan.
Figures measure(TimedApplication& application, const test::AgedJourney& aged, int rounds) {
    Figures figures;
    for (int round = 0; round < rounds; ++round) {
        Journey journey(aged);
        journey.openWindow();
        figures.cold.push_back(journey.openMail());
        for (int again = 0; again < 3; ++again)
            figures.warm.push_back(journey.openMailAgain());
        for (int click = 0; click < 2; ++click)
            if (const std::optional<double> took = journey.readByClick())
                figures.read.push_back(*took);
        figures.stall.push_back(journey.scanStall(application));
        journey.closeWindow();
        figures.days = journey.days;
        figures.letters = journey.letters;
        figures.fileBytes = journey.fileBytes;
    }
    return figures;
}

void print(const char* name, const std::vector<Figures>& all, std::vector<double> Figures::*series,
           double goal) {
    const Spread first = bench::spread(all.front().*series);
    for (const Figures& figures : all) {
        const Spread at = bench::spread(figures.*series);
        if (!at.measured()) {
            std::printf("  %-22s %-9s not measured\n", name, test::ageInWords(figures.days).c_str());
            continue;
        }
        std::printf("  %-22s %-9s %8.1f / %8.1f / %8.1f ms   ×%5.2f the %s   %5.2f of the goal\n", name,
                    test::ageInWords(figures.days).c_str(), at.min * 1e3, at.median * 1e3, at.max * 1e3,
                    first.measured() ? at.median / first.median : 0.0,
                    test::ageInWords(all.front().days).c_str(), at.median / goal);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("TZ", "Asia/Shanghai", 1);  // the simulation's zone
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int rounds = 5;
    std::vector<int> ages{90, 365, 3 * 365, 10 * 365};
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--ages") == 0 && i + 1 < argc) {
            ages = bench::agesFrom(argv[++i]);
        } else if (std::strncmp(argv[i], "--benchmark_min_time", 20) == 0) {
            quick = true;
        } else {
            std::fprintf(stderr, "usage: bench_mail_tab [--rounds N] [--ages DAYS,DAYS,...]\n");
            return 2;
        }
    }
    if (quick) {
        // The test run checks that every step still works; the long journeys cost it minutes.
        rounds = 1;
        ages = {90, 365};
        if (const char* ten = std::getenv("TALLYROAM_BENCH_TEN_YEARS"); ten != nullptr && *ten == '1')
            ages.push_back(10 * 365);
    }
    if (ages.empty())
        return 2;
    TimedApplication application(argc, argv);
    Theme::registerFonts();
    std::vector<Figures> all;
    for (const int days : ages) {
        const test::AgedJourney aged = test::agedJourney(days, test::agedJourneyCache());
        all.push_back(measure(application, aged, rounds));
        const Figures& figures = all.back();
        std::printf("%s: %zu letters, journey.json %.1f MB%s\n", test::ageInWords(days).c_str(),
                    figures.letters, static_cast<double>(figures.fileBytes) / 1e6,
                    aged.made ? " (made now)" : "");
        std::fflush(stdout);
    }
    std::printf("main-thread CPU time, min / median / max of %d rounds:\n", rounds);
    print("mail tab, first open", all, &Figures::cold, 0.050);
    print("mail tab, later open", all, &Figures::warm, 0.050);
    print("read a letter by click", all, &Figures::read, 0.020);
    print("same-day scan stall", all, &Figures::stall, 0.050);
    return 0;
}
