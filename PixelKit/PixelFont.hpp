#pragma once

// The pixel font every view writes with, in the application and in the desktop widgets. Views ask for
// it by the name the design uses; that name maps through one constant to the font shipped with the
// application (Ark Pixel, proportional, drawn on a 12-pixel grid with Simplified Chinese forms). The
// accented Latin letters it lacks come from a shipped supplement made of its own letters, the Chinese
// characters from another on the same grid (WenQuanYi Bitmap Song's 12-pixel glyphs); GNU Unifont,
// from the system, stands in for anything all three lack.
//
//     Fonts::registerFonts();                     // once at start-up, before any window shows
//     painter.setFont(PixelFont::font(12));

#include <filesystem>
#include <vector>

#include <QFont>
#include <QString>
#include <QStringList>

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

// The design's name for the pixel font, the family that answers it here, the shipped families that
// draw the accented Latin letters and the Chinese characters that one lacks, and the system's family
// that draws whatever all three lack.
inline constexpr const char* designName = "Fusion-Pixel-12px-Prop-zh-Hans-Regular";
inline constexpr const char* family = "Ark Pixel 12px proportional zh_cn";
inline constexpr const char* latinSupplementFamily = "TallyRoam Pixel Latin";
inline constexpr const char* supplementFamily = "TallyRoam Pixel Han";
inline constexpr const char* fallbackFamily = "Unifont";

// The families in the order they are asked for a character.
QStringList families();

// The height of the grid the glyphs are drawn on.
inline constexpr int glyphCell = 12;

// The pixel size a design size in points is drawn at: one pixel a point, brought down to a whole
// multiple of the glyph cell (never below one cell) so every glyph pixel stays a whole square.
int pixelSize(int points);

// The pixel font at a design size in points, without smoothing.
QFont font(int points = 12);

// The text as the pixel font draws it. The font's curly quotes and middle dot are its Chinese forms, a
// whole cell wide, which tear Latin words apart ("I’ ll"): among Latin text a quote becomes the font's
// narrow straight form and the dot a half-width one; within Chinese text, or paired with a quote that
// is, they keep their full width. The result has
// the text's length, so positions in it are positions in the text. Everything that draws or measures
// text in the pixel font goes through this; what is copied, shared or stored keeps the text itself.
QString drawnText(const QString& text);

}  // namespace PixelFont

}  // namespace roam::pixel
