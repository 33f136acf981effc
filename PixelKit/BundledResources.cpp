/*
 * Tries candidate folders in order and takes the first that holds an "l10n" directory. The outcome
 * is kept for the life of the process, so a miss is not searched for again.
 */
#include "PixelKit/BundledResources.hpp"

#include <system_error>
#include <vector>

namespace roam::pixel::BundledResources {

namespace {

std::optional<std::filesystem::path> find() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    std::vector<std::filesystem::path> candidates;
    // Without a readable link there is no executable folder to start from, which leaves the
    // compiled-in path, if any.
    if (!error) {
        const auto folder = executable.parent_path();
        candidates.push_back(folder / "Resources");
        candidates.push_back(folder / ".." / "share" / "tallyroam" / "Resources");
    }
#ifdef PIXELKIT_SOURCE_RESOURCES
    candidates.emplace_back(PIXELKIT_SOURCE_RESOURCES);
#endif
    for (const auto& candidate : candidates) {
        if (std::filesystem::is_directory(candidate / "l10n", error))
            return std::filesystem::weakly_canonical(candidate, error);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> folder() {
    static const std::optional<std::filesystem::path> found = find();
    return found;
}

}  // namespace roam::pixel::BundledResources
