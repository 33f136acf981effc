/*
 * Reads a pack directory's "manifest.json" into its three fields and writes them back under the
 * same keys.
 */
#include "RoamCore/Records/Packs/ContentPackManifest.hpp"

#include "RoamCore/Support/ContentFile.hpp"

namespace roam {

ContentPackManifest ContentPackManifest::read(const std::filesystem::path& directory) {
    return readContentJson<ContentPackManifest>(directory / "manifest.json");
}

ContentPackManifest ContentPackManifest::fromJson(const Json& json, const JsonPath& path) {
    // All three fields are required, but their values are not judged here: a format version of 99
    // is read like any other, and accepting it is left to the caller.
    const JsonObjectReader r(json, path);
    ContentPackManifest manifest;
    manifest.formatVersion = r.required<std::int64_t>("formatVersion");
    manifest.packVersion = r.required<std::int64_t>("packVersion");
    manifest.minAppVersion = r.required<std::string>("minAppVersion");
    return manifest;
}

void to_json(Json& json, const ContentPackManifest& manifest) {
    JsonObjectWriter w(json);
    w.put("formatVersion", manifest.formatVersion);
    w.put("packVersion", manifest.packVersion);
    w.put("minAppVersion", manifest.minAppVersion);
}

}  // namespace roam
