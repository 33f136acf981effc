/*
 * Runs the storage functions against a real temporary folder and checks what they leave on disk:
 * bytes, permission bits, directory listings and errno values. The fixture pins the umask and
 * makes a fresh root for each test. Its helpers build files and folders with exact modes, and the
 * tests read the result back after one or more storage calls. The umask belongs to the whole
 * process, so tests that change it rely on TearDown to put the old one back. The later tests mix
 * entries the application owns with lookalikes, links and strangers' files, and check that only
 * the former change.
 */
#include "RoamCore/Records/Save/PrivateStorage.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace roam {
namespace {

namespace fs = std::filesystem;
namespace storage = PrivateStorage;

// The two extremes. A file created with 0666 ends as 0666 under mask 0 but as 0600 under 077, so a
// 0600 result under both shows that the code sets the mode and does not lean on the umask.
constexpr std::array<mode_t, 2> umasks{0, 077};

class PrivateStorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Pinned so that folders made without an explicit mode come out as 0755 whatever shell
        // started the tests.
        savedUmask_ = ::umask(022);
        std::string pattern = (fs::temp_directory_path() / "private-storage-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer, and pattern holds the real name afterwards. If it fails, the body is skipped but
        // TearDown still runs with an empty root_, for which remove_all removes nothing.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        ::umask(savedUmask_);
        // The error_code overload reports a failed removal here instead of throwing out of
        // TearDown.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    const fs::path& root() const { return root_; }

    static unsigned modeOf(const fs::path& path) {
        // lstat describes a link itself and not its target. If the call fails, the zeroed struct
        // makes the result 0 and the failure is recorded with the path.
        struct stat status {};
        EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
        // Drops the file type and keeps the permission, setuid, setgid and sticky bits: 0100644
        // becomes 0644.
        return status.st_mode & 07777;
    }
    // chmod ignores the umask, so the mode is exact. It follows links, so a link passed here would
    // change its target. The ASSERT leaves only this helper, and the calling test carries on.
    static void setMode(const fs::path& path, unsigned mode) {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
    }

    // A file that cannot be opened reads as an empty string, so a comparison with non-empty text
    // also proves that the file is there.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void put(const fs::path& path, const std::string& bytes, unsigned mode = 0644) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // file before the mode changes. That order lets a caller ask for mode 0000. An existing
        // file is truncated and keeps its identity.
        std::ofstream(path, std::ios::binary) << bytes;
        setMode(path, mode);
    }
    static void makeFolder(const fs::path& path, unsigned mode = 0755) {
        // Only the last folder gets the requested mode. Parents created on the way keep what the
        // umask leaves, 0755 under 022.
        fs::create_directories(path);
        setMode(path, mode);
    }
    // Lists one level, dot files included, so a hidden staging file left behind makes an exact
    // comparison fail.
    static std::set<std::string> namesIn(const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // Runs the body and gives the errno it threw with, 0 when it did not throw.
    static int errorOf(const std::function<void()>& body) {
        // filesystem_error derives from system_error and is caught as well. An exception of
        // another type passes through and fails the test.
        try {
            body();
        } catch (const std::system_error& error) {
            // The value can be compared with constants such as ENOENT only in the generic
            // category, and the message has to carry the system's text for the same number.
            EXPECT_EQ(error.code().category(), std::generic_category());
            EXPECT_NE(std::string(error.what()).find(std::strerror(error.code().value())), std::string::npos)
                << error.what();
            return error.code().value();
        }
        return 0;
    }

  private:
    mode_t savedUmask_ = 022;
    fs::path root_;
};

// ---------- folders and files

TEST_F(PrivateStorageTest, CreateDirectoryMakesEveryMissingFolderPrivateWhateverTheUmask) {
    // Mask 0277 also takes away the owner's write bit: a folder created with 0700 would come out
    // as 0500, and an ordinary user could not create "c" inside "b". The mode of each new folder
    // therefore has to be corrected before the next level is made.
    for (const mode_t mask : {mode_t{0}, mode_t{077}, mode_t{0277}}) {
        ::umask(mask);
        // to_string prints decimal, so 077 gives "umask63". The name only has to differ for each
        // mask.
        const auto a = root() / ("umask" + std::to_string(mask));
        makeFolder(a);
        storage::createDirectory(a / "b" / "c");
        EXPECT_EQ(modeOf(a / "b"), 0700u) << "umask " << mask;
        EXPECT_EQ(modeOf(a / "b" / "c"), 0700u) << "umask " << mask;
        EXPECT_EQ(modeOf(a), 0755u) << "an existing parent is not ours to change";
    }
}

TEST_F(PrivateStorageTest, CreateDirectoryTightensAnExistingFolder) {
    const auto folder = root() / "open";
    makeFolder(folder, 0755);
    storage::createDirectory(folder);
    EXPECT_EQ(modeOf(folder), 0700u);
    // With a trailing slash the path's last component is empty, and the call must still reach the
    // same folder.
    storage::createDirectory(root() / "open/");
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST_F(PrivateStorageTest, CreateDirectoryFailsWhereAFileHoldsThePath) {
    put(root() / "file", "x");
    // The errno depends on where the file stands: as the last component it gives EEXIST, as a
    // parent ENOTDIR. In neither case may the file's mode change.
    EXPECT_EQ(errorOf([&] { storage::createDirectory(root() / "file"); }), EEXIST);
    EXPECT_EQ(errorOf([&] { storage::createDirectory(root() / "file" / "below"); }), ENOTDIR);
    EXPECT_EQ(modeOf(root() / "file"), 0644u);
}

TEST_F(PrivateStorageTest, SecureFileSetsOwnerOnlyAccess) {
    put(root() / "open.json", "{}", 0664);
    storage::secureFile(root() / "open.json");
    EXPECT_EQ(modeOf(root() / "open.json"), 0600u);
    // A missing file is an error and is not skipped silently.
    EXPECT_EQ(errorOf([&] { storage::secureFile(root() / "missing.json"); }), ENOENT);
}

// ---------- writing

TEST_F(PrivateStorageTest, WriteCreatesAPrivateFileWhateverTheUmask) {
    struct Case {
        const char* name;
        storage::WriteOptions options;
    };
    // Atomic and exclusive writing are tried alone and together, since each combination must give
    // the same bytes and the same mode.
    const std::array cases{Case{"plain", {}}, Case{"atomic", {.atomic = true}},
                           Case{"new-only", {.withoutOverwriting = true}},
                           Case{"atomic-new-only", {.atomic = true, .withoutOverwriting = true}}};
    for (const mode_t mask : umasks) {
        ::umask(mask);
        for (const auto& c : cases) {
            // A folder for each case and mask means the new-only writes meet no existing file, and
            // the listing below shows what a single write left.
            const auto folder = root() / (std::string(c.name) + std::to_string(mask));
            storage::createDirectory(folder);
            storage::write(std::string("bytes of ") + c.name, folder / "file.json", c.options);
            EXPECT_EQ(read(folder / "file.json"), std::string("bytes of ") + c.name);
            EXPECT_EQ(modeOf(folder / "file.json"), 0600u) << c.name << " umask " << mask;
            EXPECT_EQ(namesIn(folder), std::set<std::string>{"file.json"}) << c.name;
        }
    }
}

TEST_F(PrivateStorageTest, WriteOverAnOpenFileLeavesItPrivateWithTheNewBytes) {
    for (const bool atomic : {false, true}) {
        const auto file = root() / (atomic ? "atomic.json" : "plain.json");
        // The old text has 33 bytes and the new one 3. A write that did not truncate would leave
        // "new and longer than the new bytes".
        put(file, "old and longer than the new bytes", 0644);
        storage::write("new", file, {.atomic = atomic});
        EXPECT_EQ(read(file), "new");
        EXPECT_EQ(modeOf(file), 0600u);
    }
    // Checked after both rounds, so a staging file left by the atomic one would show up as a third
    // name.
    EXPECT_EQ(namesIn(root()), (std::set<std::string>{"atomic.json", "plain.json"}));
}

TEST_F(PrivateStorageTest, WriteWithoutOverwritingRefusesAnyExistingName) {
    const auto outside = root() / "outside.txt";
    put(outside, "keep", 0644);
    const auto folder = root() / "data";
    storage::createDirectory(folder);
    put(folder / "taken.json", "old", 0644);
    fs::create_symlink(outside, folder / "link.json");
    // The target does not exist, so fs::exists reports false for this link. A check built on it
    // would write through the link and create "nowhere"; the name itself has to count as taken.
    fs::create_symlink(root() / "nowhere", folder / "dangling.json");

    for (const bool atomic : {false, true}) {
        for (const char* name : {"taken.json", "link.json", "dangling.json"}) {
            EXPECT_EQ(errorOf([&] {
                          storage::write("new", folder / name,
                                         {.atomic = atomic, .withoutOverwriting = true});
                      }),
                      EEXIST)
                << name << (atomic ? " atomic" : "");
        }
    }
    // Refusal must also leave everything as it was: the old bytes, the link's target with its
    // mode, and no staging file from the atomic attempts.
    EXPECT_EQ(read(folder / "taken.json"), "old");
    EXPECT_EQ(read(outside), "keep");
    EXPECT_EQ(modeOf(outside), 0644u);
    EXPECT_FALSE(fs::exists(root() / "nowhere"));
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"taken.json", "link.json", "dangling.json"}));
}

