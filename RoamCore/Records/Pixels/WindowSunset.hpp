#pragma once

#include <optional>

#include "RoamCore/Records/Pixels/WindowWeather.hpp"
#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

// How the room window colours around the home city's sunset: vivid under a clear (or unknown)
// sky, muted under clouds.
enum class WindowSunset { vivid, muted };

namespace WindowSunsets {

// The sunset of the moment: from 40 minutes before the sunset to 20 minutes after it, both ends
// included; none in fog, rain, snow or storm, outside that window, on a day without a sunset, and
// for a moment or coordinate that is not finite.
std::optional<WindowSunset> at(Instant date, const Coordinate& coordinate,
                               std::optional<WindowWeather> weather);

// The sunset of the local mean solar day holding `date` (the sun's centre 0.833° below the
// horizon, from the sun's position), to about a second; none while the sun stays up or down all
// day, or for inputs that are not finite.
std::optional<Instant> time(Instant date, const Coordinate& coordinate);

}  // namespace WindowSunsets

}  // namespace roam
