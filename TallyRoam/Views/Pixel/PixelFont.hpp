#pragma once

// The pixel font every view writes with. Views ask for it by the name the design uses; that name maps
// through one constant to the font shipped with the application (GNU Unifont, which covers Chinese
// and draws its glyphs on a 16-pixel grid, so 12 points at 96 dots per inch land on whole pixels).
//
//     Theme::registerFonts();                     // once at start-up, before any window shows
//     painter.setFont(PixelFont::font(12));

#include <filesystem>
#include <vector>

#include <QFont>

namespace roam::app {

namespace Theme {

// Registers every "*.otf" (lower case only) in the application's resources folder "Fonts", then the
// system's copy of the shipped pixel font. Never fails: a missing folder or a refused font leaves
// the views with the platform's fallback font.
void registerFonts();
// The same over the given folders, in order; a file that is no font is skipped.
void registerFonts(const std::vector<std::filesystem::path>& folders);
// The files of a folder that are registered: extension exactly ".otf", sorted; none when unreadable.
std::vector<std::filesystem::path> fontFiles(const std::filesystem::path& folder);

}  // namespace Theme

namespace PixelFont {

// The design's name for the pixel font, and the family that answers it here.
inline constexpr const char* designName = "Fusion-Pixel-12px-Prop-zh-Hans-Regular";
inline constexpr const char* family = "Unifont";

// The pixel font at a size in points (4/3 pixels a point), without smoothing.
QFont font(int points = 12);

}  // namespace PixelFont

}  // namespace roam::app
