#pragma once

// The journey map's pixels: the built-in land mask sampled into a 120 × 50 frame of a viewport, the
// route faint behind and strong ahead, the cities stayed in, the home house, the transfer rings and
// the pet's position. Each theme keeps its latest base, house map and pair of frames, so switching
// between two themes keeps both warm. Maps are drawn only for a theme with a definition; without one
// every image is null. Main thread only.

#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "TallyRoam/Model/Appearance.hpp"
#include "TallyRoam/Model/Settings.hpp"
#include "TallyRoam/Views/Map/MapLayout.hpp"

#include <QImage>

namespace roam::app::PixelMap {

// The map of a viewport and its marks, with the position mark or without it; without a current
// position both are the same image.
QImage image(const MapViewport& viewport, const MapMarkers& markers, const AppTheme& theme,
             bool currentVisible);
// The journey's map in the scope: the world, or the trip's viewport.
QImage image(const JourneyState& journey, const CityCatalog& catalog, const AppTheme& theme,
             JourneyMapScope scope, bool currentVisible);
// The world with only the house at the city.
QImage homeImage(const City& home, const AppTheme& theme);
// The places of a trip (stays) with the house at home, framed to fit them; not cached.
QImage footprintImage(const Coordinate& home, const std::vector<Coordinate>& cities, const AppTheme& theme);
// Colour a over b at opacity t, each channel rounded.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, double opacity);

}  // namespace roam::app::PixelMap
