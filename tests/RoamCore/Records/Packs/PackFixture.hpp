/*
 * Builds signed content packs in memory for tests. A pack starts as a map from path to text,
 * becomes one JSON archive, is compressed with zlibDeflate and then signed, and releaseOf
 * describes the result by size, hash and signature. Archive and release each take the identity as
 * an argument, so a test can make them agree or give them different versions.
 */
#pragma once

#include <sodium.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RoamCore/Records/Packs/ContentPackRelease.hpp"
#include "RoamCore/Support/Base64.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Sha256.hpp"
#include "tests/RoamCore/Support/DeflateFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam::test {

// A publisher's key pair, made fresh for each test.
struct PackKeys {
    std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> publicKey{};
    std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secretKey{};

    PackKeys() {
        // sodium_init returns 1 when the library is already set up, so a negative result alone is
        // a failure and many key pairs can be made in one process.
        if (sodium_init() < 0)
            throw std::runtime_error("sodium_init failed");
        crypto_sign_keypair(publicKey.data(), secretKey.data());
    }

    std::string sign(const Bytes& bytes) const {
        std::array<std::uint8_t, crypto_sign_BYTES> signature{};
        // The length output may be null because a detached signature always has crypto_sign_BYTES
        // bytes.
        crypto_sign_detached(signature.data(), nullptr, bytes.data(), bytes.size(), secretKey.data());
        return Base64::encode(signature);
    }
};

struct PackIdentity {
    std::int64_t formatVersion = 1;
    std::int64_t packVersion = 2;
    std::string minAppVersion = "1.0.0";
};

inline std::string manifestText(const PackIdentity& identity) {
    Json json = Json::object();
    json["formatVersion"] = identity.formatVersion;
    json["packVersion"] = identity.packVersion;
    json["minAppVersion"] = identity.minAppVersion;
    return dumpJson(json, {.indent = 2});
}

// The application's own content as the files of a pack, so that a pack passes every content rule.
// Its manifest is left out (the pack's identity writes one); each city of `withoutCities` (a retired
// city file, which nothing else refers to) is left out with its published id.
inline std::map<std::string, std::string> shippedContentFiles(
    const std::set<std::string>& withoutCities = {}) {
    namespace fs = std::filesystem;
    // The directory is read once, on the first call. Later calls copy the cached map, so what one
    // test removes is still there for the next.
    static const std::map<std::string, std::string> shipped = [] {
        const fs::path root = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            // Keys are relative to the content root and use forward slashes on every platform; the
            // erase calls below depend on that form.
            files[entry.path().lexically_relative(root).generic_string()] = text.str();
        }
        files.erase("manifest.json");
        return files;
    }();
    std::map<std::string, std::string> files = shipped;
    std::string published;
    std::istringstream lines(files.at("published-ids.txt"));
    // Whole lines are compared, and each kept line gets its own newline, so the rebuilt text ends
    // in one even if the file did not.
    for (std::string line; std::getline(lines, line);)
        if (!withoutCities.contains(line))
            published += line + "\n";
    files["published-ids.txt"] = published;
    for (const std::string& id : withoutCities)
        files.erase("cities/" + id + ".json");
    return files;
}

// An archive whose "manifest.json" agrees with it, plus the given files.
inline std::string archiveText(const PackIdentity& identity, const std::map<std::string, std::string>& files,
                               bool withManifest = true) {
    Json json = Json::object();
    json["formatVersion"] = identity.formatVersion;
    json["packVersion"] = identity.packVersion;
    json["minAppVersion"] = identity.minAppVersion;
    Json listed = Json::object();
    if (withManifest)
        listed["manifest.json"] = manifestText(identity);
    // Runs after the manifest is set, so a "manifest.json" among the given files replaces the
    // generated one.
    for (const auto& [path, text] : files)
        listed[path] = text;
    json["files"] = listed;
    return dumpJson(json);
}

struct SignedPack {
    Bytes bytes;
    std::string signature;
};

inline SignedPack signedStream(const PackKeys& keys, Bytes stream) {
    // Signing comes before the move: initialisers in braces run left to right, so signing inside
    // them would see a stream already moved from.
    std::string signature = keys.sign(stream);
    return SignedPack{std::move(stream), std::move(signature)};
}

inline SignedPack signedPack(const PackKeys& keys, std::string_view archive) {
    // The signature covers the compressed bytes, not the archive text.
    return signedStream(keys, zlibDeflate(archive, 9));
}

inline ContentPackRelease releaseOf(const SignedPack& pack, const PackIdentity& identity) {
    // The pack version comes before the format version here, the reverse of their order in
    // PackIdentity. Size and hash below are those of the compressed stream.
    return ContentPackRelease{identity.packVersion,
                              identity.formatVersion,
                              identity.minAppVersion,
                              "https://hub.example/packs/" + std::to_string(identity.packVersion) + ".pack",
                              static_cast<std::int64_t>(pack.bytes.size()),
                              sha256Hex(pack.bytes),
                              pack.signature};
}

}  // namespace roam::test
