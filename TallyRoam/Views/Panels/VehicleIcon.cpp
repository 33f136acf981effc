#include "TallyRoam/Views/Panels/VehicleIcon.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "RoamCore/Display/Pets/PetPixels.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"

namespace roam::app::VehicleIcon {

namespace {

// A roster update may give a vehicle a new sprite: the entry is made again then.
std::map<std::string, std::pair<PixelSprite, QImage>>& kept() {
    static std::map<std::string, std::pair<PixelSprite, QImage>> icons;
    return icons;
}

// A step of 2 keeps rows and columns from the box's top-left corner, the last one included when it falls
// on the step: a box 15 high gives 8 rows.
std::vector<std::int64_t> steps(std::int64_t first, std::int64_t last, std::int64_t step) {
    std::vector<std::int64_t> kept;
    for (std::int64_t at = first; at <= last; at += step)
        kept.push_back(at);
    return kept;
}

}  // namespace

QImage image(const std::string& vehicleID, const CityCatalog& catalog) {
    const PixelSprite* sprite = catalog.vehicles().sprite(vehicleID);
    if (sprite == nullptr)
        return {};
    auto& icons = kept();
    if (const auto found = icons.find(vehicleID); found != icons.end() && found->second.first == *sprite)
        return found->second.second;
    const PixelBuffer buffer = PetPixels::sprite(*sprite, catalog.pets());
    std::optional<std::int64_t> minX, maxX, minY, maxY;
    for (std::int64_t y = 0; y < buffer.height; ++y)
        for (std::int64_t x = 0; x < buffer.width; ++x) {
            const auto index = static_cast<std::size_t>(y * buffer.width + x);
            if (index >= buffer.pixels.size() || !buffer.pixels[index])
                continue;
            minX = std::min(minX.value_or(x), x);
            maxX = std::max(maxX.value_or(x), x);
            minY = std::min(minY.value_or(y), y);
            maxY = std::max(maxY.value_or(y), y);
        }
    if (!minX)
        return {};  // nothing coloured: no icon, nothing kept
    const std::int64_t step = *maxY - *minY + 1 > 14 ? 2 : 1;
    const std::vector<std::int64_t> columns = steps(*minX, *maxX, step);
    const std::vector<std::int64_t> rows = steps(*minY, *maxY, step);
    PixelBuffer icon = PixelBuffer::transparent(static_cast<std::int64_t>(columns.size()),
                                                static_cast<std::int64_t>(rows.size()));
    for (std::size_t j = 0; j < rows.size(); ++j)
        for (std::size_t i = 0; i < columns.size(); ++i)
            icon.pixels[j * columns.size() + i] =
                buffer.pixels[static_cast<std::size_t>(rows[j] * buffer.width + columns[i])];
    const QImage made = PixelImage::make(icon);
    icons[vehicleID] = {*sprite, made};
    return made;
}

std::size_t cached() {
    return kept().size();
}

}  // namespace roam::app::VehicleIcon
