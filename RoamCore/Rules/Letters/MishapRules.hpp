#pragma once

// Now and then a daily letter tells of a small mishap on the road. Mishaps are rare by design:
// never in the journey's first week, at least two weeks apart, and then for about one letter in six;
// never in a letter written in the air or at sea.

#include <cstdint>
#include <optional>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Letters/LetterMishap.hpp"
#include "RoamCore/Records/Letters/MishapContent.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam::MishapRules {

inline constexpr SplitMix64::Salt mishapSalt{0xC4D17E293BA0F658ULL};
inline constexpr std::int64_t firstMishapDay = 7;  // days after the journey's start
inline constexpr std::int64_t daysBetweenMishaps = 14;
inline constexpr std::uint64_t oneLetterIn = 6;

// The mishap the letter tells, or none. Earlier mishaps are those of letters with a smaller id; an
// entry already told is drawn again only once every entry has been told.
std::optional<LetterMishap> choose(const Letter& letter, const JourneyState& journey,
                                   const std::optional<MishapContent>& content, const Calendar& calendar);

}  // namespace roam::MishapRules
