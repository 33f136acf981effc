/*
 * Chooses a city's landscape from its tags, prepares a ridden vehicle's pixels and places them in
 * the scene, and hashes whole scenes for use as cache keys. A Ride resolves its sprite's colours
 * once, in the constructor; top and the hash then work from those stored pixels. The hash must
 * follow the same fields as the defaulted equality, so that equal scenes hash alike.
 */
#include "RoamCore/Records/Pixels/FloatingScene.hpp"

#include <algorithm>

#include "RoamCore/Support/Random.hpp"

namespace roam {

FloatingScene::Backdrop FloatingScene::backdrop(const std::vector<std::string>& tags) {
    const auto has = [&tags](std::string_view tag) {
        return std::find(tags.begin(), tags.end(), tag) != tags.end();
    };
    // The order of the tests decides: a city tagged both "coast" and "island" gets island.
    if (has("island"))
        return Backdrop::island;
    if (has("coast"))
        return Backdrop::coast;
    if (has("mountain"))
        return Backdrop::mountain;
    if (has("desert"))
        return Backdrop::desert;
    if (has("lake") || has("river"))
        return Backdrop::water;
    if (has("capital") || has("heritage"))
        return Backdrop::town;
    return Backdrop::meadow;
}

FloatingScene::Ride::Ride(std::string vehicleId, TransitTerrain terrain, const PixelSprite& sprite,
                          const PetPalette& palette)
    : vehicleId(std::move(vehicleId)), terrain(terrain) {
    width = sprite.size.size() > 0 ? sprite.size[0] : 0;
    height = sprite.size.size() > 1 ? sprite.size[1] : 0;
    // Pixels are appended row by row, and top divides an index by `width` to recover its row,
    // which relies on rows of exactly `width` characters.
    for (const std::string& row : sprite.rows) {
        for (const std::string& character : PixelSprite::characters(row))
            pixels.push_back(palette.color(character));
    }
}

std::optional<std::int64_t> FloatingScene::Ride::top(std::int64_t sceneHeight) const {
    if (width <= 0)
        return std::nullopt;
    std::optional<std::int64_t> first, last;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (!pixels[i])
            continue;
        const std::int64_t row = static_cast<std::int64_t>(i) / width;
        if (!first)
            first = row;
        last = row;
    }
    if (!first)
        return std::nullopt;
    // With sceneHeight 20 and visible rows 2 to 5 this is 24 / 2 - 1 - 5 = 6, so they land on
    // scene rows 8 to 11 with 8 free rows on either side.
    if (terrain == TransitTerrain::air)
        return (sceneHeight + *last - *first + 1) / 2 - 1 - *last;
    // With sceneHeight 20 and last 5 this is 17 - 5 = 12: the lowest visible row lands on 17,
    // leaving rows 18 and 19 beneath it.
    return (sceneHeight - 3) - *last;
}

}  // namespace roam

std::size_t std::hash<roam::FloatingScene>::operator()(const roam::FloatingScene& scene) const noexcept {
    using roam::FloatingScene;
    std::uint64_t h = roam::fnv1a64OffsetBasis;
    const auto add = [&h](std::uint64_t value) {
        for (int shift = 0; shift < 64; shift += 8) {
            h ^= (value >> shift) & 0xFF;
            h *= roam::fnv1a64Prime;
        }
    };
    // The alternative's index goes in first, so that a closed Home and a Road without a backdrop,
    // which both add 0 next, still differ.
    add(scene.place.index());
    if (const auto* home = std::get_if<FloatingScene::Home>(&scene.place)) {
        add(home->door ? 1 : 0);
    } else if (const auto* road = std::get_if<FloatingScene::Road>(&scene.place)) {
        // Shifted by one because the first backdrop has the value 0, which here stands for none.
        add(road->backdrop ? static_cast<std::uint64_t>(*road->backdrop) + 1 : 0);
    } else if (const auto* city = std::get_if<FloatingScene::City>(&scene.place)) {
        add(static_cast<std::uint64_t>(city->backdrop));
    } else if (const auto* riding = std::get_if<FloatingScene::Riding>(&scene.place)) {
        const FloatingScene::Ride& ride = riding->ride;
        h = roam::fnv1a64(ride.vehicleId, h);
        add(static_cast<std::uint64_t>(ride.terrain));
        add(static_cast<std::uint64_t>(ride.width));
        add(static_cast<std::uint64_t>(ride.height));
        // 1ULL widens the sum to 64 bits; in 32 bits the colour 0xFFFFFFFF would wrap to 0, the
        // mark of a transparent pixel.
        for (const std::optional<std::uint32_t>& pixel : ride.pixels)
            add(pixel ? *pixel + 1ULL : 0);
    }
    return static_cast<std::size_t>(h);
}
