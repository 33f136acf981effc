#pragma once

// Where coding tools keep their logs on this machine: the folders the file watcher watches, which
// batches of changes call for a usage scan, and the extra log folders handed to the usage tool.
// Nothing is cached: every call looks at the file system afresh. Nothing here logs or throws.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace roam::UsageLocations {

// One extra log folder for the usage tool.
struct ExtraScanSpec {
    std::string
        client;        // the usage tool's client id: "claude", "codex", "grok", "pi", "antigravity-extension"
    std::string path;  // absolute, standardised path of an existing folder; never holds a comma

    bool operator==(const ExtraScanSpec&) const = default;
};

using Environment = std::map<std::string, std::string>;

// The variable through which the usage tool receives extra log folders, as "client:/path" items joined
// by ",".
inline constexpr std::string_view extraDirsVariable = "RAZIZUZI_EXTRA_DIRS";

// The existing fixed log folders under `home` and the extra folders, standardised, without repeats.
std::vector<std::string> watchRoots(const std::filesystem::path& home);

// The extra log folders of the Antigravity provider and of the provider instances configured in
// ".t3/userdata/settings.json", in the order found, one entry per path.
std::vector<ExtraScanSpec> extraScanSpecs(const std::filesystem::path& home);

// `base` with the extra folders appended to its RAZIZUZI_EXTRA_DIRS; absent when there is no extra folder.
// Only that one variable of `base` is read; every other one passes through unchanged.
std::optional<Environment> razizuziEnvironment(const Environment& base, const std::filesystem::path& home);

// Whether a batch of changed paths calls for a usage scan. Works on the strings alone.
bool shouldTrigger(std::span<const std::string> paths);

// The path with dot segments resolved, repeated and trailing "/" dropped ("/a/./b/../c/" → "/a/c").
std::string standardized(const std::filesystem::path& path);

}  // namespace roam::UsageLocations

template <>
struct std::hash<roam::UsageLocations::ExtraScanSpec> {
    std::size_t operator()(const roam::UsageLocations::ExtraScanSpec& spec) const noexcept;
};
