#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Care/ItemLibrary.hpp"
#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/Pets/PetID.hpp"
#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Records/Save/SaveErrors.hpp"
#include "RoamCore/Records/Save/SaveFile.hpp"
#include "RoamCore/Records/Save/SaveLoadResult.hpp"
#include "RoamCore/Records/Save/SaveMigrations.hpp"
#include "RoamCore/Rules/Save/SaveArchive.hpp"
#include "RoamCore/Rules/Save/SaveFolder.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/FileText.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// How "journey.json" turns into a journey and back: the journey save record plugs in here.
struct JourneyCodec {
    // Reads a whole journey of the current version; throws when the bytes do not hold one.
    std::function<JourneyState(std::string_view bytes)> decode;
    // The bytes the store writes.
    std::function<std::string(const JourneyState& journey)> encode;
    // Reads the journey file for a load, failing as the store's own read fails when it cannot; empty,
    // the store reads the file itself.
    std::function<FileText(const std::filesystem::path& file)> read = {};
    // The bytes of `encode` handed to `write` piece by piece as they are made, so a long journey goes
    // to its file without its whole text in memory; empty, the store writes what `encode` gives.
    std::function<void(const JourneyState& journey, const std::function<void(std::string_view)>& write)>
        stream = {};
    // The same as `decode`, from a file's text whose pages it may hand back as it goes; empty, `decode`
    // reads the text.
    std::function<JourneyState(const FileText& text)> decodeFile = {};
};

// What the store needs of the pets subsystem and the pet catalog.
struct SavePetRules {
    // The species' display names by language code, when the catalog knows it (for the first care
    // record of a save that has only a journey).
    std::function<std::optional<LocalizedText>(const PetID& species)> speciesNames;
    // Counts the growth stages already reached as seen when the record has no list yet.
    std::function<void(CareState& care)> establishPetBaseline;
    // Counts the identity moments of the journey's read letters as seen when the record has no list yet.
    std::function<void(const JourneyState& journey, CareState& care)> establishIdentityBaseline;

    // The species names from the catalog (which it keeps alive), the growth-stage baseline and the
    // identity-moment baseline.
    static SavePetRules from(const PetCatalog& pets);
};

// The single owner of the two save files. Loads and migrates them, moves what it cannot understand
// aside, keeps backups, writes atomically and privately, and locks: while either file is corrupted,
// too new or unreadable it writes nothing until the user restores, restarts or imports.
// Runs on the caller's thread and keeps no lock of its own.
class SaveStore {
  public:
    using Clock = std::function<Instant()>;
    using ArchiveObserver = std::function<void(const SaveArchiveOperation&)>;

    static constexpr std::size_t maximumArchiveBytes = SaveArchive::maximumBytes;
    // The reason both files carry until the first load.
    static constexpr std::string_view notLoadedReason = "Save store has not been loaded.";
    // The reason both files carry after an import whose rollback failed.
    static constexpr std::string_view recoveryReason = "The save import needs recovery from its backups.";

    // What the store is built from besides its folder, filled by name:
    //     SaveStore(folder, {.now = clock, .journeyMigrations = …, .careMigrations = …, .journeyCodec = …})
    struct Options {
        Clock now;
        SavePetRules pets = {};                 // empty rules name no species and count nothing as seen
        std::optional<ItemLibrary> items = {};  // without one, room placements go unchecked against items
        SaveMigrations journeyMigrations;
        SaveMigrations careMigrations;
        JourneyCodec journeyCodec;
        // Takes each loaded journey into a shared value of the caller's kind, so the caller can hold the
        // store's journey as its own without a copy; empty, a plain shared value.
        std::function<std::shared_ptr<const JourneyState>(JourneyState&& journey)> holdJourney = {};
    };

    // Touches no file.
    SaveStore(std::filesystem::path directory, Options options);

    const std::filesystem::path& directory() const { return folder_.directory(); }
    const SaveLoadResult<JourneyState>& journey() const { return journey_; }
    const SaveLoadResult<CareState>& care() const { return care_; }
    bool isLocked() const { return journey_.locks() || care_.locks(); }
    const std::set<SaveFile>& pendingRestarts() const { return pendingRestarts_; }
    // What the last load tried and gave up without harm to the records (a first care record or a
    // clean-up that failed), one reason each, oldest first; the states above stay as loaded.
    const std::vector<std::string>& loadWarnings() const { return loadWarnings_; }

