#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "RoamCore/Records/World/City.hpp"

namespace roam {

// What holds of one city on one day, as travel writing's entry conditions ask it: condition key ->
// the values that hold. A placeholder city has no facts, so only unconditional entries match it.
struct TravelWritingContext {
    std::map<std::string, std::set<std::string>> facts;

    TravelWritingContext() = default;
    TravelWritingContext(const City& city, std::string_view date);

    // Condition key -> the values an entry may require.
    static const std::map<std::string, std::set<std::string>>& allowed();

    // Every (key, value) of the conditions holds here; no conditions always match.
    bool matches(const std::map<std::string, std::string>& conditions) const;

    bool operator==(const TravelWritingContext&) const = default;
};

}  // namespace roam
