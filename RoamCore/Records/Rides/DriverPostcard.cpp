/*
 * Maps a postcard to and from JSON; the vehicle id and texts are required, while absent city and
 * reply fields are left out on writing.
 */
#include "RoamCore/Records/Rides/DriverPostcard.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

DriverPostcard DriverPostcard::fromJson(const Json& json, const JsonPath& path) {
    using Texts = LocalizedText;
    JsonObjectReader r(json, path);
    DriverPostcard postcard;
    postcard.vehicleId = r.required<std::string>("vehicleId");
    postcard.texts = r.required<Texts>("texts");
    // These four are read independently, so a reply without its texts loads as it stands.
    postcard.cityId = r.optional<std::string>("cityId");
    postcard.cityNames = r.optional<Texts>("cityNames");
    postcard.reply = r.optional<PenPalCategory>("reply");
    postcard.replyTexts = r.optional<Texts>("replyTexts");
    return postcard;
}

// The keys must stay the same as in fromJson.
void to_json(Json& json, const DriverPostcard& postcard) {
    JsonObjectWriter w(json);
    w.put("vehicleId", postcard.vehicleId);
    w.put("texts", postcard.texts);
    w.putIfPresent("cityId", postcard.cityId);
    w.putIfPresent("cityNames", postcard.cityNames);
    w.putIfPresent("reply", postcard.reply);
    w.putIfPresent("replyTexts", postcard.replyTexts);
}

}  // namespace roam
