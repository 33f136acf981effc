#include "TallyRoam/Platform/FolderOwner.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace roam::app {

FolderOwner folderOwner(const std::filesystem::path& folder) {
    struct stat entry {};
    if (::lstat(folder.c_str(), &entry) != 0)
        return FolderOwner::missing;
    if (S_ISLNK(entry.st_mode) && ::stat(folder.c_str(), &entry) != 0)
        return FolderOwner::danglingLink;
    return entry.st_uid == ::geteuid() ? FolderOwner::us : FolderOwner::anotherUser;
}

}  // namespace roam::app
