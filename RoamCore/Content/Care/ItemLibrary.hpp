#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "RoamCore/Records/Care/BoxContents.hpp"
#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Records/Road/Story.hpp"

namespace roam {

// The loaded, indexed items of one catalog. A cheap value: copies share one immutable storage.
class ItemLibrary {
  public:
    struct Storage {
        std::vector<Item> all;  // sorted by id
        BoxContents boxes;
        std::map<std::string, std::size_t> byId;  // id → position in `all`
        std::set<std::string> remoteIDs;          // items that came from the hub
        // Souvenirs without a source but with a rarity, by rarity, each list in id order.
        std::map<std::string, std::vector<Item>> travelSouvenirsByRarity;
    };

    ItemLibrary();  // no items, empty boxes

    // Sorts the items by id (stably, by code point). Of items sharing an id only the first given
    // is kept; content validation keeps such content out, so this only guards.
    static ItemLibrary build(std::vector<Item> items, BoxContents boxes, std::set<std::string> remoteIDs);

    const std::vector<Item>& all() const { return storage_->all; }
    const BoxContents& boxes() const { return storage_->boxes; }
    const std::set<std::string>& remoteIDs() const { return storage_->remoteIDs; }
    // The item with that id, or null; valid while any copy of this library lives.
    const Item* find(std::string_view id) const;
    bool isRemote(std::string_view id) const;
    // The travel souvenirs of a rarity in id order; empty for a rarity without any.
    std::span<const Item> travelSouvenirs(std::string_view rarity) const;

    // This library when it holds no hub items; otherwise a library of the local items plus the hub
    // items named in `ids`, marking none as remote.
    ItemLibrary availableForTrip(const std::set<std::string>& ids) const;

    // Same storage: the identity the engines compare, never the items themselves.
    bool sharesStorage(const ItemLibrary& other) const { return storage_ == other.storage_; }

  private:
    explicit ItemLibrary(std::shared_ptr<const Storage> storage) : storage_(std::move(storage)) {}

    std::shared_ptr<const Storage> storage_;
};

}  // namespace roam
