#pragma once

// A most-recently-used list of at most eight entries, keys compared by full equality. Eight is enough
// for the clicks a user goes back and forth between, and small enough that a walk beats a hash.
//
//     DashboardLRU<BoardKey, UsageDashboard> boards;
//     if (const UsageDashboard* hit = boards.value(key)) return *hit;
//     boards.insert(build(), key);

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace roam::app {

template <class Key, class Value>
class DashboardLRU {
  public:
    static constexpr std::size_t capacity = 8;

    // The stored value, now the most recently used; null when no key is equal. The pointer lives until
    // the next insert or clear.
    const Value* value(const Key& key) {
        const auto found = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const auto& entry) { return entry.first == key; });
        if (found == entries_.end())
            return nullptr;
        std::rotate(found, found + 1, entries_.end());
        return &entries_.back().second;
    }

    void insert(Value value, const Key& key) {
        std::erase_if(entries_, [&](const auto& entry) { return entry.first == key; });
        entries_.emplace_back(key, std::move(value));
        if (entries_.size() > capacity)
            entries_.erase(entries_.begin());
    }

    void clear() { entries_.clear(); }

    // Least recently used first.
    const std::vector<std::pair<Key, Value>>& entries() const { return entries_; }

  private:
    std::vector<std::pair<Key, Value>> entries_;
};

}  // namespace roam::app
