#pragma once

// The small icon of a vehicle beside the pet: the vehicle's sprite cropped to its coloured pixels, every
// second row and column kept when it stands more than 14 pixels high, so a bus and a ship both fit a
// chip's line. Made once per vehicle and sprite and kept for the life of the process; main thread only.
//
//     const QImage icon = VehicleIcon::image("night-ferry", catalog);   // null: no sprite, nothing coloured

#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"

#include <QImage>

namespace roam::app::VehicleIcon {

// Shown at scale 1, one point a pixel, without smoothing.
QImage image(const std::string& vehicleID, const CityCatalog& catalog);
// How many icons are kept (tests).
std::size_t cached();

}  // namespace roam::app::VehicleIcon
