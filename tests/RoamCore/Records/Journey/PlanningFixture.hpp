/*
 * Builds small catalogs in memory for planning tests, without content files. A test describes
 * places as PlaceSketch values, by hand or through onEquator when only distance matters;
 * makeCatalog turns each one into a City with makeCity and hands them, with hubs from makeHub, to
 * CityCatalog::build.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Journey/JourneyHub.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Records/World/CityContent.hpp"

namespace roam::test {

// Km per degree along a great circle of the 6371 km sphere.
inline constexpr double kmPerDegree = 111.19492664455873;

// Each field has a default, so a test sets only what it depends on.
struct PlaceSketch {
    std::string id;
    double lat = 0;
    double lon = 0;
    std::string countryCode = "AA";
    std::int64_t tier = 2;
    std::string level = "basic";
    std::vector<std::string> tags = {};
    std::string continent = "africa";
};

inline City makeCity(const PlaceSketch& sketch) {
    City city;
    city.id = sketch.id;
    city.status = "active";
    city.lat = sketch.lat;
    city.lon = sketch.lon;
    city.countryCode = sketch.countryCode;
    city.continent = sketch.continent;
    city.tags = sketch.tags;
    city.level = sketch.level;
    // Both languages show the id, so a test can look for the id in text of either language.
    city.names = {{"en", sketch.id}, {"zh-Hans", sketch.id}};
    city.tier = sketch.tier;
    return city;
}

// A city `km` along the equator from (0, 0): east for positive km, west for negative.
inline PlaceSketch onEquator(std::string id, double km) {
    PlaceSketch sketch;
    sketch.id = std::move(id);
    // For example 1000 km gives about 8.993 degrees. The result is not wrapped, so beyond roughly
    // 20015 km either way the longitude would pass 180.
    sketch.lon = km / kmPerDegree;
    return sketch;
}

inline CityCatalog makeCatalog(const std::vector<PlaceSketch>& sketches, std::vector<JourneyHub> hubs = {}) {
    CityContent content;
    for (const PlaceSketch& sketch : sketches)
        content.cities.push_back(makeCity(sketch));
    CityCatalog::Modules modules;
    modules.hubs = std::move(hubs);
    return CityCatalog::build(std::move(content), std::move(modules));
}

inline JourneyHub makeHub(std::string id, JourneyHub::Kind kind, double lat, double lon,
                          std::string countryCode = "AA", std::optional<std::string> cityId = std::nullopt,
                          std::optional<std::string> network = std::nullopt) {
    JourneyHub hub;
    hub.id = std::move(id);
    hub.kind = kind;
    // Reads hub.id and not the parameter, which has been moved from by now; this line must stay
    // below the one that sets hub.id.
    hub.names = {{"en", hub.id}, {"zh-Hans", hub.id}};
    hub.lat = lat;
    hub.lon = lon;
    hub.countryCode = std::move(countryCode);
    hub.cityId = std::move(cityId);
    hub.network = std::move(network);
    return hub;
}

}  // namespace roam::test
