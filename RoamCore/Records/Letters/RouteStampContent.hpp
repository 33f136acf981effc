#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Road/LetterRouteStamp.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// "route-stamps.json": the texts of the stamps a letter gets when the trip crosses the date line or
// the equator, passes halfway or first reaches the sea.
struct RouteStampContent {
    struct Entry {
        LetterRouteStamp::Kind kind = LetterRouteStamp::Kind::dateLine;
        LocalizedText texts;  // {target} only

        static Entry fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Entry&) const = default;
    };

    std::int64_t version = 1;
    std::vector<Entry> stamps;  // several entries may share a kind

    static constexpr std::string_view file = "route-stamps.json";

    // Absent when the file is missing. Read and decoding errors pass unchanged; content that breaks
    // a rule throws ContentValidationError with the one "routeStamps" issue.
    static std::optional<RouteStampContent> load(const std::filesystem::path& directory);
    // Version 1, at least two entries of every kind, every text one paragraph using only {target}.
    bool isValid() const;

    static RouteStampContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const RouteStampContent&) const = default;
};

}  // namespace roam
