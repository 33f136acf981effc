/*
 * Finds the folder the application shares with its widget and turns the status record there into
 * JSON and back. A reader takes the folder from sharedDirectory and passes it to load, which gives
 * either a whole record or nothing. fromJson and to_json must agree on the key names and on which
 * keys may be missing, or a record written by one would no longer be read by the other.
 */
#include "RoamCore/Display/Save/WidgetSnapshot.hpp"

#include <cstdlib>
#include <system_error>
#include <utility>

#include "RoamCore/Rules/Save/SaveFolder.hpp"
#include "RoamCore/Support/Base64.hpp"

namespace roam {

namespace fs = std::filesystem;

namespace {

// A portrait is a few kilobytes; anything near this is not a snapshot the application wrote.
constexpr std::size_t maximumSnapshotBytes = 8 * 1024 * 1024;

// An empty variable counts as unset. The value is copied at once, because the pointer from getenv
// may not outlive a later change to the environment.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

WidgetSnapshot::WidgetSnapshot(std::string language, std::string petName, std::string status,
                               std::string today, std::string day, std::optional<double> progress,
                               std::optional<std::string> mail, std::string petKey)
    : language(std::move(language)),
      petName(std::move(petName)),
      status(std::move(status)),
      today(std::move(today)),
      day(std::move(day)),
      progress(progress),
      mail(std::move(mail)),
      petKey(std::move(petKey)) {}

// With a data home of "share" and a home of "/home/a", the first is relative and is passed over,
// so the base becomes "/home/a/.local/share". With neither path absolute there is no folder.
std::optional<fs::path> WidgetSnapshot::locateSharedDirectory(std::optional<std::string> dataHome,
                                                              std::optional<std::string> home) {
    fs::path data;
    // A relative data home is ignored, as the desktop base-directory rules say.
    if (dataHome && fs::path(*dataHome).is_absolute()) {
        data = *dataHome;
    } else if (home && fs::path(*home).is_absolute()) {
        data = fs::path(*home) / ".local" / "share";
    } else {
        return std::nullopt;
    }
    return data / groupIdentifier / "Widget";
}

std::optional<fs::path> WidgetSnapshot::sharedDirectory() {
    // Set on the first call and kept, so later changes to the two variables have no effect in this
    // process.
    static const std::optional<fs::path> directory =
        locateSharedDirectory(environment("XDG_DATA_HOME"), environment("HOME"));
    return directory;
}

std::optional<WidgetSnapshot> WidgetSnapshot::load(const fs::path& folder) {
    try {
        const std::string bytes = SaveFolder::readFile(folder / fileName, maximumSnapshotBytes);
        return decodeJsonText<WidgetSnapshot>(bytes);
    } catch (const std::exception&) {
        // A failed read and a failed decode end alike: the caller learns that there is no record,
        // not why.
        return std::nullopt;
    }
}

WidgetSnapshot WidgetSnapshot::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    WidgetSnapshot snapshot(r.required<std::string>("language"), r.required<std::string>("petName"),
                            r.required<std::string>("status"), r.required<std::string>("today"),
                            r.required<std::string>("day"), r.optional<double>("progress"),
                            r.optional<std::string>("mail"), r.required<std::string>("petKey"));
    // The test comes first because the result of find is dereferenced without another check.
    if (r.hasValue("petPNG")) {
        snapshot.petPNG = Base64::fromJson(*r.find("petPNG"), r.path().key("petPNG"));
    }
    return snapshot;
}

void to_json(Json& json, const WidgetSnapshot& snapshot) {
    JsonObjectWriter w(json);
    w.put("language", snapshot.language);
    w.put("petName", snapshot.petName);
    w.put("status", snapshot.status);
    w.put("today", snapshot.today);
    w.put("day", snapshot.day);
    w.putIfPresent("progress", snapshot.progress);
    w.putIfPresent("mail", snapshot.mail);
    w.put("petKey", snapshot.petKey);
    if (snapshot.petPNG) {
        w.put("petPNG", Base64::encode(*snapshot.petPNG));
    }
}

}  // namespace roam
