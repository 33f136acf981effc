#pragma once

#include "RoamCore/Records/World/City.hpp"

namespace roam {

// Where a train can be caught: a platform, a halt or a night train belongs only to a place a railway
// reaches.
namespace Railways {

// Whether a railway carries passengers at the city: false in a country without one (Iceland, Malta,
// the Pacific's island states) and on an island without one in a country that has them (Crete,
// Tasmania, Bali, Jeju), in a city of a country whose trains serve a few cities only (Neiva, Maturín),
// and for the placeholder city.
bool runsAt(const City& city);

}  // namespace Railways

}  // namespace roam
