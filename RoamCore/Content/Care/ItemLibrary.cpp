/*
 * Builds the immutable index behind a catalog's items and answers lookups from it. Every library
 * is made by `build` or starts empty, and copies share the same storage. A trip's library is built
 * anew only when there are hub items to filter.
 */
#include "RoamCore/Content/Care/ItemLibrary.hpp"

#include <algorithm>

#include "RoamCore/Support/Random.hpp"

namespace roam {

namespace {

bool isTravelSouvenir(const Item& item) {
    return item.kind == "souvenir" && !item.source && item.rarity;
}

}  // namespace

ItemLibrary::ItemLibrary() : storage_(std::make_shared<const Storage>()) {}

ItemLibrary ItemLibrary::build(std::vector<Item> items, BoxContents boxes, std::set<std::string> remoteIDs) {
    // std::string compares bytes, and UTF-8 byte order is code-point order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.id < b.id; });
    // Equal ids are neighbours only after the sort, and its stability decides which one survives.
    items.erase(
        std::unique(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.id == b.id; }),
        items.end());

    auto storage = std::make_shared<Storage>();
    storage->all = std::move(items);
    storage->boxes = std::move(boxes);
    storage->remoteIDs = std::move(remoteIDs);
    for (std::size_t i = 0; i < storage->all.size(); ++i) {
        const Item& item = storage->all[i];
        storage->byId.emplace(item.id, i);
        // The lists hold copies of the items, so a pointer from `find` and an element of
        // `travelSouvenirs` differ in address for the same id. Walking `all` in order keeps each
        // list in id order.
        if (isTravelSouvenir(item))
            storage->travelSouvenirsByRarity[*item.rarity].push_back(item);
    }
    return ItemLibrary(std::move(storage));
}

const Item* ItemLibrary::find(std::string_view id) const {
    // The map is keyed by std::string without a transparent comparison, so the view is copied into
    // a string for the search.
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
    // The span views the stored list without copying it, so it must not outlive the last library
    // sharing this storage.
    return found->second;
}

ItemLibrary ItemLibrary::availableForTrip(const std::set<std::string>& ids) const {
    // Returning this library keeps the storage identity, so `sharesStorage` still holds; the
    // rebuild below ends it even if every item is kept.
    if (storage_->remoteIDs.empty())
        return *this;
    std::vector<Item> kept;
    kept.reserve(storage_->all.size());
    for (const Item& item : storage_->all)
        if (!storage_->remoteIDs.contains(item.id) || ids.contains(item.id))
            kept.push_back(item);
    return build(std::move(kept), storage_->boxes, {});
}

}  // namespace roam
