#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "RoamCore/Content/Care/ItemLibrary.hpp"
#include "RoamCore/Records/Road/Story.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {
struct CareState;
struct Letter;
}  // namespace roam

namespace roam::ItemDropRules {

// Salts of the two draws of a drop; any fixed distinct values serve, but changing one changes
// every save's future drops.
inline constexpr SplitMix64::Salt raritySalt = static_cast<SplitMix64::Salt>(0x5A1C7E3D9B2F4061ULL);
inline constexpr SplitMix64::Salt dropSalt = static_cast<SplitMix64::Salt>(0xD7094A3E6C1B8F25ULL);

// After this many rewards without a rare souvenir the next one is rare.
inline constexpr std::int64_t pityLimit = 7;

// "common", "uncommon" or "rare": 70, 25 and 5 in a hundred, or "rare" once pity passes the limit.
std::string rarity(std::uint32_t seed, std::int64_t letterId, std::int64_t pity);

// The travel souvenir a letter brings home from the library, with the story's menus, the rolled
// rarity and a duplicate clue when the pet already owns it. Absent when no candidate is left
// (nothing listed or local and no generic souvenir of that rarity after the sponsor filter).
std::optional<StoryRewards> drop(const ItemLibrary& library, const StoryRewards& rewards,
                                 const Letter& letter, const CareState& care, std::uint32_t seed,
                                 bool sponsorContentEnabled);

}  // namespace roam::ItemDropRules
