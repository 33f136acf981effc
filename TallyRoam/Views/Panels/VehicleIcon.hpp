#pragma once

// The small icon of a vehicle that the notch shows beside the pet: the vehicle's sprite cropped to its
// coloured pixels, every second row and column kept when the crop is taller than 14 pixels, so a
// liner fits beside a chip's text. Shown one point a pixel, never smoothed.
//
//     if (const std::optional<QImage> icon = VehicleIcon::image(display.vehicleID, catalog)) ...

#include <optional>
#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"

#include <QImage>

namespace roam::app::VehicleIcon {

// None for a vehicle without a sprite or a sprite without a coloured pixel. An icon is cropped once
// per vehicle and sprite and then served from a cache on the main thread; a changed sprite replaces it.
std::optional<QImage> image(const std::string& vehicleID, const CityCatalog& catalog);

}  // namespace roam::app::VehicleIcon
