#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"

namespace roam {

// The album of every courier the pet has met, derived afresh from the letters each time it is shown:
// the numbered sets (epic first), the loose common couriers, and the sea and land route albums laid
// out as numbered slots with the unmet numbers left empty. A courier counts once, at its first letter;
// stays are looked at before transit cards.
//
//     const CourierCollection album = CourierCollection::make(journey, now);
//     if (album.isEmpty()) …
//
// Route couriers come on transit encounter cards, which the journey keeps in a list of their own and
// only the mailbox tucks into letters; the journey's stored letters never carry them.
struct CourierCollection {
    struct Entry {
        // Where the courier was met: a stay's city id, or a transit passage's region names.
        struct Location {
            enum class Kind { city, region };
            Kind kind = Kind::city;
            std::string city;
            LocalizedText region;
            bool operator==(const Location&) const = default;
        };

        CourierSnapshot courier;
        Location location;
        std::string localDate;  // day key of the meeting
        std::int64_t letterID = 0;

        const std::string& id() const { return courier.id; }
        bool operator==(const Entry&) const = default;
    };

    struct Slot {
        std::int64_t number = 0;
        std::optional<Entry> entry;  // absent for a number not met yet

        // The courier's id, or "unmet-" and the number.
        std::string id() const;
        bool operator==(const Slot&) const = default;
    };

    struct SetGroup {
        std::string id;
        CourierSnapshot::Tier tier = CourierSnapshot::Tier::rare;  // of the latest met courier
        LocalizedText names;
        LocalizedText theme;
        std::int64_t size = 0;  // the largest size any met courier of the set names
        std::int64_t met = 0;
        std::vector<Slot> slots;
        bool operator==(const SetGroup&) const = default;
    };

    struct RouteGroup {
        TransitTerrain terrain = TransitTerrain::sea;
        std::int64_t size = 0;  // the largest total for the terrain any met route courier names
        std::int64_t met = 0;
        std::vector<Slot> slots;
        bool operator==(const RouteGroup&) const = default;
    };

    std::vector<SetGroup> sets;
    std::vector<Entry> common;       // oldest meeting first
    std::vector<RouteGroup> routes;  // empty, or sea then land

    static CourierCollection make(const std::vector<Letter>& letters);
    // The album of the journey's mailbox as delivered by `now`: its letters with the transit cards
    // they carry, and the cards that arrived as letters of their own.
    static CourierCollection make(const JourneyState& journey, Instant now);
    bool isEmpty() const { return sets.empty() && common.empty() && routes.empty(); }
    bool operator==(const CourierCollection&) const = default;
};

}  // namespace roam
