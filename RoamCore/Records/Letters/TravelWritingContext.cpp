#include "RoamCore/Records/Letters/TravelWritingContext.hpp"

#include <algorithm>
#include <cmath>

#include "RoamCore/Records/Care/ChemistryCondition.hpp"
#include "RoamCore/Records/World/CityContent.hpp"
#include "RoamCore/Records/World/Railways.hpp"

namespace roam {

namespace {

std::set<std::string> texts(const auto& values) {
    return {values.begin(), values.end()};
}

// The one value of `values` that holds for the city that day, as a bag-chemistry condition on that
// member alone decides it: climate bands by absolute latitude and height, seasons turned over south of
// the equator.
template <class Member>
std::set<std::string> holding(const City& city, std::string_view date, const auto& values, Member member) {
    for (std::string_view value : values) {
        ChemistryCondition condition;
        condition.*member = std::string(value);
        if (condition.matches(city, date))
            return {std::string(value)};
    }
    return {};
}

}  // namespace

TravelWritingContext::TravelWritingContext(const City& city, std::string_view date) {
    if (city.isPlaceholder())
        return;
    facts["climate"] = holding(city, date, ChemistryCondition::climates, &ChemistryCondition::climate);
    facts["season"] = holding(city, date, ChemistryCondition::seasons, &ChemistryCondition::season);
    facts["tag"] = {city.tags.begin(), city.tags.end()};
    // Frost on the grass needs a cold winter: the polar band's, or the temperate band's away from the
    // sea's warm edge. Below 45° a coast's winter is often too mild for one (Tangier, Lisbon, Naples,
    // San Francisco), so it is promised none, though some east coasts freeze.
    const bool coldBand =
        facts["climate"].contains("polar") || (facts["climate"].contains("temperate") &&
                                               !(facts["tag"].contains("coast") && std::fabs(city.lat) < 45));
    if (facts["season"].contains("winter") && coldBand)
        facts["frost"] = {"likely"};
    facts["continent"] = {city.continent};
    railway = Railways::runsAt(city);
}

void TravelWritingContext::alsoAt(const City& city, std::string_view date) {
    if (city.isPlaceholder())
        return;
    const TravelWritingContext there(city, date);
    for (const char* key : {"climate", "season", "frost"}) {
        std::set<std::string>& here = facts[key];
        const auto found = there.facts.find(key);
        std::erase_if(here, [&](const std::string& value) {
            return found == there.facts.end() || !found->second.contains(value);
        });
    }
}

const std::map<std::string, std::set<std::string>>& TravelWritingContext::allowed() {
    static const std::map<std::string, std::set<std::string>> table{
        {"climate", texts(ChemistryCondition::climates)},
        {"season", texts(ChemistryCondition::seasons)},
        {"tag", CityContent::geographicTags()},
        {"continent", CityContent::continentIDs()},
        {"frost", {"likely"}},
    };
    return table;
}

bool TravelWritingContext::allows(const std::map<std::string, std::string>& conditions) {
    return std::all_of(conditions.begin(), conditions.end(), [](const auto& condition) {
        const auto values = allowed().find(condition.first);
        return values != allowed().end() && values->second.contains(condition.second);
    });
}

bool TravelWritingContext::matches(const std::map<std::string, std::string>& conditions) const {
    return std::all_of(conditions.begin(), conditions.end(), [&](const auto& condition) {
        const auto found = facts.find(condition.first);
        return found != facts.end() && found->second.contains(condition.second);
    });
}

bool TravelWritingContext::gives(Sky::Need light) const {
    return anyGives(skies, light);
}

}  // namespace roam
