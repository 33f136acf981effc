/*
 * Runs the whole snapshot run and its parts against real models and looks at the files they leave.
 * The first two tests call `Snapshots::write` on a locked model and on one without a journey, then
 * compare the names in the output folder and check that a private temporary folder is empty again.
 * The others compare the two ways of settling a render byte by byte, and check which day the
 * dashboard pages select. `QuickRenders` changes a setting shared by all runs in the process, so
 * it must live as long as the test that needs it.
 */
#include <gtest/gtest.h>

#include <set>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/Snapshot/SnapshotModelSupport.hpp"

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "TallyRoam/Snapshot/SnapshotRun.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// Lists one level only, by file name. A folder that cannot be opened gives an empty set, because
// the error goes into `error` instead of being thrown.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

// Settles each render only until the event loop is idle, as the test stage does, for the test's life.
struct QuickRenders {
    QuickRenders() {
        Snapshots::setRunSettle({.settle = std::chrono::milliseconds(2000), .mode = Snapshots::Settle::idle});
    }
    // The setting belongs to no object and would outlast the test, so the default options are put
    // back for the tests that follow.
    ~QuickRenders() { Snapshots::setRunSettle({}); }
};

TEST(SnapshotRun, ALockedModelWritesTheRecoveryScreenAloneAndMakesNoFixtureFolder) {
    ensureApplication();
    QuickRenders quick;
    TemporaryFolder folder, temporary;
    // Temporary files of the run land in a folder of the test's own, where anything left over can
    // be seen. It is declared after that folder, so it is undone before the folder goes.
    ScopedEnvironment tmp("TMPDIR", temporary.path().c_str());
    fs::create_directories(folder.path() / "empty-content");
    MemoryUserDefaults defaults;
    // No usable content: the model stays locked with its one content issue.
    AppModel model(snapshotModelOptions({.defaults = &defaults,
                                         .directory = folder.path() / "data",
                                         .contentDirectory = folder.path() / "empty-content",
                                         .now = fixedNow,
                                         .runtimeEnabled = false,
                                         .applicationContent = folder.path() / "empty-content"}));
    // Both checks are preconditions: an unlocked model would take the ordinary run and write many
    // more pictures.
    ASSERT_TRUE(model.isLocked());
    ASSERT_FALSE(model.catalog());
    const fs::path out = folder.path() / "out" / "nested";
    fs::create_directories(out);
    // A file the run did not make must survive it.
    writeBytes(out / "notes.txt", "kept");
    Snapshots::write(model, out);
    // The whole set is compared, so one picture too many fails just as a missing one does.
    EXPECT_EQ(namesIn(out), (std::set<std::string>{"content-recovery.png", "notes.txt"}));
    EXPECT_TRUE(namesIn(temporary.path()).empty());
}

TEST(SnapshotRun, WithoutAJourneyTheRunSkipsTheScenesAndStillWritesTheRest) {
    ensureApplication();
    QuickRenders quick;
    TemporaryFolder folder, temporary;
    ScopedEnvironment tmp("TMPDIR", temporary.path().c_str());
    MemoryUserDefaults defaults;
    // No home fixture is handed to this model: it has content but no journey.
    AppModel model(
        shippedSnapshotOptions(Language::en, ThemeScheme::light, defaults, folder.path() / "data"));
    // Unlocked but without a journey: this is what separates the case from the locked model above.
    ASSERT_FALSE(model.isLocked());
    ASSERT_FALSE(model.state());
    const fs::path out = folder.path() / "made" / "on the way";  // made with its parents
    fs::create_directories(out);
    // Placed under a name the run writes itself, so that replacing can be told from skipping: the
    // name alone would be there either way.
    writeBytes(out / "main-mail.png", "an old picture");
    Snapshots::write(model, out);
    const std::set<std::string> names = namesIn(out);
    for (const char* name : {"floating-scenes.png", "room-stages.png", "room-weather-dark.png"})
        EXPECT_FALSE(names.contains(name)) << name;
    // A sample of the pictures that need no journey, not the full list; other names in the folder
    // do not fail the test.
    for (const char* name :
         {"main-journey.png", "main-mail.png", "collection-passport.png", "main-settings.png",
          "settings-full.png", "dashboard-month.png", "quota-empty.png", "floating.png",
          "save-recovery-corrupted.png", "save-recovery-too-new.png", "onboarding-1-eggs.png",
          "settings-network-zh-Hans-dark.png"})
        EXPECT_TRUE(names.contains(name)) << name;
    EXPECT_NE(fileBytes(out / "main-mail.png"), "an old picture");  // replaced
    // The encounter scene's fixture folder is gone once the run ends.
    EXPECT_TRUE(namesIn(temporary.path()).empty());
}

