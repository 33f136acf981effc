/*
 * Builds a wish target and decides which cities it covers, with hasPlaces() choosing between
 * matching by place and matching by tag.
 */
#include "RoamCore/Records/Correspondence/WishTarget.hpp"

#include <algorithm>
#include <utility>

namespace roam {

WishTarget WishTarget::ofTags(std::set<std::string> tags) {
    WishTarget target;
    target.tags = std::move(tags);
    return target;
}

bool WishTarget::isEmpty() const {
    return tags.empty() && !hasPlaces();
}

bool WishTarget::hasPlaces() const {
    return !cityIds.empty() || !countryCodes.empty() || !continents.empty();
}

bool WishTarget::isTagsOnly() const {
    return !tags.empty() && !hasPlaces();
}

bool WishTarget::matches(const City& city) const {
    if (hasPlaces())
        return cityIds.contains(city.id) || countryCodes.contains(city.countryCode) ||
               continents.contains(city.continent);
    // Reached only without places, so an empty target matches no city: with no tags to find, the
    // search fails for every city tag.
    return std::any_of(city.tags.begin(), city.tags.end(),
                       [this](const std::string& tag) { return tags.contains(tag); });
}

}  // namespace roam
