#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "RoamCore/Records/Care/HomeFloorParcel.hpp"

namespace roam {

// The story the home room's floor tells: the parcels of the last trip, footprints as long as that
// trip was against the usual, a rug patch per recent city and the week's stamp crate. Built by
// RoomFloorRules::floor from the journey and the care record, drawn by RoomPixels::floor.
struct RoomFloor {
    struct Patch {
        std::string id;         // the city
        std::string firstStay;  // day key of the first arrival there

        // Which of the five patch colours: FNV-1a (32-bit) of the city id, modulo 5.
        std::int64_t colorIndex() const;
        bool operator==(const Patch&) const = default;
    };

    // The weekly crate: nailed shut with stamps still missing to the next box, a box waiting, or
    // the week's boxes all opened.
    struct Crate {
        struct Nailed {
            std::int64_t stampsNeeded = 0;
            bool operator==(const Nailed&) const = default;
        };
        struct Ready {
            bool operator==(const Ready&) const = default;
        };
        struct Opened {
            bool operator==(const Opened&) const = default;
        };
        std::variant<Nailed, Ready, Opened> state = Nailed{4};

        bool operator==(const Crate&) const = default;
    };

    std::vector<HomeFloorParcel> parcels;  // at most 3
    std::int64_t footprintLevel = 0;       // 0 to 3
    std::vector<Patch> patches;            // at most 8, in route order
    Crate crate;

    bool operator==(const RoomFloor&) const = default;
};

// The colour index of a city's rug patch, 0 to 4 (FNV-1a of the id's UTF-8 bytes, modulo 5).
std::int64_t rugColorIndex(std::string_view cityID);

}  // namespace roam
