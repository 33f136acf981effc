/*
 * Checks how RoomDecor::clean repairs a care record in place, both the souvenirs marked as shelved
 * and the placements in the room's slots. Helpers build a record from id and flag pairs, read the
 * flags back, and make an item library from id and kind pairs. The library is optional: with a
 * null pointer, clean applies only the rules that need no knowledge of item kinds.
 */
#include "RoamCore/Rules/Care/RoomDecor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoamCore/Support/Calendar.hpp"

namespace roam {
namespace {

using Placement = CareState::RoomPlacement;

CareState careWith(const std::vector<std::pair<std::string, bool>>& souvenirs) {
    CareState care("Mochi", PetID{"mochi"}, "2025-03-01", Calendar::gregorian("UTC"));
    for (const auto& [id, shelved] : souvenirs) {
        care.souvenirs.push_back(CareState::Souvenir{id, std::nullopt, std::nullopt, shelved, std::nullopt});
    }
    return care;
}

// Gives one flag per souvenir in stored order, so comparing the whole vector also shows that clean
// only unshelves and neither removes nor reorders souvenirs.
std::vector<bool> shelf(const CareState& care) {
    std::vector<bool> flags;
    for (const auto& souvenir : care.souvenirs) {
        flags.push_back(souvenir.shelved);
    }
    return flags;
}

ItemLibrary library(const std::vector<std::pair<std::string, std::string>>& kinds) {
    std::vector<Item> items;
    for (const auto& [id, kind] : kinds) {
        Item item;
        item.id = id;
        item.kind = kind;
        items.push_back(item);
    }
    return ItemLibrary::build(std::move(items), BoxContents{}, {});
}

TEST(RoomDecor, ShelfKeepsFourSouvenirsEachIdOnce) {
    CareState five = careWith({{"a", true}, {"b", true}, {"c", true}, {"d", true}, {"e", true}});
    RoomDecor::clean(five, nullptr);
    EXPECT_EQ(shelf(five), (std::vector<bool>{true, true, true, true, false}));

    CareState twice = careWith({{"a", true}, {"b", false}, {"a", true}});
    RoomDecor::clean(twice, nullptr);
    EXPECT_EQ(shelf(twice), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(twice.roomPlacements);  // absent stays absent
}

TEST(RoomDecor, PlacementsNeedARealFreeSlotAndAnOwnedSouvenir) {
    CareState care = careWith({{"A", false}, {"B", false}, {"C", false}, {"S", true}});
    // Earlier entries win. A takes the windowsill before B; "shelf" is not a slot, yet C may still
    // take the teaTable afterwards, so a refused entry does not use up its souvenir. "missing" is
    // owned by nobody.
    care.roomPlacements = std::vector<Placement>{
        {"windowsill", "A"}, {"windowsill", "B"},  {"shelf", "C"},    {"cabinet", "A"},
        {"wall", "S"},       {"floor", "missing"}, {"teaTable", "C"},
    };
    CareState withoutLibrary = care;
    RoomDecor::clean(withoutLibrary, nullptr);
    // A shelved souvenir may still hang in a slot: cleaning leaves the shelf and the slots apart.
    EXPECT_EQ(withoutLibrary.roomPlacements,
              (std::vector<Placement>{{"windowsill", "A"}, {"wall", "S"}, {"teaTable", "C"}}));

    CareState withLibrary = care;
    const ItemLibrary items = library({{"A", "menu"}, {"B", "souvenir"}, {"S", "souvenir"}});
    // A is refused before it claims the windowsill, which leaves the slot free for B, the next
    // entry. Checking kinds after filling the slots would lose both.
    RoomDecor::clean(withLibrary, &items);
    // A is no souvenir in the library and C is unknown to it.
    EXPECT_EQ(withLibrary.roomPlacements, (std::vector<Placement>{{"windowsill", "B"}, {"wall", "S"}}));
}

}  // namespace
}  // namespace roam
