#pragma once

#include <map>
#include <string>
#include <string_view>

#include "RoamCore/Records/Save/SaveMigrations.hpp"

namespace roam {

class CityCatalog;

// Bringing a "journey.json" written by an older version of the program forward, one version at a
// time, on the file's JSON object. Steps only read what they need and never write a file.
namespace JourneyMigrations {

// The code of a country name that the legacy table does not hold.
inline constexpr std::string_view unknownCountryCode = "ZZ";

// Country names as version-1 saves stored them (Simplified Chinese) → ISO 3166-1 alpha-2 codes.
const std::map<std::string, std::string, std::less<>>& legacyCountryCodes();
// The code of a legacy country name; unknownCountryCode for a name the table does not hold.
std::string countryCode(std::string_view name);

// The journey file's chain, current version 9, with a step for every version from 1 to 8 (those
// that change nothing hand the object on). Steps 1, 7 and 8 look cities and hubs up in `catalog`,
// which they keep. A step that cannot convert its input throws SaveStoreError::invalidJSON; step 8,
// which reads the object as a journey to plan its trip, also passes on the journey reader's
// DecodingError and the writer's EncodingError.
SaveMigrations saveMigrations(const CityCatalog& catalog);

}  // namespace JourneyMigrations

}  // namespace roam
