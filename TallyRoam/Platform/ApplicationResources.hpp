#pragma once

#include <filesystem>
#include <optional>

namespace roam::app::ApplicationResources {

// The application's resources folder (the string tables, the content, the fonts and a bundled usage
// tool): "Resources" beside the executable, then "../share/tallyroam/Resources" (an installed tree),
// then the source tree's own when running from a build folder. Found once per process.
std::optional<std::filesystem::path> folder();

}  // namespace roam::app::ApplicationResources
