#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Sky.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"

namespace roam {

// "transit-companions.json": companions met on the road, each told chapter by chapter in the letters
// of a land or sea stretch and closed by a finale.
struct TransitCompanionContent {
    struct Line {
        std::string id;  // unique within the file
        TransitTerrain terrain = TransitTerrain::land;
        LocalizedText name;                   // no slot
        std::vector<LocalizedText> chapters;  // 3…5, {pet} and {target}
        LocalizedText finale;                 // {pet} and {target}
        // The light each chapter shows (a kite up in the wind needs the sun), by its place, or none for
        // every chapter: a chapter is told only on a day one of whose moves had its sky.
        std::vector<std::optional<Sky::Need>> chapterLight;
        // Where the companion can be met (a beekeeper's bees fly in no frost): each a set of travel-writing
        // conditions, the line met only where one of them holds at both ends of the stretch; none for
        // anywhere.
        std::vector<std::map<std::string, std::string>> conditions;

        static Line fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Line&) const = default;
    };

    std::int64_t version = 1;
    std::vector<Line> lines;

    static constexpr std::string_view file = "transit-companions.json";

    // Absent when the file is missing. Read and decoding errors pass unchanged; content that breaks
    // a rule throws ContentValidationError with the one "transitCompanions" issue.
    static std::optional<TransitCompanionContent> load(const std::filesystem::path& directory);
    // Whether decoded content keeps every rule the loader holds it to.
    bool isValid() const;

    static TransitCompanionContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const TransitCompanionContent&) const = default;
};

}  // namespace roam
