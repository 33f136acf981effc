// The real application, left running on a desktop of its own with its default settings (the floating pet
// on, a tray in the window manager's toolbar), on a clock libfaketime makes run 3000 times as fast: two
// months of starts, stops and window use, then thirty kills at random moments. After every stop its saves
// must load with the application's own store and hold every letter seen before, each once.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <thread>

#include "tools/support/Desktop/DesktopSession.hpp"
#include "tools/support/Desktop/SoakSaves.hpp"

#include <QCoreApplication>

namespace roam::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Fast enough that a night and a morning pass in about 15 s, slow enough that the usage tool's 120 s
// watchdog still leaves the stand-in 40 ms to answer.
constexpr double rate = 3000;
constexpr double day = 86400;
// 2027-01-01 00:00:00 UTC.
constexpr double firstDay = 1798761600;

std::string utc(double unixSeconds, const char* format) {
    const std::time_t seconds = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

class WholeApplication : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!desktop_.isRunning())
            GTEST_SKIP() << "no desktop for the application: " << desktop_.whyNot();
        if (std::string(fakeTimeLibrary()).empty())
            GTEST_SKIP() << "libfaketime is not installed (the package faketime)";
        if (!desktop_.xdotool({"version"}))
            GTEST_SKIP() << "xdotool is not installed";
        char pattern[] = "/tmp/tallyroam-soak-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        app_ = std::make_unique<RunningApplication>(desktop_, folder_);
        seedSaves(app_->dataFolder(), Instant::fromUnix(firstDay + 8 * 3600));
        // Two months and more of a working day's use, nine hours of it a day: the stand-in counts a line
        // only once its day has come, so the whole log can be written now.
        std::mt19937 random(7);
        std::uniform_int_distribution<std::int64_t> tokens(150'000, 600'000);
        for (int each = 0; each < 75; ++each)
            for (int hour = 9; hour < 18; ++hour)
                app_->addUsage(utc(firstDay + each * day + hour * 3600, "%Y-%m-%dT%H"), tokens(random));
    }

    void TearDown() override {
        app_.reset();
        if (!folder_.empty() && !HasFailure())
            fs::remove_all(folder_);
        else if (!folder_.empty())
            std::printf("The run's folder is kept: %s\n", folder_.c_str());
    }

    // What went wrong, with the application's last words.
    std::string evidence(const std::string& what) const {
        return what + "\nThe application's last lines (" + app_->logFile().string() + "):\n" +
               app_->logTail(40);
    }

    // Launches the application at `at` on the fast clock; its start and the floating pet must come.
    void launch(double at) {
        app_->launch(FastClock{.start = utc(at, "%Y-%m-%d %H:%M:%S"), .rate = rate});
        launchedAt_ = std::chrono::steady_clock::now();
        launchedFake_ = at;
        ++starts_;
        ASSERT_TRUE(app_->isRunning())
            << evidence("The application did not start: " + *app_->waitForExit(0ms));
    }
    // Where the application's clock is now.
    double fakeNow() const {
        return launchedFake_ +
               rate * std::chrono::duration<double>(std::chrono::steady_clock::now() - launchedAt_).count();
    }

    // Lets the application run for `wall` while watching that it does not end by itself.
    void stayRunning(std::chrono::milliseconds wall, const std::string& doing) {
        const auto until = std::chrono::steady_clock::now() + wall;
        while (std::chrono::steady_clock::now() < until) {
            if (const std::optional<std::string> ended = app_->waitForExit(0ms))
                FAIL() << evidence("The application ended by itself (" + *ended + ") while " + doing +
                                   ", at " + utc(fakeNow(), "%Y-%m-%d %H:%M") + " on its clock");
            std::this_thread::sleep_for(100ms);
        }
    }

    // Reads the saves the stopped application left and checks them against the last ones seen.
    void checkStoppedSaves(const std::string& after) {
        SaveSummary summary;
        const std::vector<std::string> faults =
            checkSaves(app_->dataFolder(), seen_ ? &*seen_ : nullptr, summary);
        std::string words;
        for (const std::string& fault : faults)
            words += "\n  " + fault;
        ASSERT_TRUE(faults.empty()) << evidence("The saves after " + after + " are wrong:" + words);
        seen_ = summary;
    }

    DesktopSession desktop_;
    fs::path folder_;
    std::unique_ptr<RunningApplication> app_;
    std::chrono::steady_clock::time_point launchedAt_;
    double launchedFake_ = 0;
    int starts_ = 0;
    std::optional<SaveSummary> seen_;
};

