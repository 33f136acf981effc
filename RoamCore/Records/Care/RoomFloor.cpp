/*
 * Picks a city's rug patch colour from its id alone, so equal ids share a colour.
 */
#include "RoamCore/Records/Care/RoomFloor.hpp"

#include "RoamCore/Support/Random.hpp"

namespace roam {

std::int64_t rugColorIndex(std::string_view cityID) {
    return static_cast<std::int64_t>(fnv1a32(cityID) % 5);
}

std::int64_t RoomFloor::Patch::colorIndex() const {
    return rugColorIndex(id);
}

}  // namespace roam
