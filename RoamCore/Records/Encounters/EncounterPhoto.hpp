#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Records/Encounters/EncounterSceneSnapshot.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// The picture of one meeting with another user's pet or with a hub courier.
struct EncounterPhoto {
    // What a photo occupies, so one city spot or one courier is photographed once.
    struct Slot {
        enum class Kind { city, citySpot, courier };

        Kind kind = Kind::city;
        std::string id;              // the city id, or the courier id
        std::int64_t spotIndex = 0;  // citySpot only

        auto operator<=>(const Slot&) const = default;
    };

    std::string cityId;
    EncounterAppearance partner;  // for a courier: its id and its tier's text
    std::string localDate;        // day key of the day the meeting was received
    EncounterAppearance own;
    std::optional<CourierSnapshot> courier;  // present exactly for a courier meeting
    std::optional<std::int64_t> spotIndex;
    std::optional<EncounterSceneSnapshot> scene;  // a copy of the spot the photo shows

    // A meeting with another user's pet.
    static EncounterPhoto meeting(std::string cityId, EncounterAppearance partner, std::string localDate,
                                  EncounterAppearance own,
                                  std::optional<std::int64_t> spotIndex = std::nullopt,
                                  std::optional<EncounterSceneSnapshot> scene = std::nullopt);
    // A meeting with a courier: the partner's look is the courier's id and its tier's text.
    static EncounterPhoto courierMeeting(std::string cityId, CourierSnapshot courier, std::string localDate,
                                         EncounterAppearance own,
                                         std::optional<std::int64_t> spotIndex = std::nullopt,
                                         std::optional<EncounterSceneSnapshot> scene = std::nullopt);

    Slot slot() const;

    static EncounterPhoto fromJson(const Json& json, const JsonPath& path);
    bool operator==(const EncounterPhoto&) const = default;
};

void to_json(Json& json, const EncounterPhoto& photo);

}  // namespace roam
