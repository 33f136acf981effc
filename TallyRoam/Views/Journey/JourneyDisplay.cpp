#include "TallyRoam/Views/Journey/JourneyDisplay.hpp"

#include <algorithm>
#include <cmath>

#include "TallyRoam/Views/Map/MapLayout.hpp"

namespace roam::app {

JourneyMapFrame journeyMapFrame(double availableWidth) {
    const double width = std::max(0.0, availableWidth);
    const int scale = static_cast<int>(std::floor(width / mapColumns));
    const int mapWidth = scale * mapColumns;
    return {.scale = scale, .mapWidth = mapWidth, .leadingInset = static_cast<int>(std::floor((width - mapWidth) * 0.5))};
}

int earthShare(double totalKm) {
    constexpr double circumference = 40075;
    return static_cast<int>(std::trunc(std::max(0.0, totalKm) / circumference * 100));
}

}  // namespace roam::app
