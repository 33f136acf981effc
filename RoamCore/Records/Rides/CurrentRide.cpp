/*
 * Saves and reloads the ride in progress, checks whether its token figures may be stored, and
 * derives a day's ride from its record. Loading checks no ranges; that is left to
 * hasStorableTokens.
 */
#include "RoamCore/Records/Rides/CurrentRide.hpp"

#include <cmath>

#include "RoamCore/Records/Rides/RideRules.hpp"

namespace roam {

bool CurrentRide::hasStorableTokens(std::int64_t legFuel) const {
    const std::optional<double>& multiplier = vehicle.multiplier;
    // isfinite is needed besides the comparison, because NaN < slowestMultiplier is false and
    // would slip through.
    if (!multiplier || !std::isfinite(*multiplier) || *multiplier < RideRules::slowestMultiplier)
        return false;
    if (spentTokens < 0)
        return false;
    // An absent result counts as not storable, the same as fuel beyond the leg's.
    const std::optional<std::int64_t> fuel = RideRules::scaledTokens(spentTokens, *multiplier);
    return fuel && *fuel <= legFuel;
}

CurrentRide CurrentRide::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    CurrentRide ride;
    ride.vehicle = r.required<RideVehicle>("vehicle");
    ride.boardedOn = r.required<Instant>("boardedOn");
    ride.day = r.required<std::string>("day");
    ride.direct = r.required<bool>("direct");
    ride.spentTokens = r.required<std::int64_t>("spentTokens");
    return ride;
}

std::optional<DayRide> DayRide::of(const DayRecord& day) {
    return of(day.rides());
}

std::optional<DayRide> DayRide::of(const DayRecord::Rides& rides) {
    // An absent rideDirect compares unequal to true, so such a ride is not taken as direct.
    if (rides.rideVehicleId && rides.rideDirect == true)
        return DayRide{*rides.rideVehicleId, true};
    if (rides.scheduledRideVehicleId)
        return DayRide{*rides.scheduledRideVehicleId, false};
    if (rides.rideVehicleId)
        return DayRide{*rides.rideVehicleId, false};
    return std::nullopt;
}

std::optional<DayRide> DayRide::told(const DayRecord& day) {
    return told(day.rides());
}

std::optional<DayRide> DayRide::told(const DayRecord::Rides& rides) {
    // With a direct ride A and a scheduled vehicle B on one day, `of` gives A but this gives B.
    if (rides.scheduledRideVehicleId)
        return DayRide{*rides.scheduledRideVehicleId, false};
    return of(rides);
}

void to_json(Json& json, const CurrentRide& ride) {
    JsonObjectWriter w(json);
    w.put("vehicle", ride.vehicle);
    w.put("boardedOn", ride.boardedOn);
    w.put("day", ride.day);
    w.put("direct", ride.direct);
    w.put("spentTokens", ride.spentTokens);
}

}  // namespace roam
