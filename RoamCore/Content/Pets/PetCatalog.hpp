#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Records/Pets/EggSprites.hpp"
#include "RoamCore/Records/Pets/PetDefinition.hpp"
#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Records/Pets/PetID.hpp"
#include "RoamCore/Records/Pets/PetPalette.hpp"
#include "RoamCore/Records/Pets/TravellerIdentity.hpp"
#include "RoamCore/Records/Pets/Wardrobe.hpp"
#include "RoamCore/Support/PixelSprite.hpp"

namespace roam {

// Everything about pets that one content directory defines: the species in display order, the
// palette, the shared eggs, the item icons and the wardrobe split into the player's clothes and the
// system's own. Built once per loaded directory and then only read; copies share one immutable
// storage, and `generation` tells one load from another for caches of drawn pictures.
//
//     const PetCatalog pets = PetCatalog::load(directory);   // validated: every finding or a catalog
//     const PixelSprite& body = pets.sprite(PetID{"snail"}, PetForm::teen);
//     for (const PixelSprite& layer : pets.layers(PetID{"snail"}, PetForm::teen, TravellerIdentity::gourmet))
//         …
//
// Every lookup answers for a species the catalog does not hold: the placeholder egg, a fixed motion
// and no layers, so a save from other content still draws.
class PetCatalog {
  public:
    struct PetFile {
        std::filesystem::path file;
        PetDefinition pet;
    };

    // A catalog with no species, eggs, icons or clothes (for worlds built in memory).
    PetCatalog();
    // Reads the directory without validating it: species, palette, eggs, icons, wardrobe in this
    // order, the first failure thrown unchanged. Two species with one id refuse the directory with
    // ContentValidationError ("petID"), as the lookups need one definition per id.
    explicit PetCatalog(const std::filesystem::path& directory);
    // The validating way: every finding of the pet asset validation in one ContentValidationError,
    // or the catalog; never a catalog half built from broken files.
    static PetCatalog load(const std::filesystem::path& directory);
    // The species files of "pets" (extension exactly "json", hidden ones included) in file-name
    // order, each decoded; the listing error or the first file's read or decoding error is thrown.
    static std::vector<PetFile> readPets(const std::filesystem::path& directory);

    // ---- the fields
    const std::vector<PetDefinition>& all() const { return storage_->all; }  // by `order`, ties by file
    const PetPalette& palette() const { return storage_->palette; }
    const EggSprites& eggs() const { return storage_->eggs; }
    const std::map<std::string, PixelSprite>& icons() const { return storage_->icons; }
    const std::vector<WardrobeItem>& wardrobe() const { return storage_->wardrobe; }
    const std::vector<WardrobeItem>& systemWardrobe() const { return storage_->systemWardrobe; }
    std::uint64_t generation() const { return storage_->generation; }

    // ---- lookups; none fails
    const PetDefinition* find(const PetID& id) const;
    // The species with the smallest order; none in a catalog without species.
    std::optional<PetID> defaultID() const;
    // The item's own sprite, else its icon; an empty sprite when the icon is unknown.
    const PixelSprite& art(const Item& item) const;
    const std::vector<WardrobeItem>& playerWardrobe() const { return storage_->wardrobe; }
    const WardrobeItem* systemWardrobeItem(std::string_view id) const;
    // The hatchling body for the hatchling, the juvenile body for juvenile and teen; the placeholder
    // egg for an unknown species.
    const PixelSprite& sprite(const PetID& id, PetForm form) const;
    // The body's motion; an unknown species stands on rows 14 and 15 with its nightcap at [2, 0].
    const SpriteMotion& motion(const PetID& id, PetForm form) const;
    // Only the teen wears accessories.
    std::span<const PetDefinition::Accessory> accessories(const PetID& id, PetForm form) const;
    // The sprites drawn over the teen body, in order: its accessories, and the outfit of a settled
    // identity last (alone when the outfit does not keep the accessories).
    std::vector<PixelSprite> layers(const PetID& id, PetForm form,
                                    std::optional<TravellerIdentity> identity) const;

  private:
    struct Storage {
        std::vector<PetDefinition> all;
        PetPalette palette;
        EggSprites eggs;
        std::map<std::string, PixelSprite> icons;
        std::vector<WardrobeItem> wardrobe;
        std::vector<WardrobeItem> systemWardrobe;
        std::unordered_map<std::string, std::size_t> byID;  // species id -> index into `all`
        std::uint64_t generation = 0;
    };

    std::shared_ptr<const Storage> storage_;
};

}  // namespace roam
