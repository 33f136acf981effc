/*
 * Turns the argument list, the environment and the owner of a data folder into decisions about the
 * start, returned as plain values. Nothing here prints, writes or keeps state between calls, so
 * the caller acts on each answer. Refusals travel as localisation keys, and a snapshot refusal
 * also carries the language to show it in. An empty environment variable counts as unset
 * throughout.
 */
#include "TallyRoam/Shell/LaunchOptions.hpp"

#include <algorithm>

#include "TallyRoam/Localization/L10nKeys.hpp"
#include "TallyRoam/Model/Appearance.hpp"
#include "TallyRoam/Platform/FolderOwner.hpp"

namespace roam::app {

namespace {

// Leaves `request` empty; the successful path leaves `refusal` empty, so a result holds exactly
// one of the two.
SnapshotCheck refuse(std::string key, Language language) {
    SnapshotCheck check;
    check.refusal = SnapshotRefusal{std::move(key), language};
    return check;
}

bool has(std::span<const std::string> arguments, std::string_view flag) {
    return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
}

// The argument right after the first `flag`, if there is one.
std::optional<std::string> valueAfter(std::span<const std::string> arguments, std::string_view flag) {
    const auto found = std::find(arguments.begin(), arguments.end(), flag);
    if (found == arguments.end() || std::next(found) == arguments.end())
        return std::nullopt;
    return *std::next(found);
}

}  // namespace

bool asksVersion(std::span<const std::string> arguments) {
    // The first argument is the program's own name, hence a size of 2.
    return arguments.size() == 2 && arguments[1] == "--version";
}

LaunchMode launchModeOf(std::span<const std::string> arguments) {
    if (has(arguments, "--measure-dashboard"))
        return LaunchMode::measureDashboard;
    return has(arguments, "--snapshot") ? LaunchMode::snapshot : LaunchMode::normal;
}

SnapshotCheck checkSnapshot(std::span<const std::string> arguments, const std::map<std::string, std::string>& environment,
                            const std::optional<std::string>& storedLanguage, Language systemLanguage,
                            const std::filesystem::path& currentDirectory) {
    SnapshotRequest request;
    if (has(arguments, "--language")) {
        const std::optional<std::string> value = valueAfter(arguments, "--language");
        // A flag with nothing after it and a value that names no language both end up empty here
        // and are refused alike.
        request.language = value ? languageFromRaw(*value) : std::nullopt;
        if (!request.language)
            return refuse("snapshot.invalidLanguage", systemLanguage);
    }
    // The language for the refusals below: the requested one, else the stored one, else the
    // system's. An unreadable stored value falls back to the system language, whereas an
    // unreadable argument has already been refused.
    Language messages = systemLanguage;
    if (request.language)
        messages = *request.language;
    else if (storedLanguage)
        messages = languageFromRaw(*storedLanguage).value_or(systemLanguage);
    try {
        request.appearance = SnapshotAppearance::parse(arguments);
    } catch (const SnapshotAppearance::ParseError&) {
        return refuse("snapshot.invalidAppearance", messages);
    }
    const auto data = environment.find("TALLY_ROAM_DATA_DIR");
    if (data == environment.end() || data->second.empty())
        return refuse("snapshot.missingDataDirectory", messages);
    const std::optional<std::string> output = valueAfter(arguments, "--snapshot");
    // With "--snapshot --language x" the value found is "--language", which is the next flag and
    // no path, so the output counts as missing.
    if (!output || output->starts_with("--"))
        return refuse("snapshot.missingOutput", messages);
    // A relative path is resolved now against the given directory: "out/a.png" under "/work"
    // becomes "/work/out/a.png".
    request.output = std::filesystem::path(*output).is_absolute() ? std::filesystem::path(*output)
                                                                   : currentDirectory / *output;
    SnapshotCheck check;
    check.request = std::move(request);
    return check;
}

std::optional<std::string> dataFolderRefusal(const std::filesystem::path& folder) {
    switch (folderOwner(folder)) {
    case FolderOwner::missing:  // made ours by the lock
    case FolderOwner::us:
        return std::nullopt;
    case FolderOwner::anotherUser:
        return std::string(L10nKeys::launchForeignFolderKey);
    case FolderOwner::danglingLink:
        return std::string(L10nKeys::launchDanglingFolderKey);
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return std::nullopt;
}

namespace {

bool isSet(const std::map<std::string, std::string>& environment, const char* name) {
    const auto found = environment.find(name);
    return found != environment.end() && !found->second.empty();
}

bool platformChosen(std::span<const std::string> arguments, const std::map<std::string, std::string>& environment) {
    if (isSet(environment, "QT_QPA_PLATFORM") || has(arguments, "-platform") || has(arguments, "--platform"))
        return true;
    // `has` compares whole arguments, so the joined form "-platform=xcb" needs this prefix search.
    for (const std::string& argument : arguments)
        if (argument.starts_with("-platform=") || argument.starts_with("--platform="))
            return true;
    return false;
}

}  // namespace

bool lacksDisplay(std::span<const std::string> arguments,
                  const std::map<std::string, std::string>& environment) {
    if (platformChosen(arguments, environment))
        return false;
    return !isSet(environment, "DISPLAY") && !isSet(environment, "WAYLAND_DISPLAY");
}

std::optional<std::string> platformChoice(std::span<const std::string> arguments,
                                          const std::map<std::string, std::string>& environment) {
    // Both displays must be set: with WAYLAND_DISPLAY alone, asking for "xcb" would leave Qt
    // without an X server to connect to.
    if (platformChosen(arguments, environment) || !isSet(environment, "WAYLAND_DISPLAY") ||
        !isSet(environment, "DISPLAY"))
        return std::nullopt;
    return "xcb";
}

}  // namespace roam::app
