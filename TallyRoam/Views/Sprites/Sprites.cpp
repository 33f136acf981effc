#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include "RoamCore/Display/Pets/PetPixels.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"

namespace roam::app::Sprites {

namespace {

struct FrameCache {
    std::optional<std::uint64_t> catalogGeneration;  // the load the frames were drawn from
    std::map<CacheKey, QImage> frames;
};

FrameCache& cache() {
    static FrameCache frames;
    return frames;
}

}  // namespace

QImage image(const CacheKey& key, const PetCatalog& catalog) {
    FrameCache& kept = cache();
    if (kept.catalogGeneration != catalog.generation()) {
        kept.frames.clear();  // a content change flushes every frame in one step
        kept.catalogGeneration = catalog.generation();
    }
    if (const auto found = kept.frames.find(key); found != kept.frames.end())
        return found->second;
    const PetAppearance look{.form = key.form,
                             .identity = key.identity,
                             .nightcap = key.nightcap,
                             .wearing = key.wearing,
                             .raincoat = key.raincoat};
    QImage made = PixelImage::make(PetPixels::frame(key.pet, key.frame, catalog, look));
    if (made.isNull())
        return made;  // nothing to keep for a broken sprite
    kept.frames.emplace(key, made);
    return made;
}

QImage image(const PixelSprite& sprite, const PetCatalog& catalog) {
    return PixelImage::make(PetPixels::sprite(sprite, catalog));
}

QImage item(const std::string& iconID, const PetCatalog& catalog) {
    return PixelImage::make(PetPixels::item(iconID, catalog));
}

QImage item(const Item& item, const PetCatalog& catalog) {
    return PixelImage::make(PetPixels::item(item, catalog));
}

QImage visitNote(const PetCatalog& catalog) {
    return PixelImage::make(PetPixels::visitNote(catalog));
}

QImage strayEnvelope(const PetCatalog& catalog) {
    return PixelImage::make(PetPixels::strayEnvelope(catalog));
}

QImage egg(const PetID& pet, bool cracked, const PetCatalog& catalog) {
    return PixelImage::make(PetPixels::egg(pet, cracked, catalog));
}

std::size_t cachedFrames() {
    return cache().frames.size();
}

}  // namespace roam::app::Sprites
