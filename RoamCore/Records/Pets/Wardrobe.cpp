/*
 * Reads the wardrobe file and its items, treating a file that does not exist as having no
 * wardrobe. load reads the bytes, decodes them through the fromJson functions and checks the
 * version last.
 */
#include "RoamCore/Records/Pets/Wardrobe.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

#include <system_error>

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"

namespace roam {

WardrobeItem WardrobeItem::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    WardrobeItem item;
    item.id = r.required<std::string>("id");
    item.slot = r.required<WardrobeSlot>("slot");
    item.names = r.required<LocalizedText>("names");
    item.system = r.optional<bool>("system");
    item.hatchling = r.required<PixelSprite>("hatchling");
    item.juvenile = r.required<PixelSprite>("juvenile");
    item.offset = r.required<std::vector<std::int64_t>>("offset");
    return item;
}

std::optional<WardrobeContent> WardrobeContent::load(const std::filesystem::path& directory) {
    std::string bytes;
    try {
        bytes = readContentFile(directory / file);
    } catch (const std::filesystem::filesystem_error& error) {
        // Only a missing file becomes an empty result. Other filesystem errors, such as denied
        // permission, are rethrown unchanged, so an unreadable wardrobe is not mistaken for an
        // absent one.
        if (error.code() == std::errc::no_such_file_or_directory)
            return std::nullopt;
        throw;
    }
    WardrobeContent content = decodeJsonText<WardrobeContent>(bytes);
    // Checked after decoding, so a file of another version whose fields also differ fails with a
    // decoding error instead.
    if (content.version != 1)
        throw ContentValidationError(std::string(file), "wardrobeVersion", "Unsupported wardrobe version");
    return content;
}

WardrobeContent WardrobeContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    WardrobeContent content;
    content.version = r.required<std::int64_t>("version");
    content.items = r.required<std::vector<WardrobeItem>>("items");
    return content;
}

}  // namespace roam
