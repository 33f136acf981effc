#pragma once

#include "RoamCore/Records/Correspondence/StrayLetter.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam {

// The open request to the hub for another user's stray letter. The letter the pet found that day waits
// in it, so the day keeps a letter whatever the hub answers.
struct StrayLetterClaim {
    Uuid id;  // fresh from the system's randomness per claim; the hub echoes it to match the answer
    Instant requestedAt;
    EncounterAppearance appearance;  // this user's pet's look, sent with the claim
    StrayLetter fallback;

    static StrayLetterClaim fromJson(const Json& json, const JsonPath& path);
    bool operator==(const StrayLetterClaim&) const = default;
};

void to_json(Json& json, const StrayLetterClaim& claim);

}  // namespace roam
