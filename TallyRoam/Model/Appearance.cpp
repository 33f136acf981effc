/*
 * Picks a forced colour scheme out of an argument list by exact, case-sensitive matches, with the
 * two flags in either order.
 */
#include "TallyRoam/Model/Appearance.hpp"

#include <algorithm>

namespace roam::app::SnapshotAppearance {

std::optional<ThemeScheme> parse(std::span<const std::string> arguments) {
    if (std::find(arguments.begin(), arguments.end(), "--snapshot") == arguments.end())
        return std::nullopt;
    const auto flag = std::find(arguments.begin(), arguments.end(), "--appearance");
    if (flag == arguments.end())
        return std::nullopt;
    const auto value = std::next(flag);
    // A flag in last place has no value, so this test must come before `value` is read.
    if (value == arguments.end())
        throw ParseError();
    if (*value == "dark")
        return ThemeScheme::dark;
    if (*value == "light")
        return ThemeScheme::light;
    throw ParseError();
}

}  // namespace roam::app::SnapshotAppearance
