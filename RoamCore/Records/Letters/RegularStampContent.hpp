#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// "regular-stamps.json": the regional stamp a city earns once it is a regular stop, one region per
// continent, and the notes a daily letter carries on that day.
struct RegularStampContent {
    using Texts = LocalizedText;  // language code → text

    struct Region {
        Texts name;        // no slots
        std::string icon;  // an icon id of "sprites/icons.json"

        static Region fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Region&) const = default;
    };

    static constexpr std::string_view file = "regular-stamps.json";

    std::int64_t version = 1;
    std::map<std::string, Region> regions;  // continent → region
    std::vector<Texts> notes;               // {pet} and {city} only

    // Reads and checks the file: a region with a known icon for every continent given, at least
    // three notes, every text bilingual. Without `icons` the icon ids are the keys of
    // "sprites/icons.json". Read and decoding errors pass unchanged; broken content throws
    // ContentValidationError with the one "regularStamps" issue.
    static RegularStampContent load(const std::filesystem::path& directory,
                                    const std::set<std::string>& continents,
                                    const std::optional<std::set<std::string>>& icons = std::nullopt);

    // The region of the city's continent, or null.
    const Region* region(const City& city) const;
    // The note for a key, the same on every run and machine: FNV-1a 64 of the key modulo the count.
    // Empty texts only for content without notes, which loading never accepts.
    const Texts& note(std::string_view key) const;

    static RegularStampContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const RegularStampContent&) const = default;
};

void to_json(Json& json, const RegularStampContent::Region& region);
void to_json(Json& json, const RegularStampContent& content);

}  // namespace roam
