/*
 * Carries three small journey records to and from JSON, each reader paired with a writer that uses
 * the same keys.
 */
#include "RoamCore/Records/Journey/JourneyRecords.hpp"

namespace roam {

VehicleShare VehicleShare::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return VehicleShare{r.required<std::string>("client"), r.required<std::int64_t>("percent")};
}

void to_json(Json& json, const VehicleShare& share) {
    JsonObjectWriter w(json);
    w.put("client", share.client);
    w.put("percent", share.percent);
}

Stamp Stamp::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    // The three strings fill the members by position, so their order must follow the declaration
    // of Stamp; a swap would compile and exchange their meanings.
    return Stamp{r.required<std::string>("countryCode"), r.required<std::string>("cityId"),
                 r.required<std::string>("date")};
}

void to_json(Json& json, const Stamp& stamp) {
    JsonObjectWriter w(json);
    w.put("countryCode", stamp.countryCode);
    w.put("cityId", stamp.cityId);
    w.put("date", stamp.date);
}

TripContentSnapshot TripContentSnapshot::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return TripContentSnapshot{r.required<std::string>("cityID"),
                               r.optional<std::vector<std::string>>("entryIDs")};
}

void to_json(Json& json, const TripContentSnapshot& snapshot) {
    JsonObjectWriter w(json);
    w.put("cityID", snapshot.cityID);
    // An absent list leaves no key, while a present but empty one is written, so the two stay
    // distinct.
    w.putIfPresent("entryIDs", snapshot.entryIDs);
}

}  // namespace roam
