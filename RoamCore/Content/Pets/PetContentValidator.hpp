#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Records/Pets/EggSprites.hpp"
#include "RoamCore/Records/Pets/PetDefinition.hpp"
#include "RoamCore/Records/Pets/Wardrobe.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/PixelSprite.hpp"

namespace roam {

// What the pet asset check found, and what later checks of the directory reuse from it.
struct PetAssetValidation {
    std::vector<ContentIssue> issues;          // in the order found: palette, wardrobe, eggs, icons, species
    std::map<std::string, PixelSprite> icons;  // "sprites/icons.json"; empty when it cannot be read
    std::set<std::string> symbols;             // the one-character palette keys; empty without a palette
    // What the check decoded, so that a catalog of a directory without findings is made from it and
    // its files are read once: every species that decoded (in the order checked), the eggs and the
    // wardrobe's items (none without a wardrobe file).
    std::vector<PetDefinition> pets;
    EggSprites eggs;
    std::vector<WardrobeItem> wardrobe;
};

namespace ContentValidator {

// Checks every pet file of a content directory: the palette, the wardrobe, the eggs, the item icons
// and each species in "pets", with its bodies, layers, recolouring and motion anchors measured
// against every wardrobe item and the nightcap. Never stops at the first problem and never throws:
// an unreadable file becomes its step's finding and the run goes on (only an unlistable "pets"
// folder ends it). Reads files only.
//
// A rule is one `report(file, rule, message)` at its place in the run; findings of one sprite's
// rules go through `validateSprite`, of one body's feet, anchors and cap through `validateMotion`.
PetAssetValidation validatePetsWithAssets(const std::filesystem::path& directory);

}  // namespace ContentValidator

}  // namespace roam
