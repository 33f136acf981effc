#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// Largest content file any loader reads whole; the city table, the biggest, is well under a megabyte.
inline constexpr std::size_t kContentFileByteCap = 32 * 1024 * 1024;

// The whole file as bytes. Fails with std::filesystem::filesystem_error carrying the system error
// (no such file, permission denied, file too large for the cap, not a regular file).
std::string readContentFile(const std::filesystem::path& file, std::size_t byteCap = kContentFileByteCap);

// The whole file read, parsed and decoded as T: the one way content reaches a loader. Read, parse
// and decoding errors pass unchanged.
template <class T>
T readContentJson(const std::filesystem::path& file) {
    const std::string bytes = readContentFile(file);
    const Json json = parseJson(bytes);
    return decodeJson<T>(json, JsonPath{});
}

// The direct entries of a content folder whose extension is exactly "json" (hidden files
// included), sorted by file name. Fails with the listing error (the folder must exist).
std::vector<std::filesystem::path> contentJsonFiles(const std::filesystem::path& folder);

}  // namespace roam
