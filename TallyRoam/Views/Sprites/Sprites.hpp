#pragma once

// The one place pet pictures become images. Pet frames are kept: the pet views ask for the current
// frame of every visible pet on every clock tick, and a hit returns the very same image. The cache
// belongs to one catalog load; a catalog of another load empties it first. Main thread only.
//
//     const QImage frame = Sprites::image({.pet = PetID{"pigeon"}, .frame = PetFrame::bob}, catalog);

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Records/Pets/PetFrame.hpp"
#include "RoamCore/Records/Pets/PetID.hpp"
#include "RoamCore/Records/Pets/TravellerIdentity.hpp"
#include "RoamCore/Records/Pets/Wardrobe.hpp"
#include "RoamCore/Support/PixelSprite.hpp"

#include <QImage>

namespace roam::app::Sprites {

// Everything a pet frame's pixels depend on besides the catalog.
struct CacheKey {
    PetID pet;
    PetForm form = PetForm::hatchling;
    std::optional<TravellerIdentity> identity = std::nullopt;
    PetFrame frame = PetFrame::rest;
    bool nightcap = false;
    std::map<WardrobeSlot, std::string> wearing = {};
    bool raincoat = false;
    auto operator<=>(const CacheKey&) const = default;
};

// One animation frame of the pet as worn, one row taller than the form's sprite; cached.
QImage image(const CacheKey& key, const PetCatalog& catalog);
// Made anew on every call, never cached:
QImage image(const PixelSprite& sprite, const PetCatalog& catalog);
QImage item(const std::string& iconID, const PetCatalog& catalog);
QImage item(const Item& item, const PetCatalog& catalog);
QImage visitNote(const PetCatalog& catalog);
QImage strayEnvelope(const PetCatalog& catalog);
QImage egg(const PetID& pet, bool cracked, const PetCatalog& catalog);

// How many pet frames are kept (for tests and measurements).
std::size_t cachedFrames();

}  // namespace roam::app::Sprites
