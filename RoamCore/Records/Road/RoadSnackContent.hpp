#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// "road-snacks.json": one to three snacks per country that the pet tastes on arrival.
struct RoadSnackContent {
    static constexpr std::string_view file = "road-snacks.json";

    std::int64_t version = 1;
    std::map<std::string, std::vector<LocalizedText>> byCountry;  // country code → snack names

    // Empty content when the file is missing; a broken rule throws the one "roadSnacks" issue.
    static RoadSnackContent load(const std::filesystem::path& directory);

    static RoadSnackContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const RoadSnackContent&) const = default;
};

}  // namespace roam
