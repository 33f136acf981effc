#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Pets/PetID.hpp"
#include "RoamCore/Records/Pets/Wardrobe.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/PixelSprite.hpp"

namespace roam {

// Where the feet of a body sprite are and where clothes attach, in that sprite's pixels (x from the
// left, y from the top). Points are [x, y]; their shape is checked by the pet asset validation.
struct SpriteMotion {
    std::vector<std::int64_t> footRows;  // [first, last] rows holding the feet, inclusive
    std::vector<std::int64_t> nightcapAnchor;
    std::optional<std::vector<std::int64_t>> headAnchor;  // absent: head items sit at nightcapAnchor
    std::optional<std::vector<std::int64_t>> neckAnchor;  // absent: neck items are not drawn
    std::optional<std::vector<std::int64_t>> backAnchor;  // absent: back items are not drawn

    // The point a slot's items attach to. A body item hangs from the middle column (width / 2,
    // rounded down) at the first foot row, so it needs the width and a foot row.
    std::optional<std::vector<std::int64_t>> anchor(WardrobeSlot slot,
                                                    std::optional<std::int64_t> width) const;

    static SpriteMotion fromJson(const Json& json, const JsonPath& path);
    bool operator==(const SpriteMotion&) const = default;
};

// One species: the content of one file of the "pets" folder.
struct PetDefinition {
    struct Egg {
        // Egg character → this species' character; the value's first character counts.
        std::map<std::string, std::string> recolor;

        static Egg fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Egg&) const = default;
    };

    // A layer of the teen form on the juvenile grid.
    struct Accessory {
        std::string id;
        PixelSprite sprite;

        static Accessory fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Accessory&) const = default;
    };

    // The teen layer worn once the pet has settled into a traveller identity.
    struct Outfit {
        bool keepsAccessories = false;  // false: the outfit replaces the accessories
        PixelSprite sprite;

        static Outfit fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Outfit&) const = default;
    };

    PetID id;
    std::int64_t order = 0;  // display order, ascending
    LocalizedText names;
    LocalizedText eggNames;
    Egg egg;
    PixelSprite sprite;    // the hatchling body
    PixelSprite juvenile;  // the juvenile and teen body
    SpriteMotion hatchlingMotion;
    SpriteMotion juvenileMotion;
    std::vector<Accessory> accessories;  // drawn in list order
    // Keyed by traveller identity raw values; other keys are left for validation to report.
    std::optional<std::map<std::string, Outfit>> outfits;
    std::vector<LocalizedText> quirks;

    static PetDefinition fromJson(const Json& json, const JsonPath& path);
    bool operator==(const PetDefinition&) const = default;
};

}  // namespace roam