TEST_F(WholeApplication, TwoMonthsOfStartsStopsAndWindowUseDeliverEveryLetterOnce) {
    // Each run goes from late in the evening through the day's close and the next morning's delivery at
    // 09:00 to midday; between runs the application is away for six to eight days.
    struct Interval {
        double from, to;
    };
    std::vector<Interval> runs;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> away(6, 8);
    double start = firstDay + 22 * 3600;
    while (start < firstDay + 64 * day) {
        launch(start);
        if (HasFatalFailure())
            return;
        stayRunning(1500ms, "it started");
        if (HasFatalFailure())
            return;
        // The floating pet is the one window shown while the main window is closed.
        EXPECT_FALSE(app_->shownWindows().empty())
            << evidence("No window of the application is shown after its start");

        const std::optional<QString> window = app_->openMainWindow();
        ASSERT_TRUE(window) << evidence("The main window did not open on the post-office link");
        for (int tab = 1; tab <= 4; ++tab) {
            ASSERT_TRUE(app_->showTab(tab)) << evidence("xdotool could not reach tab " + std::to_string(tab));
            stayRunning(700ms, "it showed main tab " + std::to_string(tab));
            if (HasFatalFailure())
                return;
        }
        ASSERT_TRUE(app_->closeMainWindow()) << evidence("The main window did not close on Alt+F4");
        stayRunning(500ms, "its main window had just closed");
        if (HasFatalFailure())
            return;
        // Looked for over a few seconds: a window manager busy with the closing window may report the
        // card unmapped for a moment; a pet that is gone stays gone.
        bool petShown = false;
        for (int look = 0; look < 10 && !petShown; ++look) {
            petShown = !app_->shownWindows().empty();
            if (!petShown)
                std::this_thread::sleep_for(300ms);
        }
        EXPECT_TRUE(petShown) << evidence("The application's windows are all gone after the main window closed");

        // On to midday, about 14 hours after the start.
        const double midday = std::floor((start + 4 * 3600) / day) * day + 12 * 3600;
        const auto left = std::chrono::duration<double>((midday - fakeNow()) / rate);
        if (left > 0s)
            stayRunning(std::chrono::duration_cast<std::chrono::milliseconds>(left), "it ran to midday");
        if (HasFatalFailure())
            return;
        const double stoppedAt = fakeNow();
        const std::string ended = app_->terminate(20s);
        EXPECT_EQ(ended, "exited with status 0") << evidence("SIGTERM did not end the application cleanly");
        runs.push_back({start, stoppedAt});
        checkStoppedSaves("the stop at " + utc(stoppedAt, "%Y-%m-%d %H:%M"));
        if (HasFatalFailure())
            return;
        start = std::floor(stoppedAt / day) * day + away(random) * day + 22 * 3600;
    }

    // Where each letter arrived: while the application ran, or while it was away.
    int whileRunning = 0, whileAway = 0, later = 0;
    for (const auto& [id, at] : seen_->deliverAt) {
        if (at > runs.back().to)
            ++later;
        else if (std::any_of(runs.begin(), runs.end(),
                             [&](const Interval& run) { return at >= run.from && at <= run.to; }))
            ++whileRunning;
        else
            ++whileAway;
    }
    std::printf(
        "Covered: %.1f simulated days, %d starts and as many SIGTERM stops, the main window opened and its "
        "tabs shown %d times; %zu letters (%d arrived while it ran, %d while it was away, %d still to "
        "come), %zu day records, %.0f km, %lld trips\n",
        (runs.back().to - firstDay - 8 * 3600) / day, starts_, starts_, seen_->deliverAt.size(), whileRunning,
        whileAway, later, seen_->days, seen_->km, static_cast<long long>(seen_->trips));
    EXPECT_GT(whileRunning, 0)
        << "No letter arrived while the application ran: the run did not cover a delivery";
    EXPECT_GT(whileAway, 0) << "No letter arrived while the application was away";
    EXPECT_GE(seen_->days, 60u) << "The journey has too few day records for two months";
}

TEST_F(WholeApplication, ThirtyKillsAtRandomMomentsLoseNothingAndTheJourneyKeepsMoving) {
    std::mt19937 random(29);
    std::uniform_int_distribution<int> wait(200, 2500);  // ms: from the middle of the start to well after it
    double at = firstDay + 8 * 3600;
    SaveSummary first;
    for (int kill = 1; kill <= 30; ++kill) {
        launch(at);
        if (HasFatalFailure())
            return;
        stayRunning(std::chrono::milliseconds(wait(random)), "it waited for kill " + std::to_string(kill));
        if (HasFatalFailure())
            return;
        at = fakeNow();
        const std::string ended = app_->kill();
        ASSERT_EQ(ended, "killed by signal 9 (SIGKILL)") << evidence("Kill " + std::to_string(kill));
        checkStoppedSaves("kill " + std::to_string(kill) + " at " + utc(at, "%Y-%m-%d %H:%M"));
        if (HasFatalFailure())
            return;
        if (kill == 1)
            first = *seen_;
    }
    std::printf(
        "Covered: 30 SIGKILLs at random moments over %.1f simulated days; %zu letters, %zu day records "
        "(%zu after the first kill), %.0f km (%.0f after the first kill)\n",
        (at - firstDay - 8 * 3600) / day, seen_->deliverAt.size(), seen_->days, first.days, seen_->km,
        first.km);
    EXPECT_GT(seen_->days, first.days) << "The day records did not grow across the kills";
    EXPECT_GT(seen_->km, first.km) << "The journey did not move across the kills";
}

}  // namespace
}  // namespace roam::desktop

// QProcess wants an application object in the process, though the tests wait on it without an event loop.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
