/*
 * Reads and writes both box lists under the same keys and keeps their order; ids are neither
 * compared with the items nor cleared of repeats here.
 */
#include "RoamCore/Records/Care/BoxContents.hpp"

namespace roam {

BoxContents BoxContents::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    BoxContents boxes;
    boxes.souvenirIds = r.required<std::vector<std::string>>("souvenirIds");
    boxes.bagItemIds = r.required<std::vector<std::string>>("bagItemIds");
    return boxes;
}

void to_json(Json& json, const BoxContents& boxes) {
    JsonObjectWriter w(json);
    w.put("souvenirIds", boxes.souvenirIds);
    w.put("bagItemIds", boxes.bagItemIds);
}

}  // namespace roam
