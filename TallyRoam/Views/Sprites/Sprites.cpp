// The core's headers (through the environment) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include "RoamCore/Display/Pets/PetPixels.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"

namespace roam::app::Sprites {

namespace {

// Holds frames of a single catalog generation. Their number has no limit of its own; they are
// dropped when image meets a different generation.
struct FrameCache {
    std::optional<std::uint64_t> catalogGeneration;  // the load the frames were drawn from
    std::map<CacheKey, QImage> frames;
};

FrameCache& cache() {
    static FrameCache frames;
    return frames;
}

}  // namespace

// For the dark scheme, repaints pixels of colour "k" with colour "d" where they touch transparency
// above, below or beside them. Pixels of that colour inside the figure stay as they are. If either
// colour is missing from the palette, the picture is returned unchanged.
QImage readable(const QImage& picture, ThemeScheme scheme, const PetCatalog& catalog) {
    const std::optional<std::uint32_t> ink = catalog.palette().color("k");
    const std::optional<std::uint32_t> lift = catalog.palette().color("d");
    if (scheme != ThemeScheme::dark || picture.isNull() || !ink || !lift)
        return picture;
    const QRgb outline = 0xFF000000u | *ink;  // opaque: the picture has no part-covered pixels
    const int width = picture.width();
    const int height = picture.height();
    // Outside the picture counts as clear, so an outline on the border is lifted too. The bounds
    // are tested first because pixel must not be asked for a position outside the image.
    const auto clear = [&](int x, int y) {
        return x < 0 || y < 0 || x >= width || y >= height || qAlpha(picture.pixel(x, y)) == 0;
    };
    // QImage shares its data until written to, so the first setPixel gives this copy its own
    // pixels and leaves the caller's picture alone.
    QImage lifted = picture;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (picture.pixel(x, y) == outline &&
                (clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1)))
                lifted.setPixel(x, y, 0xFF000000u | *lift);
        }
    return lifted;
}

QImage readableIn(const QImage& picture, const QWidget* view) {
    const ViewEnvironment& environment = environmentOf(view);
    return environment.pets ? readable(picture, environment.theme.scheme, *environment.pets) : picture;
}

QImage image(const CacheKey& key, const PetCatalog& catalog) {
    FrameCache& kept = cache();
    // Compared before the lookup, since a key does not name the catalog it was drawn from. On the
    // first call the generation is unset and so differs from any value.
    if (kept.catalogGeneration != catalog.generation()) {
        kept.frames.clear();  // a content change flushes every frame in one step
        kept.catalogGeneration = catalog.generation();
    }
    if (const auto found = kept.frames.find(key); found != kept.frames.end())
        return found->second;
    // The scheme is not part of the look: readable applies it after drawing, which is why it still
    // belongs in the cache key.
    const PetAppearance look{.form = key.form,
                             .identity = key.identity,
                             .nightcap = key.nightcap,
                             .wearing = key.wearing,
                             .raincoat = key.raincoat};
    QImage made =
        readable(PixelImage::make(PetPixels::frame(key.pet, key.frame, catalog, look)), key.scheme, catalog);
    if (made.isNull())
        return made;  // nothing to keep for a broken sprite
    kept.frames.emplace(key, made);
    return made;
}

// Unlike the keyed overload, this one and the helpers below draw anew on each call and do not pass
// the result through readable.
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
