/*
 * Turns catalog cities into survey homes, each a city paired with a time zone and sorted into
 * classes by latitude, tags and continent. The zone table is read first, and its map then decides
 * which cities can be drawn or named; the fixed list carries its own zones instead. A draw groups
 * the eligible cities by stratum, shuffles with a seeded generator and picks in rounds.
 */
#include "tools/support/Letters/SurveyHomes.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "RoamCore/Engines/Journey/NewGame.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam::test::SurveyHomes {

namespace {

struct FixedHome {
    const char* cityId;
    const char* zone;
};

// Six continents, from the far north to the far south, the tropics among them.
constexpr FixedHome fixedHomes[] = {
    {"q8686", "Asia/Shanghai"},    {"q956", "Asia/Shanghai"},
    {"q15174", "Asia/Shanghai"},   {"q8646", "Asia/Hong_Kong"},
    {"q1490", "Asia/Tokyo"},       {"Q334", "Asia/Singapore"},
    {"q1156", "Asia/Kolkata"},     {"q597", "Europe/Lisbon"},
    {"q84", "Europe/London"},      {"q64", "Europe/Berlin"},
    {"q649", "Europe/Moscow"},     {"Q60", "America/New_York"},
    {"q172", "America/Toronto"},   {"q1489", "America/Mexico_City"},
    {"q2841", "America/Bogota"},   {"q2868", "America/Lima"},
    {"q174", "America/Sao_Paulo"}, {"Q1486", "America/Argentina/Buenos_Aires"},
    {"q8673", "Africa/Lagos"},     {"q85", "Africa/Cairo"},
    {"q3870", "Africa/Nairobi"},   {"q34647", "Africa/Johannesburg"},
    {"q3130", "Australia/Sydney"}, {"q37100", "Pacific/Auckland"},
};

bool tagged(const City& city, const char* tag) {
    return std::find(city.tags.begin(), city.tags.end(), tag) != city.tags.end();
}

// A city without an English name goes by its id.
std::string englishName(const City& city) {
    const auto found = city.names.find("en");
    return found == city.names.end() ? city.id : found->second;
}

Home homeOf(const City& city, std::string zone) {
    return {englishName(city), city.id, std::move(zone), classesOf(city)};
}

// Splits a line at tabs and keeps empty fields, so that column positions hold. An empty line gives
// no fields.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> result;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        result.push_back(field);
    // getline reports no field after a final tab, so the empty last one is added here: "a, tab, b,
    // tab" gives three fields, not two.
    if (!line.empty() && line.back() == '\t')
        result.emplace_back();
    return result;
}

}  // namespace

// The hemisphere is left out, so northern and southern cities of one continent and band share a
// stratum.
std::string Classes::stratum() const {
    return continent + " " + latitude + (island ? " island" : " mainland") +
           (highland ? " highland" : " lowland");
}

// The band comes from the distance to the equator, and the hemisphere is kept apart: latitude
// -33.9 is "subtropics" and south. Each limit belongs to the band above it, so exactly 35 is
// "temperate". Latitude 0 counts as north.
Classes classesOf(const City& city) {
    const double band = std::abs(city.lat);
    const char* latitude = band < 23.44   ? "tropics"
                           : band < 35    ? "subtropics"
                           : band < 55    ? "temperate"
                           : band < 66.56 ? "subpolar"
                                          : "polar";
    return {city.continent, latitude, city.lat < 0, tagged(city, "island"), tagged(city, "mountain")};
}

std::vector<Home> fixed(const CityCatalog& catalog) {
    std::vector<Home> homes;
    for (const FixedHome& home : fixedHomes)
        homes.push_back(homeOf(catalog.city(home.cityId), home.zone));
    return homes;
}

