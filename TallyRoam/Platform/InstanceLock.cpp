/*
 * Takes an exclusive, non-blocking flock on a file in the data folder and keeps the descriptor
 * open until the destructor, whose close lets the lock go.
 */
#include "TallyRoam/Platform/InstanceLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "RoamCore/Records/Save/PrivateStorage.hpp"

namespace roam::app {

std::unique_ptr<InstanceLock> InstanceLock::acquire(const std::filesystem::path& directory) {
    PrivateStorage::createDirectory(directory);
    const auto path = directory / fileName;
    // O_CLOEXEC keeps the descriptor out of programs this process starts, which could otherwise
    // hold the lock after it has ended.
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        throw std::system_error(errno != 0 ? errno : EIO, std::generic_category(),
                                "could not open the lock file");
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        return std::unique_ptr<InstanceLock>(new InstanceLock(descriptor));
    // Saved because close may change errno.
    const int error = errno;
    close(descriptor);
    if (error == EWOULDBLOCK)
        return nullptr;
    throw std::system_error(error != 0 ? error : EIO, std::generic_category(),
                            "could not lock the data folder");
}

InstanceLock::~InstanceLock() {
    close(descriptor_);
}

}  // namespace roam::app
