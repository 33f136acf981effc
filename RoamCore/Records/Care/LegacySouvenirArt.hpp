#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Records/Pets/PetPalette.hpp"
#include "RoamCore/Support/PixelSprite.hpp"

// Pictures for hub souvenirs that arrive without one: a small postage stamp (frame, perforations,
// cut corners, a paper by rarity and a five-by-five motif) drawn from the souvenir's id, never the
// drawing of a souvenir already in use. The same content always yields the same stamps.
namespace roam::LegacySouvenirArt {

// The pictures already in use and the colours they are drawn with.
struct PicturesInUse {
    const std::vector<Item>& catalogItems;  // a souvenir's picture: its sprite, else its icon
    const std::map<std::string, PixelSprite>& icons;
    const PetPalette& palette;
};

// The items unchanged when all carry a sprite; otherwise all of them ordered by id, each one without a
// sprite given a generated stamp. Never fails.
std::vector<Item> filling(std::vector<Item> items, const PicturesInUse& inUse);

// The arrangement of colours of a sprite, row by row: 0 where `ink` gives no colour, else the order of
// first appearance of that colour. Recoloured copies of one drawing have the same pattern.
std::vector<int> picturePattern(const PixelSprite& sprite,
                                const std::function<std::optional<std::uint32_t>(std::string_view)>& ink);

}  // namespace roam::LegacySouvenirArt
