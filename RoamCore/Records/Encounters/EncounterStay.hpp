#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// One request to the hub for a meeting during a stay, kept in the journey under its trip number.
// The encounter flows fill in the bookkeeping as they register, poll and finally check the stay.
struct EncounterStay {
    // Whether the hub may send a courier: as a fallback when no pet is found, or only a courier.
    enum class CourierMode { fallback, only };

    std::string stayId;  // the stay's id at the hub (a fresh UUID)
    std::string cityId;
    std::string day;  // day key
    Instant endsAt;
    EncounterAppearance appearance;  // the own pet's look sent to the hub
    bool registered = false;
    std::optional<Instant> lastPollAt;
    bool finalChecked = false;  // no more hub requests needed
    std::optional<Instant> finalRetryAfter;
    std::optional<Instant> registerRetryAfter;
    std::optional<CourierMode> courier;
    std::optional<std::vector<std::int64_t>> excludedSpots;  // spots of this city already in a photo
    // Sent as the stay's day in place of `day` when present; fixed once the stay is made.
    std::optional<std::string> hubDay;

    // A new stay, neither registered nor checked.
    static EncounterStay make(std::string stayId, std::string cityId, std::string day, Instant endsAt,
                              EncounterAppearance appearance,
                              std::optional<CourierMode> courier = std::nullopt,
                              std::optional<std::vector<std::int64_t>> excludedSpots = std::nullopt,
                              std::optional<std::string> hubDay = std::nullopt);

    static EncounterStay fromJson(const Json& json, const JsonPath& path);
    bool operator==(const EncounterStay&) const = default;
};

constexpr auto enumTexts(EncounterStay::CourierMode) {
    using Mode = EncounterStay::CourierMode;
    return enumTextTable<Mode>("EncounterStay.CourierMode",
                               {{Mode::fallback, "fallback"}, {Mode::only, "only"}});
}

void to_json(Json& json, const EncounterStay& stay);

}  // namespace roam
