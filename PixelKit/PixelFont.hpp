#pragma once

// The pixel font every view writes with, in the application and in the desktop widgets. Views ask for
// it by the name the design uses; that name maps through one constant to the font shipped with the
// application (Ark Pixel, proportional, drawn on a 12-pixel grid with Simplified Chinese forms). GNU
// Unifont, from the system, stands in for any character Ark Pixel lacks.
//
//     Fonts::registerFonts();                     // once at start-up, before any window shows
//     painter.setFont(PixelFont::font(12));

#include <filesystem>
#include <vector>

#include <QFont>

namespace roam::pixel {

namespace Fonts {

// Registers every "*.otf" (lower case only) in the resources folder "Fonts", then the system's copy of
// the fallback pixel font. Never fails: a missing folder or a refused font leaves the views with the
// platform's fallback font.
void registerFonts();
// The same over the given folders, in order; a file that is no font is skipped.
void registerFonts(const std::vector<std::filesystem::path>& folders);
// The files of a folder that are registered: extension exactly ".otf", sorted; none when unreadable.
std::vector<std::filesystem::path> fontFiles(const std::filesystem::path& folder);

}  // namespace Fonts

namespace PixelFont {

// The design's name for the pixel font, the family that answers it here, and the family that draws
// whatever that one lacks.
inline constexpr const char* designName = "Fusion-Pixel-12px-Prop-zh-Hans-Regular";
inline constexpr const char* family = "Ark Pixel 12px proportional zh_cn";
inline constexpr const char* fallbackFamily = "Unifont";

// The height of the grid the glyphs are drawn on.
inline constexpr int glyphCell = 12;

// The pixel size a design size in points is drawn at: one pixel a point, brought down to a whole
// multiple of the glyph cell (never below one cell) so every glyph pixel stays a whole square.
int pixelSize(int points);

// The pixel font at a design size in points, without smoothing.
QFont font(int points = 12);

}  // namespace PixelFont

}  // namespace roam::pixel
