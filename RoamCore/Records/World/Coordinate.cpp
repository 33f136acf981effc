/*
 * Spherical geometry on latitude and longitude in degrees, plus the JSON form of a point. The
 * trigonometry works in radians, and the angles returned are turned back into degrees. The
 * interpolated point and the heading start from the same y and x terms of the initial bearing, so
 * the two agree on the direction of departure.
 */
#include "RoamCore/Records/World/Coordinate.hpp"

#include <algorithm>
#include <cmath>

namespace roam {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kRadiansPerDegree = 0.017453292519943295;
// Twice the Earth's mean radius of 6371 km.
constexpr double kEarthDiameterKm = 12742;
}  // namespace

double Coordinate::distanceKm(const Coordinate& to) const {
    // Haversine, kept in this exact order: leg prices are derived from it and must not shift
    // between builds.
    const double s1 = std::sin(((lat - to.lat) * kPi / 180) * 0.5);
    const double s2 = std::sin(((lon - to.lon) * kPi / 180) * 0.5);
    const double h = s1 * s1 + s2 * ((std::cos(lat * kPi / 180) * std::cos(to.lat * kPi / 180)) * s2);
    // Rounding can lift h just above 1 for nearly opposite points; without the max the square root
    // would be NaN.
    return std::atan2(std::sqrt(h), std::sqrt(std::max(0.0, 1 - h))) * kEarthDiameterKm;
}

Coordinate Coordinate::greatCirclePoint(const Coordinate& to, double fraction) const {
    // The ends are returned as they are, untouched by rounding from the trigonometry below.
    if (fraction <= 0 || *this == to) {
        return *this;
    }
    if (fraction >= 1) {
        return to;
    }
    const double r = kRadiansPerDegree;
    const double phi1 = lat * r;
    const double phi2 = to.lat * r;
    const double deltaLambda = (to.lon - lon) * r;
    const double sinPhi1 = std::sin(phi1), cosPhi1 = std::cos(phi1);
    const double sinPhi2 = std::sin(phi2), cosPhi2 = std::cos(phi2);
    const double sinDelta = std::sin(deltaLambda), cosDelta = std::cos(deltaLambda);

    const double y = cosPhi2 * sinDelta;
    const double x = sinPhi2 * cosPhi1 - cosPhi2 * sinPhi1 * cosDelta;
    const double bearing = std::atan2(y, x);
    const double central = std::atan2(std::hypot(y, x), sinPhi2 * sinPhi1 + cosPhi2 * cosPhi1 * cosDelta);

    // Walks this part of the central angle along the initial bearing: from 0,0 to 0,90 at fraction
    // 0.5, 45 of the 90 degrees due east, giving 0,45.
    const double d = central * fraction;
    const double sinD = std::sin(d), cosD = std::cos(d);
    const double sinPhi = sinPhi1 * cosD + std::cos(bearing) * (cosPhi1 * sinD);
    const double lambdaStep = std::atan2(cosPhi1 * (std::sin(bearing) * sinD), cosD - sinPhi1 * sinPhi);

    const double lambda = lon * r + lambdaStep;
    // The clamp keeps a sine rounded past 1 from making asin NaN. Taking atan2 of the sine and
    // cosine wraps the longitude, so 170 plus a step of 20 gives -170, not 190.
    return Coordinate{std::asin(std::clamp(sinPhi, -1.0, 1.0)) / r,
                      std::atan2(std::sin(lambda), std::cos(lambda)) / r};
}

double Coordinate::headingTo(const Coordinate& to) const {
    const double r = kRadiansPerDegree;
    const double phi1 = lat * r;
    const double phi2 = to.lat * r;
    const double deltaLambda = (to.lon - lon) * r;
    const double y = std::cos(phi2) * std::sin(deltaLambda);
    const double x =
        std::sin(phi2) * std::cos(phi1) - std::cos(phi2) * std::sin(phi1) * std::cos(deltaLambda);
    const double degrees = std::atan2(y, x) / r;
    // atan2 gives -180 to 180, so due west comes out as -90 and becomes 270.
    return degrees < 0 ? degrees + 360 : degrees;
}

Coordinate Coordinate::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return Coordinate{r.required<double>("lat"), r.required<double>("lon")};
}

void to_json(Json& json, const Coordinate& coordinate) {
    JsonObjectWriter w(json);
    w.put("lat", coordinate.lat);
    w.put("lon", coordinate.lon);
}

}  // namespace roam
