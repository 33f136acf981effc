#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "RoamCore/Records/Pets/PetPalette.hpp"
#include "RoamCore/Support/PixelSprite.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"

namespace roam {

// What stands behind the pet on the floating card, the road strip and the pet-moment card: its
// room, the road (with the landscape of the city ahead when it is near), a city stay, or a ride.
// ScenePixels::scene draws it.
struct FloatingScene {
    // The period, in columns, of the moving ground pattern: callers pass the scroll modulo this.
    static constexpr std::int64_t pebblePeriod = 5;
    // The card scene is drawn this many columns wider than the pet sprite.
    static constexpr std::int64_t extraColumns = 8;

    // The landscape of a city, from its tags.
    enum class Backdrop { island, coast, mountain, desert, water, town, meadow };
    static constexpr std::array<Backdrop, 7> allBackdrops{
        Backdrop::island, Backdrop::coast, Backdrop::mountain, Backdrop::desert,
        Backdrop::water,  Backdrop::town,  Backdrop::meadow};
    // The first that applies: "island", "coast", "mountain", "desert", "lake" or "river" (water),
    // "capital" or "heritage" (town); otherwise meadow.
    static Backdrop backdrop(const std::vector<std::string>& tags);

    // The vehicle being ridden, its sprite already turned into colours.
    struct Ride {
        std::string vehicleId;
        TransitTerrain terrain = TransitTerrain::land;
        std::int64_t width = 0;
        std::int64_t height = 0;
        std::vector<std::optional<std::uint32_t>> pixels;  // row-major; absent is transparent

        // Each sprite character through the palette, transparent where the palette has none.
        Ride(std::string vehicleId, TransitTerrain terrain, const PixelSprite& sprite,
             const PetPalette& palette);
        Ride() = default;

        // The scene row of the sprite's first row in a scene `sceneHeight` high: the lowest visible
        // row rests just above the ground on land and sea, the visible rows are centred in the air;
        // absent for a sprite without a visible pixel.
        std::optional<std::int64_t> top(std::int64_t sceneHeight) const;

        bool operator==(const Ride&) const = default;
    };

    struct Home {
        bool door = false;
        bool operator==(const Home&) const = default;
    };
    struct Road {
        std::optional<Backdrop> backdrop;
        bool operator==(const Road&) const = default;
    };
    struct City {
        Backdrop backdrop = Backdrop::meadow;
        bool operator==(const City&) const = default;
    };
    struct Riding {
        Ride ride;
        bool operator==(const Riding&) const = default;
    };

    std::variant<Home, Road, City, Riding> place = Home{};

    bool operator==(const FloatingScene&) const = default;
};

}  // namespace roam

// Scenes key the callers' image caches.
template <>
struct std::hash<roam::FloatingScene> {
    std::size_t operator()(const roam::FloatingScene& scene) const noexcept;
};
