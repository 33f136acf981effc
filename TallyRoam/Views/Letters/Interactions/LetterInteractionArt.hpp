#pragma once

// The pixel art of a letter's interactive enclosures: the two halves of a torn map, a wet stamp and a
// city's morning or night snapshot. Pure functions of their arguments; nothing is cached, the scenes
// draw again on every change (the pictures are at most 150 x 60 pixels).
//
//     const MapHalves halves = LetterInteractionArt::mapHalves(picture, seed, paper, rule);
//     PixelImage::make(halves.left);  // shown at a whole scale in a PixelArtView

#include <cstdint>
#include <set>

#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Support/PixelBuffer.hpp"
#include "TallyRoam/Model/Appearance.hpp"

#include <QImage>

namespace roam::app {

struct MapHalves {
    PixelBuffer left;
    PixelBuffer right;
};

namespace LetterInteractionArt {

// The colour `t` of the way from `a` to `b`, each channel rounded half away from zero (and held
// within 0 … 255 for weights outside 0 … 1).
ThemeColor blend(ThemeColor a, ThemeColor b, double t);
// The theme's colour of the token as 0xRRGGBB (the platform's palette without a definition).
ThemeColor color(const AppTheme& theme, ThemeToken token);
// The image's pixels as stored: alpha 0 is transparent, any other alpha keeps the colour bytes as
// they are. A null image gives an empty buffer.
PixelBuffer pixels(const QImage& image);
// The picture torn in two down a ragged line within four columns of its middle, drawn by `seed`:
// laid on top of each other the halves show the picture on paper (its clear outer frame in `edge`),
// with a tear two pixels wide in `edge`.
MapHalves mapHalves(const QImage& image, std::uint32_t seed, ThemeColor paper, ThemeColor edge);
// The icon with its `wet` cells washed toward a paper-and-ink tint and hatched with ink on every
// fourth diagonal; `width` × (pixel count / `width`).
PixelBuffer stamp(const PixelBuffer& icon, std::int64_t width, const std::set<std::int64_t>& wet,
                  const AppTheme& theme);
// The city's own backdrop at 120 x 68, by day or at night, fully opaque.
PixelBuffer snapshot(const City& city, bool night, const AppTheme& theme);

}  // namespace LetterInteractionArt

}  // namespace roam::app
