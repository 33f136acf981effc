#pragma once

#include <optional>
#include <string>

#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// The user's wish a letter fulfils.
struct WishFulfillment {
    Instant parsedAt;    // the resolution's parsedAt: links the letter to that wish
    std::string cityId;  // where the wish came true
    std::optional<std::string> wishText;

    static WishFulfillment fromJson(const Json& json, const JsonPath& path);
    bool operator==(const WishFulfillment&) const = default;
};

void to_json(Json& json, const WishFulfillment& fulfillment);

}  // namespace roam
