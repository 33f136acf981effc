/*
 * Keeps the save files in one data folder and their copies in a backups folder inside it. Reading
 * at start goes through prepare, which sorts a file into loaded, missing, corrupted, too new or
 * unreadable, and makes a backup before a migration or moves a damaged file aside. An import goes
 * through replaceBoth, which swaps both files in or puts the earlier ones back. These paths and
 * backUpBeforeRestore share makeBackup, whose dotted names are later taken apart to order the
 * backups by time, so the name format and its readers must change together.
 */
#include "RoamCore/Rules/Save/SaveFolder.hpp"

#include "RoamCore/Support/FileRead.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>
#include <utility>

#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Records/Save/SaveErrors.hpp"
#include "RoamCore/Support/InternetDateTime.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view backupsFolderName = "backups";
constexpr std::string_view corruptedSuffix = ".corrupted.json";
constexpr std::string_view importPrefix = ".roam-import-";

// Moves a file to a name nothing holds yet; an existing file there is never replaced.
void moveWithoutReplacing(const fs::path& from, const fs::path& to) {
    int error = 0;
    // RENAME_NOREPLACE makes the check for an existing target and the move one step, so no file
    // can appear in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        error = errno;
        // A file system that cannot promise "no replace" still gets a name no one else uses: it holds
        // a fresh random UUID.
        if (error == EINVAL || error == ENOSYS) {
            error = ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
        }
    }
    if (error != 0) {
        throw fs::filesystem_error("cannot move file", from, to,
                                   std::error_code(error, std::generic_category()));
    }
    // The folder that gains the file is flushed before the one that loses it, so the new name is
    // recorded before the old one is given up.
    PrivateStorage::flushFolder(to.parent_path());
    if (from.parent_path() != to.parent_path()) {
        PrivateStorage::flushFolder(from.parent_path());
    }
}

// The backups folder is the store's own: a symbolic link in its place (leading anywhere or nowhere) is
// refused with ELOOP, so nothing of the user's leaves the data folder through it.
void refuseLink(const fs::path& folder) {
    // lstat describes the link itself rather than what it leads to, so a dangling link is caught
    // too. A folder that does not exist yet passes, which the first call in makeBackup relies on.
    struct stat status {};
    if (::lstat(folder.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        throw fs::filesystem_error("the backups folder is a link", folder,
                                   std::error_code(ELOOP, std::generic_category()));
    }
}

std::string versionText(std::optional<std::int64_t> version) {
    return version ? std::to_string(*version) : std::string("unknown");
}

// The pieces of a backup name that follow the file name and version: time stamp, UUID, kind, "json".
std::vector<std::string_view> timePieces(std::string_view name) {
    // With T for the stamp and U for the UUID, "journey.json.v3.T.U.import.json" splits into seven
    // pieces and leaves T, U, import and json. The results point into `name`, so its text must
    // outlive them.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= name.size()) {
        // When no dot is left, find gives npos and min turns it into the end of the name. The last
        // piece is then taken, and start moves past the end to stop the loop.
        const std::size_t dot = std::min(name.find('.', start), name.size());
        if (dot > start) {
            pieces.push_back(name.substr(start, dot - start));
        }
        start = dot + 1;
    }
    constexpr std::size_t skipped = 3;  // the file name's two pieces and the version
    // The min keeps the erase inside the list for a name with fewer than three pieces, which then
    // yields an empty list.
    pieces.erase(pieces.begin(),
                 pieces.begin() + static_cast<std::ptrdiff_t>(std::min(skipped, pieces.size())));
    return pieces;
}

std::string nameOf(const SaveBackup& backup) {
    return backup.url.filename().string();
}

