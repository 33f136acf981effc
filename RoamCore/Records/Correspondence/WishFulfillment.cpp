/*
 * Reads a wish fulfilment from a JSON object and writes it back under the same three keys, so a
 * key renamed in one function must be renamed in the other or stored letters stop loading.
 */
#include "RoamCore/Records/Correspondence/WishFulfillment.hpp"

namespace roam {

WishFulfillment WishFulfillment::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    WishFulfillment fulfillment;
    fulfillment.parsedAt = r.required<Instant>("parsedAt");
    fulfillment.cityId = r.required<std::string>("cityId");
    fulfillment.wishText = r.optional<std::string>("wishText");
    return fulfillment;
}

void to_json(Json& json, const WishFulfillment& fulfillment) {
    JsonObjectWriter w(json);
    w.put("parsedAt", fulfillment.parsedAt);
    w.put("cityId", fulfillment.cityId);
    w.putIfPresent("wishText", fulfillment.wishText);
}

}  // namespace roam
