/*
 * Checks that pickedItem goes through the wanted ids in order and gives the first one an item has,
 * else the first item's id, or nothing when there are no items.
 */
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Views/Collection/ItemCollectionPage.hpp"

namespace roam::app {
namespace {

// Sets only the id and leaves the other fields at their defaults, since the choice is made by id.
std::vector<Item> items(std::initializer_list<const char*> ids) {
    std::vector<Item> made;
    for (const char* id : ids) {
        Item item;
        item.id = id;
        made.push_back(item);
    }
    return made;
}

TEST(ItemCollectionPage, PicksTheFirstWantedItemThatIsThereElseTheFirstItem) {
    using Id = std::optional<std::string>;
    struct Case {
        const char* name;
        std::vector<Item> items;
        Id chosen;
        Id fallback;
        Id picked;
    };
    // In the second case "gone" matches nothing, so "c" is tried next and found; stopping at the
    // failed choice would give "a".
    const std::array cases{
        Case{"the choice when it is there", items({"a", "b", "c"}), "b", "c", "b"},
        Case{"a choice that is gone gives way to the fallback", items({"a", "b", "c"}), "gone", "c", "c"},
        Case{"no choice: the fallback", items({"a", "b", "c"}), std::nullopt, "c", "c"},
        Case{"neither there: the first item", items({"a", "b"}), "gone", "lost", "a"},
        Case{"nothing wanted: the first item", items({"a", "b"}), std::nullopt, std::nullopt, "a"},
        Case{"no items: nothing, whatever is wanted", items({}), "a", "b", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pickedItem(c.items, {c.chosen, c.fallback}), c.picked) << c.name;
}

}  // namespace
}  // namespace roam::app
