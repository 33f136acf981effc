/*
 * Loads the pet content of one directory into a storage object that is immutable once published,
 * and answers lookups from it. The directory constructor reads the files as they are, while load()
 * runs the pet validation first and takes over what that already decoded. Both fill a private
 * Storage, sort the species and index them, draw a generation number and only then hand the
 * storage to the catalog. The lookups go through find() for species and return references,
 * pointers or spans into that storage, with fixed fallbacks where an id is unknown.
 */
#include "RoamCore/Content/Pets/PetCatalog.hpp"

#include <algorithm>
#include <atomic>
#include <set>

#include "RoamCore/Content/Pets/PetContentValidator.hpp"
#include "RoamCore/Records/Pets/ItemIcons.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

// The first number handed out is 1, so 0, the default in Storage, never marks a finished catalog.
// The atomic counter keeps numbers distinct when catalogs are built on several threads.
std::uint64_t nextGeneration() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

// art() returns by reference, so its fallback must outlive the call; a function-local static does.
const PixelSprite& emptySprite() {
    static const PixelSprite sprite;
    return sprite;
}

// What a species the catalog does not hold stands on: the placeholder egg's feet and a cap on top.
const SpriteMotion& placeholderMotion() {
    static const SpriteMotion motion{{14, 15}, {2, 0}, std::nullopt, std::nullopt, std::nullopt};
    return motion;
}

}  // namespace

// Even the empty catalog gets a storage, so the accessors can dereference storage_ without testing
// it.
PetCatalog::PetCatalog() {
    auto storage = std::make_shared<Storage>();
    storage->generation = nextGeneration();
    storage_ = std::move(storage);
}

namespace {

// Puts the species in display order (ties keep the order given) and indexes them by id.
void order(std::vector<PetDefinition>& all, std::unordered_map<std::string, std::size_t>& byID) {
    // Sorting must come before indexing, as byID stores positions: display orders 3, 1, 2 put the
    // first species at index 2. Any later change to the vector's order would make the index point
    // at the wrong species.
    std::stable_sort(all.begin(), all.end(),
                     [](const PetDefinition& a, const PetDefinition& b) { return a.order < b.order; });
    for (std::size_t index = 0; index < all.size(); ++index)
        byID.emplace(all[index].id.rawValue, index);
}

// The player's clothes and the system's own, each in file order.
void sortWardrobe(std::vector<WardrobeItem> items, std::vector<WardrobeItem>& wardrobe,
                  std::vector<WardrobeItem>& systemWardrobe) {
    // The items arrive by value, so they can be moved out one by one; each lands in exactly one of
    // the two lists.
    for (WardrobeItem& item : items)
        (item.isSystem() ? systemWardrobe : wardrobe).push_back(std::move(item));
}

}  // namespace

PetCatalog::PetCatalog(const std::filesystem::path& directory) {
    auto storage = std::make_shared<Storage>();
    std::set<std::string> ids;
    for (PetFile& file : readPets(directory)) {
        // The files come in name order, so of two species with the same id the later file is the
        // one named in the error.
        if (!ids.insert(file.pet.id.rawValue).second)
            throw ContentValidationError("pets/" + file.file.filename().string(), "petID",
                                         "Pet IDs must be nonempty and unique");
        storage->all.push_back(std::move(file.pet));
    }
    order(storage->all, storage->byID);
    storage->palette = PetPalette::read(directory);
    storage->eggs = EggSprites::read(directory);
    storage->icons = ItemIcons::read(directory);
    // A directory without wardrobe content is accepted and leaves both lists empty.
    if (std::optional<WardrobeContent> wardrobe = WardrobeContent::load(directory))
        sortWardrobe(std::move(wardrobe->items), storage->wardrobe, storage->systemWardrobe);
    storage->generation = nextGeneration();
    // Assigned last: if any read above throws, no catalog comes into being with half its content.
    storage_ = std::move(storage);
}

PetCatalog PetCatalog::load(const std::filesystem::path& directory) {
    PetAssetValidation validation = ContentValidator::validatePetsWithAssets(directory);
    // The other members of the result are used only once the list of issues is empty; the
    // validation fills them even when it has findings.
    if (!validation.issues.empty())
        throw ContentValidationError(std::move(validation.issues));
    // The check decoded every file but the palette's map of colours: the catalog is made of what it
    // read. Its species ids and display orders are unique, so their order is the one a read of the
    // files in name order would give.
    auto storage = std::make_shared<Storage>();
    storage->all = std::move(validation.pets);
    order(storage->all, storage->byID);
    storage->palette = PetPalette::read(directory);
    storage->eggs = std::move(validation.eggs);
    storage->icons = std::move(validation.icons);
    sortWardrobe(std::move(validation.wardrobe), storage->wardrobe, storage->systemWardrobe);
    storage->generation = nextGeneration();
    // This default catalog draws a generation number too, which is dropped with its storage.
    // Numbers therefore have gaps and serve to tell catalogs apart, not to count loads.
    PetCatalog catalog;
    catalog.storage_ = std::move(storage);
    return catalog;
}

