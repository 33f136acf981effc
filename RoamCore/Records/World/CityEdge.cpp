/*
 * Compares a point's distances to two cities; a tie goes to `from`, and exactly `km` away still
 * counts as in the city.
 */
#include "RoamCore/Records/World/CityEdge.hpp"

#include <algorithm>

namespace roam::CityEdge {

Standing standing(const Coordinate& from, const Coordinate& to, const Coordinate& at) {
    const double fromKm = from.distanceKm(at);
    const double toKm = to.distanceKm(at);
    return {.nearer = toKm < fromKm ? End::to : End::from, .inCity = !(std::min(fromKm, toKm) > km)};
}

}  // namespace roam::CityEdge
