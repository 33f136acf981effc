#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// A place condition of bag chemistry: the city carries a tag, the day falls in its rainy months, it is
// in a season or a climate band, or it lies on a continent. A sound condition names exactly one.
struct ChemistryCondition {
    std::optional<std::string> tag;
    std::optional<bool> rainySeason;  // only true forms a condition
    std::optional<std::string> season;
    std::optional<std::string> climate;
    std::optional<std::string> continent;

    // Index 0 is December to February north of the equator.
    static constexpr std::array<std::string_view, 4> seasons{"winter", "spring", "summer", "autumn"};
    static constexpr std::array<std::string_view, 4> climates{"tropical", "subtropical", "temperate",
                                                              "polar"};
    // Absolute latitudes at which the next climate band begins.
    static constexpr std::array<double, 3> climateLimits{23.5, 35.0, 66.5};

    // The season of a city during a month (1…12): its hemisphere's, December to February winter in the
    // north (the equator included) and summer in the south.
    static std::string_view hemisphereSeason(double latitude, int month);
    // The same, but none within the tropics (climate band "tropical"): their year has no frost-and-blossom
    // winter and spring, so a line written for those is not told there.
    static std::optional<std::string_view> seasonOf(double latitude, int month);

    bool isSingle() const;
    // Whether the condition holds for the city on the day key; a placeholder city or a day key without
    // a numeric month matches nothing. The first member present decides.
    bool matches(const City& city, std::string_view date) const;

    static ChemistryCondition fromJson(const Json& json, const JsonPath& path);
    bool operator==(const ChemistryCondition&) const = default;
};

void to_json(Json& json, const ChemistryCondition& condition);

}  // namespace roam
