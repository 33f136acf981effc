#include "RoamCore/Records/Save/PrivateStorage.hpp"

#include "RoamCore/Support/Uuid.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

namespace roam::PrivateStorage {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view stagingSuffix = ".pending";
constexpr std::size_t uuidLength = 36;

[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now so that a late write error (reported by close on some file systems) is not lost.
    int close() { return ::close(std::exchange(fd_, -1)); }

  private:
    int fd_;
};

fs::path folderOf(const fs::path& path) {
    const auto parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// Some file systems cannot flush (a folder, a special file) and say so with EINVAL; there is nothing
// more to make durable there, so that is no failure.
bool flushFailed(int fd) {
    return ::fsync(fd) != 0 && errno != EINVAL;
}

void writeAll(int fd, std::string_view bytes, const fs::path& path) {
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("cannot write file", path, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Writes the bytes to disk through an open descriptor that is already private, then closes it.
void fillAndClose(FileDescriptor& fd, std::string_view bytes, const fs::path& path) {
    writeAll(fd.get(), bytes, path);
    if (flushFailed(fd.get())) {
        fail("cannot flush file", path, errno);
    }
    if (fd.close() != 0) {
        fail("cannot close file", path, errno);
    }
}

// A new file that is 0600 before its first byte; O_EXCL and O_NOFOLLOW together mean an existing name,
// a planted link above all, is refused rather than written through.
FileDescriptor createPrivateFile(const fs::path& path) {
    FileDescriptor fd(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, fileMode));
    if (!fd) {
        fail("cannot create file", path, errno);
    }
    // The umask may have taken bits from the requested mode; the file must end exactly 0600.
    if (::fchmod(fd.get(), fileMode) != 0) {
        const int error = errno;
        ::unlink(path.c_str());
        fail("cannot secure file", path, error);
    }
    return fd;
}

// Writes the staging copy; on any failure the staging name is gone again when this throws.
void stage(const Producer& produce, const fs::path& staging) {
    // Whatever holds the name is stale: a crash between staging and renaming, or something planted.
    // Unlinking removes a link itself, never its target.
    ::unlink(staging.c_str());
    auto fd = createPrivateFile(staging);
    try {
        produce([&](std::string_view piece) { writeAll(fd.get(), piece, staging); });
        fillAndClose(fd, {}, staging);
    } catch (...) {
        ::unlink(staging.c_str());
        throw;
    }
}

void stage(std::string_view bytes, const fs::path& staging) {
    stage([bytes](const auto& out) { out(bytes); }, staging);
}

void replaceWithStaged(const fs::path& staging, const fs::path& to) {
    if (::rename(staging.c_str(), to.c_str()) != 0) {
        const int error = errno > 0 ? errno : EIO;
        ::unlink(staging.c_str());
        throw fs::filesystem_error("cannot replace file", staging, to,
                                   std::error_code(error, std::generic_category()));
    }
    flushFolder(folderOf(to));
}

std::string newUuidText() {
    return Uuid::random().text();
}

// Staging names are written by this process in the upper-case form only.
bool isCanonicalUuid(std::string_view text) {
    const std::optional<Uuid> uuid = Uuid::parse(text);
    return uuid && uuid->text() == text;
}

std::string_view asText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Opens an entry of a folder without following a link; an entry we may not read (mode 0000, say) is
// opened after giving it its private mode by name, which the C library does without following a link.
int openEntry(int folder, const char* name, int flags, mode_t mode) {
    flags |= O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = ::openat(folder, name, flags);
    if (fd < 0 && errno == EACCES && ::fchmodat(folder, name, mode, AT_SYMLINK_NOFOLLOW) == 0) {
        fd = ::openat(folder, name, flags);
    }
    return fd;
}

const Entry* ownerOf(std::span<const Entry> owned, std::string_view name, Entry::Kind kind) {
    for (const auto& entry : owned) {
        if (entry.kind == kind && entry.matches && entry.matches(name)) {
            return &entry;
        }
    }
    return nullptr;
}

// Calls visit(name, status) for each entry of an open folder but "." and "..", a link seen as itself
// (never followed); an entry that cannot be looked at is passed over. The listing reads through a copy
// of the descriptor, so `folder` stays open and usable for what visit does.
template <typename Visit>
void forEachEntry(int folder, Visit&& visit) {
    const int listing = ::dup(folder);
    if (listing < 0) {
        return;
    }
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return;
    }
    ::rewinddir(dir);
    while (const dirent* item = ::readdir(dir)) {
        const std::string_view name = item->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat status {};
        if (::fstatat(folder, item->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        visit(item->d_name, status);
    }
    ::closedir(dir);
}

void repairInside(int folder, std::span<const Entry> owned) {
    forEachEntry(folder, [&](const char* name, const struct stat& status) {
        if (S_ISDIR(status.st_mode)) {
            const Entry* entry = ownerOf(owned, name, Entry::Kind::folder);
            if (entry == nullptr) {
                return;
            }
            FileDescriptor fd(openEntry(folder, name, O_DIRECTORY, folderMode));
            if (fd) {
                ::fchmod(fd.get(), folderMode);
                repairInside(fd.get(), entry->contents);
            }
        } else if (S_ISREG(status.st_mode)) {
            if (ownerOf(owned, name, Entry::Kind::file) == nullptr) {
                return;
            }
            FileDescriptor fd(openEntry(folder, name, 0, fileMode));
            struct stat opened {};
            // The name may have changed hands since it was looked at; change only what is still a file.
            if (fd && ::fstat(fd.get(), &opened) == 0 && S_ISREG(opened.st_mode)) {
                ::fchmod(fd.get(), fileMode);
            }
        }
    });
}

std::chrono::system_clock::time_point modifiedAt(const struct stat& status) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
}

void removeStagingInside(int folder, const fs::path& at, std::chrono::system_clock::time_point olderThan,
                         std::span<const Entry> owned, std::vector<fs::path>& removed) {
    std::vector<std::pair<std::string, const Entry*>> folders;
    forEachEntry(folder, [&](const char* entryName, const struct stat& status) {
        const std::string_view name = entryName;
        if (S_ISREG(status.st_mode)) {
            // Unlinking a name never follows it; only a plain file of ours, written before the start.
            if (isStagingName(name) && status.st_uid == ::geteuid() && modifiedAt(status) < olderThan &&
                ::unlinkat(folder, entryName, 0) == 0) {
                removed.push_back(at / name);
            }
        } else if (S_ISDIR(status.st_mode)) {
            if (const Entry* entry = ownerOf(owned, name, Entry::Kind::folder)) {
                folders.emplace_back(name, entry);
            }
        }
    });
    for (const auto& [name, entry] : folders) {
        // O_NOFOLLOW: a folder swapped for a link since it was looked at is not entered.
        FileDescriptor inner(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (inner) {
            removeStagingInside(inner.get(), at / name, olderThan, entry->contents, removed);
        }
    }
}

// "letter-" + the letter's number + ".png"
bool isPhotoName(std::string_view name) {
    constexpr std::string_view prefix = "letter-";
    constexpr std::string_view suffix = ".png";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix)) {
        return false;
    }
    const auto number = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return number.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

void flushFolder(const fs::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) {
        fail("cannot open folder to flush it", folder, errno);
    }
    if (flushFailed(fd.get())) {
        fail("cannot flush folder", folder, errno);
    }
}

Entry Entry::file(std::string name) {
    return Entry{
        Kind::file, [name = std::move(name)](std::string_view candidate) { return candidate == name; }, {}};
}

Entry Entry::files(std::string prefix, std::string suffix) {
    return Entry{Kind::file,
                 [prefix = std::move(prefix), suffix = std::move(suffix)](std::string_view candidate) {
                     return candidate.size() > prefix.size() + suffix.size() &&
                            candidate.starts_with(prefix) && candidate.ends_with(suffix);
                 },
                 {}};
}

Entry Entry::folder(std::string name, std::vector<Entry> contents) {
    return Entry{Kind::folder,
                 [name = std::move(name)](std::string_view candidate) { return candidate == name; },
                 std::move(contents)};
}

void createDirectory(const fs::path& at) {
    auto target = at;
    if (!target.has_filename() && target.has_relative_path()) {
        target = target.parent_path();  // "a/b/" names the folder "a/b"
    }
    if (target.empty()) {
        fail("cannot create folder", at, ENOENT);
    }
    fs::path current;
    for (auto part = target.begin(); part != target.end(); ++part) {
        current /= *part;
        if (current == target.root_path()) {
            continue;
        }
        if (::mkdir(current.c_str(), folderMode) == 0) {
            // The umask may have narrowed it; a parent left at 0500 would also stop the next mkdir.
            ::chmod(current.c_str(), folderMode);
            continue;
        }
        const int error = errno;
        if (error != EEXIST) {
            fail("cannot create folder", current, error);
        }
        struct stat status {};
        if (std::next(part) == target.end() &&
            (::stat(current.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))) {
            fail("cannot create folder", current, EEXIST);
        }
    }
    if (::chmod(target.c_str(), folderMode) != 0) {
        fail("cannot secure folder", target, errno);
    }
}

void secureFile(const fs::path& at) {
    if (::chmod(at.c_str(), fileMode) != 0) {
        fail("cannot secure file", at, errno);
    }
}

void write(std::string_view bytes, const fs::path& to, WriteOptions options) {
    if (options.atomic) {
        if (!options.withoutOverwriting) {
            writeReplacingAtomically(bytes, to);
            return;
        }
        const auto staging = stagingPath(to);
        stage(bytes, staging);
        // link(2) refuses an existing name, so the target appears whole or not at all and nothing is
        // replaced.
        const int linked = ::link(staging.c_str(), to.c_str());
        const int error = errno;
        ::unlink(staging.c_str());
        if (linked != 0) {
            throw fs::filesystem_error("cannot move file into place", staging, to,
                                       std::error_code(error, std::generic_category()));
        }
        flushFolder(folderOf(to));
        return;
    }
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY;
    if (options.withoutOverwriting) {
        flags |= O_EXCL | O_NOFOLLOW;
    }
    FileDescriptor fd(::open(to.c_str(), flags, fileMode));
    if (!fd) {
        fail("cannot open file", to, errno);
    }
    // Private before the first byte lands, and before the old content is cut, so a failure loses nothing.
    if (::fchmod(fd.get(), fileMode) != 0) {
        fail("cannot secure file", to, errno);
    }
    if (::ftruncate(fd.get(), 0) != 0) {
        fail("cannot truncate file", to, errno);
    }
    fillAndClose(fd, bytes, to);
}

void write(std::span<const std::uint8_t> bytes, const fs::path& to, WriteOptions options) {
    write(asText(bytes), to, options);
}

void writeReplacingAtomically(std::string_view bytes, const fs::path& to) {
    writeReplacingAtomically(bytes, to, stagingPath(to));
}

void writeReplacingAtomically(std::span<const std::uint8_t> bytes, const fs::path& to) {
    writeReplacingAtomically(asText(bytes), to, stagingPath(to));
}

void writeReplacingAtomically(const Producer& produce, const fs::path& to) {
    const fs::path staging = stagingPath(to);
    stage(produce, staging);
    replaceWithStaged(staging, to);
}

void writeReplacingAtomically(std::string_view bytes, const fs::path& to, const fs::path& staging) {
    stage(bytes, staging);
    replaceWithStaged(staging, to);
}

void replaceAtomically(const fs::path& source, const fs::path& at) {
    if (::rename(source.c_str(), at.c_str()) != 0) {
        const int error = errno > 0 ? errno : EIO;
        throw fs::filesystem_error("cannot replace file", source, at,
                                   std::error_code(error, std::generic_category()));
    }
    // The rename lives in the folders' entries; until they reach the disk a crash may bring back the old
    // file.
    const auto destinationFolder = folderOf(at).lexically_normal();
    const auto sourceFolder = folderOf(source).lexically_normal();
    flushFolder(destinationFolder);
    if (sourceFolder != destinationFolder) {
        flushFolder(sourceFolder);
    }
}

fs::path stagingPath(const fs::path& to) {
    return to.parent_path() / ("." + newUuidText() + std::string(stagingSuffix));
}

bool isStagingName(std::string_view name) {
    return name.size() == 1 + uuidLength + stagingSuffix.size() && name.starts_with('.') &&
           name.ends_with(stagingSuffix) && isCanonicalUuid(name.substr(1, uuidLength));
}

void repairPermissions(const fs::path& in, std::span<const Entry> owned) {
    // The root is the folder the application was told to keep its data in, so a link there is followed.
    const auto openRoot = [&in] {
        constexpr int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
        int fd = ::open(in.c_str(), flags);
        if (fd < 0 && errno == EACCES && ::chmod(in.c_str(), folderMode) == 0) {
            fd = ::open(in.c_str(), flags);
        }
        return fd;
    };
    FileDescriptor root(openRoot());
    if (!root) {
        return;
    }
    ::fchmod(root.get(), folderMode);
    repairInside(root.get(), owned);
}

void repairPermissions(const fs::path& in) {
    repairPermissions(in, dataFolderEntries());
}

std::vector<fs::path> removeStagingLeftovers(const fs::path& in,
                                             std::chrono::system_clock::time_point olderThan,
                                             std::span<const Entry> owned) {
    std::vector<fs::path> removed;
    // The root is the folder the application was told to keep its data in, so a link there is followed.
    FileDescriptor root(::open(in.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root) {
        removeStagingInside(root.get(), in, olderThan, owned, removed);
    }
    return removed;
}

std::vector<fs::path> removeStagingLeftovers(const fs::path& in,
                                             std::chrono::system_clock::time_point olderThan) {
    return removeStagingLeftovers(in, olderThan, dataFolderEntries());
}

const std::vector<Entry>& dataFolderEntries() {
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> all{
            Entry::file("journey.json"),
            Entry::file("care.json"),
            Entry::folder("backups",
                          {Entry::files("journey.json.v", ".json"), Entry::files("care.json.v", ".json")}),
            Entry::files(".roam-import-", ".pending"),
            Entry::files(".roam-import-", ".rollback"),
            Entry{Entry::Kind::file, [](std::string_view name) { return isStagingName(name); }, {}},
            Entry::file(".instance.lock"),
            Entry::file("metrics.json"),
            Entry::file("dashboard-cache.json"),
            Entry::file("hub-config.json"),
            Entry::file("hub-vehicles.json"),
            Entry::file("content-pack-check.json"),
            Entry::file("remote-content.json"),
            Entry::folder("photos", {Entry{Entry::Kind::file, isPhotoName, {}}}),
            Entry::folder("scenes",
                          {Entry::files("", ".json"), Entry::folder("v2", {Entry::files("", ".json")})}),
            Entry::folder("encounter-art", {Entry::files("", ".png")}),
        };
        return all;
    }();
    return entries;
}

}  // namespace roam::PrivateStorage
