#pragma once

// The colour theme the application is drawn in, and the scheme a snapshot run forces.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "RoamCore/Records/World/ThemeDefinition.hpp"

namespace roam::app {

// The theme views and renderers take their colours from: a definition of the content's themes, or
// none (then the built-in colours) in the given scheme.
struct AppTheme {
    std::optional<ThemeDefinition> definition;
    ThemeScheme scheme = ThemeScheme::light;
    bool operator==(const AppTheme&) const = default;
};

namespace SnapshotAppearance {

class ParseError : public std::invalid_argument {
  public:
    ParseError() : std::invalid_argument("invalidAppearance") {}
};

// With "--snapshot": the scheme after the first "--appearance" ("dark" or "light"; anything else,
// or nothing, throws ParseError). None without either flag.
std::optional<ThemeScheme> parse(std::span<const std::string> arguments);

}  // namespace SnapshotAppearance

}  // namespace roam::app
