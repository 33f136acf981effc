#pragma once

#include <cstdint>
#include <string>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// One content pack the hub publishes: where to download it and what the download must match.
struct ContentPackRelease {
    std::int64_t packVersion = 0;    // higher is newer
    std::int64_t formatVersion = 0;  // this system reads format 1
    std::string minAppVersion;       // lowest application version that may use the pack
    std::string url;                 // where the pack file is downloaded from
    std::int64_t size = 0;           // length of the pack file in bytes
    std::string sha256;              // of the pack file, 64 lower-case hexadecimal digits
    std::string signature;           // Base64 of the Ed25519 signature of the pack file

    // All seven keys are required; other keys are ignored.
    static ContentPackRelease fromJson(const Json& json, const JsonPath& path);
    bool operator==(const ContentPackRelease&) const = default;
};

void to_json(Json& json, const ContentPackRelease& release);

}  // namespace roam
