#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "RoamCore/Records/World/City.hpp"

namespace roam {

// The city list of one content directory: base table rows merged with the authored city files.
struct CityContent {
    // One authored city file handed to the merge.
    struct DetailEntry {
        std::string path;  // the file name, ".json" included
        City city;
    };

    std::vector<City> cities;  // in no promised order; callers sort or index
    // Replaced table ids and Wikidata identifiers -> id of the city in `cities` that stands for them.
    std::map<std::string, std::string> aliases;

    std::set<std::string> canonicalIDs() const;
    // Continents of the cities that are not placeholders.
    std::set<std::string> continents() const;

    static const std::set<std::string>& geographicTags();
    // Whether the city has every place tag (one of geographicTags()) among `tags`; other tags, such
    // as "food", ask nothing of the city.
    static bool hasPlaceTags(const City& city, const std::vector<std::string>& tags);
    static const std::set<std::string>& continentIDs();

    // "world/cities.tsv" in row order; no rows when the file does not exist.
    static std::vector<City> readBaseRows(const std::filesystem::path& directory);
    // The table reader over bytes already in memory (what readBaseRows runs on the file).
    static std::vector<City> parseBaseRows(std::string_view bytes);

    // "world/city-tags.tsv": tags per table id, in line order; empty when the file does not exist.
    // Tags outside geographicTags() are never accepted, whatever `allowedTags` holds.
    static std::unordered_map<std::string, std::vector<std::string>> readBaseTags(
        const std::filesystem::path& directory, const std::set<std::string>& cityIDs,
        const std::optional<std::set<std::string>>& allowedTags = std::nullopt);
    static std::unordered_map<std::string, std::vector<std::string>> parseBaseTags(
        std::string_view bytes, const std::set<std::string>& cityIDs,
        const std::optional<std::set<std::string>>& allowedTags = std::nullopt);

    // The table rows with their tags applied.
    static std::vector<City> readBase(const std::filesystem::path& directory);
    static CityContent merge(std::vector<City> base, std::vector<DetailEntry> details);
    static CityContent load(const std::filesystem::path& directory);
};

}  // namespace roam
