#pragma once

#include <optional>
#include <string>

#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"

namespace roam {

// One leg of a planned outbound trip.
struct JourneySegment {
    enum class Mode { walk, flight, ferry, liner, train };

    Coordinate from;
    Coordinate to;
    std::optional<std::string> fromHubId;
    std::optional<std::string> toHubId;
    Mode mode = Mode::walk;
    TransitTerrain terrain = TransitTerrain::land;
    double km = 0;                             // great-circle length
    std::optional<std::string> serviceNumber;  // flight or line number shown to the user
    std::optional<std::string> vehicleId;      // the roster's scheduled vehicle on this segment
    std::optional<double> trainMultiplier;     // train speed as a multiple of the median daily distance

    // A segment between two points: km is the great-circle length; the terrain follows the mode
    // (a walk takes the land mask's verdict on the leg, flights are air, ferries and liners sea,
    // trains land).
    static JourneySegment make(const Coordinate& from, const Coordinate& to, Mode mode,
                               std::optional<std::string> fromHubId = std::nullopt,
                               std::optional<std::string> toHubId = std::nullopt,
                               std::optional<std::string> serviceNumber = std::nullopt,
                               std::optional<std::string> vehicleId = std::nullopt,
                               std::optional<double> trainMultiplier = std::nullopt);

    // Days on board that count as useful travel days: 0 walk, 1 flight, 1 ferry, 2 liner, 0 train.
    static std::int64_t scheduledUsefulDays(Mode mode);

    // Ends on the globe, 0...20016 km (bounds included), and a multiplier only on a train, finite
    // and at least 1.5. A stored journey holding any other segment is refused.
    bool isValid() const;

    static JourneySegment fromJson(const Json& json, const JsonPath& path);
    bool operator==(const JourneySegment&) const = default;
};

constexpr auto enumTexts(JourneySegment::Mode) {
    using Mode = JourneySegment::Mode;
    return enumTextTable<Mode>("JourneySegment.Mode", {{Mode::walk, "walk"},
                                                       {Mode::flight, "flight"},
                                                       {Mode::ferry, "ferry"},
                                                       {Mode::liner, "liner"},
                                                       {Mode::train, "train"}});
}

void to_json(Json& json, const JourneySegment& segment);

}  // namespace roam
