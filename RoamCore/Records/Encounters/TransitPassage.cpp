/*
 * Maps a coordinate to its cell on the 10° grid and carries a TransitPassage to and from JSON.
 * fromJson takes the stored cell as it stands and does not work it out again from a position, so a
 * change to the numbering in cellAt would leave saved passages with old numbers.
 */
#include "RoamCore/Records/Encounters/TransitPassage.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace roam {

std::int64_t TransitPassage::cellAt(const Coordinate& at) {
    // Shifting by 90 and 180 makes both values start at 0. Latitude 35.7, longitude 139.7 gives
    // row 12 and column 31, so cell 12 * 36 + 31 = 463. Latitude 90 would give row 18 and is held
    // at 17.
    const auto row = std::min<std::int64_t>(static_cast<std::int64_t>(std::floor((at.lat + 90) / 10)), 17);
    const auto column =
        std::min<std::int64_t>(static_cast<std::int64_t>(std::floor((at.lon + 180) / 10)), 35);
    // Values below the range are raised to 0, so the result stays within 0 and 17 * 36 + 35 = 647.
    return std::max<std::int64_t>(row, 0) * 36 + std::max<std::int64_t>(column, 0);
}

TransitPassage TransitPassage::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    TransitPassage passage;
    passage.passageId = r.required<Uuid>("passageId");
    passage.day = r.required<std::string>("day");
    passage.cell = r.required<std::int64_t>("cell");
    passage.appearance = r.required<EncounterAppearance>("appearance");
    passage.region = r.required<LocalizedText>("region");
    passage.terrain = r.required<TransitTerrain>("terrain");
    passage.tripNumber = r.required<std::int64_t>("tripNumber");
    if (passage.tripNumber < 1 || passage.tripNumber >= std::numeric_limits<std::int64_t>::max())
        r.corrupted("tripNumber", "Trip number out of range");
    passage.phase = r.required<JourneyPhase>("phase");
    passage.hubDay = r.optional<std::string>("hubDay");
    passage.status = r.required<Status>("status");
    passage.registeredAt = r.optional<Instant>("registeredAt");
    passage.courierTerrain = r.optional<TransitTerrain>("courierTerrain");
    passage.vehicleId = r.optional<std::string>("vehicleId");
    passage.courier = r.optional<CourierSnapshot>("courier");
    return passage;
}

// Five fields are left out when unset, matching the optional reads in fromJson; the rest must be
// written or the passage cannot be loaded again.
void to_json(Json& json, const TransitPassage& passage) {
    JsonObjectWriter w(json);
    w.put("passageId", passage.passageId);
    w.put("day", passage.day);
    w.put("cell", passage.cell);
    w.put("appearance", passage.appearance);
    w.put("region", passage.region);
    w.put("terrain", passage.terrain);
    w.put("tripNumber", passage.tripNumber);
    w.put("phase", passage.phase);
    w.putIfPresent("hubDay", passage.hubDay);
    w.put("status", passage.status);
    w.putIfPresent("registeredAt", passage.registeredAt);
    w.putIfPresent("courierTerrain", passage.courierTerrain);
    w.putIfPresent("vehicleId", passage.vehicleId);
    w.putIfPresent("courier", passage.courier);
}

}  // namespace roam
