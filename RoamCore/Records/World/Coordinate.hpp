#pragma once

#include "RoamCore/Support/Json.hpp"

namespace roam {

// A position on the globe in degrees (north and east positive).
struct Coordinate {
    double lat = 0;
    double lon = 0;

    // Great-circle distance in km over a sphere of radius 6371 km; never negative, not rounded.
    double distanceKm(const Coordinate& to) const;
    // The point at `fraction` of the way to `to` along the great circle; the ends for fractions
    // outside 0...1, a longitude always within -180...180.
    Coordinate greatCirclePoint(const Coordinate& to, double fraction) const;
    // The initial great-circle heading toward `to`, in degrees clockwise from north, 0 <= heading < 360;
    // 0 toward the same point.
    double headingTo(const Coordinate& to) const;

    static Coordinate fromJson(const Json& json, const JsonPath& path);
    bool operator==(const Coordinate&) const = default;
};

void to_json(Json& json, const Coordinate& coordinate);

}  // namespace roam
