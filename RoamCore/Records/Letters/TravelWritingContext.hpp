#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Records/World/LandModel.hpp"
#include "RoamCore/Records/World/SkyPlace.hpp"
#include "RoamCore/Support/Sky.hpp"
#include "RoamCore/Support/TravelMoment.hpp"

namespace roam {

// What holds of one city on one day, as travel writing's entry conditions ask it: condition key ->
// the values that hold. A placeholder city has no facts, so only unconditional entries match it.
struct TravelWritingContext {
    std::map<std::string, std::set<std::string>> facts;
    // Where and when the pet was on its road: a line that needs a light is told when one of these skies
    // gives it, and never without one.
    std::vector<SkyPlace> skies;
    // A railway carries passengers at the city: lines of platforms and trains need it.
    bool railway = false;
    // The moments of the trip the letter's other lines leave free: a line of another moment is not told.
    MomentWindow moments;
    // What the land mask puts under the route: a line of the view below is told only where it gives
    // that view, and never without it.
    std::optional<LandModel::Below> below;

    TravelWritingContext() = default;
    TravelWritingContext(const City& city, std::string_view date);

    // Keeps the climate, the season and its frost only as far as they hold at `city` too: a day's road runs
    // from the city the pet left to the one it makes for, and a long one (Bata to Cape Town, over the
    // equator) has no one season. A placeholder city narrows nothing.
    void alsoAt(const City& city, std::string_view date);

    // Condition key -> the values an entry may require.
    static const std::map<std::string, std::set<std::string>>& allowed();
    // Every (key, value) is one an entry may require.
    static bool allows(const std::map<std::string, std::string>& conditions);

    // Every (key, value) of the conditions holds here; no conditions always match.
    bool matches(const std::map<std::string, std::string>& conditions) const;
    bool gives(Sky::Need light) const;

    bool operator==(const TravelWritingContext&) const = default;
};

}  // namespace roam
