#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// The stored wish resolved into tags and places; kept in the care record beside the wish text.
struct WishResolution {
    std::vector<std::string> tags;  // sorted; may be empty
    Instant parsedAt;               // when the wish was written; identifies this wish in letters
    std::string weekStart;          // day key of the Monday of the week it was written
    std::optional<std::int64_t> explanationLetterId;
    std::optional<std::int64_t> fulfilledLetterId;  // while present the wish steers nothing
    std::optional<std::string> fulfilledCityId;
    std::optional<std::vector<std::string>> cityIds;  // each list sorted; absent when empty
    std::optional<std::vector<std::string>> countryCodes;
    std::optional<std::vector<std::string>> continents;
    std::optional<std::int64_t> resolverVersion;  // absent in resolutions of earlier generations

    bool hasPlaces() const;
    // No tags and no places: the wish matched nothing.
    bool isUnmatched() const;

    static WishResolution fromJson(const Json& json, const JsonPath& path);
    bool operator==(const WishResolution&) const = default;
};

void to_json(Json& json, const WishResolution& resolution);

}  // namespace roam
