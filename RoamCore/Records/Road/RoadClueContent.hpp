#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Road/RoadClueDecision.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/CalendarDay.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {

// "road-clues.json": the small observations the pet may leave on the road, one a day at most.
struct RoadClueContent {
    static constexpr std::string_view file = "road-clues.json";
    // The coin that decides whether a day shows its clue, and the journey's own cycle through them.
    static constexpr SplitMix64::Salt coinSalt{0x6C1BE342A85907DFULL};
    static constexpr SplitMix64::Salt cycleSalt{0x5E30AC4F59B27D81ULL};
    static constexpr std::size_t minimumClues = 30;

    std::int64_t version = 1;
    std::vector<RoadClue> clues;  // in file order

    // Every content directory holds the clues: a missing file fails like any read error. Read and
    // decoding errors pass unchanged; a broken rule throws ContentValidationError with the one
    // "roadClues" issue.
    static RoadClueContent load(const std::filesystem::path& directory);

    // The day's decision: about half the days show a clue, and any run of as many consecutive days
    // as there are clues names each clue once. Needs the loader's at least 30 clues.
    RoadClueDecision draw(std::uint32_t seed, CalendarDay date, const Calendar& calendar) const;

    static RoadClueContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const RoadClueContent&) const = default;
};

}  // namespace roam
