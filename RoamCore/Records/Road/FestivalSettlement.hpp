#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// What a festival letter settled.
struct FestivalSettlement {
    std::string festivalId;  // the identifier the festival was told under
    std::int64_t year = 0;   // the window's year
    LocalizedText names;
    std::string souvenirId;
    bool first = false;  // the first festival letter ever written for this identifier

    static FestivalSettlement fromJson(const Json& json, const JsonPath& path);
    bool operator==(const FestivalSettlement&) const = default;
};

void to_json(Json& json, const FestivalSettlement& settlement);

}  // namespace roam
