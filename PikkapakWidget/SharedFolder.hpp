#pragma once

// The shared "Widget" folder as the widget program reads it: only a real folder of this user's, reached
// without following a symbolic link, and only the plain names inside it. The application replaces its
// files whole (a new file renamed into place), so each read sees the old file or the new one.
//
//     if (const auto folder = SharedFolder::open(*WidgetSnapshot::sharedDirectory()))
//         const std::optional<std::string> bytes = folder->read("snapshot.json", cap);

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace roam::widget {

class SharedFolder {
  public:
    // None when the folder or the group folder above it is missing, a link, not a folder, another
    // user's, or writable by others.
    static std::optional<SharedFolder> open(const std::filesystem::path& directory);

    // The whole of a regular file of that plain name, opened without following a link; none when it is
    // missing, not a regular file, unreadable or larger than `byteCap`.
    std::optional<std::string> read(std::string_view name, std::size_t byteCap) const;

  private:
    struct Descriptor;
    explicit SharedFolder(std::shared_ptr<Descriptor> descriptor) : descriptor_(std::move(descriptor)) {}
    std::shared_ptr<Descriptor> descriptor_;
};

}  // namespace roam::widget
