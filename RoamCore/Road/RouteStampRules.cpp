#include "RoamCore/Road/RouteStampRules.hpp"

#include <cmath>

#include "RoamCore/World/WorldMapData.hpp"

namespace roam::RouteStampRules {

namespace {
constexpr int kSeaSampleSteps = 32;
}  // namespace

std::vector<LetterRouteStamp::Kind> crossings(const Coordinate& from, const Coordinate& to, double progress) {
    const Coordinate reached = from.greatCirclePoint(to, progress);
    std::vector<LetterRouteStamp::Kind> kinds;
    // Longitudes stay within ±180, so a jump of more than half the globe means the 180th meridian
    // was passed; a start on that meridian has no side to leave.
    if (std::abs(from.lon) < 180 && std::abs(reached.lon - from.lon) > 180) {
        kinds.push_back(LetterRouteStamp::Kind::dateLine);
    }
    if ((from.lat < 0 && reached.lat > 0) || (from.lat > 0 && reached.lat < 0)) {
        kinds.push_back(LetterRouteStamp::Kind::equator);
    }
    return kinds;
}

bool crossesSea(const Coordinate& from, const Coordinate& to, double start, double end) {
    for (int i = 0; i <= kSeaSampleSteps; ++i) {
        const double fraction = start + (end - start) * i / kSeaSampleSteps;
        if (WorldMapData::terrain(from.greatCirclePoint(to, fraction)) == TransitTerrain::sea) {
            return true;
        }
    }
    return false;
}

}  // namespace roam::RouteStampRules
