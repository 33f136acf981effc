#pragma once

// What the hub answers about stays and passages, the two ways the pet meets another user's pet (or a
// courier), and the footprints other travellers left in a city. Read leniently like every hub answer;
// dates by the hub's internet date-time rule.

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam::app {

struct EncounterPartner {
    EncounterAppearance appearance;

    static EncounterPartner fromJson(const Json& json, const JsonPath& path);
    bool operator==(const EncounterPartner&) const = default;
};

struct StayResponse {
    std::string status;  // "waiting", "paired" or "courier" once accepted
    std::optional<EncounterPartner> partner = std::nullopt;
    std::optional<Instant> pairedAt = std::nullopt;
    std::optional<CourierSnapshot> courier = std::nullopt;
    std::optional<std::int64_t> spotIndex = std::nullopt;  // 0 through 7

    static StayResponse fromJson(const Json& json, const JsonPath& path);
    bool operator==(const StayResponse&) const = default;
};

struct PassageResponse {
    enum class Status { waiting, paired, courier, missed, disabled };
    Status status = Status::waiting;
    std::optional<EncounterPartner> partner = std::nullopt;
    std::optional<CourierSnapshot> courier = std::nullopt;
    std::optional<bool> sameRide = std::nullopt;

    static PassageResponse fromJson(const Json& json, const JsonPath& path);
    bool operator==(const PassageResponse&) const = default;
};
constexpr auto enumTexts(PassageResponse::Status) {
    using S = PassageResponse::Status;
    return enumTextTable<S>("PassageResponse.Status", {{S::waiting, "waiting"},
                                                       {S::paired, "paired"},
                                                       {S::courier, "courier"},
                                                       {S::missed, "missed"},
                                                       {S::disabled, "disabled"}});
}

struct Footprints {
    enum class Band { none, few, some, many };
    std::string cityId;
    Band band = Band::none;
    std::vector<EncounterAppearance> appearances{};  // at most three

    static Footprints fromJson(const Json& json, const JsonPath& path);
    bool operator==(const Footprints&) const = default;
};
constexpr auto enumTexts(Footprints::Band) {
    using B = Footprints::Band;
    return enumTextTable<B>("Footprints.Band",
                            {{B::none, "none"}, {B::few, "few"}, {B::some, "some"}, {B::many, "many"}});
}

}  // namespace roam::app
