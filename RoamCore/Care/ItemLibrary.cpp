/*
 * Indexes a catalog's items once, then answers lookups and souvenir drops from that shared,
 * unchanging index. Building sorts the items, removes repeated ids and fills the id index and the
 * rarity lists. A drop settles the rarity first, sorts that rarity's souvenirs into groups and
 * picks from the first group that has any. It changes neither the care record nor the rewards
 * passed in, but returns a new reward.
 */
#include "RoamCore/Care/ItemLibrary.hpp"

#include <algorithm>

#include "RoamCore/Care/CareState.hpp"
#include "RoamCore/Care/ItemDropRules.hpp"
#include "RoamCore/Journey/Letter.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {

namespace {

bool isTravelSouvenir(const Item& item) {
    // The rarity test also guards build, which dereferences the rarity of every item accepted
    // here.
    return item.kind == "souvenir" && !item.source && item.rarity;
}

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

ItemLibrary::ItemLibrary() : storage_(std::make_shared<const Storage>()) {}

ItemLibrary ItemLibrary::build(std::vector<Item> items, BoxContents boxes, std::set<std::string> remoteIDs) {
    // std::string compares bytes, and UTF-8 byte order is code-point order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.id < b.id; });
    // `unique` removes only neighbours, so it must follow the sort; the stable sort puts the first
    // given of equal ids in front.
    items.erase(
        std::unique(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.id == b.id; }),
        items.end());

    auto storage = std::make_shared<Storage>();
    storage->all = std::move(items);
    storage->boxes = std::move(boxes);
    storage->remoteIDs = std::move(remoteIDs);
    for (std::size_t i = 0; i < storage->all.size(); ++i) {
        const Item& item = storage->all[i];
        // The index stores positions, so `all` must not be reordered or shortened after this loop.
        storage->byId.emplace(item.id, i);
        if (isTravelSouvenir(item))
            storage->travelSouvenirsByRarity[*item.rarity].push_back(item);
    }
    return ItemLibrary(std::move(storage));
}

const Item* ItemLibrary::find(std::string_view id) const {
    const auto found = storage_->byId.find(std::string(id));
    return found == storage_->byId.end() ? nullptr : &storage_->all[found->second];
}

bool ItemLibrary::isRemote(std::string_view id) const {
    return storage_->remoteIDs.contains(std::string(id));
}

std::span<const Item> ItemLibrary::travelSouvenirs(std::string_view rarity) const {
    const auto found = storage_->travelSouvenirsByRarity.find(std::string(rarity));
    if (found == storage_->travelSouvenirsByRarity.end())
        return {};
    return found->second;
}

ItemLibrary ItemLibrary::availableForTrip(const std::set<std::string>& ids) const {
    if (storage_->remoteIDs.empty())
        return *this;
    std::vector<Item> kept;
    kept.reserve(storage_->all.size());
    for (const Item& item : storage_->all)
        if (!storage_->remoteIDs.contains(item.id) || ids.contains(item.id))
            kept.push_back(item);
    // With no remote ids passed on, the kept hub items count as local, and calling this again on
    // the result returns it as it is.
    return build(std::move(kept), storage_->boxes, {});
}

std::optional<StoryRewards> ItemLibrary::drop(const StoryRewards& rewards, const Letter& letter,
                                              const CareState& care, std::uint32_t seed,
                                              bool sponsorContentEnabled) const {
    // The rarity is fixed before the reward's own list is looked at, so a listed item of another
    // rarity cannot drop.
    const std::string rarity = ItemDropRules::rarity(seed, letter.id, care.pity);

    std::vector<const Item*> pool;
    for (const Item& item : travelSouvenirs(rarity))
        if (sponsorContentEnabled || !item.sponsor)
            pool.push_back(&item);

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
    for (const Item* item : generic)
        if (!owned(item->id))
            fresh.push_back(item);

    const std::vector<const Item*>* candidates = nullptr;
    // The first non-empty list wins. With generic items A and B and only A owned, `fresh` holds
    // just B; once both are owned, `generic` offers both again and the drop is a duplicate.
    for (const auto* list : {&listed, &local, &fresh, &generic})
        if (!list->empty()) {
            candidates = list;
            break;
        }
    // This happens, for example, when no item is listed and all souvenirs of the rarity belong to
    // other cities.
    if (candidates == nullptr)
        return std::nullopt;

    // The rarity roll starts from the same seed and letter id; the separate salt keeps the two
    // draws apart.
    const std::uint64_t key =
        seedKey(seed, static_cast<std::uint64_t>(letter.id)) ^ SplitMix64::value(ItemDropRules::dropSalt);
    const std::size_t index = *guardedPick(SplitMix64::firstOutput(key), candidates->size());
    const Item& dropped = *(*candidates)[index];

    StoryRewards result;
    result.itemIds = {dropped.id};
    result.menuIds = rewards.menuIds;
    result.dropRarity = rarity;
    // Listed and local items are not filtered by ownership, so they can be duplicates too. An item
    // without a city gives the letter's city as the clue.
    if (owned(dropped.id))
        result.duplicateClueCityId = dropped.cityId.value_or(letter.cityId);
    return result;
}

}  // namespace roam
