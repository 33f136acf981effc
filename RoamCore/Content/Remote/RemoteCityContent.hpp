#pragma once

#include <map>
#include <set>
#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Records/Pets/PetPalette.hpp"
#include "RoamCore/Records/Road/Story.hpp"
#include "RoamCore/Support/PixelSprite.hpp"

namespace roam {

// What remote souvenirs are drawn against when they arrive without a picture: the palette and the
// icon sprites of the content directory.
struct SouvenirPictures {
    PetPalette palette;
    std::map<std::string, PixelSprite> icons;
};

// Stories and souvenirs the hub delivered for single cities and the remote content validator
// accepted, by id. Merged into a catalog, the catalog's own content wins every id it shares.
struct RemoteCityContent {
    std::map<std::string, Story> stories;
    std::map<std::string, Item> items;

    // The keys of both maps.
    std::set<std::string> ids() const;

    // `catalog` (always the one built from the content directory alone, so a second merge replaces
    // rather than adds up) with the new stories and souvenirs in its libraries, marked remote, each
    // souvenir without a picture given a generated stamp.
    CityCatalog merging(const CityCatalog& catalog, const SouvenirPictures& pictures) const;

    bool operator==(const RemoteCityContent&) const = default;
};

}  // namespace roam
