#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "RoamCore/Records/Rides/DriverStoryTexts.hpp"
#include "RoamCore/Records/Rides/RideVehicle.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {

// The crews' road stories: a pool per kind of vehicle, and a seeded pick from it.
namespace DriverStories {

inline constexpr SplitMix64::Salt storySalt{0x37A4523724EAF63DULL};

// The vehicle's pool: a named coach, then by mode (flight, ferry or liner), by type, a train mode,
// the crew's role (conductor, captain) and finally the terrain.
std::span<const DriverStoryText> stories(const RideVehicle& vehicle);

// Without `sent`, the story the ride ticket tells. With `sent` (the crew's earlier letters), a story
// other than the ticket's; successive counts walk through the rest of the pool in turn.
DriverStoryText story(const RideVehicle& vehicle, std::uint32_t seed,
                      std::optional<std::int64_t> sent = std::nullopt);

}  // namespace DriverStories

}  // namespace roam
