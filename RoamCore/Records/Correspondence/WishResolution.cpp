/*
 * Converts a resolved wish to and from JSON and answers whether it named places or matched
 * anything. Both the questions and the writer go through one helper that treats an absent place
 * list and an empty one alike. A new field has to be added to the reader and the writer together,
 * or it is lost on the next save.
 */
#include "RoamCore/Records/Correspondence/WishResolution.hpp"

namespace roam {

namespace {

// Tests presence before looking inside, so a caller may dereference the list once this returns
// true.
bool hasEntries(const std::optional<std::vector<std::string>>& list) {
    return list && !list->empty();
}

}  // namespace

bool WishResolution::hasPlaces() const {
    return hasEntries(cityIds) || hasEntries(countryCodes) || hasEntries(continents);
}

// Looks at tags and places alone; the letter ids and the fulfilled city play no part in it.
bool WishResolution::isUnmatched() const {
    return tags.empty() && !hasPlaces();
}

WishResolution WishResolution::fromJson(const Json& json, const JsonPath& path) {
    using Texts = std::vector<std::string>;
    JsonObjectReader r(json, path);
    WishResolution resolution;
    resolution.tags = r.required<Texts>("tags");
    resolution.parsedAt = r.required<Instant>("parsedAt");
    resolution.weekStart = r.required<std::string>("weekStart");
    resolution.explanationLetterId = r.optional<std::int64_t>("explanationLetterId");
    resolution.fulfilledLetterId = r.optional<std::int64_t>("fulfilledLetterId");
    resolution.fulfilledCityId = r.optional<std::string>("fulfilledCityId");
    resolution.cityIds = r.optional<Texts>("cityIds");
    resolution.countryCodes = r.optional<Texts>("countryCodes");
    resolution.continents = r.optional<Texts>("continents");
    resolution.resolverVersion = r.optional<std::int64_t>("resolverVersion");
    return resolution;
}

// Writing can change how a value compares: a resolution with an empty cityIds list is stored
// without that key and reads back with the list absent, which operator== tells apart from an empty
// one although hasPlaces() is false for both.
void to_json(Json& json, const WishResolution& resolution) {
    JsonObjectWriter w(json);
    w.put("tags", resolution.tags);
    w.put("parsedAt", resolution.parsedAt);
    w.put("weekStart", resolution.weekStart);
    w.putIfPresent("explanationLetterId", resolution.explanationLetterId);
    w.putIfPresent("fulfilledLetterId", resolution.fulfilledLetterId);
    w.putIfPresent("fulfilledCityId", resolution.fulfilledCityId);
    // A place list is left out when there are none, whether it is absent or empty.
    if (hasEntries(resolution.cityIds))
        w.put("cityIds", *resolution.cityIds);
    if (hasEntries(resolution.countryCodes))
        w.put("countryCodes", *resolution.countryCodes);
    if (hasEntries(resolution.continents))
        w.put("continents", *resolution.continents);
    w.putIfPresent("resolverVersion", resolution.resolverVersion);
}

}  // namespace roam
