#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// One coding tool's share of a letter's fuel.
struct VehicleShare {
    std::string client;        // the tool's client ID as reported
    std::int64_t percent = 0;  // whole percent of the letter's fuel

    static VehicleShare fromJson(const Json& json, const JsonPath& path);
    bool operator==(const VehicleShare&) const = default;
};
void to_json(Json& json, const VehicleShare& share);

// A passport stamp: the first arrival in a country.
struct Stamp {
    std::string countryCode;
    std::string cityId;
    std::string date;  // day key of the arrival

    static Stamp fromJson(const Json& json, const JsonPath& path);
    bool operator==(const Stamp&) const = default;
};
void to_json(Json& json, const Stamp& stamp);

// The remote city content taken for one trip.
struct TripContentSnapshot {
    std::string cityID;
    std::optional<std::vector<std::string>> entryIDs;  // absent until content was chosen

    static TripContentSnapshot fromJson(const Json& json, const JsonPath& path);
    bool operator==(const TripContentSnapshot&) const = default;
};
void to_json(Json& json, const TripContentSnapshot& snapshot);

// What the day step reports for a day the pet spends on its way out; never stored.
struct OutboundObservation {
    std::string day;  // day key
    bool longHaul = false;
    std::optional<std::int64_t> arrivalUsefulDays;  // set on the day of arrival only

    bool operator==(const OutboundObservation&) const = default;
};

}  // namespace roam
