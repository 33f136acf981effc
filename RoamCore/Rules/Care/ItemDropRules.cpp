/*
 * Chooses the souvenir a letter brings home. A seeded roll fixes the rarity, the library's
 * souvenirs of that rarity are sorted into lists, and a second seeded roll picks from the first
 * list that is not empty. The same inputs give the same drop, and the care record is only read.
 */
#include "RoamCore/Rules/Care/ItemDropRules.hpp"

#include <algorithm>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"

namespace roam::ItemDropRules {

namespace {

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

std::string rarity(std::uint32_t seed, std::int64_t letterId, std::int64_t pity) {
    if (pity > pityLimit)
        return "rare";
    const std::uint64_t key =
        seedKey(seed, static_cast<std::uint64_t>(letterId)) ^ SplitMix64::value(raritySalt);
    // Rolls 0 to 4 are rare, 5 to 29 uncommon and 30 to 99 common.
    const std::uint64_t roll = SplitMix64::firstOutput(key) % 100;
    if (roll < 5)
        return "rare";
    if (roll < 30)
        return "uncommon";
    return "common";
}

std::optional<StoryRewards> drop(const ItemLibrary& library, const StoryRewards& rewards,
                                 const Letter& letter, const CareState& care, std::uint32_t seed,
                                 bool sponsorContentEnabled) {
    // The local variable hides the function of the same name, so the call must be qualified.
    const std::string rarity = ItemDropRules::rarity(seed, letter.id, care.pity);

    std::vector<const Item*> pool;
    for (const Item& item : library.travelSouvenirs(rarity))
        if (sponsorContentEnabled || !item.sponsor)
            pool.push_back(&item);

    // One item can stand in several lists, for example a listed one that also belongs to the
    // letter's city.
    std::vector<const Item*> listed, local, generic, fresh;
    for (const Item* item : pool) {
        if (!rewards.itemIds.empty() && contains(rewards.itemIds, item->id))
            listed.push_back(item);
        // A letter written on the way belongs to no city's shelf of souvenirs.
        if (!letter.transitTargetId && item->cityId && *item->cityId == letter.cityId)
            local.push_back(item);
        if (!item->cityId)
            generic.push_back(item);
    }
    const auto owned = [&care](const std::string& id) {
        return std::any_of(care.souvenirs.begin(), care.souvenirs.end(),
                           [&id](const CareState::Souvenir& souvenir) { return souvenir.id == id; });
    };
    // Fresh holds the generic souvenirs the pet does not own yet.
    for (const Item* item : generic)
        if (!owned(item->id))
            fresh.push_back(item);

    const std::vector<const Item*>* candidates = nullptr;
    // The order is the preference: the story's own items, the city's, new generic ones, then
    // generic ones already owned.
    for (const auto* list : {&listed, &local, &fresh, &generic})
        if (!list->empty()) {
            candidates = list;
            break;
        }
    if (candidates == nullptr)
        return std::nullopt;

    const std::uint64_t key =
        seedKey(seed, static_cast<std::uint64_t>(letter.id)) ^ SplitMix64::value(dropSalt);
    // The chosen list is not empty, so there is an item to pick. The index follows library order,
    // so reordering items can change drops.
    const std::size_t index = *guardedPick(SplitMix64::firstOutput(key), candidates->size());
    const Item& dropped = *(*candidates)[index];

    StoryRewards result;
    result.itemIds = {dropped.id};
    result.menuIds = rewards.menuIds;
    result.dropRarity = rarity;
    // A generic souvenir has no city of its own, so its clue names the letter's city.
    if (owned(dropped.id))
        result.duplicateClueCityId = dropped.cityId.value_or(letter.cityId);
    return result;
}

}  // namespace roam::ItemDropRules
