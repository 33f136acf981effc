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
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Support/PixelSprite.hpp"

#include <QImage>

class QWidget;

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
    ThemeScheme scheme = ThemeScheme::light;  // the surfaces it stands on (`readable`)
    auto operator<=>(const CacheKey&) const = default;
};

// The picture as it stands on the surfaces of a scheme. In the dark scheme the palette's outline ink
// ("k") where it borders transparency (the silhouette's edge, a handle, a key ring) takes the palette's
// dark grey ("d"), which the dark surfaces do not swallow and a light tile still sets off; ink inside
// the picture (eyes, seams) keeps its colour. In the light scheme, or without those two colours, the
// picture itself.
QImage readable(const QImage& picture, ThemeScheme scheme, const PetCatalog& catalog);
// The same for the surfaces of the window `view` stands in: its scheme and its pets' palette.
QImage readableIn(const QImage& picture, const QWidget* view);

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
