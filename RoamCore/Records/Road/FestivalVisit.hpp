#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// A festival the pet met on the road, told by one of the letter's stories.
struct FestivalVisit {
    std::string festivalId;
    std::int64_t year = 0;  // the year of the window that holds the letter's day
    std::string cityId;
    std::string storyId;
    LocalizedText names;

    static FestivalVisit fromJson(const Json& json, const JsonPath& path);
    bool operator==(const FestivalVisit&) const = default;
};

void to_json(Json& json, const FestivalVisit& visit);

}  // namespace roam
