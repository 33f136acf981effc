#pragma once

#include <string>
#include <vector>

namespace roam {

// The remote wish resolver's answer: tag identifiers and whatever names or ids of places it
// proposes, which the catalog then validates.
struct WishResolveOutput {
    std::vector<std::string> tags = {};
    std::vector<std::string> cities = {};
    std::vector<std::string> countries = {};
    std::vector<std::string> continents = {};

    bool operator==(const WishResolveOutput&) const = default;
};

}  // namespace roam