TEST_F(PrivateStorageTest, WritingIntoAMissingFolderFailsAndCreatesNothing) {
    const auto folder = root() / "missing";
    const auto file = folder / "journey.json";
    // Each way of writing must report ENOENT and must not create the parent folder.
    for (const storage::WriteOptions options :
         {storage::WriteOptions{}, storage::WriteOptions{.atomic = true},
          storage::WriteOptions{.atomic = true, .withoutOverwriting = true}}) {
        EXPECT_EQ(errorOf([&] { storage::write("{}", file, options); }), ENOENT);
    }
    EXPECT_EQ(errorOf([&] { storage::writeReplacingAtomically("{}", file); }), ENOENT);
    try {
        storage::writeReplacingAtomically("{}", file);
        // FAIL returns from the test, so the checks below run only if the call threw.
        FAIL() << "wrote into a missing folder";
    } catch (const fs::filesystem_error& error) {
        // Only the parent is compared, because the path in the error may be a staging file with a
        // random name.
        EXPECT_EQ(error.path1().parent_path(), folder) << "the error names where it tried to write";
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(namesIn(root()), std::set<std::string>{});
}

TEST_F(PrivateStorageTest, WriteTakesRawBytes) {
    // Bytes that text handling would damage: a zero ends a C string, 0x0A is a line feed, and 0xFF
    // never occurs in valid UTF-8.
    const std::vector<std::uint8_t> bytes{0x00, 0xFF, 0x0A, 0x7B};
    storage::write(bytes, root() / "raw.bin");
    storage::writeReplacingAtomically(bytes, root() / "raw2.bin");
    // The length is passed explicitly, because a string built from the pointer alone would stop at
    // the leading zero and be empty.
    const std::string expected(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    EXPECT_EQ(read(root() / "raw.bin"), expected);
    EXPECT_EQ(read(root() / "raw2.bin"), expected);
}

// ---------- atomic replacement

TEST_F(PrivateStorageTest, ReplacingAtomicallyLeavesOnlyThePrivateDestination) {
    for (const mode_t mask : umasks) {
        ::umask(mask);
        const auto folder = root() / ("umask" + std::to_string(mask));
        storage::createDirectory(folder);
        const auto file = folder / "journey.json";
        storage::writeReplacingAtomically("first", file);
        EXPECT_EQ(read(file), "first");
        EXPECT_EQ(modeOf(file), 0600u);
        // Opens the file up again, so that the second replacement shows the mode is not inherited
        // from the file it replaces.
        put(file, "old", 0644);
        storage::writeReplacingAtomically("second", file);
        EXPECT_EQ(read(file), "second");
        EXPECT_EQ(modeOf(file), 0600u) << "umask " << mask;
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"journey.json"});
    }
}