// The newest backup of the kind, when it holds exactly these bytes. Any doubt (a listing or a read
// that fails) gives none, so a copy is made.
std::optional<fs::path> newestCopyHolding(const SaveFolder& folder, SaveFile file, std::string_view kind,
                                          std::string_view bytes) {
    const std::string suffix = "." + std::string(kind) + ".json";
    try {
        // The list comes newest first, so the first name with the suffix decides. An older copy
        // with the same bytes is not looked for once the newest one differs.
        for (const SaveBackup& existing : folder.restorableBackups(file)) {
            if (nameOf(existing).ends_with(suffix)) {
                if (SaveFolder::readFile(existing.url) == bytes) {
                    return existing.url;
                }
                return std::nullopt;
            }
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Follows links in the part of the path that exists and keeps the rest as text, so a destination
// not yet created can still be compared. If that fails, the path is only tidied without looking at
// the disk.
fs::path resolved(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) {
        absolute = path;
    }
    fs::path canonical = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : canonical;
}

}  // namespace

// Covers filesystem_error as well, since it derives from system_error.
bool isMissing(const std::exception& error) {
    const auto* system = dynamic_cast<const std::system_error*>(&error);
    return system != nullptr && system->code() == std::errc::no_such_file_or_directory;
}

// Rethrowing is the way to reach the message inside an exception_ptr. The pointer must not be
// null.
std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "Unknown error.";
    }
}

SaveFolder::SaveFolder(fs::path directory, Clock now)
    : directory_(std::move(directory)), now_(std::move(now)) {}

fs::path SaveFolder::url(SaveFile file) const {
    return directory_ / rawValue(file);
}

fs::path SaveFolder::backupsFolder() const {
    return directory_ / backupsFolderName;
}

// The result is file name, "v" and version, stamp, UUID, kind and "json", joined by dots. An
// absent version gives "vunknown". Colons in the stamp become hyphens, so 05:06:07 reads 05-06-07.
std::string SaveFolder::backupName(SaveFile file, std::optional<std::int64_t> version, Instant at,
                                   std::string_view uuid, std::string_view kind) {
    std::string stamp = internetDateTime(at);
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    return std::string(rawValue(file)) + ".v" + versionText(version) + "." + stamp + "." + std::string(uuid) +
           "." + std::string(kind) + ".json";
}

// Copies the current save into the backups folder, or moves it there when `moving` is set, and
// returns where the backup lies. A missing save makes it throw, so callers that allow for one
// check first.
fs::path SaveFolder::makeBackup(SaveFile file, std::optional<std::int64_t> version, std::string_view kind,
                                bool moving) const {
    PrivateStorage::createDirectory(directory_);
    // Checked before the folder is made (making it would set the mode of whatever a link leads to) and
    // again after, as the widget folder is: a save is never moved or copied through a link.
    refuseLink(backupsFolder());
    PrivateStorage::createDirectory(backupsFolder());
    refuseLink(backupsFolder());
    const fs::path target = backupsFolder() / backupName(file, version, now_(), Uuid::random().text(), kind);
    if (moving) {
        moveWithoutReplacing(url(file), target);
    } else {
        const std::string bytes = read(file);
        // prepare leaves the old version on disk after migrating, so each further start would add
        // the same copy again. Reusing the newest equal one prevents that; other kinds get a new
        // file each time.
        if (kind == SaveBackupKind::migration) {
            if (auto same = newestCopyHolding(*this, file, kind, bytes)) {
                return *same;
            }
        }
        PrivateStorage::write(bytes, target,
                              PrivateStorage::WriteOptions{.atomic = true, .withoutOverwriting = true});
    }
    PrivateStorage::secureFile(target);
    return target;
}

std::vector<SaveBackup> SaveFolder::backups(SaveFile file) const {
    const std::string prefix = std::string(rawValue(file)) + ".v";
    std::vector<SaveBackup> found;
    try {
        for (const auto& entry : fs::directory_iterator(backupsFolder())) {
            if (entry.path().filename().string().starts_with(prefix)) {
                found.push_back(SaveBackup{file, entry.path()});
            }
        }
    } catch (const fs::filesystem_error& error) {
        // No backups folder simply means no backups yet. Other failures go to the caller, so an
        // unreadable folder is not mistaken for an empty one.
        if (isMissing(error)) {
            return {};
        }
        throw;
    }
    // This is text order, highest name first: v9 comes before v10 whatever their times.
    // restorableBackups sorts again by time.
    std::stable_sort(found.begin(), found.end(),
                     [](const SaveBackup& a, const SaveBackup& b) { return nameOf(a) > nameOf(b); });
    return found;
}

