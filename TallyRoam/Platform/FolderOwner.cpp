#include "TallyRoam/Platform/FolderOwner.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace roam::app {

FolderOwner folderOwner(const std::filesystem::path& folder) {
    struct stat entry {};
    if (::lstat(folder.c_str(), &entry) != 0)
        return FolderOwner::missing;
    if (S_ISLNK(entry.st_mode) && ::stat(folder.c_str(), &entry) != 0)
        return FolderOwner::danglingLink;
    return entry.st_uid == ::geteuid() ? FolderOwner::us : FolderOwner::anotherUser;
}

std::optional<std::string> folderWriteProblem(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(folder, error)) && !fs::exists(folder, error))
        return std::string(std::strerror(ENOENT));
    fs::create_directories(folder, error);
    if (error)
        return error.message();
    if (!fs::is_directory(folder, error))
        return std::strerror(ENOTDIR);
    // A file of about one picture's size (a snapshot's), made, written to disk and taken away again: a folder
    // that refuses it or a disk with no room for it would take none of them.
    const fs::path probe = folder / ".tallyroam-write-probe";
    const int descriptor = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return std::strerror(errno);
    const std::string block(64 * 1024, '\0');
    const ssize_t written = ::write(descriptor, block.data(), block.size());
    int failure = written == static_cast<ssize_t>(block.size()) ? 0 : written < 0 ? errno : ENOSPC;
    if (failure == 0 && ::fsync(descriptor) != 0)
        failure = errno;
    if (::close(descriptor) != 0 && failure == 0)
        failure = errno;
    ::unlink(probe.c_str());
    if (failure != 0)
        return std::strerror(failure);
    return std::nullopt;
}

}  // namespace roam::app
