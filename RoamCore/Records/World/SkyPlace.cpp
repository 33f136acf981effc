/*
 * Reads and writes a place, an instant and an optional heading as JSON, and hands those same
 * values to Sky to answer whether a need is met.
 */
#include "RoamCore/Records/World/SkyPlace.hpp"

#include <algorithm>

namespace roam {

SkyPlace SkyPlace::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    return SkyPlace{r.required<Coordinate>("place"), r.required<Instant>("at"),
                    r.optional<double>("heading")};
}

bool SkyPlace::gives(Sky::Need need) const {
    return Sky::gives(need, place.lat, place.lon, at, heading);
}

// An absent need is met even with no skies at all, while a present need fails on an empty list.
bool anyGives(const std::vector<SkyPlace>& skies, const std::optional<Sky::Need>& need) {
    return !need ||
           std::any_of(skies.begin(), skies.end(), [&](const SkyPlace& sky) { return sky.gives(*need); });
}

void to_json(Json& json, const SkyPlace& sky) {
    JsonObjectWriter w(json);
    w.put("place", sky.place);
    w.put("at", sky.at);
    w.putIfPresent("heading", sky.heading);
}

}  // namespace roam
