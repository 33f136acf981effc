#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"

namespace roam {

class CityCatalog;

// How often the pet has reached one city on its outbound trips.
struct CityStays {
    std::string id;  // the catalog's id, or the route's own text for a city it does not hold
    std::int64_t count = 0;

    // Three stays or more make a regular stop.
    bool isRegular() const { return count > 2; }

    // One entry per city of the route, the most recently reached first.
    static std::vector<CityStays> all(const JourneyState& journey, const CityCatalog& catalog);

    bool operator==(const CityStays&) const = default;
};

}  // namespace roam
