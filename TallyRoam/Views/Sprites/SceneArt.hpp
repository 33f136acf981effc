#pragma once

// The scenes behind the pet as images, kept by everything their pixels depend on, so a walking pet
// swaps cached pictures instead of drawing. Drawn only for a theme with a definition. Main thread.

#include <cstdint>
#include <optional>

#include "RoamCore/Display/Pixels/ScenePixels.hpp"
#include "RoamCore/Records/Pixels/FloatingScene.hpp"
#include "TallyRoam/Model/Appearance.hpp"

#include <QImage>

namespace roam::app::SceneArt {

struct Request {
    FloatingScene scene;
    std::int64_t width = 0;
    std::int64_t height = 0;
    ScenePixels::SceneInput input;  // its scroll is taken modulo the ground pattern's period
};

// A null image without a theme definition or for an empty size.
QImage image(const Request& request, const AppTheme& theme);
// The rain's phase now: whole 0.4-second periods of the monotonic clock, modulo 16.
std::int64_t liveRainPhase();

}  // namespace roam::app::SceneArt
