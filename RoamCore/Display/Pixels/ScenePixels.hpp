#pragma once

#include <cstdint>
#include <optional>

#include "RoamCore/Records/Pixels/Emote.hpp"
#include "RoamCore/Records/Pixels/FloatingScene.hpp"
#include "RoamCore/Records/Pixels/RoadShowFrame.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Support/PixelBuffer.hpp"

// The little scene behind the floating pet and along the road strip, painted from the theme's scene
// colours. Pure: the same inputs always give the same pixels; callers keep the images.
//
//     const PixelBuffer band = ScenePixels::scene(FloatingScene{FloatingScene::Road{}}, 48, 20, theme,
//                                                 {.scroll = frame % FloatingScene::pebblePeriod});
namespace roam::ScenePixels {

inline constexpr std::int64_t emoteBox = 7;       // side of the square cleared for an emote
inline constexpr std::int64_t rainTileSize = 16;  // side of the repeating rain tile

// The animation and decoration of one scene frame.
struct SceneInput {
    std::int64_t scroll = 0;  // ground-pattern phase, normally already modulo FloatingScene::pebblePeriod
    std::optional<Emote> emote = std::nullopt;
    bool sparkle = false;     // the small cross of light near the right end of the ground
    bool spansStrip = false;  // the wide band behind the road strip rather than the card
    std::optional<std::int64_t> rainPhase = std::nullopt;  // 0 to 15 while it rains
    std::optional<RoadShowFrame> roadShow = std::nullopt;
};

// A road-show picture and where it stands relative to the scene's right end and ground.
struct RoadProp {
    PixelBuffer buffer;
    std::int64_t offsetX = 0;
    std::int64_t offsetY = 0;
    bool flipped = false;

    std::int64_t width() const { return buffer.width; }
    std::int64_t height() const { return buffer.height; }
};

// The opaque scene, width by height pixels. A side of zero or less gives an empty image; a scene
// lower than three rows is plain sky. Everything is clipped to the buffer.
PixelBuffer scene(const FloatingScene& scene, std::int64_t width, std::int64_t height,
                  const ThemeDefinition& theme, const SceneInput& input);

// The picture of one road-show frame, in its own fixed colours.
RoadProp roadProp(const RoadShowFrame& frame);

}  // namespace roam::ScenePixels
