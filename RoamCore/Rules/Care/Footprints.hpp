#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

class CityCatalog;

// Where the journey left its marks: the city visited most often, the one farthest from home and the one
// richest in memories. Computed on demand, never stored.
struct Footprints {
    struct Count {
        std::string cityId;
        std::int64_t count = 0;
        bool operator==(const Count&) const = default;
    };
    struct Distance {
        std::string cityId;
        double km = 0;  // great-circle
        bool operator==(const Distance&) const = default;
    };

    Count mostVisited;                   // home with 0 for an empty route
    std::optional<Distance> farthest;    // none without a route city away from a known home
    std::optional<Count> mostMemorable;  // none without a care record or a counted memory

    Footprints(const JourneyState& journey, const CareState* care, const CityCatalog& catalog, Instant now);
    bool operator==(const Footprints&) const = default;
};

}  // namespace roam
