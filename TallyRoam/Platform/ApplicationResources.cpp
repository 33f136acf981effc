#include "TallyRoam/Platform/ApplicationResources.hpp"

#include "PixelKit/BundledResources.hpp"

namespace roam::app::ApplicationResources {

// One rule for both programs: the widget program finds the fonts where the application does.
std::optional<std::filesystem::path> folder() {
    return pixel::BundledResources::folder();
}

}  // namespace roam::app::ApplicationResources