std::map<std::string, std::string> cityZones(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    // An empty file fails here too, as it has no header row.
    if (!in || !std::getline(in, line))
        throw std::runtime_error("cannot read the zone table " + file.string());
    const std::vector<std::string> header = fields(line);
    // Columns are found by name, so their order in the table is free.
    const auto column = [&](const char* name) {
        const auto found = std::find(header.begin(), header.end(), name);
        if (found == header.end())
            throw std::runtime_error(file.string() + " has no column \"" + name + "\"");
        return static_cast<std::size_t>(found - header.begin());
    };
    const std::size_t id = column("id");
    const std::size_t zone = column("timezone");
    std::map<std::string, std::string> zones;
    while (std::getline(in, line)) {
        const std::vector<std::string> row = fields(line);
        // The row must reach the further of the two columns before either is read: with "id" at 0
        // and "timezone" at 3 it needs four fields. When an id repeats, its last row with a zone
        // wins.
        if (row.size() > std::max(id, zone) && !row[zone].empty())
            zones[row[id]] = row[zone];
    }
    return zones;
}

std::vector<Home> draw(const CityCatalog& catalog, const std::map<std::string, std::string>& zones,
                       const DrawOptions& options) {
    // Strata in a fixed order first (a map by name), each holding its cities in catalog order, so that
    // only the seed decides what is drawn.
    std::map<std::string, std::vector<const City*>> strata;
    // The strata hold pointers into this vector, so it must outlive them and stay unchanged until
    // the homes are built.
    const std::vector<City> cities = NewGame::homeCities(catalog);
    for (const City& city : cities)
        if (zones.contains(city.id))
            strata[classesOf(city).stratum()].push_back(&city);
    std::vector<std::vector<const City*>> order;
    for (auto& [name, members] : strata)
        order.push_back(std::move(members));

    // One generator serves all the shuffles below, so changing their order or number changes what
    // a given seed draws.
    SplitMix64 random(options.seed);
    // Fisher–Yates with the seeded generator; std::shuffle's use of its engine differs between libraries.
    const auto shuffle = [&](auto& list) {
        // Each step swaps the last open place with a random one at or before it. The bound never
        // falls below 2, and a list of one or none uses no random number.
        for (std::size_t at = list.size(); at > 1; --at)
            std::swap(list[at - 1], list[*random.nextIndex(at)]);
    };
    shuffle(order);
    for (auto& members : order)
        shuffle(members);

    std::vector<Home> homes;
    // Round n takes the n-th city of each stratum that has one. With strata of 3, 1 and 2 cities
    // and a count of 5, round 0 takes three and round 1 takes two, from the first and third. A
    // count of zero or less gives no homes.
    for (std::size_t round = 0; static_cast<int>(homes.size()) < options.count; ++round) {
        bool any = false;
        for (const auto& members : order) {
            if (round >= members.size())
                continue;
            any = true;
            homes.push_back(homeOf(*members[round], zones.at(members[round]->id)));
            // This leaves only the inner loop; the outer condition then ends the draw.
            if (static_cast<int>(homes.size()) == options.count)
                break;
        }
        // A round that finds no city means every stratum is used up, which ends the loop when the
        // count exceeds the supply.
        if (!any)
            break;
    }
    return homes;
}

// The result keeps the order of the ids, and an id given twice gives two homes.
std::vector<Home> named(const CityCatalog& catalog, const std::map<std::string, std::string>& zones,
                        const std::vector<std::string>& cityIds) {
    std::vector<Home> homes;
    for (const std::string& id : cityIds) {
        const City* city = catalog.findCity(id);
        const auto zone = zones.find(id);
        if (city == nullptr || zone == zones.end())
            throw std::invalid_argument("no city with a time zone is called " + id);
        homes.push_back(homeOf(*city, zone->second));
    }
    return homes;
}

// Each home adds to five counts, one per property, so the counts sum to five times the homes. A
// class without homes has no entry, rather than a zero.
std::map<std::string, int> countByClass(const std::vector<Home>& homes) {
    std::map<std::string, int> counts;
    for (const Home& home : homes) {
        ++counts["continent " + home.classes.continent];
        ++counts["latitude " + home.classes.latitude];
        ++counts[home.classes.island ? "island" : "mainland"];
        ++counts[home.classes.highland ? "highland" : "lowland"];
        ++counts[home.classes.south ? "southern hemisphere" : "northern hemisphere"];
    }
    return counts;
}

}  // namespace roam::test::SurveyHomes
