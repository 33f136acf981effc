/*
 * Derives facts about a city on a given day and tests the conditions of travel writing against
 * them. The constructor fills in climate, season, tags and continent, and matches then only looks
 * values up. allowed lists the values each condition key may take, drawing climates and seasons
 * from the same ChemistryCondition arrays as the facts, so the two stay in step. A placeholder
 * city adds no facts.
 */
#include "RoamCore/Letters/TravelWritingContext.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "RoamCore/Road/ChemistryCondition.hpp"
#include "RoamCore/World/CityContent.hpp"

namespace roam {

namespace {

// The second hyphen-separated part of the day key; 0 when it is not a number, which reads as winter.
int monthOf(std::string_view date) {
    const std::size_t first = date.find('-');
    if (first == std::string_view::npos)
        return 0;
    const std::string_view rest = date.substr(first + 1);
    const std::string_view part = rest.substr(0, rest.find('-'));
    int month = 0;
    std::from_chars(part.data(), part.data() + part.size(), month);
    return month;
}

std::set<std::string> texts(const auto& values) {
    return {values.begin(), values.end()};
}

}  // namespace

TravelWritingContext::TravelWritingContext(const City& city, std::string_view date) {
    if (city.isPlaceholder())
        return;
    const double latitude = std::fabs(city.lat);
    const auto& limits = ChemistryCondition::climateLimits;
    // The number of limits at or below the latitude is the index of the climate, so climates needs
    // one entry more than there are limits. A latitude exactly on a limit belongs to the band
    // beyond it, and southern latitudes count by their absolute value.
    const auto band =
        std::count_if(limits.begin(), limits.end(), [&](double limit) { return limit <= latitude; });
    // December to February is winter in the north and summer in the south.
    const int season = (((monthOf(date) % 12) / 3 + (city.lat < 0 ? 2 : 0)) % 4 + 4) % 4;
    facts["climate"] = {std::string(ChemistryCondition::climates[static_cast<std::size_t>(band)])};
    facts["season"] = {std::string(ChemistryCondition::seasons[static_cast<std::size_t>(season)])};
    facts["tag"] = {city.tags.begin(), city.tags.end()};
    facts["continent"] = {city.continent};
}

const std::map<std::string, std::set<std::string>>& TravelWritingContext::allowed() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::map<std::string, std::set<std::string>> table{
        {"climate", texts(ChemistryCondition::climates)},
        {"season", texts(ChemistryCondition::seasons)},
        {"tag", CityContent::geographicTags()},
        {"continent", CityContent::continentIDs()},
    };
    return table;
}

// Every condition must hold: a key without a fact fails, and an empty set of conditions matches
// any city. For a fact with several values, such as the tags, one equal value is enough.
bool TravelWritingContext::matches(const std::map<std::string, std::string>& conditions) const {
    return std::all_of(conditions.begin(), conditions.end(), [&](const auto& condition) {
        const auto found = facts.find(condition.first);
        return found != facts.end() && found->second.contains(condition.second);
    });
}

}  // namespace roam
