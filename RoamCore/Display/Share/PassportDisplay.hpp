#pragma once

// What the passport lists of the cities the pet stayed in: one entry per distinct city of the route
// (aliases counted as their city), the most recently visited first, with how often it stayed, the
// latest letter from there and, for a regular, the continent's regular stamp. The passport page and
// the passport's share card build it afresh whenever they draw.
//
//     for (const PassportCityStay& stay : passportCities(journey, catalog, now))
//         row(stay.id, stay.summary(l10n));

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

struct PassportCityStay {
    std::string id;  // the catalog's own id, or the route's when the catalog does not know it
    std::string countryCode;
    std::int64_t count = 0;
    std::optional<std::int64_t> letterID = {};  // the latest delivered letter from the city, not a memory
    bool isRegular = false;                      // three stays or more
    std::optional<std::string> stampIcon = {};   // only for a regular whose continent has a stamp
    std::optional<LocalizedText> stampRegion = {};

    // "footprints.stay" / "footprints.stays", wrapped in "passport.regularStay" for a regular.
    std::string summary(const LetterLocalization& l10n) const;
    bool operator==(const PassportCityStay&) const = default;
};

std::vector<PassportCityStay> passportCities(const JourneyState& journey, const CityCatalog& catalog, Instant now);

}  // namespace roam
