#pragma once

#include <filesystem>
#include <optional>

namespace roam::pixel::BundledResources {

// The resources folder shipped beside the programs (the string tables, the content, the fonts):
// "Resources" beside the executable, then "../share/tallyroam/Resources" (an installed tree), then
// the source tree's own when running from a build folder. Found once per process.
std::optional<std::filesystem::path> folder();

}  // namespace roam::pixel::BundledResources
