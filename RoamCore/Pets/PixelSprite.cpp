/*
 * Converts a sprite to and from JSON with both keys required; whether the rows agree with the size
 * is not checked here.
 */
#include "RoamCore/Pets/PixelSprite.hpp"

namespace roam {

PixelSprite PixelSprite::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return PixelSprite{r.required<std::vector<std::int64_t>>("size"),
                       r.required<std::vector<std::string>>("rows")};
}

void to_json(Json& json, const PixelSprite& sprite) {
    JsonObjectWriter w(json);
    w.put("size", sprite.size);
    w.put("rows", sprite.rows);
}

}  // namespace roam
