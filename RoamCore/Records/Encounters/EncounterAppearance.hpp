#pragma once

#include <string>
#include <string_view>

#include "RoamCore/Records/Pets/Stage.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// The anonymous look of a pet as other users see it: nothing about the pet or its user beyond this.
// The record checks nothing itself; whoever accepts one from the hub asks isAcceptable first.
struct EncounterAppearance {
    static constexpr std::size_t maxSpeciesBytes = 128;

    std::string species;  // a species id; a courier's id when a photo records a courier
    std::string stage;    // "hatchling", "juvenile" or "teen"; a courier's tier for a courier

    // The form another user sees of a pet at `stage`: the egg looks like a hatchling, and every stage
    // after the teen keeps the teen's form.
    static std::string_view formName(Stage stage);

    // A species of 1 to 128 bytes of letters, digits, ".", "_" and "-", and one of the three forms.
    bool isAcceptable() const;
    // The species rule alone: the form of an id that may name a pet look (or a courier).
    static bool isSpeciesID(std::string_view id);

    static EncounterAppearance fromJson(const Json& json, const JsonPath& path);
    bool operator==(const EncounterAppearance&) const = default;
};

void to_json(Json& json, const EncounterAppearance& appearance);

}  // namespace roam
