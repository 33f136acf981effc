#pragma once

#include <optional>
#include <string>

namespace roam {

// The countries at the two ends of a route, each absent where that end's country is not known. A town
// bus keeps within one country; a country's airline flies from home abroad and back.
struct RouteCountries {
    std::optional<std::string> from;
    std::optional<std::string> to;

    // The one country both ends lie in; absent across a border or where an end is not known.
    std::optional<std::string> within() const { return from && from == to ? from : std::nullopt; }
    // Whether either end lies in the country.
    bool touches(const std::string& country) const { return from == country || to == country; }

    bool operator==(const RouteCountries&) const = default;
};

}  // namespace roam
