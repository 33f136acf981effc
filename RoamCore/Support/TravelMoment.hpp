#pragma once

#include <optional>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The moment of a trip a line belongs to, in the order a trip has them; stored as "boarding",
// "underway", "arriving" or "landed". A letter tells each moment once and in this order: two
// descents, or a look ahead after the landing, read as two letters stitched together.
enum class TravelMoment { boarding, underway, arriving, landed };

constexpr auto enumTexts(TravelMoment) {
    return enumTextTable<TravelMoment>("TravelMoment", {{TravelMoment::boarding, "boarding"},
                                                        {TravelMoment::underway, "underway"},
                                                        {TravelMoment::arriving, "arriving"},
                                                        {TravelMoment::landed, "landed"}});
}

// The moments a line may still tell, given those told before it and after it in the letter: strictly
// after `after` and strictly before `before` (either absent: no bound).
struct MomentWindow {
    std::optional<TravelMoment> after;
    std::optional<TravelMoment> before;

    // A line of no moment fits anywhere.
    bool fits(const std::optional<TravelMoment>& moment) const {
        return !moment || ((!after || *after < *moment) && (!before || *moment < *before));
    }
    bool operator==(const MomentWindow&) const = default;
};

}  // namespace roam
