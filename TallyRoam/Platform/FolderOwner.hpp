#pragma once

// Whose a folder is, seen before the application writes anything into it.

#include <filesystem>

namespace roam::app {

enum class FolderOwner {
    missing,      // nothing there yet
    us,           // ours, or a symbolic link to something of ours
    anotherUser,  // another user's, or a symbolic link to something of theirs
    danglingLink  // a symbolic link that leads nowhere
};

FolderOwner folderOwner(const std::filesystem::path& folder);

}  // namespace roam::app
