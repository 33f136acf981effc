#pragma once

// The one home of what the user's tokens are worth on the road and how long a visit lasts. The journey
// state, the day step, trip routes and the usage ledger all read these; none keeps its own copy.

#include <cstdint>

namespace roam {

// Fuel tokens per kilometre of the pet's travels; the way home is ten times cheaper.
inline constexpr std::int64_t outboundTokensPerKm = 1'000'000;
inline constexpr std::int64_t returnTokensPerKm = 100'000;
// Tokens that count as one km of distance travelled, whichever way the pet went.
inline constexpr std::int64_t distanceTokensPerKm = outboundTokensPerKm;
// Fuel units of one km in journeys saved before tokens were counted (days and letters without tokens).
inline constexpr std::int64_t legacyFuelPerKm = 10'000;
// Every leg costs at least one outbound km.
inline constexpr std::int64_t minimumLegCost = outboundTokensPerKm;

// Seconds at a destination before the pet turns home.
inline constexpr double stayLength = 21600;

}  // namespace roam
