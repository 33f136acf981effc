// The city table the application ships: well-formed ids, names in both languages, the whole world
// covered and every active city within reach of an international airport.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "RoamCore/Records/Journey/JourneyHub.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Records/World/CityContent.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

const std::filesystem::path kContent = std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";

// A Wikidata id as the table writes it: a lower-case q, a digit 1-9, then digits.
bool isWikidataID(const std::string& id) {
    if (id.size() < 2 || id[0] != 'q' || id[1] < '1' || id[1] > '9') {
        return false;
    }
    for (std::size_t i = 2; i < id.size(); ++i) {
        if (id[i] < '0' || id[i] > '9') {
            return false;
        }
    }
    return true;
}

bool hasText(const decltype(City::names)& names, const std::string& language) {
    const auto found = names.find(language);
    return found != names.end() && found->second.find_first_not_of(" \t") != std::string::npos;
}

TEST(BundledCityTable, RowsHaveWikidataIdsBothNamesAndCoverEveryContinent) {
    const std::vector<City> rows = CityContent::readBaseRows(kContent);
    EXPECT_GE(rows.size(), 1500u);
    std::set<std::string> ids;
    std::map<std::string, std::size_t> perContinent;
    for (const City& city : rows) {
        EXPECT_TRUE(isWikidataID(city.id)) << city.id;
        EXPECT_TRUE(ids.insert(city.id).second) << "duplicate " << city.id;
        EXPECT_TRUE(hasText(city.names, "en")) << city.id;
        EXPECT_TRUE(hasText(city.names, "zh-Hans")) << city.id;
        ++perContinent[city.continent];
    }
    for (const std::string& continent : CityContent::continentIDs()) {
        // Enough cities on each continent that trips there are varied.
        EXPECT_GE(perContinent[continent], 50u) << continent;
    }
}

TEST(BundledCityTable, EveryActiveCityHasAnInternationalAirportWithinReach) {
    const CityContent content = CityContent::load(kContent);
    std::vector<Coordinate> airports;
    for (const JourneyHub& hub : JourneyHub::read(kContent)) {
        if (hub.kind == JourneyHub::Kind::internationalAirport) {
            airports.push_back(hub.coordinate());
        }
    }
    ASSERT_FALSE(airports.empty());
    std::size_t active = 0;
    for (const City& city : content.cities) {
        if (city.status != "active") {
            continue;
        }
        ++active;
        double nearest = 1e9;
        for (const Coordinate& airport : airports) {
            nearest = std::min(nearest, city.coordinate().distanceKm(airport));
        }
        EXPECT_LE(nearest, 400.0) << city.id;
    }
    EXPECT_GE(active, 1500u);
}

// Every id the content ever published stays registered (active or retired), and every city is
// published, so an installed pack can never drop a city a save may name.
TEST(BundledCityTable, PublishedIdsMatchTheRegisteredCities) {
    std::set<std::string> registered;
    for (const City& city : CityContent::readBaseRows(kContent)) {
        registered.insert(city.id);
    }
    for (const auto& file : ContentValidator::readCities(kContent)) {
        registered.insert(file.city.id);
    }
    std::ifstream in(kContent / "published-ids.txt");
    ASSERT_TRUE(in.good());
    std::set<std::string> published;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            published.insert(line);
        }
    }
    EXPECT_EQ(published, registered);
    // The ids that once named the wrong Wikidata item stay, as retired cities.
    const CityContent content = CityContent::load(kContent);
    std::map<std::string, std::string> status;
    for (const City& city : content.cities) {
        status.emplace(city.id, city.status);
    }
    for (const char* retired : {"q25444", "q51976", "q5582", "q2196"}) {
        EXPECT_EQ(status[retired], "retired") << retired;
    }
}

}  // namespace
}  // namespace roam