    // Reads, migrates, repairs and cleans both files; never throws: the states tell the outcome.
    void load();
    // Throws SaveStoreError (locked, invalidVersion), an encoding error or a file error; a failed
    // write leaves the file unreadable (failedWriting), which locks the store until the next load.
    void save(const JourneyState& journey);
    // The same, keeping the caller's value (never null, never changed in place) as the stored journey
    // instead of a copy of it.
    void save(std::shared_ptr<const JourneyState> journey);
    void save(const CareState& care);
    // Both records as one change: the journey, then the pet's record. When the record's write fails
    // after the journey's went through, the journey file gets the loaded journey back before the error
    // is passed on, so the files never hold a journey made for a record they do not hold. (A journey
    // that was not loaded, a first one, has nothing to go back to and stays.)
    void save(const JourneyState& journey, const CareState& care);
    void save(std::shared_ptr<const JourneyState> journey, const CareState& care);
    // Takes effect at the next load.
    void updateItemLibrary(ItemLibrary items) { items_ = std::move(items); }

    // ---- backups, restore and restart

    std::vector<SaveBackup> backups(SaveFile file) const { return folder_.backups(file); }
    std::vector<SaveBackup> restorableBackups(SaveFile file) const { return folder_.restorableBackups(file); }
    // Puts the backup's content (migrated when older, and checked as an archive's record is) in
    // place of its save file, keeping a "restore" copy of the current one, then loads again. A file
    // that is too new is never replaced (SaveStoreError::tooNew); a backup that fails the checks gives
    // SaveArchiveError::invalidSave, one above the archive limit SaveArchiveError::tooLarge.
    void restore(const SaveBackup& backup);
    // A corrupted file counts as missing from now on (until the program ends or the file is written);
    // any other state throws SaveStoreError::restartNotAllowed.
    void restart(SaveFile file);

    // ---- archives

    static std::string suggestedArchiveFilename(Instant date, const Calendar& calendar) {
        return SaveArchive::suggestedFilename(date, calendar);
    }
    // Both loaded records (else SaveArchiveError::unavailable), the export time and the version text.
    std::string exportArchive(std::string_view appVersion,
                              std::optional<std::string_view> remoteContent) const;
    // Refuses the store's own files (protectedDestination), writes atomically and privately (writeFailed).
    void exportArchive(const std::filesystem::path& to, std::string_view appVersion,
                       std::optional<std::string_view> remoteContent) const;
    ValidatedSaveArchive validateArchive(const std::filesystem::path& at) const;
    ValidatedSaveArchive validateArchive(std::string_view bytes) const;
    // Replaces both files as one change and loads again; rolls back on failure (writeFailed), and locks
    // the store when even the rollback fails (recoveryRequired).
    void importArchive(const ValidatedSaveArchive& archive);

    // Called before each import step; a throw aborts the import as a failed step would. Tests only.
    ArchiveObserver archiveOperation;

  private:
    // An encoding error from `produce` leaves the store as it was: the file was not touched.
    void atomicWrite(SaveFile file, const PrivateStorage::Producer& produce);
    void atomicWrite(SaveFile file, std::string_view bytes);
    void writeJourney(const JourneyState& journey);
    const SaveMigrations& migrations(SaveFile file) const;
    std::optional<std::int64_t> tooNewVersion(SaveFile file) const;
    // Migrates and decodes one file's data; the record lands in the optional of its file.
    std::string validated(SaveFile file, std::string_view bytes, std::optional<JourneyState>& journey,
                          std::optional<CareState>& care) const;
    void establishBaselines(const JourneyState* journey, CareState& care) const;

    SaveFolder folder_;
    Clock now_;
    SaveLoadResult<JourneyState> journey_;
    SaveLoadResult<CareState> care_;
    SavePetRules pets_;
    std::optional<ItemLibrary> items_;
    SaveMigrations journeyMigrations_;
    SaveMigrations careMigrations_;
    JourneyCodec journeyCodec_;
    std::function<std::shared_ptr<const JourneyState>(JourneyState&&)> holdJourney_;
    std::set<SaveFile> pendingRestarts_;
    std::vector<std::string> loadWarnings_;
    bool repairedPermissions_ = false;
};

}  // namespace roam
