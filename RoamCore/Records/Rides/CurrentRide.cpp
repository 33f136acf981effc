#include "RoamCore/Records/Rides/CurrentRide.hpp"

#include <cmath>

#include "RoamCore/Records/Rides/RideRules.hpp"

namespace roam {

bool CurrentRide::hasStorableTokens(std::int64_t legFuel) const {
    const std::optional<double>& multiplier = vehicle.multiplier;
    if (!multiplier || !std::isfinite(*multiplier) || *multiplier < RideRules::slowestMultiplier)
        return false;
    if (spentTokens < 0)
        return false;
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
    if (day.rideVehicleId && day.rideDirect == true)
        return DayRide{*day.rideVehicleId, true};
    if (day.scheduledRideVehicleId)
        return DayRide{*day.scheduledRideVehicleId, false};
    if (day.rideVehicleId)
        return DayRide{*day.rideVehicleId, false};
    return std::nullopt;
}

std::optional<DayRide> DayRide::told(const DayRecord& day) {
    if (day.scheduledRideVehicleId)
        return DayRide{*day.scheduledRideVehicleId, false};
    return of(day);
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
