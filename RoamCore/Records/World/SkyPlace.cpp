#include "RoamCore/Records/World/SkyPlace.hpp"

namespace roam {

SkyPlace SkyPlace::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    return SkyPlace{r.required<Coordinate>("place"), r.required<Instant>("at"),
                    r.optional<double>("heading")};
}

bool SkyPlace::gives(Sky::Need need) const {
    return Sky::gives(need, place.lat, place.lon, at, heading);
}

void to_json(Json& json, const SkyPlace& sky) {
    JsonObjectWriter w(json);
    w.put("place", sky.place);
    w.put("at", sky.at);
    w.putIfPresent("heading", sky.heading);
}

}  // namespace roam