std::vector<SaveBackup> SaveFolder::restorableBackups(SaveFile file) const {
    std::vector<SaveBackup> restorable = backups(file);
    std::erase_if(restorable,
                  [](const SaveBackup& backup) { return nameOf(backup).ends_with(corruptedSuffix); });
    std::stable_sort(restorable.begin(), restorable.end(), [](const SaveBackup& a, const SaveBackup& b) {
        // The names are kept in locals because timePieces returns views into them, which would
        // dangle if taken from temporaries.
        const std::string nameA = nameOf(a);
        const std::string nameB = nameOf(b);
        // Skipping the version lets a newer v2 backup come before an older v3 one. The stamp is
        // compared first, then the UUID breaks a tie.
        return timePieces(nameA) > timePieces(nameB);
    });
    return restorable;
}

std::string SaveFolder::read(SaveFile file) const {
    return readFile(url(file));
}

std::string SaveFolder::readFile(const fs::path& path, std::optional<std::size_t> limit) {
    try {
        return readRegularFile(path, limit.value_or(std::numeric_limits<std::size_t>::max()),
                               "cannot read file");
    } catch (const fs::filesystem_error& error) {
        // Only a caller that set a limit gets tooLarge; otherwise the file system error passes
        // through unchanged.
        if (limit && error.code() == std::errc::file_too_large) {
            throw SaveArchiveError::tooLarge();
        }
        throw;
    }
}

void SaveFolder::write(SaveFile file, const PrivateStorage::Producer& produce) const {
    PrivateStorage::createDirectory(directory_);
    PrivateStorage::writeReplacingAtomically(produce, url(file));
    PrivateStorage::secureFile(url(file));
}

// Only a file that has no usable version, or that fails to decode at the current version, is moved
// away. In the other outcomes the file stays where it is. Errors while reading, backing up or
// migrating are returned as states rather than thrown.
PreparedSave SaveFolder::prepare(SaveFile file, const SaveMigrations& migrations, const Decoder& decode,
                                 bool restartPending, const Reader& reader) const {
    using State = PreparedSave::State;
    // Must be called inside a catch block, because it takes its message from the exception being
    // handled.
    const auto unreadable = [] {
        return PreparedSave{State::unreadable, {}, 0, describe(std::current_exception()), {}};
    };
    // A file that cannot be understood leaves its place before anything else can touch it.
    const auto setAside = [&](std::optional<std::int64_t> version) {
        // If the move itself fails, the state is unreadable and carries the reason for that
        // failure, not corrupted.
        try {
            return PreparedSave{
                State::corrupted, makeBackup(file, version, SaveBackupKind::corrupted, true), 0, {}, {}};
        } catch (...) {
            return unreadable();
        }
    };

    FileText text;
    try {
        text = reader ? reader(url(file)) : FileText(read(file));
    } catch (const std::exception& error) {
        if (!isMissing(error)) {
            return unreadable();
        }
        // With a restart pending, a missing file is just missing: an earlier corrupted copy in the
        // backups no longer counts.
        if (restartPending) {
            return PreparedSave{State::missing, {}, 0, {}, {}};
        }
        // A file moved aside stays corrupted across starts until the user restores, restarts or imports.
        try {
            for (const SaveBackup& backup : backups(file)) {
                if (nameOf(backup).ends_with(corruptedSuffix)) {
                    return PreparedSave{State::corrupted, backup.url, 0, {}, {}};
                }
            }
        } catch (...) {
            return unreadable();
        }
        return PreparedSave{State::missing, {}, 0, {}, {}};
    } catch (...) {
        return unreadable();
    }

    // The view points into `text`, which has to stay alive and unchanged until the end of the
    // method.
    const std::string_view bytes = text.view();
    const std::optional<std::int64_t> version = SaveHeader::version(bytes);
    if (!version) {
        return setAside(std::nullopt);
    }
    if (*version < 1) {
        return setAside(version);
    }
    // A save from a later version is left untouched, and its version number is passed back in the
    // result.
    if (*version > migrations.currentVersion) {
        return PreparedSave{State::tooNew, {}, *version, {}, {}};
    }
    if (*version < migrations.currentVersion) {
        try {
            // The backup comes first: if it cannot be made, no migration is tried.
            makeBackup(file, version, SaveBackupKind::migration, false);
        } catch (...) {
            return unreadable();
        }
        try {
            // The migrated text is handed back in the result and not written here. A failed
            // migration leaves the old file in place as unreadable, so it can be tried again at
            // the next start.
            std::string migrated = migrations.validated(bytes, decode);
            return PreparedSave{State::loaded, {}, 0, {}, std::move(migrated)};
        } catch (...) {
            return unreadable();
        }
    }
    try {
        // The decoded value is not needed, only whether decoding throws.
        decode(bytes);
    } catch (...) {
        return setAside(version);
    }
    return PreparedSave{State::loaded, {}, 0, {}, {}};
}

