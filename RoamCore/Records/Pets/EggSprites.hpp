#pragma once

#include <filesystem>
#include <string_view>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/PixelSprite.hpp"

namespace roam {

// "sprites/eggs.json": the egg pictures every species shares (recoloured per species), and the
// picture drawn for a species the catalog does not hold.
struct EggSprites {
    static constexpr std::string_view file = "sprites/eggs.json";

    PixelSprite base;
    PixelSprite cracked;  // while hatching
    PixelSprite placeholder;

    static EggSprites fromJson(const Json& json, const JsonPath& path);
    // Read and decoding errors pass unchanged (a missing file too).
    static EggSprites read(const std::filesystem::path& directory);
    bool operator==(const EggSprites&) const = default;
};

void to_json(Json& json, const EggSprites& eggs);

}  // namespace roam