TEST_F(PrivateStorageTest, AFailedReplacementKeepsTheOldContentAndNoStagingFile) {
    // A destination that rename(2) cannot replace: a folder with something in it.
    const auto destination = root() / "journey.json";
    makeFolder(destination);
    put(destination / "inside", "old");
    // Any errno will do here. What matters is that the call throws, since errorOf gives 0 when it
    // does not.
    EXPECT_NE(errorOf([&] { storage::writeReplacingAtomically("new", destination); }), 0);
    EXPECT_EQ(read(destination / "inside"), "old");
    // The listing proves that the staged file was removed after the failed rename.
    EXPECT_EQ(namesIn(root()), std::set<std::string>{"journey.json"});
}

TEST_F(PrivateStorageTest, ReadersSeeEitherTheOldOrTheNewBytesNeverAMix) {
    const auto file = root() / "care.json";
    // Each version repeats a single letter, so a mixture or a shortened read equals neither. The
    // size makes a read take long enough for a replacement to fall in the middle of it.
    const std::string a(256 * 1024, 'a');
    const std::string b(256 * 1024, 'b');
    // The file must exist before the reader starts, since a missing file reads as an empty string
    // and would count as torn.
    storage::writeReplacingAtomically(a, file);

    std::atomic<bool> done = false;
    std::thread writer([&] {
        for (int round = 0; round < 200; ++round) {
            // The file starts as a and round 0 writes b, so each round changes the content.
            storage::writeReplacingAtomically(round % 2 == 0 ? b : a, file);
        }
        done = true;
    });
    int reads = 0;
    bool torn = false;
    std::size_t tornSize = 0;
    // Asking for at least one read keeps the test meaningful when the writer finishes before the
    // loop begins.
    while (!done || reads == 0) {
        const auto bytes = read(file);
        if (bytes != a && bytes != b) {
            torn = true;
            tornSize = bytes.size();
            // Leaves the loop without returning, so that join is still reached; destroying a
            // joinable thread ends the program.
            break;
        }
        ++reads;
    }
    writer.join();
    EXPECT_FALSE(torn) << "read " << tornSize << " bytes of a half-written file";
    EXPECT_EQ(namesIn(root()), std::set<std::string>{"care.json"});
}

