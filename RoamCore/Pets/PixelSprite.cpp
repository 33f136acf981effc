#include "RoamCore/Pets/PixelSprite.hpp"

namespace roam {

PixelSprite PixelSprite::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    PixelSprite sprite;
    sprite.size = r.required<std::vector<std::int64_t>>("size");
    sprite.rows = r.required<std::vector<std::string>>("rows");
    return sprite;
}

void to_json(Json& json, const PixelSprite& sprite) {
    JsonObjectWriter w(json);
    w.put("size", sprite.size);
    w.put("rows", sprite.rows);
}

}  // namespace roam
