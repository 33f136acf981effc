#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/PixelSprite.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"

namespace roam {

// One of the hub's couriers as it was met, kept whole so the collection never needs the hub again.
struct CourierSnapshot {
    static constexpr std::int64_t spriteSide = 20;
    static constexpr std::int64_t maxSetSize = 100;  // also the largest per-terrain route total
    // Couriers come from the hub and are shown as they are, so their texts are held to a length a
    // card can show; in user-perceived characters.
    static constexpr std::size_t maxNameCharacters = 40;
    static constexpr std::size_t maxIntroCharacters = 240;

    enum class Tier { common, rare, epic, route };

    // The courier's place in a numbered set (rare and epic couriers).
    struct SetSlot {
        std::string id;
        LocalizedText names;
        LocalizedText theme;
        std::int64_t number = 0;  // 1…size
        std::int64_t size = 0;    // at most 100

        static SetSlot fromJson(const Json& json, const JsonPath& path);
        bool operator==(const SetSlot&) const = default;
    };

    // The courier's place among the route couriers of its terrain.
    struct RouteSlot {
        struct Totals {
            std::int64_t sea = 0;
            std::int64_t land = 0;

            // Air routes hold no couriers.
            std::int64_t operator[](TransitTerrain terrain) const;

            static Totals fromJson(const Json& json, const JsonPath& path);
            bool operator==(const Totals&) const = default;
        };

        TransitTerrain terrain = TransitTerrain::land;
        std::int64_t number = 0;  // 1…the terrain's total
        Totals totals;

        static RouteSlot fromJson(const Json& json, const JsonPath& path);
        bool operator==(const RouteSlot&) const = default;
    };

    std::string id;
    Tier tier = Tier::common;
    LocalizedText names;
    LocalizedText intro;
    PixelSprite sprite;  // 20 by 20
    std::optional<SetSlot> set;
    std::optional<RouteSlot> route;

    // Whether the courier may be kept and shown: an id of the species form (letters, digits, ".", "_",
    // "-"; it becomes the partner's species in a photo), bilingual names and introduction that are
    // neither blank, too long, nor hold control or bidirectional formatting characters, slots that
    // match the tier, and sprite pixels that are "." or a member of `palette`. Never fails.
    bool isValid(const std::set<std::string>& palette) const;

    // Fails with "A courier sprite is 20×20" on "sprite", "A set slot is 1...size" on "set" or
    // "A route slot is 1...terrain total" on "route".
    static CourierSnapshot fromJson(const Json& json, const JsonPath& path);
    bool operator==(const CourierSnapshot&) const = default;
};

constexpr auto enumTexts(CourierSnapshot::Tier) {
    using Tier = CourierSnapshot::Tier;
    return enumTextTable<Tier>(
        "CourierSnapshot.Tier",
        {{Tier::common, "common"}, {Tier::rare, "rare"}, {Tier::epic, "epic"}, {Tier::route, "route"}});
}

void to_json(Json& json, const CourierSnapshot::SetSlot& slot);
void to_json(Json& json, const CourierSnapshot::RouteSlot::Totals& totals);
void to_json(Json& json, const CourierSnapshot::RouteSlot& slot);
void to_json(Json& json, const CourierSnapshot& courier);

}  // namespace roam
