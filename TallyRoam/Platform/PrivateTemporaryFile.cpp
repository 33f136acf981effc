#include "TallyRoam/Platform/PrivateTemporaryFile.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "RoamCore/Support/FileRead.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam::app {

namespace {

constexpr std::string_view prefix = "tally-roam-";
constexpr std::string_view reportSuffix = ".json";
// How deep a child's own leftovers inside a report folder are followed; deeper ones stay.
constexpr int deepestLeftover = 16;

std::filesystem::path temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    if (folder != nullptr && folder[0] == '/')
        return folder;
    return "/tmp";
}

// "tally-roam-" and the six characters mkdtemp puts in place of "XXXXXX".
bool isFolderName(std::string_view name) {
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix))
        return false;
    for (const char c : name.substr(prefix.size()))
        if (std::isalnum(static_cast<unsigned char>(c)) == 0)
            return false;
    return true;
}

// "tally-roam-" + a UUID in its canonical upper-case form + ".json".
bool isReportName(std::string_view name) {
    if (!name.starts_with(prefix) || !name.ends_with(reportSuffix))
        return false;
    const std::string_view text =
        name.substr(prefix.size(), name.size() - prefix.size() - reportSuffix.size());
    const std::optional<Uuid> uuid = Uuid::parse(text);
    return uuid && uuid->text() == text;
}

std::chrono::system_clock::time_point modifiedAt(const struct stat& status) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_;
};

// The names in a folder, "." and ".." left out; none when it cannot be listed.
std::optional<std::vector<std::string>> namesIn(int folder) {
    const int listing = dup(folder);
    if (listing < 0)
        return std::nullopt;
    DIR* dir = fdopendir(listing);
    if (dir == nullptr) {
        close(listing);
        return std::nullopt;
    }
    rewinddir(dir);
    std::vector<std::string> names;
    while (const dirent* item = readdir(dir)) {
        const std::string_view name = item->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    closedir(dir);
    return names;
}

// Empties a folder of ours: files and links are unlinked (a link's target is never reached), folders
// are entered without following a link and removed once empty. False when anything stays.
bool empty(int folder, int depth) {
    const std::optional<std::vector<std::string>> names = namesIn(folder);
    if (!names)
        return false;
    bool emptied = true;
    for (const std::string& name : *names) {
        struct stat status {};
        if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            emptied = false;
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            Descriptor inner(openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (depth >= deepestLeftover || !inner || !empty(inner.get(), depth + 1) ||
                unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0)
                emptied = false;
        } else if (unlinkat(folder, name.c_str(), 0) != 0) {
            emptied = false;
        }
    }
    return emptied;
}

// One candidate of the temporary folder, removed when it is a leftover of ours (see removeLeftovers).
bool removeIfLeftover(int temporary, const std::string& name,
                      std::chrono::system_clock::time_point olderThan) {
    struct stat named {};
    if (!isFolderName(name) || fstatat(temporary, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(named.st_mode) || named.st_uid != geteuid() || (named.st_mode & 077) != 0)
        return false;
    Descriptor folder(openat(temporary, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    // The name may have changed hands since it was looked at: only the folder that was looked at.
    if (!folder || fstat(folder.get(), &opened) != 0 || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino || modifiedAt(opened) >= olderThan)
        return false;
    // Held by a live object, in this process or another: a copy still running.
    if (flock(folder.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    const std::optional<std::vector<std::string>> names = namesIn(folder.get());
    if (!names)
        return false;
    bool holdsReport = names->empty();
    for (const std::string& entry : *names) {
        struct stat status {};
        if (isReportName(entry) && fstatat(folder.get(), entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == geteuid())
            holdsReport = true;
    }
    if (!holdsReport)
        return false;
    // Still locked while it goes, so nothing else clears it at the same time.
    return empty(folder.get(), 0) && unlinkat(temporary, name.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace

PrivateTemporaryFile::PrivateTemporaryFile() {
    std::string pattern = (temporaryFolder() / (std::string(prefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "could not create the report folder");
    folder_ = pattern;
    // The lock tells removeLeftovers that a live copy uses the folder. A file system without locks on
    // folders still works: the folder is then kept by its age alone.
    folderLock_ = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderLock_ >= 0)
        (void)flock(folderLock_, LOCK_EX | LOCK_NB);
    path_ = folder_ / (std::string(prefix) + Uuid::random().text() + std::string(reportSuffix));
    descriptor_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor_ < 0) {
        const int error = errno;
        cleanUp();
        throw std::system_error(error, std::generic_category(), "could not create the report file");
    }
}

PrivateTemporaryFile::~PrivateTemporaryFile() {
    cleanUp();
}

std::string PrivateTemporaryFile::read(std::size_t byteCap, const char* what) const {
    return readRegularFile(path_, byteCap, what);
}

void PrivateTemporaryFile::cleanUp() noexcept {
    if (descriptor_ >= 0)
        close(descriptor_);
    descriptor_ = -1;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    // Held until the folder is gone.
    if (folderLock_ >= 0)
        close(folderLock_);
    folderLock_ = -1;
}

std::vector<std::filesystem::path> PrivateTemporaryFile::removeLeftovers(
    std::chrono::system_clock::time_point olderThan) {
    std::vector<std::filesystem::path> removed;
    const std::filesystem::path at = temporaryFolder();
    Descriptor temporary(open(at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!temporary)
        return removed;
    const std::optional<std::vector<std::string>> names = namesIn(temporary.get());
    if (!names)
        return removed;
    for (const std::string& name : *names)
        if (removeIfLeftover(temporary.get(), name, olderThan))
            removed.push_back(at / name);
    return removed;
}

}  // namespace roam::app
