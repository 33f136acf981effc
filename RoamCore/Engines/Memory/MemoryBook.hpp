#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Journey/LetterIndex.hpp"

// The special days of the pet's memory book: derived from the journey's letters and the care record
// and appended once, never removed, reordered or changed.
namespace roam::MemoryBook {

// Appends every special day the journey and the care record show and the list still lacks: the
// hatching day, the first daily letter, the friends met, the repaired mail routes, the first visits
// to festivals, the anniversaries told by memory letters and the hundredth companion day, in that
// order. Running it again adds nothing. Never fails.
void backfill(const JourneyState& journey, CareState& care);
// The same, with the letters found through the run's index of them.
void backfill(const JourneyState& journey, CareState& care, LetterIndex& index);

// The hundredth distinct companion day in calendar order, however the days were appended; none
// before there are a hundred of them.
std::optional<std::string> hundredthCompanionDay(const std::vector<std::string>& days);

// Records the hundred-days special day once there is a hundredth companion day. The first one
// recorded stays: later changes of the companion days never add or move it. Never fails.
void recordCompanionMilestone(CareState& care);

}  // namespace roam::MemoryBook
