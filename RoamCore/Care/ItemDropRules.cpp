/*
 * Draws a rarity from the journey seed and letter id, unless pity has passed its limit.
 */
#include "RoamCore/Care/ItemDropRules.hpp"

namespace roam::ItemDropRules {

std::string rarity(std::uint32_t seed, std::int64_t letterId, std::int64_t pity) {
    if (pity > pityLimit)
        return "rare";
    const std::uint64_t key =
        seedKey(seed, static_cast<std::uint64_t>(letterId)) ^ SplitMix64::value(raritySalt);
    const std::uint64_t roll = SplitMix64::firstOutput(key) % 100;
    // Rolls 0 to 4 are rare, 5 to 29 uncommon, 30 to 99 common.
    if (roll < 5)
        return "rare";
    if (roll < 30)
        return "uncommon";
    return "common";
}

}  // namespace roam::ItemDropRules
