#pragma once

// Whose a folder is, and whether it takes files, seen before the application writes anything into it.

#include <filesystem>
#include <optional>
#include <string>

namespace roam::app {

enum class FolderOwner {
    missing,      // nothing there yet
    us,           // ours, or a symbolic link to something of ours
    anotherUser,  // another user's, or a symbolic link to something of theirs
    danglingLink  // a symbolic link that leads nowhere
};

FolderOwner folderOwner(const std::filesystem::path& folder);

// Why no file could be written into `folder` (made when missing): it cannot be made, is no folder (a
// regular file, a link to nothing), takes no file or has no room for one; none when it can take them.
std::optional<std::string> folderWriteProblem(const std::filesystem::path& folder);

}  // namespace roam::app
