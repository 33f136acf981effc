#pragma once

// The small fixed pixel marks of the pet's surfaces: a flag, an envelope, a tea cup, a pebble and a
// sign, each a grid of palette letters coloured from the theme in force. Drawn one point per pixel at
// scale 1, with no smoothing.
//
//     const QImage envelope = NotchPixelMark::image(NotchPixelMark::envelope, theme);

#include "TallyRoam/Model/Appearance.hpp"

#include <QImage>

namespace roam::app {

namespace NotchPixelMark {

enum Mark { flag, envelope, cup, pebble, sign };

// Made anew on every call: the marks are at most 12 × 13 pixels.
QImage image(Mark mark, const AppTheme& theme);

}  // namespace NotchPixelMark

}  // namespace roam::app
