#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Records/Save/SaveFile.hpp"
#include "RoamCore/Records/Save/SaveMigrations.hpp"
#include "RoamCore/Rules/Save/SaveArchive.hpp"
#include "RoamCore/Support/FileText.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

// One backup copy of a save file. Its identity is its location.
struct SaveBackup {
    SaveFile file = SaveFile::journey;
    std::filesystem::path url;

    const std::filesystem::path& id() const { return url; }
    bool operator==(const SaveBackup&) const = default;
};

// The kinds a backup name ends with (before ".json").
namespace SaveBackupKind {
inline constexpr std::string_view corrupted = "corrupted";  // moved aside: the file could not be understood
inline constexpr std::string_view migration = "migration";  // copied before an older file is migrated
inline constexpr std::string_view restore = "restore";      // copied before a restore replaces the file
inline constexpr std::string_view import = "import";        // copied before an archive import replaces it
}  // namespace SaveBackupKind

// How reading one save file ended, before its record is handed out.
struct PreparedSave {
    enum class State { loaded, corrupted, tooNew, unreadable, missing };
    State state = State::missing;
    std::filesystem::path backup;              // corrupted: the backup holding the bad file
    std::int64_t version = 0;                  // tooNew
    std::string reason;                        // unreadable
    std::optional<std::string> migratedBytes;  // loaded from an older version: the file's new content
};

// The save folder on disk: the two save files, their "backups" folder and the import's work files.
// Holds no state of its own beyond its location and clock; the store keeps the states.
class SaveFolder {
  public:
    using Clock = std::function<Instant()>;
    // Reads the record from bytes and keeps it; throws when the bytes do not hold one.
    using Decoder = std::function<void(std::string_view bytes)>;
    // Reads one save file whole (held, or mapped), failing as `readFile` fails.
    using Reader = std::function<FileText(const std::filesystem::path& file)>;
    using Observer = std::function<void(const SaveArchiveOperation&)>;

    SaveFolder(std::filesystem::path directory, Clock now);

    const std::filesystem::path& directory() const { return directory_; }
    std::filesystem::path url(SaveFile file) const;
    std::filesystem::path backupsFolder() const;

    // ---- backups

    // Copies (or moves) the save file into "backups" under a new name, mode 0600, and gives that name.
    // A migration copy whose bytes equal the newest migration copy of the file is not made again; that
    // copy's name is given instead, so a store that stays locked does not add one at every start.
    // A "backups" that is a symbolic link is refused (ELOOP) before anything is made, moved or copied:
    // a damaged file then stays where it was, and the store reports it unreadable.
    std::filesystem::path makeBackup(SaveFile file, std::optional<std::int64_t> version,
                                     std::string_view kind, bool moving) const;
    // The file's backups by whole name, descending; none without a "backups" folder.
    std::vector<SaveBackup> backups(SaveFile file) const;
    // The backups a user may restore (corrupted copies left out), newest first.
    std::vector<SaveBackup> restorableBackups(SaveFile file) const;
    // The name a backup gets: file name, ".v", version or "unknown", time stamp, UUID, kind, ".json".
    static std::string backupName(SaveFile file, std::optional<std::int64_t> version, Instant at,
                                  std::string_view uuid, std::string_view kind);

    // ---- one file

    // The whole file; throws std::filesystem::filesystem_error (ENOENT when there is none). Past
    // `limit` bytes it throws SaveArchiveError::tooLarge.
    std::string read(SaveFile file) const;
    static std::string readFile(const std::filesystem::path& path,
                                std::optional<std::size_t> limit = std::nullopt);
    // Creates the folder, replaces the file atomically with the bytes `produce` makes (see
    // PrivateStorage::Producer) and makes it private.
    void write(SaveFile file, const PrivateStorage::Producer& produce) const;
    // Reads (through `reader` when given), migrates or sets aside one save file (see PreparedSave);
    // never throws.
    PreparedSave prepare(SaveFile file, const SaveMigrations& migrations, const Decoder& decode,
                         bool restartPending, const Reader& reader = {}) const;
    // Before a restore: a "restore" copy of the current file when there is one.
    void backUpBeforeRestore(SaveFile file) const;

    // ---- archives

    // Swaps both files for new bytes as one change: staged beside them, the current ones kept as
    // "import" backups and rollback copies, then renamed into place. Throws SaveArchiveError
    // writeFailed when a step failed and everything was put back, recoveryRequired when even that
    // failed (the rollback copies then stay).
    void replaceBoth(const std::array<std::string, 2>& bytes, const Observer& observer) const;
    // A save file, a backup of one or an import work file, also when reached through a link.
    bool isProtectedDestination(const std::filesystem::path& destination) const;

  private:
    std::filesystem::path directory_;
    Clock now_;
};

// Whether the failure is "no such file".
bool isMissing(const std::exception& error);
// The text a failed read, backup or write leaves as an unreadable file's reason.
std::string describe(const std::exception_ptr& error);

}  // namespace roam
