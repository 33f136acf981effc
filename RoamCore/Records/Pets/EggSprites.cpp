/*
 * Loads the three shared egg pictures from the content directory and converts them to and from
 * JSON.
 */
#include "RoamCore/Records/Pets/EggSprites.hpp"

#include "RoamCore/Support/ContentFile.hpp"

namespace roam {

EggSprites EggSprites::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    EggSprites eggs;
    // Each picture is required, the placeholder included, so a file that lacks one gives an error
    // and not a partly filled set.
    eggs.base = r.required<PixelSprite>("base");
    eggs.cracked = r.required<PixelSprite>("cracked");
    eggs.placeholder = r.required<PixelSprite>("placeholder");
    return eggs;
}

EggSprites EggSprites::read(const std::filesystem::path& directory) {
    return decodeJsonText<EggSprites>(readContentFile(directory / file));
}

void to_json(Json& json, const EggSprites& eggs) {
    JsonObjectWriter w(json);
    w.put("base", eggs.base);
    w.put("cracked", eggs.cracked);
    w.put("placeholder", eggs.placeholder);
}

}  // namespace roam
