/*
 * Checks how backup copies of the save files are named, listed and made, and how a store behaves
 * when the backups folder cannot be used. A typical test sets the fixture's clock, writes a save,
 * calls makeBackup and then compares names, listings or bytes on disk. The clock is shared state
 * read when a copy is made, so setNow has to come before makeBackup for the stamp in the name to
 * change. The last two tests put a file or a link where the folder belongs and go through a whole
 * store load as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoamCore/Rules/Save/SaveFolder.hpp"
#include "tests/RoamCore/Engines/Save/SaveStoreFixture.hpp"

namespace roam {
namespace {

using namespace roam::test;

class SaveBackupTest : public SaveFolderTest {
  protected:
    SaveFolder saveFolder() const { return SaveFolder(folder(), clock()); }

    // Keeps the listing's order, so comparing the result with a vector checks the sorting as well
    // as the contents.
    static std::vector<std::string> names(const std::vector<SaveBackup>& backups) {
        std::vector<std::string> result;
        for (const auto& backup : backups) {
            result.push_back(backup.url.filename().string());
        }
        return result;
    }
    // The parse result is dereferenced unchecked, so the text must be a valid date with time and
    // zone.
    static Instant at(std::string_view text) { return *SaveArchive::parseInternetDateTime(text); }
};

TEST_F(SaveBackupTest, NoBackupsFolderListsNothing) {
    const SaveFolder saves = saveFolder();
    // A missing folder counts as an empty listing. A path that exists but cannot be listed throws
    // instead, as a later test shows.
    EXPECT_TRUE(saves.backups(SaveFile::journey).empty());
    EXPECT_TRUE(saves.restorableBackups(SaveFile::care).empty());
}

TEST_F(SaveBackupTest, NameCarriesFileVersionUtcSecondUuidAndKind) {
    EXPECT_EQ(SaveFolder::backupName(SaveFile::journey, 7, at("2025-03-04T05:06:07Z"),
                                     "0F8E2A4C-1B3D-4E5F-8A9B-0C1D2E3F4A5B", "migration"),
              "journey.json.v7.2025-03-04T05-06-07Z.0F8E2A4C-1B3D-4E5F-8A9B-0C1D2E3F4A5B.migration.json");
    // An absent version is written as "unknown", and an offset of +00:00 comes out as "Z". Colons
    // of the time turn into hyphens.
    EXPECT_EQ(
        SaveFolder::backupName(SaveFile::care, std::nullopt, at("2024-12-31T23:59:59+00:00"), "U", "restore"),
        "care.json.vunknown.2024-12-31T23-59-59Z.U.restore.json");
    // Instants count seconds from the start of 2001 in UTC. The 0.75 is cut off, not rounded up to
    // second 01, and a negative version keeps its sign after the "v".
    EXPECT_EQ(SaveFolder::backupName(SaveFile::care, -3, Instant{0.75}, "U", "corrupted"),
              "care.json.v-3.2001-01-01T00-00-00Z.U.corrupted.json");
}

TEST_F(SaveBackupTest, ListingGroupsByVersionTextAndRestoringGoesNewestFirst) {
    const SaveFolder saves = saveFolder();
    const auto backUp = [&](std::string_view when, std::optional<std::int64_t> version, std::string_view kind,
                            bool moving) {
        setNow(at(when));
        writeSave(SaveFile::journey, std::string(when));  // different bytes each time
        return saves.makeBackup(SaveFile::journey, version, kind, moving).filename().string();
    };
    const std::string january = backUp("2025-01-10T08:00:00Z", 9, SaveBackupKind::migration, false);
    const std::string june = backUp("2025-06-10T08:00:00Z", 10, SaveBackupKind::migration, false);
    // Moving takes the journey file itself away, which is why it no longer exists afterwards; the
    // two copies before left it in place.
    const std::string old = backUp("2024-05-01T08:00:00Z", std::nullopt, SaveBackupKind::corrupted, true);
    EXPECT_FALSE(exists(SaveFile::journey));

    // The full listing compares version text downwards: "u" sorts above "9" and "9" above "1", so
    // vunknown comes before v9 and v9 before v10. The restorable list goes by time instead, June
    // before January, and leaves the corrupted file out.
    EXPECT_EQ(names(saves.backups(SaveFile::journey)), (std::vector<std::string>{old, january, june}));
    EXPECT_EQ(names(saves.restorableBackups(SaveFile::journey)), (std::vector<std::string>{june, january}));
    for (const auto& backup : saves.backups(SaveFile::journey)) {
        EXPECT_EQ(backup.file, SaveFile::journey);
        EXPECT_EQ(backup.id(), backup.url);
        // Mode 0600 lets the owner alone read and write, and it must hold for the moved file as
        // well as for the copies.
        EXPECT_EQ(modeOf(backup.url), 0600u);
    }
}

TEST_F(SaveBackupTest, EachFileListsOnlyItsOwnBackups) {
    const SaveFolder saves = saveFolder();
    writeSave(SaveFile::care, careText(sampleCare()));
    const std::string careCopy =
        saves.makeBackup(SaveFile::care, 1, SaveBackupKind::restore, false).filename();
    // Near misses: the first begins like a journey backup but lacks the rest of the name, and the
    // last is a save's plain name with nothing after it. Neither may show up in a listing.
    writeFile(backupsFolder() / "journey.json.bak", "x");
    writeFile(backupsFolder() / "notes.txt", "x");
    writeFile(backupsFolder() / "care.json", "x");

    EXPECT_EQ(names(saves.backups(SaveFile::care)), std::vector<std::string>{careCopy});
    EXPECT_TRUE(saves.backups(SaveFile::journey).empty());
    EXPECT_EQ(readSave(SaveFile::care), careText(sampleCare()));  // a copy leaves the file in place
}

TEST_F(SaveBackupTest, TwoCopiesInOneSecondDifferOnlyInTheirUuid) {
    const SaveFolder saves = saveFolder();
    writeSave(SaveFile::journey, journeyText(sampleJourney()));
    const std::string first =
        saves.makeBackup(SaveFile::journey, 9, SaveBackupKind::restore, false).filename();
    const std::string second =
        saves.makeBackup(SaveFile::journey, 9, SaveBackupKind::restore, false).filename();
    EXPECT_NE(first, second);
    // "journey.json.v9." has 16 characters, the stamp 20 and the dot 1, which makes 37. The uuid
    // takes the next 36, so the common ending starts at 73.
    EXPECT_EQ(first.substr(0, 37), second.substr(0, 37));  // "journey.json.v9.", the time stamp, "."
    EXPECT_EQ(first.substr(73), second.substr(73));        // ".restore.json"
    EXPECT_EQ(backupNames().size(), 2u);
}

TEST_F(SaveBackupTest, MigrationCopyOfUnchangedBytesIsNotMadeTwice) {
    const SaveFolder saves = saveFolder();
    writeSave(SaveFile::journey, "A");
    const auto firstA = saves.makeBackup(SaveFile::journey, 7, SaveBackupKind::migration, false);
    setNow(saveTime().advanced(60));
    // The clock has moved on a minute, so a new copy would carry another stamp. Getting the first
    // path back shows that the existing copy was reused.
    EXPECT_EQ(saves.makeBackup(SaveFile::journey, 7, SaveBackupKind::migration, false), firstA);
    EXPECT_EQ(backupNames().size(), 1u);

    // Only the newest copy counts: A, then B, then A again keeps three copies, so the order of the
    // states the file went through stays readable.
    setNow(saveTime().advanced(120));
    writeSave(SaveFile::journey, "B");
    saves.makeBackup(SaveFile::journey, 7, SaveBackupKind::migration, false);
    // Different stamps leave no doubt which copy is the newest when the bytes are compared.
    setNow(saveTime().advanced(180));
    writeSave(SaveFile::journey, "A");
    saves.makeBackup(SaveFile::journey, 7, SaveBackupKind::migration, false);
    EXPECT_EQ(backupNames().size(), 3u);

    // Other kinds are always copied.
    saves.makeBackup(SaveFile::journey, 7, SaveBackupKind::restore, false);
    saves.makeBackup(SaveFile::journey, 7, SaveBackupKind::restore, false);
    EXPECT_EQ(backupNames().size(), 5u);
}

TEST_F(SaveBackupTest, BackupsFolderThatCannotBeListedMakesAMissingFileUnreadable) {
    writeFile(backupsFolder(), "a file where the folder belongs");
    EXPECT_THROW(saveFolder().backups(SaveFile::journey), fs::filesystem_error);
    auto store = makeStore();
    // The journey file is missing here, but without a listing the store cannot know whether
    // backups of it exist. It reports unreadable and locks itself instead of treating the journey
    // as new.
    store->load();
    EXPECT_EQ(store->journey().state(), SaveLoadResult<JourneyState>::State::unreadable);
    EXPECT_TRUE(store->isLocked());
}

// A "backups" link is refused as the data folder's other folders refuse theirs: nothing is moved or
// copied through it, the linked folder is left exactly as it was, and the damaged file stays in place.
TEST_F(SaveBackupTest, ABackupsFolderThatIsALinkIsRefusedAndTheDamagedFileStaysWhereItWas) {
    const fs::path elsewhere = root() / "elsewhere";
    fs::create_directories(elsewhere);
    // Set explicitly so that the later check does not depend on the umask and notices if the mode
    // was tightened through the link.
    fs::permissions(elsewhere, fs::perms(0755));
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "a link that leads nowhere" : "a link to another folder");
        writeSave(SaveFile::journey, "{broken");
        // remove_all deletes a link itself and not its target, so the second round clears the
        // first link while the other folder survives.
        fs::remove_all(backupsFolder());
        fs::create_directory_symlink(dangling ? root() / "gone" : elsewhere, backupsFolder());
        const SaveFolder saves = saveFolder();
        for (const bool moving : {true, false}) {
            try {
                saves.makeBackup(SaveFile::journey, std::nullopt,
                                 moving ? SaveBackupKind::corrupted : SaveBackupKind::restore, moving);
                ADD_FAILURE() << "a backup was made through the link";
            } catch (const fs::filesystem_error& error) {
                // Both links must give this code; a plain "not found" for the dangling one would
                // fail here.
                EXPECT_EQ(error.code(), std::errc::too_many_symbolic_link_levels) << error.what();
            }
        }
        // Loading finds damaged bytes it cannot move aside, so the store must lock and leave them
        // where they are.
        auto store = makeStore();
        store->load();
        EXPECT_EQ(store->journey().state(), SaveLoadResult<JourneyState>::State::unreadable);
        EXPECT_TRUE(store->isLocked());
        EXPECT_EQ(readSave(SaveFile::journey), "{broken");
        EXPECT_TRUE(fs::is_empty(elsewhere));
        EXPECT_EQ(fs::status(elsewhere).permissions(), fs::perms(0755));
        EXPECT_FALSE(fs::exists(root() / "gone"));
        // symlink_status looks at the link itself, whereas status would follow it and fail to see
        // a link.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(backupsFolder())));
    }
}

}  // namespace
}  // namespace roam
