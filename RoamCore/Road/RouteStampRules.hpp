#pragma once

#include <vector>

#include "RoamCore/Road/LetterRouteStamp.hpp"
#include "RoamCore/World/Coordinate.hpp"

namespace roam {

// Milestones of a long trip (the date line, the equator, halfway, the first sea) and the stamps that
// letters get for them, each kind once per trip.
namespace RouteStampRules {

// The kinds a leg from `from` has crossed by the point at `progress` along its great circle: the
// date line, then the equator. A start on the 180th meridian or on the equator crosses neither.
std::vector<LetterRouteStamp::Kind> crossings(const Coordinate& from, const Coordinate& to, double progress);

// Whether the stretch of the great circle between the fractions `start` and `end` passes over sea on
// the land mask; 33 points are sampled, both ends included.
bool crossesSea(const Coordinate& from, const Coordinate& to, double start, double end);

}  // namespace RouteStampRules

}  // namespace roam
