#pragma once

#include <cstdint>
#include <string>

namespace roam {

// A parcel the pet brought home from its last trip: a souvenir or a menu of one of that trip's
// letters, waiting on the floor until the user opens it.
struct HomeFloorParcel {
    std::string itemID;
    std::int64_t letterID = 0;
    std::string kind;  // "souvenir" or "menu"

    // "<letterID>:<kind>:<itemID>", the key kept among a homecoming's opened parcels.
    std::string id() const;

    bool operator==(const HomeFloorParcel&) const = default;
};

}  // namespace roam
