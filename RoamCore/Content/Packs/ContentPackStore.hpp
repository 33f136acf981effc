#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "RoamCore/Records/Packs/ContentPackRelease.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// The installed content packs, one folder of the data folder, and the choice of the content directory
// the application loads: the installed pack when it is valid, usable by this application version and
// newer than the application's own content, else the application's own. All state is on disk:
//
//     content/12/…           one extracted, validated pack
//     content/current.json   {"packVersion":12}: the pack in use; replacing it is the switch
//     content/.staging-UUID  an install in progress (or one a crash abandoned)
//
// A pack is extracted and validated in its staging folder, moved to its version's folder and only
// then named by "current.json", each step flushed to disk; a failed or interrupted install leaves the
// content in use as it was.
struct ContentPackStore {
    // The JSON object of "current.json".
    struct Current {
        std::int64_t packVersion = 0;

        static Current fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Current&) const = default;
    };

    std::filesystem::path directory;  // the store's folder ("content" in the data folder)
    std::filesystem::path bundled;    // the application's own content directory, only read

    // Touches nothing on disk.
    ContentPackStore(std::filesystem::path directory, std::filesystem::path bundled);

    // The installed pack's folder when it qualifies, else the application's own content directory.
    std::filesystem::path activeDirectory(std::string_view appVersion) const;
    // The "packVersion" of the active directory's manifest; 0 when it cannot be read.
    std::int64_t currentVersion(std::string_view appVersion) const;

    // Checks the downloaded bytes against the release (size, digest), opens the pack with the public key,
    // checks it against the release, the content in use and the application version, extracts and
    // validates it and switches to it; old packs are removed. Returns the new pack's folder. Throws
    // ContentPackError, or std::filesystem::filesystem_error for a failure of the disk.
    std::filesystem::path install(std::span<const std::uint8_t> bytes, const ContentPackRelease& release,
                                  std::span<const std::uint8_t> publicKey, std::string_view appVersion) const;

    // The folder "current.json" names when its manifest is format 1, agrees with "current.json", is newer
    // than the application's own content and allows this application version. Never throws.
    std::optional<std::filesystem::path> installedDirectory(std::string_view appVersion) const;
    // The lines of the folder's "published-ids.txt"; empty when it cannot be read.
    static std::set<std::string> publishedIDs(const std::filesystem::path& in);
    // Removes every entry of the store's folder except the kept names, "current.json" and staging folders.
    void removeOtherPacks(const std::set<std::string>& keeping) const;
};

void to_json(Json& json, const ContentPackStore::Current& current);

}  // namespace roam
