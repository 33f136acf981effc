/*
 * Runs the built application as a child process in snapshot mode and judges it from outside, by
 * its exit status, its standard error and the files it leaves behind. Each test makes a temporary
 * folder and hands it to the launching helper, which points the child's settings, data and
 * temporary files into it. Whatever a test wants the child to find, such as a damaged save, has to
 * be on disk before the launch, and the checks read the same folder afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/TestPrograms.hpp"

#include <QProcess>
#include <QProcessEnvironment>

namespace roam::app {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// The status stays -1 unless the child ended normally, so a crash cannot pass for the
// application's own 0 or 1.
struct Outcome {
    int status = -1;
    std::string standardError;
};

// The real application in snapshot mode, offscreen, in English and light, over a data folder of its own
// and the tests' usage tool; `program` may be a copy of the application elsewhere.
Outcome snapshot(const fs::path& folder, const fs::path& output, const std::string& program = roam::test::applicationPath()) {
    // The child starts from this process's environment, so variables it may need to load its
    // libraries survive. The inserts override single variables for the child and leave the test
    // process as it was.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((folder / "config").string()));
    environment.insert("TALLY_ROAM_DATA_DIR", QString::fromStdString((folder / "data").string()));
    environment.insert("TALLY_ROAM_RAZIZUZI", RAZIZUZI_DOUBLE_PATH);
    environment.insert("TALLY_ROAM_SNAPSHOT_SETTLE", "idle");
    environment.insert("TMPDIR", QString::fromStdString((folder / "tmp").string()));
    // TMPDIR names this folder to the child, so it is made before the start. The first test also
    // lists it afterwards, and that listing would throw if the folder were missing.
    fs::create_directories(folder / "tmp");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program),
                  {"--snapshot", QString::fromStdString(output.string()), "--language", "en", "--appearance", "light"});
    // QProcess waits 30 seconds unless told otherwise; a run that draws this many pictures gets up
    // to four minutes.
    process.waitForFinished(240'000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError().toStdString()};
}

std::set<std::string> pngsIn(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    // With an error code passed in, a missing folder gives an empty set instead of an exception.
    // Names come without the extension: main-home.png is listed as main-home.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".png")
            names.insert(entry.path().stem().string());
    return names;
}

TEST(SnapshotMode, WithoutTheEncounterImageItSaysSoOnceAndWritesEveryOtherFile) {
    TemporaryFolder folder;
    // A copy of the application beside a resources folder that lacks the snapshots' image.
    const fs::path copy = folder.path() / "app";
    fs::create_directories(copy / "Resources");
    fs::copy_file(roam::test::applicationPath(), copy / "tallyroam");
    for (const fs::directory_entry& entry : fs::directory_iterator(shippedContent().parent_path()))
        if (entry.path().filename() != "Snapshots")
            fs::create_directory_symlink(entry.path(), copy / "Resources" / entry.path().filename());
    const Outcome outcome = snapshot(folder.path(), folder.path() / "out", (copy / "tallyroam").string());
    EXPECT_EQ(outcome.status, 0) << outcome.standardError;
    const std::string line = "Encounter snapshot fixture unavailable: ";
    EXPECT_NE(outcome.standardError.find(line), std::string::npos) << outcome.standardError;
    // First and last match are at the same place when the line occurs once. Two failed searches
    // would be equal as well, so this check needs the one above it.
    EXPECT_EQ(outcome.standardError.find(line), outcome.standardError.rfind(line));  // once
    const std::set<std::string> written = pngsIn(folder.path() / "out");
    for (const char* name : {"onboarding-1-eggs", "main-home", "mail-story", "settings-full", "dashboard-month",
                             "floating-scenes", "save-recovery-too-new"})
        EXPECT_TRUE(written.contains(name)) << name;
    // Searching backwards from position 0 is a starts-with test: it gives 0 for a leftover with
    // this prefix and npos for other names.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path() / "tmp"))
        EXPECT_EQ(entry.path().filename().string().rfind("pikkapak-encounter-snapshot-", 0), std::string::npos);
}

TEST(SnapshotMode, ADamagedSaveIsNeitherReadNorTouchedAndTheRunWritesItsSurfaces) {
    TemporaryFolder folder;
    fs::create_directories(folder.path() / "data");
    // The text stops inside a key, so it cannot be parsed as JSON. The same bytes are expected
    // after the run, which a repair or a rewrite would change.
    writeBytes(folder.path() / "data" / "journey.json", "{\"version\": 9, \"broken");
    const Outcome outcome = snapshot(folder.path(), folder.path() / "out");
    EXPECT_EQ(outcome.status, 0) << outcome.standardError;
    EXPECT_EQ(fileBytes(folder.path() / "data" / "journey.json"), "{\"version\": 9, \"broken");
    EXPECT_FALSE(fs::exists(folder.path() / "data" / "care.json"));
    EXPECT_FALSE(fs::exists(folder.path() / "data" / "backups"));
    EXPECT_TRUE(pngsIn(folder.path() / "out").contains("main-home"));
    EXPECT_FALSE(fs::exists(folder.path() / "config" / "TallyRoam" / "defaults.json"));  // no setting written
}

// A run that can write no picture says so and fails (more such folders in the shell's tests).
TEST(SnapshotMode, AnOutputFolderThatCannotBeMadeWritesNothingAndFailsWithOneLine) {
    TemporaryFolder folder;
    // A regular file stands where the output path needs a folder, so creating the folder below it
    // fails whatever the permissions are.
    writeBytes(folder.path() / "a-file", "not a folder");
    const Outcome outcome = snapshot(folder.path(), folder.path() / "a-file" / "shots");
    EXPECT_EQ(outcome.status, 1) << outcome.standardError;
    EXPECT_NE(outcome.standardError.find("a-file/shots: "), std::string::npos) << outcome.standardError;
    EXPECT_EQ(fileBytes(folder.path() / "a-file"), "not a folder");
}

}  // namespace
}  // namespace roam::app
