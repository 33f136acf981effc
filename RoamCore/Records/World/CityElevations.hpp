#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace roam {

// "world/city-elevations.tsv": how high each city stands above the sea, in whole metres, read from a
// global relief grid at the city's point ("id\televation", one city a row). A city the file does not
// list has no known height and keeps the place tags it was given.
struct CityElevations {
    std::map<std::string, double, std::less<>> metresByCity;

    static constexpr std::string_view file = "world/city-elevations.tsv";
    // Metres from which a city is tagged "highland" when the catalog loads it.
    static constexpr double highlandFrom = 2000;
    // Below the Dead Sea shore or above Everest: a row that says so is a broken table, not a place.
    static constexpr double lowest = -500;
    static constexpr double highest = 9000;

    // Empty when the file is missing. A header other than "id\televation", a row without two fields, a
    // height that is not a whole number within lowest...highest, or a city listed twice throws
    // ContentValidationError with one "cityElevationsTSV" issue.
    static CityElevations read(const std::filesystem::path& directory);
    static CityElevations parse(std::string_view bytes);

    bool operator==(const CityElevations&) const = default;
};

}  // namespace roam