void SaveFolder::backUpBeforeRestore(SaveFile file) const {
    std::string bytes;
    try {
        bytes = read(file);
    } catch (const std::exception& error) {
        if (isMissing(error)) {
            return;  // nothing to keep, as after a corrupted file was moved away
        }
        throw;
    }
    // A version below 1 is treated as none, so the backup is named "vunknown" rather than, say,
    // "v0".
    std::optional<std::int64_t> version = SaveHeader::version(bytes);
    if (version && *version < 1) {
        version.reset();
    }
    makeBackup(file, version, SaveBackupKind::restore, false);
}

// Works in three rounds over both files: write the new ones aside, back up the current ones, then
// swap. The saves are not touched until the third round, so an earlier failure has nothing to
// undo. `bytes` is indexed by the numeric value of SaveFile.
void SaveFolder::replaceBoth(const std::array<std::string, 2>& bytes, const Observer& observer) const {
    const std::string uuid = Uuid::random().text();
    const auto workFile = [&](SaveFile file, std::string_view suffix) {
        return directory_ /
               (std::string(importPrefix) + uuid + "-" + std::string(rawValue(file)) + std::string(suffix));
    };
    const auto report = [&](SaveArchiveOperation::Kind kind, SaveFile file) {
        if (observer) {
            observer(SaveArchiveOperation{kind, file});
        }
    };
    // An absent entry means there was no file before, which is different from an empty one:
    // undoing then removes the new file instead of restoring an old one.
    std::array<std::optional<std::string>, 2> previous;
    std::array<std::optional<fs::path>, 2> rollback;
    std::array<bool, 2> replaced{false, false};
    // True once the folder holds either both new files or the earlier state again. Only then may
    // the rollback copies go.
    bool settled = false;

    const auto cleanUp = [&] {
        std::error_code ignored;
        for (const SaveFile file : allSaveFiles) {
            fs::remove(workFile(file, ".pending"), ignored);
        }
        // After a failed rollback these copies stay in the data folder, as they hold the earlier
        // saves that could not be put back.
        if (settled) {
            for (const auto& copy : rollback) {
                if (copy) {
                    fs::remove(*copy, ignored);
                }
            }
        }
    };

    try {
        PrivateStorage::createDirectory(directory_);
        for (const SaveFile file : allSaveFiles) {
            const auto index = static_cast<std::size_t>(file);
            try {
                previous[index] = read(file);
            } catch (const std::exception& error) {
                if (!isMissing(error)) {
                    throw;
                }
            }
            // The observer runs inside the try block, so an exception from it is handled like a
            // failed write and undoes the import.
            report(SaveArchiveOperation::Kind::stage, file);
            const fs::path staged = workFile(file, ".pending");
            PrivateStorage::write(bytes[index], staged,
                                  PrivateStorage::WriteOptions{.withoutOverwriting = true});
            PrivateStorage::secureFile(staged);
            if (previous[index]) {
                rollback[index] = workFile(file, ".rollback");
                PrivateStorage::write(*previous[index], *rollback[index],
                                      PrivateStorage::WriteOptions{.withoutOverwriting = true});
                PrivateStorage::secureFile(*rollback[index]);
            }
        }
        for (const SaveFile file : allSaveFiles) {
            const auto index = static_cast<std::size_t>(file);
            if (!previous[index]) {
                continue;
            }
            report(SaveArchiveOperation::Kind::backup, file);
            std::optional<std::int64_t> version = SaveHeader::version(*previous[index]);
            if (version && *version < 1) {
                version.reset();
            }
            makeBackup(file, version, SaveBackupKind::import, false);
        }
        for (const SaveFile file : allSaveFiles) {
            report(SaveArchiveOperation::Kind::replace, file);
            PrivateStorage::replaceAtomically(workFile(file, ".pending"), url(file));
            // Set only after the swap returns, so the rollback below touches only files known to
            // be replaced.
            replaced[static_cast<std::size_t>(file)] = true;
        }
        settled = true;
    } catch (...) {
        // If the first file was swapped and the second swap throws, only the first is put back,
        // and the caller gets writeFailed with the earlier saves in place. If putting it back
        // fails as well, the caller gets recoveryRequired.
        bool rolledBack = true;
        for (const SaveFile file : allSaveFiles) {
            const auto index = static_cast<std::size_t>(file);
            if (!replaced[index]) {
                continue;
            }
            try {
                if (rollback[index]) {
                    PrivateStorage::replaceAtomically(*rollback[index], url(file));
                } else {
                    fs::remove(url(file));  // there was no file before the import
                }
            } catch (...) {
                rolledBack = false;
                break;
            }
        }
        settled = rolledBack;
        cleanUp();
        if (rolledBack) {
            throw SaveArchiveError::writeFailed();
        }
        throw SaveArchiveError::recoveryRequired();
    }
    cleanUp();
}

