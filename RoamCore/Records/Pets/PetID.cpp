/*
 * Converts a species id between its wrapper type and a bare JSON string.
 */
#include "RoamCore/Records/Pets/PetID.hpp"

namespace roam {

PetID PetID::fromJson(const Json& json, const JsonPath& path) {
    return PetID{decodeJson<std::string>(json, path)};
}

void to_json(Json& json, const PetID& id) {
    json = id.rawValue;
}

}  // namespace roam
