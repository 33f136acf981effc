#pragma once

// The shared widget folder as the application writes it: the widget program's group folder holds
// "Widget", which the application creates (0700) and fills with private files, each replaced in one
// rename so the widget program reads either the old or the new file. A group folder or "Widget" that
// is a symbolic link is refused, so nothing is ever written outside the user's own data through it.
//
//     WidgetFolder folder(*WidgetSnapshot::sharedDirectory());
//     folder.write("snapshot.json", bytes);   // throws std::filesystem::filesystem_error
//     folder.requestReload("journey");        // the widget program watches the bridge file

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace roam::app {

class WidgetFolder {
  public:
    // The bridge files: "reload-" and the widget kind, replaced (a new file in one rename) on every
    // request for that kind, so the program's watcher sees each request and no kind hides another.
    static constexpr std::string_view bridgePrefix = "reload-";

    explicit WidgetFolder(std::filesystem::path directory);
    const std::filesystem::path& directory() const { return directory_; }

    // Creates the folder if needed and replaces the file atomically (mode 0600). A name with a folder
    // part is refused.
    void write(std::string_view name, std::span<const std::uint8_t> bytes) const;
    void write(std::string_view name, std::string_view bytes) const;
    // False when the file was not there; any other failure throws.
    bool remove(std::string_view name) const;
    bool contains(std::string_view name) const;
    // The plain names of the folder's entries; none when it cannot be listed.
    std::vector<std::string> names() const;
    // Asks the widget program to reload the widgets of that kind.
    void requestReload(std::string_view kind) const;

  private:
    // Throws with ELOOP when the folder or its group folder is a link, ENOTDIR when "Widget" is no folder.
    void checkPlace() const;
    std::filesystem::path entry(std::string_view name) const;

    std::filesystem::path directory_;
};

}  // namespace roam::app
