#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The identity of a content directory, kept as "manifest.json" at its top.
struct ContentPackManifest {
    std::int64_t formatVersion = 0;
    std::int64_t packVersion = 0;
    std::string minAppVersion;  // dotted numbers, e.g. "1.4.0"

    // "manifest.json" of the directory; read and decoding errors pass unchanged.
    static ContentPackManifest read(const std::filesystem::path& directory);

    // All three keys are required; other keys are ignored.
    static ContentPackManifest fromJson(const Json& json, const JsonPath& path);
    bool operator==(const ContentPackManifest&) const = default;
};

void to_json(Json& json, const ContentPackManifest& manifest);

}  // namespace roam
