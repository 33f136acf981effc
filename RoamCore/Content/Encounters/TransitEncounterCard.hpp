#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/Correspondence/StrayLetter.hpp"
#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Records/Rides/RideTicket.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam {

// The photo bytes of a transit encounter: 120 × 68 pixels, red, green and blue, row by row.
inline constexpr std::size_t transitPhotoBytes = 120 * 68 * 3;

// A photo taken with a route courier.
struct RouteCourierPhoto {
    CourierSnapshot courier;
    std::vector<std::uint8_t> rgb;  // base64 in JSON

    // The photo as 0xRRGGBB colours, 8,160 of them for a stored photo.
    std::vector<std::optional<std::uint32_t>> pixels() const;

    // Fails with "Invalid route photo size" on "rgb".
    static RouteCourierPhoto fromJson(const Json& json, const JsonPath& path);
    bool operator==(const RouteCourierPhoto&) const = default;
};

// A photo of a ride shared with another pet.
struct SameRidePhoto {
    LocalizedText vehicleNames;  // exactly "zh-Hans" and "en"
    std::vector<std::uint8_t> rgb;

    // The photo of the pet `own` riding the ticket's vehicle with `partner`; nothing when the ticket
    // has no sprite to draw the vehicle with.
    static std::optional<SameRidePhoto> make(const RideTicket& ticket, const EncounterAppearance& own,
                                             const EncounterAppearance& partner, const PetCatalog& pets);

    std::vector<std::optional<std::uint32_t>> pixels() const;

    // Fails with "Invalid vehicle names" on "vehicleNames", then "Invalid same-ride photo size" on "rgb".
    static SameRidePhoto fromJson(const Json& json, const JsonPath& path);
    bool operator==(const SameRidePhoto&) const = default;
};

// A card from a meeting on a transit passage, shown in the mailbox.
struct TransitEncounterCard {
    Uuid id;                      // the paired passage's id
    std::string passageDay;       // day key
    EncounterAppearance partner;  // for a route courier: its id and "route"
    LocalizedText region;         // the sea's or country's name; empty on a shared ride
    LocalizedText texts;          // empty on a route courier card
    StrayLetter::Delivery delivery;
    std::optional<RouteCourierPhoto> routePhoto;  // at most one of the two photos
    std::optional<SameRidePhoto> sameRidePhoto;

    bool isRead() const { return delivery.read; }

    static TransitEncounterCard fromJson(const Json& json, const JsonPath& path);
    bool operator==(const TransitEncounterCard&) const = default;
};

void to_json(Json& json, const RouteCourierPhoto& photo);
void to_json(Json& json, const SameRidePhoto& photo);
void to_json(Json& json, const TransitEncounterCard& card);

}  // namespace roam
