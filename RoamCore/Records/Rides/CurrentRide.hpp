#pragma once

#include <cstdint>
#include <string>

#include "RoamCore/Records/Journey/DayRecord.hpp"
#include "RoamCore/Records/Rides/RideVehicle.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// The ride in progress, kept in the journey save. Only `spentTokens` changes after boarding.
struct CurrentRide {
    RideVehicle vehicle;  // copied whole at boarding
    Instant boardedOn;    // start of the boarding day
    std::string day;      // day key of the boarding day
    bool direct = false;  // carries the pet straight to the end of its segment
    std::int64_t spentTokens = 0;

    const std::string& vehicleId() const { return vehicle.id; }

    // What a stored ride must hold besides the journey's phase and segment: a finite multiplier of
    // at least 1.5, tokens not negative and their boosted fuel not beyond the leg's applied fuel.
    bool hasStorableTokens(std::int64_t legFuel) const;

    static CurrentRide fromJson(const Json& json, const JsonPath& path);
    bool operator==(const CurrentRide&) const = default;
};

void to_json(Json& json, const CurrentRide& ride);

// The ride of one day as the day record shows it; never stored.
struct DayRide {
    std::string vehicleId;
    bool direct = false;

    // The day's direct ride; else its scheduled vehicle; else the ride it had; absent when neither.
    static std::optional<DayRide> of(const DayRecord& day);
    static std::optional<DayRide> of(const DayRecord::Rides& rides);
    // The ride a letter tells of the day: the flight, crossing or train it boarded, whatever road ride
    // took it to the airport, port or station, as the day's ride lines then speak of it; else the
    // day's ride as `of` gives it.
    static std::optional<DayRide> told(const DayRecord& day);
    static std::optional<DayRide> told(const DayRecord::Rides& rides);

    bool operator==(const DayRide&) const = default;
};

}  // namespace roam
