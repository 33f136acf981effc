#pragma once

// The traveller identity the pet has settled into, as its profile shows it: the name, what it rests
// on, and the letter that announced it once that letter is delivered.
//
//     if (auto identity = identityDisplay(journey, care, catalog, now, l10n)) show(identity->name);

#include <cstdint>
#include <optional>
#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {

struct IdentityDisplay {
    std::string name;
    std::string basis;
    std::optional<std::int64_t> letterId;  // the announcing letter, once delivered
    bool operator==(const IdentityDisplay&) const = default;
};

// None before the traveller stage, or without one of the six identities in the care record.
std::optional<IdentityDisplay> identityDisplay(const JourneyState& journey, const CareState& care,
                                               const CityCatalog& catalog, Instant now, const L10n& l10n);

}  // namespace roam::app
