// The real "tallyroam" executable, headless, over a real data folder, with the usage-tool double on its
// path and a fixture log folder where the coding tools keep theirs: nobody clicks anything.

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <random>
#include <set>

#include "RoamCore/Support/DayKey.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Scanning/RunLoopFixture.hpp"
#include "tests/TallyRoam/TestPrograms.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include <QProcess>
#include <QProcessEnvironment>

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;

class HeadlessApplication {
  public:
    HeadlessApplication() {
        ensureApplication();
        fs::create_directories(data_);
        fs::create_directories(logs_);
        const Calendar calendar = Calendar::current();
        const Instant now = Instant::now();
        today_ = DayKey::string(now, calendar);
        writeSaves(data_,
                   JourneyState::newJourney(7, "shanghai", PetID{"snail"}, today_, now, std::nullopt,
                                            std::nullopt, shippedCatalog()),
                   CareState("Mochi", PetID{"snail"}, today_, calendar));
        addUsage(3'000'000);
    }
    ~HeadlessApplication() { stop(); }

    // One more line in the coding tool's log, as a session writes it.
    void addUsage(std::int64_t tokens) {
        std::ofstream(logs_ / "usage.log", std::ios::app)
            << today_ << "T00 claude model-a " << tokens << " 1000 0 0 0\n";
    }

    // Where the application finds the usage tool: named by its variable, or only on PATH (behind a
    // folder and a file that are named like it but cannot be run).
    enum class Tool { named, onPath };

