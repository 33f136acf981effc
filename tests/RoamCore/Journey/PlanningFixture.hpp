/*
 * Builds small city catalogs and journey hubs from a few values, for tests of planning. A CitySpec
 * holds the fields that vary, makeCity turns it into an active City, and makeCatalog gathers the
 * cities and hubs and passes them through CityCatalog::build.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "RoamCore/Journey/JourneyHub.hpp"
#include "RoamCore/World/City.hpp"
#include "RoamCore/World/CityCatalog.hpp"
#include "RoamCore/World/CityContent.hpp"

namespace roam::test {

// Km per degree along a great circle of the 6371 km sphere.
inline constexpr double kmPerDegree = 111.19492664455873;

struct CitySpec {
    std::string id;
    double lat = 0;
    double lon = 0;
    std::string countryCode = "AA";
    std::int64_t tier = 2;
    std::string level = "basic";
    std::vector<std::string> tags = {};
    std::string continent = "africa";
};

inline City makeCity(const CitySpec& spec) {
    City city;
    city.id = spec.id;
    city.status = "active";
    city.lat = spec.lat;
    city.lon = spec.lon;
    city.countryCode = spec.countryCode;
    city.continent = spec.continent;
    city.tags = spec.tags;
    city.level = spec.level;
    // Both languages carry the id, so a name in either one can be checked against it.
    city.names = {{"en", spec.id}, {"zh-Hans", spec.id}};
    city.tier = spec.tier;
    return city;
}

// A city `km` along the equator from (0, 0): east for positive km, west for negative.
inline CitySpec onEquator(std::string id, double km) {
    CitySpec spec;
    spec.id = std::move(id);
    // The latitude keeps its default of 0. A km of 5 * kmPerDegree, about 555.97, gives longitude
    // 5, and the same distance negated gives -5.
    spec.lon = km / kmPerDegree;
    return spec;
}

inline CityCatalog makeCatalog(const std::vector<CitySpec>& specs, std::vector<JourneyHub> hubs = {}) {
    CityContent content;
    for (const CitySpec& spec : specs)
        content.cities.push_back(makeCity(spec));
    CityCatalog::Modules modules;
    // Hubs go in through the modules, not the content; the default empty list builds a catalog
    // without them.
    modules.hubs = std::move(hubs);
    return CityCatalog::build(std::move(content), std::move(modules));
}

inline JourneyHub makeHub(std::string id, JourneyHub::Kind kind, double lat, double lon,
                          std::string countryCode = "AA", std::optional<std::string> cityId = std::nullopt,
                          std::optional<std::string> network = std::nullopt) {
    JourneyHub hub;
    hub.id = std::move(id);
    hub.kind = kind;
    // The names read hub.id because the parameter was moved from above and no longer holds the
    // text.
    hub.names = {{"en", hub.id}, {"zh-Hans", hub.id}};
    hub.lat = lat;
    hub.lon = lon;
    hub.countryCode = std::move(countryCode);
    hub.cityId = std::move(cityId);
    hub.network = std::move(network);
    return hub;
}

}  // namespace roam::test
