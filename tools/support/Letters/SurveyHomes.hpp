#pragma once

// The homes a letter survey runs from: a fixed list for regression, or homes drawn at random from every
// city that can be a home, spread over the kinds of place a letter can go wrong in.
//
//     const auto zones = SurveyHomes::cityZones(sourceDir / "tools/world/sources/city-zones.tsv");
//     for (const SurveyHomes::Home& home : SurveyHomes::draw(catalog, zones, {.count = 40, .seed = 1767}))
//         … home.cityId, home.zone, home.classes.latitude …
//
// A draw walks the strata (continent × latitude band × island or mainland × highland or lowland) in an
// order shuffled by the seed and takes one unpicked city from each in turn, so forty homes fall in forty
// different strata when there are as many, and a rare stratum (an Arctic island) is as likely as a
// crowded one (the cities of the North China Plain). The same seed always draws the same homes.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"

namespace roam::test::SurveyHomes {

// The kinds of place a home is, as the survey counts them.
struct Classes {
    std::string continent;
    std::string latitude;  // "tropics" (within 23.44°), "subtropics" (to 35°), "temperate" (to 55°),
                           // "subpolar" (to the polar circle at 66.56°), "polar"
    bool south = false;    // in the southern hemisphere, its seasons the other way round
    bool island = false;
    // The catalog holds no altitude: a city tagged "mountain" stands for a high one.
    bool highland = false;

    // "asia tropics island highland": the stratum's name.
    std::string stratum() const;
    bool operator==(const Classes&) const = default;
};

struct Home {
    std::string name;  // English
    std::string cityId;
    std::string zone;  // the city's own time zone
    Classes classes;
};

struct DrawOptions {
    int count = 40;
    std::uint64_t seed = 0;
};

Classes classesOf(const City& city);

// The twenty-four homes the survey has always run, each with its city's zone.
std::vector<Home> fixed(const CityCatalog& catalog);

// City id → time zone, from a table with a header row naming "id" and "timezone" (the zones the world tools
// find in the time-zone boundary data); a city without a zone there is left out. Throws
// std::runtime_error naming the file when it cannot be read.
std::map<std::string, std::string> cityZones(const std::filesystem::path& file);

// `options.count` homes among the catalog's home cities that have a zone in `zones` (no city twice;
// fewer when there are fewer such cities).
std::vector<Home> draw(const CityCatalog& catalog, const std::map<std::string, std::string>& zones,
                       const DrawOptions& options);

// The homes of the named cities, each with its zone in `zones`. Throws std::invalid_argument naming a
// city that the catalog does not hold or that has no zone there.
std::vector<Home> named(const CityCatalog& catalog, const std::map<std::string, std::string>& zones,
                        const std::vector<std::string>& cityIds);

// How many homes fall in each class: "continent asia" → 7, "latitude polar" → 2, "island" → 5, …
std::map<std::string, int> countByClass(const std::vector<Home>& homes);

}  // namespace roam::test::SurveyHomes
