#pragma once

#include "RoamCore/Records/Pets/Stage.hpp"
#include "RoamCore/Records/Pets/TravellerIdentity.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// The identity an identity-preview letter announces for the coming stage.
struct IdentityPreview {
    Stage stage = Stage::traveler;
    TravellerIdentity identity = TravellerIdentity::liaison;  // leading when the preview was written

    static IdentityPreview fromJson(const Json& json, const JsonPath& path);
    bool operator==(const IdentityPreview&) const = default;
};

void to_json(Json& json, const IdentityPreview& preview);

}  // namespace roam
