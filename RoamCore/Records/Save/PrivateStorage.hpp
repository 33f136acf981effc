#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Everything kept on disk for the user is private to the account: folders 0700, files 0600, and files are
// private from their first byte. Failures throw std::filesystem::filesystem_error (a std::system_error)
// whose code is the errno of the failed call in std::generic_category().
namespace roam::PrivateStorage {

inline constexpr unsigned folderMode = 0700;
inline constexpr unsigned fileMode = 0600;

struct WriteOptions {
    bool atomic = false;              // stage beside the target and move it into place in one step
    bool withoutOverwriting = false;  // fail with EEXIST when anything (a link too) holds the target's name
};

// An entry below a private folder that this system made and therefore may repair. Repair touches nothing
// else, so a data folder pointed at a folder of the user's own leaves the user's files as they are.
struct Entry {
    enum class Kind { file, folder };
    Kind kind = Kind::file;
    std::function<bool(std::string_view name)> matches;
    std::vector<Entry> contents;  // a folder's own entries that are ours as well; nothing else inside is

    static Entry file(std::string name);
    // Every file whose name starts with prefix and ends with suffix, with at least one character between.
    static Entry files(std::string prefix, std::string suffix);
    static Entry folder(std::string name, std::vector<Entry> contents = {});
};

// Creates the folder and any missing parents at 0700 and sets the folder itself to 0700, also when it
// already existed. A path held by something other than a folder fails with EEXIST.
void createDirectory(const std::filesystem::path& at);

// Sets mode 0600 on the file (following a link, as chmod does).
void secureFile(const std::filesystem::path& at);

// Writes the bytes, flushed to disk, into a file of mode 0600; never creates the folder.
void write(std::string_view bytes, const std::filesystem::path& to, WriteOptions options = {});
void write(std::span<const std::uint8_t> bytes, const std::filesystem::path& to, WriteOptions options = {});

// Hands a file's bytes to `write` piece by piece, in order; a throw abandons the file.
using Producer = std::function<void(const std::function<void(std::string_view piece)>& write)>;

// Stages the bytes in "." + random UUID + ".pending" beside the destination, then renames it over the
// destination. The destination is untouched unless the rename succeeded; the staging file never survives.
void writeReplacingAtomically(std::string_view bytes, const std::filesystem::path& to);
// The same with the bytes written to the staging file as `produce` makes them, so they never stand
// whole in memory; when it throws, the staging file is removed and the error passed on.
void writeReplacingAtomically(const Producer& produce, const std::filesystem::path& to);
void writeReplacingAtomically(std::span<const std::uint8_t> bytes, const std::filesystem::path& to);
// The same through a staging file of the caller's choosing in the destination's folder; whatever holds
// that name beforehand (a stale file or a link) is removed, never written through.
void writeReplacingAtomically(std::string_view bytes, const std::filesystem::path& to,
                              const std::filesystem::path& staging);

// Flushes a folder's entries to disk, so that a rename in it survives a crash. A file system that
// cannot flush a folder (EINVAL) counts as done; any other failure throws its errno.
void flushFolder(const std::filesystem::path& folder);

// One rename(2) of source onto the destination, then a flush of the folders involved. A failed rename
// throws its errno (EIO when it gave none) and leaves the source in place.
void replaceAtomically(const std::filesystem::path& source, const std::filesystem::path& at);

// The staging name writeReplacingAtomically uses for a destination: a new random one on every call.
std::filesystem::path stagingPath(const std::filesystem::path& to);
// Whether a plain file name has the form of a staging name.
bool isStagingName(std::string_view name);

// Puts the root at 0700 and each owned entry below it back to 0700 (folders) or 0600 (regular files).
// Links are never followed and never changed, other kinds of files are left alone; never fails.
void repairPermissions(const std::filesystem::path& in, std::span<const Entry> owned);
// The same over the entries of the application's data folder (dataFolderEntries).
void repairPermissions(const std::filesystem::path& in);

// Removes what writes cut short in their staging step left behind (a process killed between staging
// and renaming): regular files with a staging name (isStagingName) that belong to this user and were
// last written before `olderThan`, in the folder and in the folders of its own that `owned` lists, never
// through a link. Nothing else is touched: not a link or a folder of that name, not another user's file,
// not the import's work files (after an interrupted import they may hold the only copy of its other
// half). The caller holds the folder's instance lock, so no copy of the application is writing there.
// Gives the paths removed; never fails.
std::vector<std::filesystem::path> removeStagingLeftovers(const std::filesystem::path& in,
                                                          std::chrono::system_clock::time_point olderThan,
                                                          std::span<const Entry> owned);
// The same over the application's data folder (dataFolderEntries).
std::vector<std::filesystem::path> removeStagingLeftovers(const std::filesystem::path& in,
                                                          std::chrono::system_clock::time_point olderThan);

// What the application itself writes in its data folder: the save files, their backups, the import's
// work files, staging files, the caches, metrics, photos and encounter scene files.
const std::vector<Entry>& dataFolderEntries();

}  // namespace roam::PrivateStorage
