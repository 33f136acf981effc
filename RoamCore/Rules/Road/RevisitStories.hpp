#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Records/Road/StoryLibrary.hpp"

namespace roam {

// A city's revisit stories unlock one at a time, three trail clues apiece, and each is told once.
namespace RevisitStories {

// How far a city's revisit trail has come.
struct Progress {
    enum class Kind { collecting, unavailable, unlocked, told };
    Kind kind = Kind::unavailable;
    std::int64_t required = 0;  // collecting only: clues the next untold story needs in all

    bool operator==(const Progress&) const = default;
};

// The first untold revisit story of the city, when its clues have reached three times its position.
const Story* next(std::string_view cityId, const CareState& care, const StoryLibrary& library);
Progress progress(std::string_view cityId, const CareState& care, const StoryLibrary& library);
// The cities among those with clues that have a revisit story waiting.
std::set<std::string> unlockedCities(const CareState& care, const StoryLibrary& library);

}  // namespace RevisitStories

}  // namespace roam
