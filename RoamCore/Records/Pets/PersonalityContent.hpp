#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Pets/CareHabits.hpp"
#include "RoamCore/Records/Pets/FloatingLineContent.hpp"
#include "RoamCore/Records/Pets/PersonalityTone.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {

// "personality-lines.json": one pool of floating lines for each personality tone.
struct PersonalityContent {
    static constexpr std::string_view file = "personality-lines.json";
    static constexpr std::size_t minimumPoolSize = 2;
    static constexpr SplitMix64::Salt salt{0x3B7E91C54AD2086FULL};  // the daily line choice

    struct HabitPools {
        std::vector<FloatingLineContent> mild;
        std::vector<FloatingLineContent> strong;

        static HabitPools fromJson(const Json& json, const JsonPath& path);
        bool operator==(const HabitPools&) const = default;
    };

    std::int64_t version = 1;
    HabitPools talkative;
    HabitPools observant;
    std::vector<FloatingLineContent> balanced;

    // None when the directory has no such file; other read and decoding errors pass unchanged; a
    // version other than 1 or the first pool that is too small or holds a bad line throws its one
    // "personalityLines" issue.
    static std::optional<PersonalityContent> load(const std::filesystem::path& directory);

    const std::vector<FloatingLineContent>& pool(const PersonalityTone& tone) const;

    // The day's line for the habits, or none for a pet without habits (both scores 0 or below).
    std::optional<LocalizedText> texts(const CareHabits& habits, std::uint32_t seed, Instant now,
                                       const Calendar& calendar) const;

    static PersonalityContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const PersonalityContent&) const = default;
};

}  // namespace roam
