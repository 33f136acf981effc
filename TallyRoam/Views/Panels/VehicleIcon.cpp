#include <map>
#include <utility>

#include "RoamCore/Display/Pets/PetPixels.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Views/Panels/VehicleIcon.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"

namespace roam::app::VehicleIcon {

namespace {

// A crop taller than this keeps every second row and column.
constexpr std::int64_t fullHeight = 14;

std::map<std::string, std::pair<PixelSprite, QImage>>& cache() {
    static std::map<std::string, std::pair<PixelSprite, QImage>> icons;
    return icons;
}

}  // namespace

std::optional<QImage> image(const std::string& vehicleID, const CityCatalog& catalog) {
    const PixelSprite* sprite = catalog.vehicles().sprite(vehicleID);
    if (sprite == nullptr)
        return std::nullopt;
    auto& icons = cache();
    if (const auto found = icons.find(vehicleID); found != icons.end() && found->second.first == *sprite)
        return found->second.second;
    const PixelBuffer buffer = PetPixels::sprite(*sprite, catalog.pets());
    std::int64_t minX = buffer.width, maxX = -1, minY = buffer.height, maxY = -1;
    for (std::int64_t y = 0; y < buffer.height; ++y)
        for (std::int64_t x = 0; x < buffer.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * buffer.width + x);
            if (at < buffer.pixels.size() && buffer.pixels[at]) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    if (maxX < 0)
        return std::nullopt;
    const std::int64_t step = maxY - minY + 1 > fullHeight ? 2 : 1;
    PixelBuffer icon = PixelBuffer::transparent((maxX - minX) / step + 1, (maxY - minY) / step + 1);
    for (std::int64_t j = 0; j < icon.height; ++j)
        for (std::int64_t i = 0; i < icon.width; ++i)
            icon.pixels[static_cast<std::size_t>(j * icon.width + i)] =
                buffer.pixels[static_cast<std::size_t>((minY + j * step) * buffer.width + minX + i * step)];
    const QImage made = PixelImage::make(icon);
    icons[vehicleID] = {*sprite, made};
    return made;
}

}  // namespace roam::app::VehicleIcon
