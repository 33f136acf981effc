/*
 * Tests the life of a private temporary file and the clean-up of folders left by killed copies.
 * Each file sits in a folder of its own under TMPDIR, so the tests point that variable at a fresh
 * folder before making one. The clean-up test fills such a folder with true leftovers and with
 * near misses that each differ in some respect, then checks what was removed, what stayed, and
 * that links were not followed.
 */
#include "TallyRoam/Platform/PrivateTemporaryFile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "../QtTestSupport.hpp"

namespace roam::app {
namespace {

using testsupport::ScopedEnvironment;
using testsupport::TemporaryFolder;

// Uses lstat, so a link would be judged itself and not its target. The mask drops the file type
// bits: 0100600 becomes 0600. If lstat fails, the check is recorded and the result is 0.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(PrivateTemporaryFile, IsPrivateFromTheStartAndGoesWithItsFolder) {
    TemporaryFolder temporary;
    ScopedEnvironment tmpdir("TMPDIR", temporary.path().c_str());
    std::filesystem::path folder;
    {
        PrivateTemporaryFile file;
        // Kept outside the block, because the path is needed after the file object is gone.
        folder = file.path().parent_path();
        EXPECT_EQ(folder.parent_path(), temporary.path());
        EXPECT_TRUE(std::filesystem::is_regular_file(file.path()));
        EXPECT_EQ(std::filesystem::file_size(file.path()), 0u);
        EXPECT_EQ(modeOf(file.path()), 0600u);
        EXPECT_EQ(modeOf(folder), 0700u);
        // Whatever a child leaves beside the file goes too.
        std::ofstream(folder / "left-over") << "x";
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}

// The report is 11 bytes long: a cap of 11 returns it whole, and a cap of 10 throws instead of
// cutting it short. Writing leaves the descriptor's offset at the end, so the read must not simply
// go on from there.
TEST(PrivateTemporaryFile, ReadsWhatWasWrittenToItsDescriptorUpToTheCap) {
    TemporaryFolder temporary;
    ScopedEnvironment tmpdir("TMPDIR", temporary.path().c_str());
    PrivateTemporaryFile file;
    constexpr std::string_view report = R"({"days":[]})";
    ASSERT_EQ(write(file.descriptor(), report.data(), report.size()), static_cast<ssize_t>(report.size()));
    EXPECT_EQ(file.read(report.size(), "report"), report);
    EXPECT_THROW((void)file.read(report.size() - 1, "report"), std::exception);
}

// Both objects are alive at once, so neither can be reusing what the other gave up.
TEST(PrivateTemporaryFile, EachFileHasAFolderAndANameOfItsOwn) {
    TemporaryFolder temporary;
    ScopedEnvironment tmpdir("TMPDIR", temporary.path().c_str());
    PrivateTemporaryFile first;
    PrivateTemporaryFile second;
    EXPECT_NE(first.path().parent_path(), second.path().parent_path());
    EXPECT_NE(first.path().filename(), second.path().filename());
}

TEST(PrivateTemporaryFile, ARelativeOrMissingTemporaryFolderMeansTmp) {
    for (const char* value : {"relative/folder", static_cast<const char*>(nullptr)}) {
        ScopedEnvironment tmpdir("TMPDIR", value);
        PrivateTemporaryFile file;
        EXPECT_EQ(file.path().parent_path().parent_path(), "/tmp") << (value ? value : "unset");
    }
}

// An absolute folder that does not exist is an error; there is no fallback to /tmp as for a
// relative value.
TEST(PrivateTemporaryFile, AnUnusableTemporaryFolderIsAnError) {
    TemporaryFolder temporary;
    const auto missing = temporary.path() / "missing";
    ScopedEnvironment tmpdir("TMPDIR", missing.c_str());
    EXPECT_THROW(PrivateTemporaryFile(), std::system_error);
}

// ---- leftovers of killed copies

void put(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Must come after the last change inside a folder, since adding an entry sets the folder's
// modification time to now.
void age(const std::filesystem::path& path) {
    std::filesystem::last_write_time(path,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
}

// A folder as a killed copy leaves it: its report, perhaps what the child wrote beside it, and no lock.
std::filesystem::path leftover(const std::filesystem::path& in, const std::string& name,
                               bool withReport = true) {
    const auto folder = in / name;
    std::filesystem::create_directory(folder);
    // Sets the mode to exactly 0700, whatever the umask made of it at creation.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    if (withReport)
        put(folder / "tally-roam-0F6E3A1C-2B4D-4E5F-8A9B-0C1D2E3F4A5B.json", R"({"days":[)");
    age(folder);
    return folder;
}

TEST(PrivateTemporaryFile, TheFoldersOfKilledCopiesGoAndNothingElse) {
    namespace fs = std::filesystem;
    TemporaryFolder temporary;
    ScopedEnvironment tmpdir("TMPDIR", temporary.path().c_str());
    // The target of the links below. Its content is checked at the end to show that removal took
    // the links and not what they point to.
    const fs::path elsewhere = temporary.path() / "elsewhere";
    fs::create_directory(elsewhere);
    put(elsewhere / "keep", "not ours");

    // Killed copies' folders: one with only its report, one with what the child left beside it, and one
    // that died before its report was made.
    const fs::path killed = leftover(temporary.path(), "tally-roam-Ab3dE9");
    const fs::path busy = leftover(temporary.path(), "tally-roam-Zz0000", false);
    fs::create_directories(busy / "cache" / "deep");
    put(busy / "tally-roam-1A2B3C4D-2B4D-4E5F-8A9B-0C1D2E3F4A5B.json", "");
    put(busy / "cache" / "deep" / "part", "x");
    fs::create_symlink(elsewhere / "keep", busy / "link");
    fs::create_directory_symlink(elsewhere, busy / "cache" / "folder-link");
    // Aged again, because the files added since leftover() made the folder look new.
    age(busy);
    const fs::path bare = leftover(temporary.path(), "tally-roam-q1w2e3", false);

    // A copy still running holds its folder, however old it looks.
    PrivateTemporaryFile running;
    // Makes the folder old enough to go, so that its age cannot be what saves it.
    age(running.path().parent_path());
    // Not ours: other names, a link, a folder that holds something else, an open folder, a new one.
    const fs::path similar = leftover(temporary.path(), "tally-roam-toolong");
    const fs::path otherProgram = leftover(temporary.path(), "other-Ab3dE9");
    fs::create_directory_symlink(elsewhere, temporary.path() / "tally-roam-L1nk00");
    const fs::path foreignContent = leftover(temporary.path(), "tally-roam-N0tes0", false);
    put(foreignContent / "notes.txt", "someone's");
    age(foreignContent);
    const fs::path open = leftover(temporary.path(), "tally-roam-0pen00");
    // Changing the mode leaves the modification time alone, so the folder is still old and only
    // its group access sets it apart.
    fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    const fs::path recent = leftover(temporary.path(), "tally-roam-N3w000");
    fs::last_write_time(recent, fs::file_time_type::clock::now() + std::chrono::hours(1));
    std::optional<fs::path> theirs;
    // Only root can give a folder to another user, so this case is left out otherwise. Root could
    // also delete the folder, so it is not file permissions that keep it.
    if (geteuid() == 0) {
        theirs = leftover(temporary.path(), "tally-roam-Th31r5");
        ASSERT_EQ(chown(theirs->c_str(), 65534, 65534), 0);
    }

    const auto removed = PrivateTemporaryFile::removeLeftovers(std::chrono::system_clock::now());
    // Compared as sets, since the order in which folders are found is not fixed.
    EXPECT_EQ(std::set<fs::path>(removed.begin(), removed.end()), (std::set<fs::path>{killed, busy, bare}));
    // Uses symlink_status so that a link left under the name would count as still there, even a
    // dangling one.
    for (const fs::path& gone : {killed, busy, bare})
        EXPECT_FALSE(fs::exists(fs::symlink_status(gone))) << gone;
    for (const fs::path& kept : {similar, otherProgram, foreignContent, open, recent})
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(kept))) << kept;
    if (theirs) {
        EXPECT_TRUE(fs::is_directory(*theirs));
    }
    EXPECT_TRUE(fs::is_symlink(temporary.path() / "tally-roam-L1nk00"));
    EXPECT_TRUE(fs::is_regular_file(running.path()));
    // The 8 bytes of "not ours" are still there, and the folder holds nothing else.
    EXPECT_EQ(fs::file_size(elsewhere / "keep"), 8u);
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
}

// Unlike making a file, cleaning up under a missing folder is no error, and it does not create the
// folder either.
TEST(PrivateTemporaryFile, LeftoversOfAMissingTemporaryFolderAreNone) {
    TemporaryFolder temporary;
    const auto missing = temporary.path() / "missing";
    ScopedEnvironment tmpdir("TMPDIR", missing.c_str());
    EXPECT_TRUE(PrivateTemporaryFile::removeLeftovers(std::chrono::system_clock::now()).empty());
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace roam::app