// Tells whether writing to this path would hit a save, one of its backups or an import's work
// file. Other names inside the data folder are not protected.
bool SaveFolder::isProtectedDestination(const fs::path& destination) const {
    std::error_code error;
    fs::path absolute = fs::absolute(destination, error);
    if (error) {
        absolute = destination;
    }
    // Only "." and ".." are resolved here, as text. The last name is kept even if it is a link,
    // while `target` below follows it.
    const fs::path standardised = absolute.lexically_normal();
    const fs::path target = resolved(absolute);
    const fs::path folder = resolved(directory_);
    const fs::path backups = resolved(backupsFolder());
    // The name as given and the name a link leads to: a link called like a backup is as protected as
    // the backup itself.
    const std::array<std::pair<fs::path, std::string>, 2> places{
        std::pair{resolved(standardised.parent_path()), standardised.filename().string()},
        std::pair{target.parent_path(), target.filename().string()},
    };
    for (const SaveFile file : allSaveFiles) {
        const std::string name(rawValue(file));
        if (target == resolved(directory_ / name) || target == resolved(backupsFolder() / name)) {
            return true;
        }
        for (const auto& [parent, entry] : places) {
            // The prefix is enough for backups: with the file "journey.json", any entry starting
            // with "journey.json.v" is protected, whatever its version or kind.
            if (parent == backups && (entry == name || entry.starts_with(name + ".v"))) {
                return true;
            }
            // Matches the names workFile builds in replaceBoth, such as
            // ".roam-import-U-journey.json.pending" with U for the UUID. A change to either place
            // needs the same change in the other.
            if (parent == folder && (entry == name || (entry.starts_with(importPrefix) &&
                                                       (entry.ends_with("-" + name + ".pending") ||
                                                        entry.ends_with("-" + name + ".rollback"))))) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace roam
