#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Journey/RouteCountries.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// A transfer point of "world/hubs.json": an airport, a port or a rail station.
struct JourneyHub {
    enum class Kind { internationalAirport, domesticAirport, port, rail };

    std::string id;
    Kind kind = Kind::internationalAirport;
    LocalizedText names;  // "zh-Hans" and "en" required by validation
    double lat = 0;
    double lon = 0;
    std::string countryCode;
    std::optional<std::string> cityId;
    std::optional<std::string> network;  // rail network; rail hubs only

    Coordinate coordinate() const { return Coordinate{lat, lon}; }

    // The one country a segment between two hubs lies in: absent across a border or where either hub
    // is unknown. A vehicle of one country's lines serves only such a segment.
    static std::optional<std::string> segmentCountry(const JourneyHub* from, const JourneyHub* to);
    // The countries of a segment's two hubs, each absent where its hub is unknown.
    static RouteCountries segmentCountries(const JourneyHub* from, const JourneyHub* to);

    // The hubs of a content directory; none when "world/hubs.json" does not exist. Read and
    // decoding errors pass unchanged.
    static std::vector<JourneyHub> read(const std::filesystem::path& directory);

    // Every finding about "world/hubs.json"; never throws. `cities` maps city id to City (any map
    // with count()); `coverageCities` are the cities that need an international airport nearby.
    template <class CityMap>
    static std::vector<ContentIssue> validate(const std::filesystem::path& directory, const CityMap& cities,
                                              const std::vector<City>& coverageCities) {
        return validateKnowing(
            directory, [&cities](const std::string& id) { return cities.count(id) != 0; }, coverageCities);
    }
    static std::vector<ContentIssue> validateKnowing(const std::filesystem::path& directory,
                                                     const std::function<bool(const std::string&)>& knowsCity,
                                                     const std::vector<City>& coverageCities);

    static JourneyHub fromJson(const Json& json, const JsonPath& path);
    bool operator==(const JourneyHub&) const = default;
};

constexpr auto enumTexts(JourneyHub::Kind) {
    using Kind = JourneyHub::Kind;
    return enumTextTable<Kind>("JourneyHub.Kind", {{Kind::internationalAirport, "international-airport"},
                                                   {Kind::domesticAirport, "domestic-airport"},
                                                   {Kind::port, "port"},
                                                   {Kind::rail, "rail"}});
}

void to_json(Json& json, const JourneyHub& hub);

}  // namespace roam
