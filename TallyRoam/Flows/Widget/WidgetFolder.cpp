/*
 * Guards each change to the widget folder with two checks: `entry` accepts only a plain file name
 * and `checkPlace` refuses a folder reached through a link. Writing, removing and reload requests
 * pass through both and report trouble by throwing, while listing the names gives back what it
 * can.
 */
#include "TallyRoam/Flows/Widget/WidgetFolder.hpp"

#include <cerrno>
#include <system_error>

#include "RoamCore/Records/Save/PrivateStorage.hpp"

namespace fs = std::filesystem;

namespace roam::app {

namespace {

[[noreturn]] void fail(const fs::path& at, int code, const char* what) {
    throw fs::filesystem_error(what, at, std::error_code(code, std::generic_category()));
}

bool isLink(const fs::path& at) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(at, error));
}

}  // namespace

WidgetFolder::WidgetFolder(fs::path directory) : directory_(std::move(directory)) {}

void WidgetFolder::checkPlace() const {
    if (isLink(directory_.parent_path()) || isLink(directory_))
        fail(directory_, ELOOP, "The widget folder is a link");
    std::error_code error;
    // A folder that does not exist yet passes, since `write` creates it after this check.
    const fs::file_status status = fs::symlink_status(directory_, error);
    if (fs::exists(status) && !fs::is_directory(status))
        fail(directory_, ENOTDIR, "The widget folder is not a folder");
}

fs::path WidgetFolder::entry(std::string_view name) const {
    const fs::path leaf(name);
    // "a/b" and "/a" have a parent path and are refused by that; "." and ".." have none, so they
    // are named separately.
    if (name.empty() || leaf.has_parent_path() || leaf == "." || leaf == "..")
        fail(directory_ / leaf, EINVAL, "Not a plain file name in the widget folder");
    return directory_ / leaf;
}

void WidgetFolder::write(std::string_view name, std::span<const std::uint8_t> bytes) const {
    const fs::path target = entry(name);
    checkPlace();
    PrivateStorage::createDirectory(directory_);
    // Checked again: the folder may have been swapped for a link while it was made.
    checkPlace();
    PrivateStorage::writeReplacingAtomically(bytes, target);
    PrivateStorage::secureFile(target);
}

void WidgetFolder::write(std::string_view name, std::string_view bytes) const {
    write(name, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

bool WidgetFolder::remove(std::string_view name) const {
    const fs::path target = entry(name);
    checkPlace();
    std::error_code error;
    if (fs::remove(target, error))
        return true;
    // A missing file or folder is an ordinary false, so callers can remove without asking first.
    if (!error || error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return false;
    throw fs::filesystem_error("The widget file could not be removed", target, error);
}

bool WidgetFolder::contains(std::string_view name) const {
    std::error_code error;
    // Looks at the entry itself without following it, so a link whose target is gone still counts
    // as present.
    return fs::exists(fs::symlink_status(entry(name), error));
}

std::vector<std::string> WidgetFolder::names() const {
    std::vector<std::string> result;
    // Answers with an empty list where `checkPlace` would throw.
    if (isLink(directory_.parent_path()) || isLink(directory_))
        return result;
    std::error_code error;
    // An error ends the walk, and the names gathered so far are returned.
    for (fs::directory_iterator it(directory_, error), end; !error && it != end; it.increment(error))
        result.push_back(it->path().filename().string());
    return result;
}

void WidgetFolder::requestReload(std::string_view kind) const {
    write(std::string(bridgePrefix) + std::string(kind), std::string(kind) + "\n");
}

}  // namespace roam::app
