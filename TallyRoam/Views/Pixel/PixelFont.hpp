#pragma once

// The pixel font, from the pixel library the application shares with the widget program; the views
// name it as they always have.
//
//     Theme::registerFonts();                     // once at start-up, before any window shows
//     painter.setFont(PixelFont::font(12));

#include "PixelKit/PixelFont.hpp"

namespace roam::app {

namespace Theme {
using ::roam::pixel::Fonts::fontFiles;
using ::roam::pixel::Fonts::registerFonts;
}  // namespace Theme

namespace PixelFont = ::roam::pixel::PixelFont;

}  // namespace roam::app
