/*
 * Checks the ways out of a save that cannot be used as it is: restoring a record from a backup
 * file, and restarting a corrupted one as if it had never existed. Each test first brings a store
 * into a known state by loading prepared files, then calls restore or restart and looks at the
 * store, the save folder and the backups. A restore reads and checks the chosen file before it
 * changes anything, so a refused one leaves both the store and the disk as they were. A restart is
 * remembered by the store itself until a save writes the file again.
 */
#include <gtest/gtest.h>

#include <string>

#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Rules/Save/SaveArchive.hpp"
#include "SaveStoreFixture.hpp"

namespace roam {
namespace {

using namespace roam::test;
using JourneyStateKind = SaveLoadResult<JourneyState>::State;
using CareStateKind = SaveLoadResult<CareState>::State;

class SaveStoreRestoreTest : public SaveFolderTest {
  protected:
    // A file the user picked, outside the save folder.
    SaveBackup picked(SaveFile file, std::string_view bytes, std::string_view name = "picked.json") {
        const fs::path path = root() / "elsewhere" / name;
        writeFile(path, bytes);
        return SaveBackup{file, path};
    }
};

TEST_F(SaveStoreRestoreTest, NewerFileIsNeverRestoredOver) {
    Json newer = Json(sampleJourney());
    newer["version"] = 12;
    writeSave(SaveFile::journey, dumpJson(newer));
    writeSave(SaveFile::care, careText(sampleCare()));
    auto store = makeStore();
    store->load();
    ASSERT_EQ(store->journey().tooNewVersion(), 12);

    try {
        // The picked file is valid and current, so the refusal can only come from the version 12
        // file already in place.
        store->restore(picked(SaveFile::journey, journeyText(sampleJourney())));
        FAIL() << "restored over a newer file";
    } catch (const SaveStoreError& error) {
        EXPECT_EQ(error, SaveStoreError::tooNew(12));
        EXPECT_EQ(error.messageKey(), "error.saveTooNew");
    }
    EXPECT_EQ(readSave(SaveFile::journey), dumpJson(newer));
    // The refusal comes before the replaced file would be copied, so not even a restore copy is
    // left.
    EXPECT_TRUE(backupNames().empty());
    EXPECT_EQ(store->journey().tooNewVersion(), 12);
}

TEST_F(SaveStoreRestoreTest, OlderBackupIsMigratedIntoPlaceWithoutAMigrationCopy) {
    // The load moves this file to the backups, which leaves the journey's place empty and the
    // store locked. Restoring must work in that state, since it is the way out of it.
    writeSave(SaveFile::journey, "garbage");
    writeSave(SaveFile::care, careText(sampleCare()));
    auto store = makeStore();
    store->load();
    ASSERT_EQ(store->journey().state(), JourneyStateKind::corrupted);

    const std::string old = oldJourneyText(7);
    const SaveBackup backup = picked(SaveFile::journey, old);
    store->restore(backup);

    // The picked file is only read. Migration works on its content and writes the result into the
    // save folder.
    EXPECT_EQ(readFile(backup.url), old);
    const std::string restored = readSave(SaveFile::journey);
    EXPECT_EQ(restored, dumpJson(parseJson(restored), JsonDumpOptions{.indent = -1, .sortKeys = true}));
    EXPECT_EQ(parseJson(restored)["version"], 9);
    EXPECT_EQ(store->journey().state(), JourneyStateKind::loaded);
    EXPECT_FALSE(store->isLocked());
    // The corrupted copy of the load is all; the file it replaced was already moved away.
    ASSERT_EQ(backupNames().size(), 1u);
    EXPECT_TRUE(backupNames()[0].ends_with(".corrupted.json"));
}

TEST_F(SaveStoreRestoreTest, CurrentBackupGoesInByteForByteOverAMissingFile) {
    writeSave(SaveFile::journey, journeyText(sampleJourney()));
    writeSave(SaveFile::care, "{\"version\": 1}");
    auto store = makeStore();
    store->load();
    ASSERT_EQ(store->care().state(), CareStateKind::corrupted);
    const auto restorable = store->restorableBackups(SaveFile::care);
    EXPECT_TRUE(restorable.empty());  // the corrupted copy is not offered

    // The four-space indent would be lost if the record were encoded again, so equal bytes show
    // that a current backup is copied as it stands. An older one, by contrast, is written in
    // compact, sorted form.
    const std::string bytes = dumpJson(Json(sampleCare("Restored")), JsonDumpOptions{.indent = 4});
    store->restore(picked(SaveFile::care, bytes));
    EXPECT_EQ(readSave(SaveFile::care), bytes);
    EXPECT_EQ(store->care().record()->petName, "Restored");
    EXPECT_EQ(backupNames().size(), 1u);
}

// A file that is about to be replaced is first kept in the backups under the reason "restore", so
// a wrong choice of backup can be undone.
TEST_F(SaveStoreRestoreTest, ReplacedFileIsKeptAsARestoreCopy) {
    struct Case {
        const char* name;
        std::string current;
        const char* version;
    };
    // Version 0 can be read as a number but is not a valid version, so the restore copy is named
    // "unknown".
    Json versionZero = Json(sampleJourney(3));
    versionZero["version"] = 0;
    const std::array cases{
        Case{"a good current file", journeyText(sampleJourney(3)), "9"},
        Case{"a current file of version 0", dumpJson(versionZero), "unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path directory = root() / c.name;
        writeFile(directory / "care.json", careText(sampleCare()));
        writeFile(directory / "journey.json", c.current);
        auto store = makeStoreAt(directory);
        store->load();
        // A version-0 file was moved aside on load; put it back to restore over it.
        writeFile(directory / "journey.json", c.current);

        store->restore(picked(SaveFile::journey, journeyText(sampleJourney(4)), c.name));
        EXPECT_EQ(store->journey().record()->travelFund, 4);
        // In the version 0 row the folder also holds the copy made by load, so the test looks for
        // the restore suffix and does not count files.
        bool found = false;
        for (const auto& entry : fs::directory_iterator(directory / "backups")) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".restore.json")) {
                found = true;
                EXPECT_TRUE(
                    backupNameMatches(name, "journey.json", c.version, "2025-03-04T05-06-07Z", "restore"));
                EXPECT_EQ(readFile(entry.path()), c.current);
            }
        }
        EXPECT_TRUE(found);
    }
}

