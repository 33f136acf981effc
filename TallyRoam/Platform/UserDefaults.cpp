/*
 * Reads and changes settings held as one JSON object, in memory or backed by a file. The typed
 * getters all go through the virtual value(), which returns a copy made under the store's mutex,
 * and then test the stored type. The file store loads once at construction and answers reads from
 * memory; a change is written to disk first and enters memory only when that succeeds.
 */
#include "TallyRoam/Platform/UserDefaults.hpp"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Support/FileRead.hpp"

namespace roam::app {

std::optional<bool> UserDefaults::boolean(std::string_view key) const {
    const auto stored = value(key);
    if (!stored || !stored->is_boolean())
        return std::nullopt;
    return stored->get<bool>();
}

std::optional<std::int64_t> UserDefaults::integer(std::string_view key) const {
    const auto stored = value(key);
    if (!stored || !stored->is_number_integer())
        return std::nullopt;
    // A whole number above the signed range would wrap to a negative one: 9223372036854775808
    // reads as absent, 9223372036854775807 is returned.
    if (stored->is_number_unsigned() && stored->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    return stored->get<std::int64_t>();
}

std::optional<double> UserDefaults::number(std::string_view key) const {
    const auto stored = value(key);
    if (!stored || !stored->is_number())
        return std::nullopt;
    return stored->get<double>();
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
    const auto stored = value(key);
    if (!stored || !stored->is_string())
        return std::nullopt;
    return stored->get<std::string>();
}

std::optional<std::vector<std::string>> UserDefaults::strings(std::string_view key) const {
    const auto stored = value(key);
    if (!stored || !stored->is_array())
        return std::nullopt;
    std::vector<std::string> result;
    // One element that is not text makes the whole list absent, never a shortened one; an empty
    // array gives an empty list.
    for (const auto& element : *stored) {
        if (!element.is_string())
            return std::nullopt;
        result.push_back(element.get<std::string>());
    }
    return result;
}

namespace {

std::optional<Json> find(const Json& values, std::string_view key) {
    const auto found = values.find(key);
    if (found == values.end())
        return std::nullopt;
    return *found;
}

}  // namespace

std::optional<Json> MemoryUserDefaults::value(std::string_view key) const {
    std::lock_guard guard(lock_);
    return find(values_, key);
}

void MemoryUserDefaults::set(std::string_view key, Json value) {
    // Checked before the lock and the map are touched, so a refused value leaves the old one in
    // place.
    checkFiniteJson(value, key);
    std::lock_guard guard(lock_);
    values_[std::string(key)] = std::move(value);
}

void MemoryUserDefaults::remove(std::string_view key) {
    std::lock_guard guard(lock_);
    values_.erase(std::string(key));
}

// An empty or relative variable fails the test of its first character: with XDG_CONFIG_HOME "conf"
// and HOME "/home/u" the result is "/home/u/.config/TallyRoam/defaults.json".
std::filesystem::path FileUserDefaults::standardFile() {
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        config = std::filesystem::path(home) / ".config";
    else
        config = "/tmp";
    return config / "TallyRoam" / "defaults.json";
}

FileUserDefaults::FileUserDefaults(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code missing;
    // The link itself is examined, so a dangling one counts as present and takes the unreadable
    // path below; only a truly missing file is a plain first start.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, missing)))
        return;
    try {
        Json document = parseJson(readRegularFile(file_, fileByteCap, "user defaults"));
        if (!document.is_object())
            throw std::runtime_error("The user defaults are not a JSON object.");
        // Assigned last, so any failure above leaves the empty object in place.
        values_ = std::move(document);
    } catch (const std::exception& error) {
        loadError_ = error.what();
        setAsideUnreadable_ = true;
    }
}

std::optional<Json> FileUserDefaults::value(std::string_view key) const {
    std::lock_guard guard(lock_);
    return find(values_, key);
}

// The caller must hold lock_, which also guards the set-aside flag.
void FileUserDefaults::write(const Json& values) {
    const auto folder = file_.parent_path();
    PrivateStorage::createDirectory(folder);
    if (setAsideUnreadable_) {
        // The user's old settings may still be read by hand; they are kept, not written over.
        PrivateStorage::replaceAtomically(file_, folder / "defaults.unreadable.json");
        // Cleared only after the move: if that throws, nothing is written and the next change
        // tries the move again.
        setAsideUnreadable_ = false;
    }
    PrivateStorage::writeReplacingAtomically(dumpJson(values, {.indent = 2, .sortKeys = false}), file_);
}

void FileUserDefaults::set(std::string_view key, Json value) {
    checkFiniteJson(value, key);
    std::lock_guard guard(lock_);
    // The change is made on a copy, because write may throw and memory must then still match the
    // file.
    Json changed = values_;
    changed[std::string(key)] = std::move(value);
    write(changed);
    values_ = std::move(changed);
}

void FileUserDefaults::remove(std::string_view key) {
    std::lock_guard guard(lock_);
    // Removing an absent key touches no file, so it neither creates one nor sets an unreadable one
    // aside.
    if (!values_.contains(key))
        return;
    Json changed = values_;
    changed.erase(std::string(key));
    write(changed);
    values_ = std::move(changed);
}

}  // namespace roam::app