TEST(SnapshotRun, SettlingUntilIdleDrawsTheSamePictureAsTheFixedSettle) {
    ensureApplication();
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    AppModel model(
        shippedSnapshotOptions(Language::zhHans, ThemeScheme::dark, defaults, folder.path() / "data"));
    const Snapshots::FixturePair home = Snapshots::homeExamples(shippedCatalog(), fixedNow(), "Tripp");
    model.setState(home.journey);
    model.setCare(home.care);
    // Empty options mean the default, fixed settle. Each render gets a view of its own, so nothing
    // the first one did can carry over to the second.
    Snapshots::render(new MainWindowView(&model), {760, 780}, "fixed", folder.path(), model, {});
    Snapshots::render(new MainWindowView(&model), {760, 780}, "idle", folder.path(), model,
                      {.settle = std::chrono::milliseconds(2000), .mode = Snapshots::Settle::idle});
    const std::string fixed = fileBytes(folder.path() / "fixed.png");
    // Two unreadable or empty files would compare as equal, so the first must hold something
    // before the comparison counts.
    ASSERT_FALSE(fixed.empty());
    EXPECT_EQ(fixed, fileBytes(folder.path() / "idle.png"));
}

TEST(SnapshotRun, TheDashboardPagesEndOnTheBusiestDayOrTodayWithoutDays) {
    ensureApplication();
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    AppModel model(snapshotModelOptions({.defaults = &defaults,
                                         .directory = folder.path(),
                                         .catalog = shippedCatalog(),
                                         .themes = shippedThemes(),
                                         .now = fixedNow,
                                         .runtimeEnabled = false}));
    const std::string today = DayKey::string(fixedNow(), Calendar::current());
    std::vector<Snapshots::DashboardPage> pages = Snapshots::dashboardPages(model);
    // Stops the test before `pages[3]` could be read past the end.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[3].selection.day, today);
    DayDetail busy;
    // Three days before today, so the busiest day and the fallback day differ and the two cases
    // cannot be confused.
    busy.date = DayKey::string(fixedNow().advanced(-3 * 86400), Calendar::current());
    busy.rows.push_back({.client = "codex", .model = "gpt", .tokens = UsageTotals{.input = 500}});
    DayDetail quiet;
    quiet.date = today;
    quiet.rows.push_back({.client = "codex", .model = "gpt", .tokens = UsageTotals{.input = 5}});
    // Today's 5 tokens come first and the 500 of three days ago second, so picking the first entry
    // or the latest date would give the wrong day.
    model.updateScanBook([&](ScanBook& book) { book.dashboardDays = std::vector<DayDetail>{quiet, busy}; });
    // The pages are values worked out from the model at the time of the call; the earlier list
    // still names today and has to be built again.
    pages = Snapshots::dashboardPages(model);
    EXPECT_EQ(pages[3].name, "dashboard-peak-day");
    EXPECT_EQ(pages[3].selection.day, busy.date);
    EXPECT_EQ(pages[3].selection.metric, DashboardMetric::fuel);
    EXPECT_TRUE(pages[3].selection.showModels);
    // Today's usage is found by date and not by size: it is the 5-token day although the other is
    // a hundred times larger.
    ASSERT_TRUE(Snapshots::todaysUsage(model));
    EXPECT_EQ(Snapshots::todaysUsage(model)->date, today);
}

}  // namespace
}  // namespace roam::app