TEST_F(PrivateStorageTest, AStagingNameHeldByALinkIsNotWrittenThrough) {
    const auto victim = root() / "victim.txt";
    put(victim, "the user's own file", 0644);
    const auto folder = root() / "data";
    storage::createDirectory(folder);
    const auto destination = folder / "journey.json";
    const auto staging = folder / ".0F6E3A1C-2B4D-4E5F-8A9B-0C1D2E3F4A5B.pending";
    // The staging name is passed in by the test, which makes this collision possible; a random
    // name could not be occupied beforehand.
    fs::create_symlink(victim, staging);

    storage::writeReplacingAtomically("saved", destination, staging);

    EXPECT_EQ(read(destination), "saved");
    EXPECT_EQ(modeOf(destination), 0600u);
    // Rules out two outcomes: writing through the link, which would change the victim, and
    // renaming the link itself, which would turn the destination into a link.
    EXPECT_FALSE(fs::is_symlink(destination));
    EXPECT_EQ(read(victim), "the user's own file");
    EXPECT_EQ(modeOf(victim), 0644u);
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"journey.json"});
}

TEST_F(PrivateStorageTest, AStaleStagingFileIsReplacedNotAppended) {
    const auto staging = root() / ".stale.pending";
    // Longer than "fresh", so both appending and overwriting without truncation would show in the
    // result. The 0644 mode must not carry over either.
    put(staging, "left over from a crash, and long", 0644);
    storage::writeReplacingAtomically("fresh", root() / "care.json", staging);
    EXPECT_EQ(read(root() / "care.json"), "fresh");
    EXPECT_EQ(modeOf(root() / "care.json"), 0600u);
    EXPECT_EQ(namesIn(root()), std::set<std::string>{"care.json"});
}

