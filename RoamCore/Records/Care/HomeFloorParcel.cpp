/*
 * Builds the parcel's text key, such as "12:menu:abc".
 */
#include "RoamCore/Records/Care/HomeFloorParcel.hpp"

namespace roam {

std::string HomeFloorParcel::id() const {
    return std::to_string(letterID) + ":" + kind + ":" + itemID;
}

}  // namespace roam
