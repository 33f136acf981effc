/*
 * Decodes one pet species from JSON and works out where clothes attach to its sprites.
 * PetDefinition::fromJson is the outermost reader and gathers the egg, accessories, outfits and
 * both motions, whose types each have a fromJson here. Every reader fetches its fields by key
 * through a JsonObjectReader. SpriteMotion::anchor reads no JSON; it works on points decoded
 * earlier.
 */
#include "RoamCore/Records/Pets/PetDefinition.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

namespace {
using Point = std::vector<std::int64_t>;
using Texts = LocalizedText;
using Recolor = std::map<std::string, std::string>;  // palette colour → colour
}  // namespace

std::optional<Point> SpriteMotion::anchor(WardrobeSlot slot, std::optional<std::int64_t> width) const {
    switch (slot) {
        case WardrobeSlot::head:
            // A head item gets a point in any case. Wrapping nightcapAnchor in an optional gives
            // both branches of the conditional the same type.
            return headAnchor ? headAnchor : std::optional<Point>(nightcapAnchor);
        case WardrobeSlot::neck:
            return neckAnchor;
        case WardrobeSlot::back:
            return backAnchor;
        case WardrobeSlot::body:
            break;
    }
    // Only the body slot gets this far. The empty check must come before front(), which is
    // undefined on an empty vector.
    if (!width || footRows.empty())
        return std::nullopt;
    // Integer division picks the column: width 15 with footRows [12, 13] gives [7, 12].
    return Point{*width / 2, footRows.front()};
}

SpriteMotion SpriteMotion::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    SpriteMotion motion;
    motion.footRows = r.required<Point>("footRows");
    motion.nightcapAnchor = r.required<Point>("nightcapAnchor");
    motion.headAnchor = r.optional<Point>("headAnchor");
    motion.neckAnchor = r.optional<Point>("neckAnchor");
    motion.backAnchor = r.optional<Point>("backAnchor");
    return motion;
}

PetDefinition::Egg PetDefinition::Egg::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    return Egg{r.required<Recolor>("recolor")};
}

PetDefinition::Accessory PetDefinition::Accessory::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Accessory accessory;
    accessory.id = r.required<std::string>("id");
    accessory.sprite = r.required<PixelSprite>("sprite");
    return accessory;
}

PetDefinition::Outfit PetDefinition::Outfit::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Outfit outfit;
    outfit.keepsAccessories = r.required<bool>("keepsAccessories");
    outfit.sprite = r.required<PixelSprite>("sprite");
    return outfit;
}

PetDefinition PetDefinition::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    PetDefinition pet;
    pet.id = r.required<PetID>("id");
    pet.order = r.required<std::int64_t>("order");
    pet.names = r.required<LocalizedText>("names");
    pet.eggNames = r.required<LocalizedText>("eggNames");
    pet.egg = r.required<Egg>("egg");
    pet.sprite = r.required<PixelSprite>("sprite");
    pet.juvenile = r.required<PixelSprite>("juvenile");
    pet.hatchlingMotion = r.required<SpriteMotion>("hatchlingMotion");
    pet.juvenileMotion = r.required<SpriteMotion>("juvenileMotion");
    pet.accessories = r.required<std::vector<Accessory>>("accessories");
    // The one field here read as optional, so a species without outfits still decodes.
    pet.outfits = r.optional<std::map<std::string, Outfit>>("outfits");
    pet.quirks = r.required<std::vector<LocalizedText>>("quirks");
    return pet;
}

}  // namespace roam
