#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Records/Pets/PetFrame.hpp"
#include "RoamCore/Records/Pets/PetID.hpp"
#include "RoamCore/Records/Pets/TravellerIdentity.hpp"
#include "RoamCore/Records/Pets/Wardrobe.hpp"
#include "RoamCore/Support/PixelBuffer.hpp"
#include "RoamCore/Support/PixelSprite.hpp"

namespace roam {

// How the pet looks apart from the animation frame.
struct PetAppearance {
    PetForm form = PetForm::hatchling;
    // A settled identity dresses the teen in its outfit.
    std::optional<TravellerIdentity> identity = std::nullopt;
    // The cap replaces any head item.
    bool nightcap = false;
    // The worn item id per slot; a body entry is never used.
    std::map<WardrobeSlot, std::string> wearing = {};
    // The system "raincoat" on the body slot.
    bool raincoat = false;
};

// Draws the pet and the small pictures around it through a catalog's palette, at one pixel per
// sprite pixel. Pure: the same catalog and arguments give the same pixels, so callers cache freely.
//
//     const PetAppearance look{.form = PetForm::teen, .wearing = {{WardrobeSlot::neck, "scarf"}}};
//     const PixelBuffer picture = PetPixels::frame(PetID{"pigeon"}, PetFrame::bob, catalog, look);
//
// A frame is drawn from the bottom up: body and feet with their accessory or outfit layers, the
// raincoat, the back item, the neck item, the head item or the nightcap. Nothing is ever written
// outside the picture: pixels moved, placed or anchored off it are dropped, and a body of zero or
// negative size gives an empty picture.
namespace PetPixels {

// One animation frame: the body's width and one row more than its height.
PixelBuffer frame(const PetID& pet, PetFrame frame, const PetCatalog& catalog,
                  const PetAppearance& appearance);
// The rest frame without its top row: the body's own size.
PixelBuffer body(const PetID& pet, const PetCatalog& catalog, const PetAppearance& appearance);
// The species' egg, whole or cracked, in its own colours (the shared egg for an unknown species).
PixelBuffer egg(const PetID& pet, bool cracked, const PetCatalog& catalog);
// Any sprite through the palette, sized by its `size`.
PixelBuffer sprite(const PixelSprite& sprite, const PetCatalog& catalog);
// The icon of that id; an empty picture for an unknown icon.
PixelBuffer item(std::string_view iconID, const PetCatalog& catalog);
// The item's own sprite, else its icon.
PixelBuffer item(const Item& item, const PetCatalog& catalog);
// The built-in stray-letter envelope (12 x 9) and visit note (10 x 9).
PixelBuffer strayEnvelope(const PetCatalog& catalog);
PixelBuffer visitNote(const PetCatalog& catalog);

}  // namespace PetPixels

}  // namespace roam
