#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "RoamCore/Support/PixelSprite.hpp"

namespace roam::ItemIcons {

inline constexpr std::string_view file = "sprites/icons.json";

// "sprites/icons.json": icon id → picture. Read and decoding errors pass unchanged (a missing file
// too).
std::map<std::string, PixelSprite> read(const std::filesystem::path& directory);

}  // namespace roam::ItemIcons