// One store goes through all the refused restores in turn, and the checks at the end would show a
// trace left by any of them. The failures cover unreadable JSON, a missing file, a version too
// new, a version without a migration step and records with forbidden values.
TEST_F(SaveStoreRestoreTest, BadBackupsChangeNothing) {
    writeSave(SaveFile::journey, journeyText(sampleJourney(1)));
    writeSave(SaveFile::care, careText(sampleCare()));
    auto store = makeStore();
    store->load();
    const auto before = store->journey();

    Letter escaping;
    escaping.id = 5;
    escaping.date = "2025-03-02";
    // The letter decodes without trouble, so it takes a check of the record's values to refuse a
    // photo name that contains folders.
    escaping.photoFile = "../../../.ssh/authorized_keys";
    JourneyState pathInPhoto = sampleJourney(2);
    pathInPhoto.letters.push_back(escaping);
    CareState loudHabits = sampleCare();
    // The same kind of case for care: 101 is a well-formed number but lies outside the allowed
    // range.
    loudHabits.habits.talkative = 101;
    Json tooNew = Json(sampleJourney(2));
    tooNew["version"] = 10;

    EXPECT_THROW(store->restore(picked(SaveFile::journey, "{not json")), DecodingError);
    EXPECT_THROW(store->restore(SaveBackup{SaveFile::journey, root() / "nowhere.json"}),
                 fs::filesystem_error);
    EXPECT_THROW(store->restore(picked(SaveFile::journey, dumpJson(tooNew))), SaveStoreError);
    EXPECT_THROW(store->restore(picked(SaveFile::journey, oldJourneyText(3))),
                 SaveStoreError);  // no step for 3
    try {
        store->restore(picked(SaveFile::journey, journeyText(pathInPhoto)));
        FAIL() << "restored a letter whose photo name is a path";
    } catch (const SaveArchiveError& error) {
        EXPECT_EQ(error, SaveArchiveError::invalidSave(SaveFile::journey));
    }
    try {
        store->restore(picked(SaveFile::care, careText(loudHabits)));
        FAIL() << "restored a care record outside its bounds";
    } catch (const SaveArchiveError& error) {
        EXPECT_EQ(error, SaveArchiveError::invalidSave(SaveFile::care));
    }
    // Compares the whole result with the copy taken before the first attempt; the lines below do
    // the same for the disk.
    EXPECT_EQ(store->journey(), before);
    EXPECT_EQ(decodeJsonText<JourneyState>(readSave(SaveFile::journey)).travelFund, 1);
    EXPECT_EQ(decodeJsonText<CareState>(readSave(SaveFile::care)).habits.talkative, 0);
    EXPECT_TRUE(backupNames().empty());
}

