#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

// "world/city-zones.tsv": the time zone each city keeps its clocks by, found in time-zone boundary data
// by the city's position ("id\ttimezone", one city a row). Two cities keep one clock at an instant when
// their zones give one offset from UTC then, whatever their countries.
struct CityZones {
    std::map<std::string, std::string, std::less<>> zoneByCity;  // city id → IANA time-zone id

    static constexpr std::string_view file = "world/city-zones.tsv";

    // Empty when the file is missing. A header other than "id\ttimezone", a row without two fields, or a
    // city listed twice throws ContentValidationError with one "cityZonesTSV" issue.
    static CityZones read(const std::filesystem::path& directory);

    // The city's offset from UTC at the instant, in seconds; absent for a city of no listed zone or of a
    // zone the time-zone database does not know.
    std::optional<int> utcOffset(const City& city, Instant at) const;
    // Whether the city's clocks read at the instant as a reader's whose own offset from UTC is then
    // `offset`: by the offset where the city's zone is known, else by the reader's country.
    bool keepsClockOf(const City& city, Instant at, int offset, std::string_view countryCode) const;

    bool operator==(const CityZones&) const = default;
};

}  // namespace roam
