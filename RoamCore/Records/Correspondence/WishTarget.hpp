#pragma once

#include <optional>
#include <set>
#include <string>

#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

// What the user's current wish asks for: kinds of place (tags) and named places. Lives in memory
// only; the care record stores the resolved wish it is built from.
struct WishTarget {
    std::set<std::string> tags;          // tag identifiers of the wish vocabulary
    std::set<std::string> cityIds;       // catalog city ids
    std::set<std::string> countryCodes;  // as cities carry them
    std::set<std::string> continents;    // as cities carry them
    std::optional<Instant> writtenAt;    // absent until the wish is stored

    // A target of tags alone, as an onboarding wish or a bare tag set gives.
    static WishTarget ofTags(std::set<std::string> tags);

    // No tags and no places.
    bool isEmpty() const;
    // Names at least one city, country or continent.
    bool hasPlaces() const;
    // Some tags and no places: such a wish only steers within the pet's reach.
    bool isTagsOnly() const;

    // A wish naming places matches a city by id, country or continent, and then ignores its tags;
    // a wish naming none matches a city sharing at least one tag.
    bool matches(const City& city) const;

    bool operator==(const WishTarget&) const = default;
};

}  // namespace roam
