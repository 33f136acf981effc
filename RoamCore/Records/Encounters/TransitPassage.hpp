#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Records/Journey/JourneyPhase.hpp"
#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam {

// A day's registration with the hub for a meeting on the road: where the pet is (a 10° map cell, the
// terrain and the sea's or country's name), how it looks, and which trip and phase it belongs to.
struct TransitPassage {
    enum class Status { pendingRegistration, waiting, paired, missed, abandoned };

    Uuid passageId;         // also the id of the card a pairing writes
    std::string day;        // day key in the user's calendar
    std::int64_t cell = 0;  // 0…647
    EncounterAppearance appearance;
    LocalizedText region;
    TransitTerrain terrain = TransitTerrain::land;
    std::int64_t tripNumber = 0;
    JourneyPhase phase = JourneyPhase::outbound;
    std::optional<std::string> hubDay;  // the same moment's Gregorian day key
    Status status = Status::pendingRegistration;
    std::optional<Instant> registeredAt;           // the first hub answer other than "abandoned"
    std::optional<TransitTerrain> courierTerrain;  // asks for a route courier of the passage's terrain
    std::optional<std::string> vehicleId;          // asks for a traveller on the same vehicle
    std::optional<CourierSnapshot> courier;

    // The 18 × 36 grid of 10° cells, cell 0 at 90° S, 180° W; the poles and the antimeridian fall into
    // the last row and column.
    static std::int64_t cellAt(const Coordinate& at);

    bool isOpen() const { return status == Status::pendingRegistration || status == Status::waiting; }

    // Fails on a trip number outside 1 … the largest 64-bit integer minus one: only a crafted save
    // holds one, and the next trip's arithmetic would overflow on it.
    static TransitPassage fromJson(const Json& json, const JsonPath& path);
    bool operator==(const TransitPassage&) const = default;
};

constexpr auto enumTexts(TransitPassage::Status) {
    using S = TransitPassage::Status;
    return enumTextTable<S>("TransitPassage.Status", {{S::pendingRegistration, "pendingRegistration"},
                                                      {S::waiting, "waiting"},
                                                      {S::paired, "paired"},
                                                      {S::missed, "missed"},
                                                      {S::abandoned, "abandoned"}});
}

void to_json(Json& json, const TransitPassage& passage);

}  // namespace roam
