/*
 * Builds an EncounterStay for a new request and carries it to and from JSON. make fills in what is
 * known at the start, while fromJson also restores the progress recorded since then. Neither
 * checks the values beyond their types. The key names in fromJson and to_json must stay in step,
 * or saved stays lose fields or fail to load.
 */
#include "RoamCore/Records/Encounters/EncounterStay.hpp"

namespace roam {

EncounterStay EncounterStay::make(std::string stayId, std::string cityId, std::string day, Instant endsAt,
                                  EncounterAppearance appearance, std::optional<CourierMode> courier,
                                  std::optional<std::vector<std::int64_t>> excludedSpots,
                                  std::optional<std::string> hubDay) {
    // registered, finalChecked and the poll and retry times are left at their defaults, which is
    // what marks the stay as new.
    EncounterStay stay;
    stay.stayId = std::move(stayId);
    stay.cityId = std::move(cityId);
    stay.day = std::move(day);
    stay.endsAt = endsAt;
    stay.appearance = std::move(appearance);
    stay.courier = courier;
    stay.excludedSpots = std::move(excludedSpots);
    stay.hubDay = std::move(hubDay);
    return stay;
}

EncounterStay EncounterStay::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    EncounterStay stay;
    stay.stayId = r.required<std::string>("stayId");
    stay.cityId = r.required<std::string>("cityId");
    stay.day = r.required<std::string>("day");
    stay.endsAt = r.required<Instant>("endsAt");
    stay.appearance = r.required<EncounterAppearance>("appearance");
    // This flag and finalChecked are required although the struct has defaults for them: a record
    // lacking either is refused rather than taken for a stay that has not started.
    stay.registered = r.required<bool>("registered");
    stay.lastPollAt = r.optional<Instant>("lastPollAt");
    stay.finalChecked = r.required<bool>("finalChecked");
    stay.finalRetryAfter = r.optional<Instant>("finalRetryAfter");
    stay.registerRetryAfter = r.optional<Instant>("registerRetryAfter");
    stay.courier = r.optional<CourierMode>("courier");
    stay.excludedSpots = r.optional<std::vector<std::int64_t>>("excludedSpots");
    stay.hubDay = r.optional<std::string>("hubDay");
    return stay;
}

// The six optional fields go through putIfPresent and are read back with optional; the other seven
// are written each time because fromJson requires them.
void to_json(Json& json, const EncounterStay& stay) {
    JsonObjectWriter w(json);
    w.put("stayId", stay.stayId);
    w.put("cityId", stay.cityId);
    w.put("day", stay.day);
    w.put("endsAt", stay.endsAt);
    w.put("appearance", stay.appearance);
    w.put("registered", stay.registered);
    w.putIfPresent("lastPollAt", stay.lastPollAt);
    w.put("finalChecked", stay.finalChecked);
    w.putIfPresent("finalRetryAfter", stay.finalRetryAfter);
    w.putIfPresent("registerRetryAfter", stay.registerRetryAfter);
    w.putIfPresent("courier", stay.courier);
    w.putIfPresent("excludedSpots", stay.excludedSpots);
    w.putIfPresent("hubDay", stay.hubDay);
}

}  // namespace roam
