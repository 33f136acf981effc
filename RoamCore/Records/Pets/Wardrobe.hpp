#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/PixelSprite.hpp"

namespace roam {

// Where a wardrobe item is worn. Only the system's own clothing (the raincoat) goes on the body.
enum class WardrobeSlot { head, neck, back, body };

constexpr auto enumTexts(WardrobeSlot) {
    using S = WardrobeSlot;
    return enumTextTable<S>("WardrobeSlot",
                            {{S::head, "head"}, {S::neck, "neck"}, {S::back, "back"}, {S::body, "body"}});
}

inline constexpr std::array<WardrobeSlot, 4> allWardrobeSlots{WardrobeSlot::head, WardrobeSlot::neck,
                                                              WardrobeSlot::back, WardrobeSlot::body};
// The slots of the player's clothes.
inline constexpr std::array<WardrobeSlot, 3> wearableWardrobeSlots{WardrobeSlot::head, WardrobeSlot::neck,
                                                                   WardrobeSlot::back};

// One item of "wardrobe.json".
struct WardrobeItem {
    std::string id;
    WardrobeSlot slot = WardrobeSlot::head;
    LocalizedText names;
    std::optional<bool> system;  // true for clothing the player neither owns nor chooses
    PixelSprite hatchling;
    PixelSprite juvenile;              // also drawn on the teen
    std::vector<std::int64_t> offset;  // [dx, dy] from the slot's anchor to the top-left pixel

    bool isSystem() const { return system.value_or(false); }
    const PixelSprite& sprite(PetForm form) const {
        return form == PetForm::hatchling ? hatchling : juvenile;
    }

    static WardrobeItem fromJson(const Json& json, const JsonPath& path);
    bool operator==(const WardrobeItem&) const = default;
};

// "wardrobe.json"; only version 1 is supported, which its loader checks.
struct WardrobeContent {
    static constexpr std::string_view file = "wardrobe.json";

    std::int64_t version = 1;
    std::vector<WardrobeItem> items;

    // The directory's wardrobe, none when the file does not exist: a content directory without
    // clothes is complete. Any other read error and decoding errors pass unchanged; a version other
    // than 1 throws ContentValidationError ("wardrobeVersion").
    static std::optional<WardrobeContent> load(const std::filesystem::path& directory);

    static WardrobeContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const WardrobeContent&) const = default;
};

}  // namespace roam
