#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "RoamCore/Records/Packs/ContentPackManifest.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// Every file of a content directory: relative path ("/" between folders) to the file's full text.
using ContentPackFiles = std::map<std::string, std::string>;

// A signed, compressed snapshot of a whole content directory. The pack file is the raw DEFLATE stream
// of one JSON archive; the signature covers the compressed bytes exactly as downloaded. Nothing of a
// pack is believed before the signature verifies and the stream has been walked:
//
//     const ContentPack pack = ContentPack::open(bytes, release.signature, publicKey);
//     pack.extract(freshPrivateFolder);  // then validated as a content directory
struct ContentPack {
    // The JSON object inside the pack; all four keys are required, others are ignored.
    struct Archive {
        std::int64_t formatVersion = 0;
        std::int64_t packVersion = 0;
        std::string minAppVersion;
        ContentPackFiles files;

        static Archive fromJson(const Json& json, const JsonPath& path);
    };

    // The only pack and manifest format this system reads.
    static constexpr std::int64_t formatVersion = 1;
    // The largest pack file the updater downloads.
    static constexpr std::int64_t maximumSize = 0x2000000;
    // The largest archive a pack may inflate to; a stream that would pass it is refused unread.
    static constexpr std::int64_t maximumInflatedSize = 0x8000000;
    // Bounds of the files of one pack, checked before any is written. The bundled content has about
    // 120 files, at most one folder deep, with paths under 40 bytes and 1.7 MB in all; these leave it
    // room to grow tens of times over.
    static constexpr std::size_t maximumFiles = 4096;
    static constexpr std::size_t maximumPathDepth = 8;  // folders and the file: "a/b/c.json" is 3
    static constexpr std::size_t maximumPathLength = 255;
    static constexpr std::size_t maximumFileBytes = 0x4000000;  // all files together

    ContentPackManifest manifest;  // decoded from the archive's "manifest.json"
    ContentPackFiles files;

    // Verifies the signature over the pack bytes with the 32-byte Ed25519 public key, inflates the pack
    // and checks its archive, paths, bounds and manifest. Throws ContentPackError (invalidPublicKey,
    // invalidSignature, invalidArchive, unsupportedFormat, manifestMismatch); touches no file.
    static ContentPack open(std::span<const std::uint8_t> bytes, std::string_view signature,
                            std::span<const std::uint8_t> publicKey);

    // Writes every file, in path order, into an existing folder (the caller's fresh private one), flushes
    // them to disk at once and then validates the folder as a content directory. Files past the bounds
    // throw ContentPackError::invalidArchive before anything is written. Folders are created 0700 and files
    // 0600, never over an existing name and never through a link. A file-system failure passes on as
    // std::filesystem::filesystem_error and leaves what was written for the caller to remove; content
    // findings throw ContentPackError::invalidContent with all of them.
    void extract(const std::filesystem::path& to) const;

    // Lower-case ASCII letters, digits, ".", "-" and "_" in non-empty parts between "/", no part starting
    // with ".", "-" or "_", ending in ".json", ".tsv" or ".txt"; at most maximumPathLength bytes in at
    // most maximumPathDepth parts. No path can climb out of its folder.
    static bool isAllowedPath(std::string_view path);

    // The archive's bytes, or absent when the raw deflate walker refuses the stream (malformed, or more
    // than maximumInflatedSize) or zlib's output differs from the walker's count.
    static std::optional<std::string> inflate(std::span<const std::uint8_t> bytes);
};

}  // namespace roam
