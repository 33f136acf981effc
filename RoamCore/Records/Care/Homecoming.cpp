/*
 * Turns a Homecoming into a JSON object and back under the same seven keys, so a field added to
 * the record must be added to both functions to survive a save.
 */
#include "RoamCore/Records/Care/Homecoming.hpp"

namespace roam {

Homecoming Homecoming::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Homecoming homecoming;
    homecoming.tripNumber = r.required<std::int64_t>("tripNumber");
    homecoming.cityId = r.required<std::string>("cityId");
    homecoming.returnedAt = r.required<Instant>("returnedAt");
    homecoming.distanceKm = r.required<double>("distanceKm");
    homecoming.medianKm = r.required<double>("medianKm");
    // The one field that may be missing: to_json leaves the key out when there is no terrain.
    homecoming.returnTerrain = r.optional<TransitTerrain>("returnTerrain");
    homecoming.openedParcelIDs = r.required<std::vector<std::string>>("openedParcelIDs");
    return homecoming;
}

void to_json(Json& json, const Homecoming& homecoming) {
    JsonObjectWriter w(json);
    w.put("tripNumber", homecoming.tripNumber);
    w.put("cityId", homecoming.cityId);
    w.put("returnedAt", homecoming.returnedAt);
    w.put("distanceKm", homecoming.distanceKm);
    w.put("medianKm", homecoming.medianKm);
    w.putIfPresent("returnTerrain", homecoming.returnTerrain);
    // Written even when empty, because fromJson reads the list as required.
    w.put("openedParcelIDs", homecoming.openedParcelIDs);
}

}  // namespace roam