std::vector<PetCatalog::PetFile> PetCatalog::readPets(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> files = ContentValidator::jsonFiles(directory / "pets");
    // Names in canonical form, so one name typed with a precomposed or a combining accent sorts alike.
    std::vector<std::pair<std::string, std::filesystem::path>> named;
    named.reserve(files.size());
    // std::move is only a cast here: the path is moved inside emplace_back, after the name has
    // been computed from it.
    for (std::filesystem::path& file : files)
        named.emplace_back(text::nfc(file.filename().string()), std::move(file));
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<PetFile> pets;
    pets.reserve(named.size());
    for (auto& [name, file] : named) {
        // Decoded before the path is moved into the result, since the path is still needed for
        // reading.
        PetDefinition pet = readContentJson<PetDefinition>(file);
        pets.push_back(PetFile{std::move(file), std::move(pet)});
    }
    return pets;
}

// The pointer leads into the shared storage, so it holds as long as some copy of this catalog
// exists.
const PetDefinition* PetCatalog::find(const PetID& id) const {
    const auto found = storage_->byID.find(id.rawValue);
    return found == storage_->byID.end() ? nullptr : &storage_->all[found->second];
}

std::optional<PetID> PetCatalog::defaultID() const {
    if (storage_->all.empty())
        return std::nullopt;
    // The front is the smallest order because the list was sorted when the catalog was built.
    return storage_->all.front().id;
}

// The reference may point into the item passed in, so the caller must keep that item alive while
// using it; the other two results do not depend on it.
const PixelSprite& PetCatalog::art(const Item& item) const {
    if (item.sprite)
        return *item.sprite;
    const auto found = storage_->icons.find(item.icon);
    return found == storage_->icons.end() ? emptySprite() : found->second;
}

// Searches the system's clothes only, so the id of a player's garment gives null.
const WardrobeItem* PetCatalog::systemWardrobeItem(std::string_view id) const {
    for (const WardrobeItem& item : storage_->systemWardrobe)
        if (item.id == id)
            return &item;
    return nullptr;
}

const PixelSprite& PetCatalog::sprite(const PetID& id, PetForm form) const {
    const PetDefinition* pet = find(id);
    if (pet == nullptr)
        return storage_->eggs.placeholder;
    return form == PetForm::hatchling ? pet->sprite : pet->juvenile;
}

const SpriteMotion& PetCatalog::motion(const PetID& id, PetForm form) const {
    const PetDefinition* pet = find(id);
    if (pet == nullptr)
        return placeholderMotion();
    return form == PetForm::hatchling ? pet->hatchlingMotion : pet->juvenileMotion;
}

// A view into the storage without copying, with the same lifetime as a pointer from find().
std::span<const PetDefinition::Accessory> PetCatalog::accessories(const PetID& id, PetForm form) const {
    const PetDefinition* pet = find(id);
    if (form != PetForm::teen || pet == nullptr)
        return {};
    return pet->accessories;
}

// With accessories hat and scarf and a matching outfit the result is hat, scarf, outfit if the
// outfit keeps accessories, otherwise the outfit alone. Without an identity, or with one the
// species has no outfit for, hat and scarf remain. Other forms get an empty list, as accessories()
// gives them none.
std::vector<PixelSprite> PetCatalog::layers(const PetID& id, PetForm form,
                                            std::optional<TravellerIdentity> identity) const {
    std::vector<PixelSprite> sprites;
    for (const PetDefinition::Accessory& accessory : accessories(id, form))
        sprites.push_back(accessory.sprite);
    const PetDefinition* pet = find(id);
    if (form != PetForm::teen || !identity || pet == nullptr || !pet->outfits)
        return sprites;
    // Outfits are keyed by the identity's text form, the same form the validator accepts as a key.
    const auto outfit = pet->outfits->find(std::string(enumText(*identity)));
    if (outfit == pet->outfits->end())
        return sprites;
    if (!outfit->second.keepsAccessories)
        sprites.clear();
    sprites.push_back(outfit->second.sprite);
    return sprites;
}

}  // namespace roam
