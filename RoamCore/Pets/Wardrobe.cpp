/*
 * Decodes the wardrobe content, with each item carrying one sprite for the hatchling and one for
 * the juvenile. Apart from "system", every key read here is required. The version number is passed
 * on without being judged.
 */
#include "RoamCore/Pets/Wardrobe.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

WardrobeItem WardrobeItem::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    WardrobeItem item;
    item.id = r.required<std::string>("id");
    item.slot = r.required<WardrobeSlot>("slot");
    item.names = r.required<LocalizedText>("names");
    // A missing key stays empty, which remains distinct from an explicit false.
    item.system = r.optional<bool>("system");
    item.hatchling = r.required<PixelSprite>("hatchling");
    item.juvenile = r.required<PixelSprite>("juvenile");
    // The number of entries is not checked here, so check it before indexing.
    item.offset = r.required<std::vector<std::int64_t>>("offset");
    return item;
}

WardrobeContent WardrobeContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    WardrobeContent content;
    content.version = r.required<std::int64_t>("version");
    content.items = r.required<std::vector<WardrobeItem>>("items");
    return content;
}

}  // namespace roam
