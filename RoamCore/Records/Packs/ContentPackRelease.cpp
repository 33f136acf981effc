/*
 * Converts one pack entry between JSON and ContentPackRelease. Reading goes key by key and ends at
 * the first failure. The download address is parsed before the last three keys are read, so a bad
 * address is the error reported even when those are missing too.
 */
#include "RoamCore/Records/Packs/ContentPackRelease.hpp"

#include "RoamCore/Support/UrlReference.hpp"

namespace roam {

ContentPackRelease ContentPackRelease::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    ContentPackRelease release;
    release.packVersion = r.required<std::int64_t>("packVersion");
    release.formatVersion = r.required<std::int64_t>("formatVersion");
    release.minAppVersion = r.required<std::string>("minAppVersion");
    release.url = r.required<std::string>("url");
    // The pack is fetched from it: text that is no URL would only fail later, at the download.
    if (!UrlReference::parse(release.url, UrlReference::Characters::international))
        throw DecodingError(DecodingError::Kind::dataCorrupted, r.path().key("url"), "Invalid URL string.");
    // Taken as they stand: nothing here compares them with a pack file.
    release.size = r.required<std::int64_t>("size");
    release.sha256 = r.required<std::string>("sha256");
    release.signature = r.required<std::string>("signature");
    return release;
}

// Writes the same seven keys that fromJson requires, so a key renamed in one must be renamed in
// the other.
void to_json(Json& json, const ContentPackRelease& release) {
    JsonObjectWriter w(json);
    w.put("packVersion", release.packVersion);
    w.put("formatVersion", release.formatVersion);
    w.put("minAppVersion", release.minAppVersion);
    w.put("url", release.url);
    w.put("size", release.size);
    w.put("sha256", release.sha256);
    w.put("signature", release.signature);
}

}  // namespace roam
