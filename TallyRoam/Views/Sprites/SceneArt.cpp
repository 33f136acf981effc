/*
 * Turns a scene request into an image by way of one process-wide list of finished pictures, which
 * is searched before anything is drawn. The scroll is wrapped before the key is built, so requests
 * that differ only by whole ground periods share one picture. The rain phase is read separately,
 * for callers to place in the request.
 */
#include "TallyRoam/Views/Sprites/SceneArt.hpp"

#include <chrono>
#include <deque>
#include <string>

#include "TallyRoam/Views/Pixel/PixelImage.hpp"

namespace roam::app::SceneArt {

namespace {

struct Key {
    FloatingScene scene;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::string themeID;
    std::int64_t scroll = 0;
    std::optional<Emote> emote;
    bool sparkle = false;
    bool spansStrip = false;
    std::optional<std::int64_t> rainPhase;
    std::optional<RoadShowFrame> roadShow;
    bool operator==(const Key&) const = default;
};

// A walk cycles through a handful of scroll and rain phases per scene: enough for every pet on screen.
constexpr std::size_t keptScenes = 96;

std::deque<std::pair<Key, QImage>>& kept() {
    static std::deque<std::pair<Key, QImage>> scenes;
    return scenes;
}

}  // namespace

QImage image(const Request& request, const AppTheme& theme) {
    if (!theme.definition || request.width <= 0 || request.height <= 0)
        return {};
    ScenePixels::SceneInput input = request.input;
    // The remainder of a negative number is negative in C++, so the period is added before the
    // second modulo: were the period 10, a scroll of -3 would become 7.
    input.scroll = ((input.scroll % FloatingScene::pebblePeriod) + FloatingScene::pebblePeriod) %
                   FloatingScene::pebblePeriod;
    const Key key{request.scene, request.width, request.height,   theme.definition->id, input.scroll,
                  input.emote,   input.sparkle, input.spansStrip, input.rainPhase,      input.roadShow};
    auto& scenes = kept();
    for (const auto& [held, picture] : scenes)
        if (held == key)
            return picture;
    QImage made = PixelImage::make(
        ScenePixels::scene(request.scene, request.width, request.height, *theme.definition, input));
    if (made.isNull())
        return made;
    scenes.emplace_back(key, made);
    // Eviction follows insertion order; a hit does not renew an entry.
    if (scenes.size() > keptScenes)
        scenes.pop_front();
    return made;
}

std::int64_t liveRainPhase() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // At 6,500 ms the division gives 16, which wraps to 0; a full cycle lasts 6.4 seconds.
    return (std::chrono::duration_cast<std::chrono::milliseconds>(since).count() / 400) % 16;
}

}  // namespace roam::app::SceneArt