    void launch(Tool tool = Tool::named) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(home_.string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((folder_.path() / "config").string()));
        environment.insert("XDG_DATA_HOME", QString::fromStdString((folder_.path() / "share").string()));
        environment.insert("TALLY_ROAM_DATA_DIR", QString::fromStdString(data_.string()));
        if (tool == Tool::named) {
            environment.insert("TALLY_ROAM_RAZIZUZI", RAZIZUZI_DOUBLE_PATH);
        } else {
            environment.remove("TALLY_ROAM_RAZIZUZI");
            const fs::path folders = folder_.path() / "path";
            fs::create_directories(folders / "a/razizuzi");
            fs::create_directories(folders / "b");
            std::ofstream(folders / "b/razizuzi") << "#!/bin/sh\n";  // not executable
            fs::create_directories(folders / "c");
            fs::copy_file(RAZIZUZI_DOUBLE_PATH, folders / "c/razizuzi", fs::copy_options::overwrite_existing);
            environment.insert(
                "PATH", QString::fromStdString((folders / "a").string() + ":" + (folders / "b").string() +
                                               ":" + (folders / "c").string() + ":") +
                            environment.value("PATH"));
        }
        environment.insert("RAZIZUZI_DOUBLE_USAGE", QString::fromStdString((logs_ / "usage.log").string()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("TZ", "UTC");
        environment.remove("RAZIZUZI_DOUBLE_MODE");
        environment.remove("RAZIZUZI_EXTRA_DIRS");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent");
        process_ = std::make_unique<QProcess>();
        process_->setProcessEnvironment(environment);
        process_->setProcessChannelMode(QProcess::SeparateChannels);
        process_->start(roam::test::applicationPath(), {});
        ASSERT_TRUE(process_->waitForStarted(30'000));
    }

    void kill() {
        if (!process_)
            return;
        ::kill(static_cast<pid_t>(process_->processId()), SIGKILL);
        process_->waitForFinished(30'000);
        process_.reset();
    }
    void stop() {
        if (!process_)
            return;
        process_->terminate();
        if (!process_->waitForFinished(10'000))
            kill();
        process_.reset();
    }

    // What the application wrote to its error output so far.
    std::string output() {
        if (process_)
            errors_ += process_->readAllStandardError().toStdString();
        return errors_;
    }

    std::string journeyBytes() const { return fileBytes(data_ / "journey.json"); }
    std::string careBytes() const { return fileBytes(data_ / "care.json"); }

    StoredSaves saved() const { return readSaves(data_); }

    const std::string& today() const { return today_; }

  private:
    TemporaryFolder folder_;
    fs::path data_ = folder_.path() / "data";
    fs::path home_ = folder_.path() / "home";
    fs::path logs_ = home_ / ".claude/projects";
    std::string today_;
    std::unique_ptr<QProcess> process_;
    std::string errors_;
};

TEST(HeadlessApplication, LeftRunningItScansAdvancesThePetAndSavesAndANewLogLineAsksForTheNextScan) {
    HeadlessApplication app;
    const std::string journeyBefore = app.journeyBytes();
    const std::string careBefore = app.careBytes();
    app.launch();
    // The window's first opening of the day writes the journey too; the scan's save holds the day's tokens.
    ASSERT_TRUE(waitUntil(
        [&] {
            const StoredSaves saved = app.saved();
            return app.journeyBytes() != journeyBefore && saved.journey &&
                   saved.journey->days.contains(app.today()) &&
                   saved.journey->days.at(app.today()).tokens > 0;
        },
        std::chrono::seconds(40)))
        << app.output();
    ASSERT_TRUE(waitUntil([&] { return app.careBytes() != careBefore; }, std::chrono::seconds(10)))
        << app.output();
    const StoredSaves saved = app.saved();
    ASSERT_TRUE(saved.journey && saved.care);
    EXPECT_GT(saved.journey->days.at(app.today()).fuel, 0);  // the pet is on its way
    EXPECT_EQ(saved.journey->days.at(app.today()).tokens, 3'000'000 + 1000);

    // The real watcher sees the new line after its 15 s and asks for a scan, which waits out the gap
    // after the first.
    app.addUsage(500'000);
    EXPECT_TRUE(waitUntil([&] { return app.output().find("a usage scan is due") != std::string::npos; },
                          std::chrono::seconds(40)))
        << app.output();
}

// A user who installed the usage tool and set nothing else: the tool is found on PATH and the pet gets
// the day's usage.
TEST(HeadlessApplication, FindsTheUsageToolOnPathWithNothingElseSet) {
    HeadlessApplication app;
    app.launch(HeadlessApplication::Tool::onPath);
    ASSERT_TRUE(waitUntil(
        [&] {
            const StoredSaves saved = app.saved();
            return saved.journey && saved.journey->days.contains(app.today()) &&
                   saved.journey->days.at(app.today()).tokens > 0;
        },
        std::chrono::seconds(40)))
        << app.output();
    const StoredSaves saved = app.saved();
    EXPECT_EQ(saved.journey->days.at(app.today()).tokens, 3'000'000 + 1000);
    EXPECT_GT(saved.journey->days.at(app.today()).fuel, 0);
}

TEST(HeadlessApplication, KilledAtRandomMomentsItAlwaysRestartsOverWholeSavesAndNeverDeliversALetterTwice) {
    HeadlessApplication app;
    std::mt19937 random(54);
    std::uniform_int_distribution<int> wait(0, 900);
    std::vector<Letter> seen;
    int changed = 0;  // trials whose run got as far as a save
    for (int trial = 0; trial < 100; ++trial) {
        const std::string before = app.journeyBytes();
        app.addUsage(200'000 + 10'000 * trial);
        app.launch();
        const int milliseconds = wait(random);
        if (trial + 1 < 100)
            waitUntil([] { return false; }, std::chrono::milliseconds(milliseconds));
        else  // however loaded the machine, one run gets as far as its save
            waitUntil([&] { return app.journeyBytes() != before; }, std::chrono::seconds(60));
        app.kill();

        const StoredSaves saved = app.saved();
        ASSERT_EQ(saved.journeyState, SaveLoadResult<JourneyState>::State::loaded) << "trial " << trial;
        ASSERT_EQ(saved.careState, SaveLoadResult<CareState>::State::loaded) << "trial " << trial;
        const std::vector<Letter>& letters = saved.journey->letters;
        std::set<std::int64_t> ids;
        for (const Letter& letter : letters)
            ASSERT_TRUE(ids.insert(letter.id).second) << "letter " << letter.id << " twice, trial " << trial;
        // What was on disk before is still there, as it was: a restart only adds.
        ASSERT_GE(letters.size(), seen.size()) << "trial " << trial;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            ASSERT_EQ(letters[i].id, seen[i].id) << "trial " << trial;
            ASSERT_EQ(letters[i].deliverAt, seen[i].deliverAt) << "trial " << trial;
        }
        seen = letters;
        changed += app.journeyBytes() != before ? 1 : 0;
    }
    EXPECT_GT(changed, 0);
}

}  // namespace
}  // namespace roam::app