TEST_F(PrivateStorageTest, StagingNamesAreHiddenRandomAndBesideTheDestination) {
    const auto destination = root() / "journey.json";
    const auto first = storage::stagingPath(destination);
    const auto second = storage::stagingPath(destination);
    EXPECT_NE(first, second);
    // Staging beside the destination keeps both on one file system, which rename needs.
    EXPECT_EQ(first.parent_path(), root());
    const auto name = first.filename().string();
    EXPECT_TRUE(storage::isStagingName(name)) << name;
    // Index 0 is the dot, 1 to 8 the first group, 9 a hyphen, 10 to 13 the second group and 14 a
    // hyphen, so 15 is the first digit of the third group, where a UUID keeps its version.
    EXPECT_EQ(name[15], '4') << "a version 4 UUID: " << name;

    struct Case {
        const char* name;
        bool staging;
    };
    // Each refused name breaks one part of the form: letter case, leading dot, ending, hyphen
    // position or digit count. The one with the moved hyphen has the right length, so checking the
    // length alone would accept it.
    const std::array cases{
        Case{".0F6E3A1C-2B4D-4E5F-8A9B-0C1D2E3F4A5B.pending", true},
        Case{".0f6e3a1c-2b4d-4e5f-8a9b-0c1d2e3f4a5b.pending", false},  // only the canonical upper case
        Case{"0F6E3A1C-2B4D-4E5F-8A9B-0C1D2E3F4A5B.pending", false},
        Case{".0F6E3A1C-2B4D-4E5F-8A9B-0C1D2E3F4A5B.json", false},
        Case{".0F6E3A1C2B4D-4E5F-8A9B-0C1D2E3F4A5B-.pending", false},
        Case{".0F6E3A1C-2B4D-4E5F-8A9B-0C1D2E3F4A5.pending", false},
        Case{".notes.pending", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(storage::isStagingName(c.name), c.staging) << c.name;
    }
}

TEST_F(PrivateStorageTest, ReplaceAtomicallyRenamesOrThrowsThePosixError) {
    // A missing source must not create or disturb the destination.
    EXPECT_EQ(errorOf([&] { storage::replaceAtomically(root() / "missing", root() / "journey.json"); }),
              ENOENT);
    EXPECT_FALSE(fs::exists(root() / "journey.json"));

    put(root() / "staged", "new", 0600);
    put(root() / "journey.json", "old", 0600);
    const auto sub = root() / "sub";
    makeFolder(sub, 0700);
    put(sub / "moved", "from another folder", 0600);
    // The first call replaces an existing file in the same folder, the second moves one up from a
    // subfolder to a free name.
    storage::replaceAtomically(root() / "staged", root() / "journey.json");
    storage::replaceAtomically(sub / "moved", root() / "care.json");
    EXPECT_EQ(read(root() / "journey.json"), "new");
    EXPECT_EQ(read(root() / "care.json"), "from another folder");
    EXPECT_EQ(namesIn(root()), (std::set<std::string>{"journey.json", "care.json", "sub"}));
    EXPECT_TRUE(namesIn(sub).empty());
}

// ---------- permission repair

TEST_F(PrivateStorageTest, RepairFixesTheApplicationsEntriesAndNothingElse) {
    const auto data = root() / "data";
    makeFolder(data, 0755);
    const auto outside = root() / "elsewhere";
    makeFolder(outside, 0755);
    put(outside / "target.json", "{}", 0644);

    // Ours.
    put(data / "journey.json", "{}", 0644);
    // Starting from no access at all shows that repair sets 0600 and does not merely remove bits,
    // and that it need not read the file first.
    put(data / "care.json", "{}", 0000);
    put(data / ".0F6E3A1C-2B4D-4E5F-8A9B-0C1D2E3F4A5B.pending", "", 0644);
    put(data / ".roam-import-0F6E3A1C-2B4D-4E5F-8A9B-0C1D2E3F4A5B-care.json.rollback", "{}", 0644);
    makeFolder(data / "backups", 0755);
    put(data / "backups" / "journey.json.v7.2025-03-04T05-06-07Z.X.migration.json", "{}", 0644);
    makeFolder(data / "photos", 0777);
    put(data / "photos" / "letter-12.png", "png", 0666);
    makeFolder(data / "scenes" / "v2", 0755);
    put(data / "scenes" / "v2" / "kyoto.json", "{}", 0644);
    // The user's, or not what the name promises.
    put(data / "thesis.odt", "years of work", 0644);
    put(data / ".hidden-notes", "", 0644);
    put(data / "backups" / "my-notes.txt", "", 0644);
    put(data / "photos" / "holiday.png", "", 0644);
    // A known file name inside an unknown folder stays as it is, because ownership depends on the
    // whole path.
    makeFolder(data / "projects", 0755);
    put(data / "projects" / "journey.json", "{}", 0644);
    // A folder under a name that belongs to a file is neither tightened nor entered.
    makeFolder(data / "metrics.json", 0755);
    put(data / "metrics.json" / "inside", "", 0644);
    // A FIFO under a known file name must keep its mode. Opening one for reading can block until a
    // writer appears, so repair must not wait on it.
    ASSERT_EQ(::mkfifo((data / "hub-config.json").c_str(), 0644), 0);
    fs::create_symlink(outside / "target.json", data / "dashboard-cache.json");
    // A link to a folder under a known folder name: following it would tighten "elsewhere", which
    // is checked after the table.
    fs::create_symlink(outside, data / "encounter-art");

    storage::repairPermissions(data);

    struct Expect {
        const char* path;
        unsigned mode;
    };
    // The empty path stands for the data folder itself. The links are not in the table, because
    // modeOf would report the link's own mode; their targets are checked separately.
    const std::array expectations{
        Expect{"", 0700},
        Expect{"journey.json", 0600},
        Expect{"care.json", 0600},
        Expect{".0F6E3A1C-2B4D-4E5F-8A9B-0C1D2E3F4A5B.pending", 0600},
        Expect{".roam-import-0F6E3A1C-2B4D-4E5F-8A9B-0C1D2E3F4A5B-care.json.rollback", 0600},
        Expect{"backups", 0700},
        Expect{"backups/journey.json.v7.2025-03-04T05-06-07Z.X.migration.json", 0600},
        Expect{"photos", 0700},
        Expect{"photos/letter-12.png", 0600},
        Expect{"scenes", 0700},
        Expect{"scenes/v2", 0700},
        Expect{"scenes/v2/kyoto.json", 0600},
        Expect{"thesis.odt", 0644},
        Expect{".hidden-notes", 0644},
        Expect{"backups/my-notes.txt", 0644},
        Expect{"photos/holiday.png", 0644},
        Expect{"projects", 0755},
        Expect{"projects/journey.json", 0644},
        Expect{"metrics.json", 0755},
        Expect{"metrics.json/inside", 0644},
        Expect{"hub-config.json", 0644},
    };
    for (const auto& e : expectations) {
        EXPECT_EQ(modeOf(data / e.path), e.mode) << e.path;
    }
    EXPECT_EQ(modeOf(outside), 0755u) << "a linked folder is not followed";
    EXPECT_EQ(modeOf(outside / "target.json"), 0644u) << "a linked file is not followed";
    EXPECT_TRUE(fs::is_symlink(data / "dashboard-cache.json"));
}

TEST_F(PrivateStorageTest, RepairWalksOnlyTheEntriesItIsGiven) {
    // A 0644 file, a 0755 subfolder, a hidden 0644 file and a link to a 0644 file elsewhere.
    const auto tree = root() / "tree";
    makeFolder(tree / "sub", 0755);
    put(tree / "file.json", "{}", 0644);
    put(tree / ".hidden.json", "{}", 0644);
    put(tree / "sub" / "deep.json", "{}", 0644);
    put(tree / "other.json", "{}", 0644);
    put(root() / "target.json", "{}", 0644);
    fs::create_symlink(root() / "target.json", tree / "link.json");

    // other.json is left out on purpose: the pattern inside "sub" must not reach files at the top
    // level. link.json is listed, yet its target keeps 0644, so being listed does not make a link
    // followed.
    const std::vector owned{
        storage::Entry::file("file.json"),
        storage::Entry::file(".hidden.json"),
        storage::Entry::file("link.json"),
        storage::Entry::folder("sub", {storage::Entry::files("", ".json")}),
    };
    storage::repairPermissions(tree, owned);

    EXPECT_EQ(modeOf(tree), 0700u);
    EXPECT_EQ(modeOf(tree / "file.json"), 0600u);
    EXPECT_EQ(modeOf(tree / ".hidden.json"), 0600u);
    EXPECT_EQ(modeOf(tree / "sub"), 0700u);
    EXPECT_EQ(modeOf(tree / "sub" / "deep.json"), 0600u);
    EXPECT_EQ(modeOf(tree / "other.json"), 0644u);
    EXPECT_EQ(modeOf(root() / "target.json"), 0644u);
}

TEST_F(PrivateStorageTest, RepairOfAMissingOrEmptyRootDoesNothing) {
    EXPECT_NO_THROW(storage::repairPermissions(root() / "missing"));
    EXPECT_FALSE(fs::exists(root() / "missing"));
    put(root() / "file", "", 0644);
    EXPECT_NO_THROW(storage::repairPermissions(root() / "file"));
    EXPECT_EQ(modeOf(root() / "file"), 0644u) << "a root that is not a folder is left alone";
    makeFolder(root() / "empty", 0750);
    // Even with no entries the root's own mode is tightened, from 0750 to 0700.
    storage::repairPermissions(root() / "empty", {});
    EXPECT_EQ(modeOf(root() / "empty"), 0700u);
}

// ---------- leftovers of interrupted writes

TEST_F(PrivateStorageTest, StagingLeftoversOfOursGoAndNothingElseIsTouched) {
    const auto data = root() / "data";
    makeFolder(data, 0700);
    const auto outside = root() / "elsewhere";
    makeFolder(outside, 0755);
    const std::string staging = ".0F6E3A1C-2B4D-4E5F-8A9B-0C1D2E3F4A5B.pending";
    // A second valid staging name, needed because the first is already a file in the same folder.
    // This one becomes a folder, which must survive.
    const std::string other = ".1A2B3C4D-2B4D-4E5F-8A9B-0C1D2E3F4A5B.pending";
    put(outside / staging, "not ours to remove", 0600);

    // Left by writes cut short before this start.
    put(data / staging, "half a journey", 0600);
    makeFolder(data / "backups", 0700);
    put(data / "backups" / staging, "half a backup", 0600);
    makeFolder(data / "scenes" / "v2", 0700);
    put(data / "scenes" / "v2" / staging, "half a scene", 0600);
    // Not staging files, or not ours, or not where the application writes, or reached through a link.
    put(data / ".0f6e3a1c-2b4d-4e5f-8a9b-0c1d2e3f4a5b.pending", "lower case: not our form", 0600);
    put(data / ".notes.pending", "the user's", 0600);
    put(data / ".roam-import-0F6E3A1C-2B4D-4E5F-8A9B-0C1D2E3F4A5B-care.json.pending", "{}", 0600);
    put(data / ".roam-import-0F6E3A1C-2B4D-4E5F-8A9B-0C1D2E3F4A5B-care.json.rollback", "{}", 0600);
    makeFolder(data / other, 0700);
    put(data / other / "inside", "a folder under a staging name", 0600);
    fs::create_symlink(outside / staging, data / ".2B3C4D5E-2B4D-4E5F-8A9B-0C1D2E3F4A5B.pending");
    makeFolder(data / "projects", 0700);
    put(data / "projects" / staging, "not a folder of the application's", 0600);
    // "photos" is a known folder name, but here it leads to "elsewhere", where a file with a valid
    // staging name waits. Following the link would delete it.
    fs::create_directory_symlink(outside, data / "photos");
    // Giving a file to another user takes root rights, so the case for foreign ownership is added
    // only then. The snapshot below includes the file when it exists.
    if (::geteuid() == 0) {
        put(data / ".3C4D5E6F-2B4D-4E5F-8A9B-0C1D2E3F4A5B.pending", "another user's", 0600);
        ASSERT_EQ(::chown((data / ".3C4D5E6F-2B4D-4E5F-8A9B-0C1D2E3F4A5B.pending").c_str(), 65534, 65534), 0);
    }
    const std::set<std::string> before = namesIn(data);

    // A staging file written after the start belongs to a write in flight.
    const auto start = std::chrono::system_clock::now();
    const std::string fresh = ".4D5E6F70-2B4D-4E5F-8A9B-0C1D2E3F4A5B.pending";
    put(data / fresh, "being written", 0600);
    // File times have their own clock, whose epoch may differ from the system clock's, so the
    // shift is computed on that clock. An hour on either side of the start outweighs coarse file
    // timestamps.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const fs::path& old : {data / staging, data / "backups" / staging, data / "scenes" / "v2" / staging})
        fs::last_write_time(old, past);
    fs::last_write_time(data / fresh, fs::file_time_type::clock::now() + std::chrono::hours(1));

    const std::vector<fs::path> removed = storage::removeStagingLeftovers(data, start);
    // Compared as sets, so the order in which the folders are walked does not matter.
    EXPECT_EQ(
        std::set<fs::path>(removed.begin(), removed.end()),
        (std::set<fs::path>{data / staging, data / "backups" / staging, data / "scenes" / "v2" / staging}));
    // The snapshot predates the fresh file, so the expected listing is the snapshot without the
    // one leftover and with the fresh name.
    std::set<std::string> expected = before;
    expected.erase(staging);
    expected.insert(fresh);
    EXPECT_EQ(namesIn(data), expected);
    EXPECT_TRUE(namesIn(data / "backups").empty());
    EXPECT_TRUE(namesIn(data / "scenes" / "v2").empty());
    EXPECT_EQ(read(outside / staging), "not ours to remove");
    EXPECT_EQ(read(data / "projects" / staging), "not a folder of the application's");
    EXPECT_EQ(read(data / other / "inside"), "a folder under a staging name");
    EXPECT_TRUE(fs::is_symlink(data / ".2B3C4D5E-2B4D-4E5F-8A9B-0C1D2E3F4A5B.pending"));

    EXPECT_TRUE(storage::removeStagingLeftovers(root() / "missing", start).empty());
    EXPECT_FALSE(fs::exists(root() / "missing"));
}

}  // namespace
}  // namespace roam
