#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace roam {

// Largest content file any loader reads whole; the city table, the biggest, is well under a megabyte.
inline constexpr std::size_t kContentFileByteCap = 32 * 1024 * 1024;

// The whole file as bytes. Fails with std::filesystem::filesystem_error carrying the system error
// (no such file, permission denied, file too large for the cap, not a regular file).
std::string readContentFile(const std::filesystem::path& file, std::size_t byteCap = kContentFileByteCap);

}  // namespace roam