TEST_F(SaveStoreRestoreTest, PickedFileLargerThanAnArchiveIsNotRead) {
    writeSave(SaveFile::care, careText(sampleCare()));
    auto store = makeStore();
    store->load();
    std::string huge = journeyText(sampleJourney());
    // Brings the text to exactly one byte past the limit: a text of n bytes gets limit + 1 - n
    // spaces. Trailing spaces are valid JSON, so the size is the only reason to refuse it.
    huge.append(SaveStore::maximumArchiveBytes + 1 - huge.size(), ' ');
    try {
        store->restore(picked(SaveFile::journey, huge));
        FAIL() << "read a picked file past the limit";
    } catch (const SaveArchiveError& error) {
        EXPECT_EQ(error, SaveArchiveError::tooLarge());
    }
    // The journey was missing before the attempt and must still be.
    EXPECT_FALSE(exists(SaveFile::journey));
}

// Restarting gives up a file's content, so it is allowed only once that content has been found
// corrupted. A loaded, too new or missing file is refused, and so is one that was never loaded.
TEST_F(SaveStoreRestoreTest, OnlyACorruptedFileMayBeStartedAfresh) {
    struct Case {
        const char* name;
        std::optional<std::string> journey;
    };
    Json newer = Json(sampleJourney());
    newer["version"] = 11;
    const std::array refused{
        Case{"loaded", journeyText(sampleJourney())},
        Case{"too new", dumpJson(newer)},
        Case{"missing", std::nullopt},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const fs::path directory = root() / c.name;
        writeFile(directory / "care.json", careText(sampleCare()));
        if (c.journey) {
            writeFile(directory / "journey.json", *c.journey);
        }
        auto store = makeStoreAt(directory);
        store->load();
        const auto before = store->journey();
        try {
            store->restart(SaveFile::journey);
            FAIL() << "restarted a file that is not corrupted";
        } catch (const SaveStoreError& error) {
            EXPECT_EQ(error, SaveStoreError::restartNotAllowed());
            EXPECT_EQ(error.messageKey(), "error.restartNotAllowed");
        }
        EXPECT_EQ(store->journey(), before);
        // A refused restart must not be remembered, or a later load could treat the file as
        // missing.
        EXPECT_TRUE(store->pendingRestarts().empty());
    }
    EXPECT_THROW(makeStore()->restart(SaveFile::care), SaveStoreError);  // unreadable: never loaded
}

// Follows a restart through its whole life: remembered across loads, ended by a save, and unknown
// to another store.
TEST_F(SaveStoreRestoreTest, RestartedFileCountsAsMissingUntilItIsWrittenAgain) {
    writeSave(SaveFile::journey, "[1]");
    writeSave(SaveFile::care, careText(sampleCare()));
    auto store = makeStore();
    store->load();
    ASSERT_EQ(store->journey().state(), JourneyStateKind::corrupted);

    store->restart(SaveFile::journey);
    EXPECT_EQ(store->journey().state(), JourneyStateKind::missing);
    EXPECT_FALSE(store->isLocked());
    // The corrupted copy is still in the backups and would normally make this load report
    // corrupted again. The remembered restart is what keeps the state at missing.
    store->load();
    EXPECT_EQ(store->journey().state(), JourneyStateKind::missing);

    store->save(sampleJourney(6));
    // The save has put a real file in place, so the restart has done its work and is forgotten.
    EXPECT_TRUE(store->pendingRestarts().empty());
    store->load();
    EXPECT_EQ(store->journey().record()->travelFund, 6);

    // A new process has forgotten the restart: the corrupted copy is found again once the file is gone.
    fs::remove(folder() / "journey.json");
    auto restarted = makeStore();
    restarted->load();
    EXPECT_EQ(restarted->journey().state(), JourneyStateKind::corrupted);
}

}  // namespace
}  // namespace roam
