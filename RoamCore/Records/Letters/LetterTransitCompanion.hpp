#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Sky.hpp"

namespace roam {

// A companion-line chapter enclosed in a letter written on the road. Chapter 0 carries the rest of
// the line already filled in, so later letters tell it unchanged even when content changes.
struct LetterTransitCompanion {
    std::string lineId;
    std::optional<std::int64_t> chapter;  // 0, 1, 2, …; absent in the finale
    LocalizedText name;
    LocalizedText texts;
    std::optional<std::vector<LocalizedText>> remainingChapters;  // chapter 0 only
    std::optional<LocalizedText> finale;                          // chapter 0 only
    // Chapter 0 of a line whose chapters need a light: the light of each remaining chapter, by its
    // place, kept with them since they are told on later days; empty otherwise.
    std::vector<std::optional<Sky::Need>> remainingChapterLights;

    bool isFinale() const { return !chapter.has_value(); }

    static LetterTransitCompanion fromJson(const Json& json, const JsonPath& path);
    bool operator==(const LetterTransitCompanion&) const = default;
};

void to_json(Json& json, const LetterTransitCompanion& companion);

}  // namespace roam
