/*
 * Pins down how a pet's care record becomes a decorated room. RoomDecor::place writes a CareState,
 * changing its souvenirs and roomPlacements, while RoomLayout only reads that record, for a given
 * stage, to decide what is shown and what counts as stored. The tests therefore place first and
 * read afterwards, often reading one record at two stages. Further tests fix the hours in which
 * the pet naps and the rectangles of the pet and the furniture.
 */
#include "RoamCore/Records/Care/RoomLayout.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RoamCore/Rules/Care/RoomDecor.hpp"
#include "RoamCore/Rules/Care/RoomLayoutRules.hpp"
#include "RoamCore/Support/Calendar.hpp"

namespace roam {
namespace {

using Placement = CareState::RoomPlacement;
using Bounds = RoomLayout::Bounds;

// A teen (20 companion days) owning the given souvenirs.
CareState teenWith(const std::vector<std::pair<std::string, bool>>& souvenirs, int days = 20) {
    CareState care("Mochi", PetID{"mochi"}, "2025-03-01", Calendar::gregorian("UTC"));
    // Emptied first so that the count of companion days is exactly the argument, whatever the
    // constructor put there.
    care.companionDays.clear();
    // The day number starts at 10, so 20 days run from 2025-03-10 to 2025-03-29. More than 22
    // would run past the end of March.
    for (int i = 0; i < days; ++i)
        care.companionDays.push_back("2025-03-" + std::to_string(10 + i));
    for (const auto& [id, shelved] : souvenirs)
        care.souvenirs.push_back(CareState::Souvenir{id, std::nullopt, std::nullopt, shelved, std::nullopt});
    return care;
}

// The extra menu item gives the tests an id that the library knows but that is of the wrong kind
// for a slot.
ItemLibrary souvenirLibrary(const std::vector<std::string>& ids) {
    std::vector<Item> items;
    for (const std::string& id : ids) {
        Item item;
        item.id = id;
        item.kind = "souvenir";
        items.push_back(item);
    }
    Item menu;
    menu.id = "noodles";
    menu.kind = "menu";
    items.push_back(menu);
    return ItemLibrary::build(std::move(items), BoxContents{}, {});
}

// Accepts any id, so a placement missing from RoomLayout::placements is missing because of its
// slot, the stage or the pet's age, not because the item was unknown.
std::optional<Item> lookUp(const CareState::Souvenir& souvenir) {
    Item item;
    item.id = souvenir.id;
    item.kind = "souvenir";
    return item;
}

TEST(RoomLayout, SlotsOpenWithThePostOffice) {
    EXPECT_EQ(
        RoomSlots::available(RoomStage::arranged),
        (std::vector<RoomSlot>{RoomSlot::windowsill, RoomSlot::cabinet, RoomSlot::wall, RoomSlot::floor}));
    EXPECT_EQ(RoomSlots::available(RoomStage::teaCorner).size(), 5u);
    EXPECT_EQ(RoomSlots::available(RoomStage::worldPost).back(), RoomSlot::teaTable);
    EXPECT_EQ(RoomSlots::fromRaw("teaTable"), RoomSlot::teaTable);
    EXPECT_FALSE(RoomSlots::fromRaw("TeaTable"));
}

TEST(RoomLayout, TeaTableWaitsForTheTeaCornerAndIsFilteredWhenRead) {
    const ItemLibrary library = souvenirLibrary({"cup"});
    CareState care = teenWith({{"cup", true}});
    const CareState before = care;
    EXPECT_FALSE(RoomDecor::place("cup", RoomSlot::teaTable, RoomStage::arranged, care, library));
    // A refusal must leave the whole record as it was, so the comparison covers every field and
    // not just the placements.
    EXPECT_EQ(care, before);

    ASSERT_TRUE(RoomDecor::place("cup", RoomSlot::teaTable, RoomStage::teaCorner, care, library));
    EXPECT_FALSE(care.souvenirs[0].shelved);  // placed souvenirs leave the shelf
    EXPECT_EQ(RoomDecor::item(RoomSlot::teaTable, care), "cup");
    EXPECT_EQ(RoomLayout::placements(care, RoomStage::teaCorner, lookUp).size(), 1u);
    EXPECT_EQ(RoomLayout::storedSouvenirCount(care, RoomStage::teaCorner), 0);
    // Seen from an earlier stage the placement is stored but not shown.
    EXPECT_TRUE(RoomLayout::placements(care, RoomStage::arranged, lookUp).empty());
    // The cup is off the shelf and its slot is closed at this stage, so it counts as stored: 1
    // here against 0 at the tea corner. Nothing is lost, as the next line shows.
    EXPECT_EQ(RoomLayout::storedSouvenirCount(care, RoomStage::arranged), 1);
    EXPECT_EQ(care.roomPlacements->size(), 1u);
}

TEST(RoomLayout, PlacingMovesEmptiesAndRefuses) {
    const ItemLibrary library = souvenirLibrary({"cup", "fan"});
    CareState care = teenWith({{"cup", false}, {"fan", false}});
    ASSERT_TRUE(RoomDecor::place("cup", RoomSlot::wall, RoomStage::drafty, care, library));
    ASSERT_TRUE(RoomDecor::place("cup", RoomSlot::floor, RoomStage::drafty, care, library));
    // A souvenir stands in one slot at a time: placing the cup on the floor drops its wall entry
    // instead of adding a second one.
    EXPECT_EQ(*care.roomPlacements, (std::vector<Placement>{{"floor", "cup"}}));
    ASSERT_TRUE(RoomDecor::place("fan", RoomSlot::floor, RoomStage::drafty, care, library));
    // A slot holds one souvenir, so the fan replaces the cup and the list still has one entry.
    EXPECT_EQ(*care.roomPlacements, (std::vector<Placement>{{"floor", "fan"}}));

    CareState empty = teenWith({});
    ASSERT_TRUE(RoomDecor::place(std::nullopt, RoomSlot::wall, RoomStage::drafty, empty, library));
    EXPECT_EQ(empty.roomPlacements, std::vector<Placement>{});  // absent became an empty list

    struct Refusal {
        const char* why;
        std::optional<std::string> item;
        int days;
        const ItemLibrary* library;
    };
    const ItemLibrary none;
    // The pet is refused at 19 days where 20 suffice in the tests above. The last row shows that
    // the age check also covers emptying a slot, which needs no souvenir at all.
    const std::array<Refusal, 5> refusals{{
        {"locked before the teen stage", "cup", 19, &library},
        {"not owned", "fan2", 20, &library},
        {"a menu is no souvenir", "noodles", 20, &library},
        {"an empty library knows nothing", "cup", 20, &none},
        {"locked even for emptying", std::nullopt, 4, &library},
    }};
    for (const Refusal& refusal : refusals) {
        // The pet owns the noodles here, so that row is refused for the item's kind and not for
        // want of ownership.
        CareState pet = teenWith({{"cup", true}, {"noodles", false}}, refusal.days);
        const CareState before = pet;
        EXPECT_FALSE(
            RoomDecor::place(refusal.item, RoomSlot::wall, RoomStage::worldPost, pet, *refusal.library))
            << refusal.why;
        EXPECT_EQ(pet, before) << refusal.why;
    }
}

TEST(RoomLayout, ShelfAndStorage) {
    CareState six = teenWith({{"a", true}, {"b", true}, {"a", true}, {"c", true}, {"d", true}, {"e", true}});
    // All six entries are shelved and five of their ids differ, yet the shelf shows no more than
    // four.
    EXPECT_EQ(RoomLayout::shelf(six).size(), 4u);
    RoomDecor::clean(six, nullptr);
    std::vector<std::string> kept;
    for (const auto& souvenir : RoomLayout::shelf(six))
        kept.push_back(souvenir.id);
    // After cleaning, the second "a" no longer takes a place, so "d" moves up into the four. The
    // order of the first appearances is kept.
    EXPECT_EQ(kept, (std::vector<std::string>{"a", "b", "c", "d"}));

    std::vector<std::pair<std::string, bool>> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.emplace_back("s" + std::to_string(i), false);
    // None of the twelve is shelved or placed, so all would count as stored, but the count stops
    // at 8.
    EXPECT_EQ(RoomLayout::storedSouvenirCount(teenWith(twelve), RoomStage::drafty), 8);

    // A locked room counts placed souvenirs as stored; an unknown slot never shows anything.
    CareState young = teenWith({{"a", false}, {"b", false}}, 3);
    young.roomPlacements = std::vector<Placement>{{"wall", "a"}, {"attic", "b"}};
    EXPECT_EQ(RoomLayout::storedSouvenirCount(young, RoomStage::drafty), 2);
    EXPECT_TRUE(RoomLayout::placements(young, RoomStage::drafty, lookUp).empty());
    CareState grown = young;
    // Keeps the three existing dates and appends 17 equal ones. The length of 20 is enough to
    // unlock the room, repeated dates included.
    grown.companionDays.resize(20, "2025-04-01");
    // With the room unlocked, "a" shows on the wall and leaves storage. "b" stays stored because
    // no slot is called "attic".
    EXPECT_EQ(RoomLayout::storedSouvenirCount(grown, RoomStage::drafty), 1);
}

TEST(RoomLayout, NapsOnlyAtNightAtHome) {
    const Calendar utc = Calendar::gregorian("UTC");
    JourneyState journey;
    journey.phase = JourneyState::Phase::home;
    const auto at = [&utc](int hour, int minute) { return *utc.date(2025, 6, 2, hour, minute); };
    struct Case {
        int hour, minute;
        bool naps;
    };
    // The night runs across midnight from 23:00 inclusive to 05:00 exclusive, so both edges are
    // tested on either side.
    const std::array<Case, 5> cases{
        {{22, 59, false}, {23, 0, true}, {4, 59, true}, {5, 0, false}, {0, 30, true}}};
    for (const Case& c : cases)
        EXPECT_EQ(RoomLayout::isNapping(journey, std::nullopt, at(c.hour, c.minute), utc), c.naps)
            << c.hour << ":" << c.minute;

    EXPECT_FALSE(
        RoomLayout::isNapping(journey, UsageEventNote{}, at(1, 0), utc));  // the nightcap keeps it up
    journey.homecoming = Homecoming{};
    // The pet stays up for an hour after coming home: back at 00:00, it is awake at 00:59 and naps
    // from 01:00 on.
    journey.homecoming->returnedAt = at(0, 0);
    EXPECT_FALSE(RoomLayout::isNapping(journey, std::nullopt, at(0, 59), utc));
    EXPECT_TRUE(RoomLayout::isNapping(journey, std::nullopt, at(1, 0), utc));
    journey.phase = JourneyState::Phase::pending;
    // At 02:00 the hour is over and it is night, so the phase alone keeps the result false.
    EXPECT_FALSE(RoomLayout::isNapping(journey, std::nullopt, at(2, 0), utc));
}

TEST(RoomLayout, Geometry) {
    EXPECT_EQ(RoomLayout::petBounds(PetForm::hatchling, true), (Bounds{22, 132, 32, 32}));
    EXPECT_EQ(RoomLayout::petBounds(PetForm::juvenile, false), (Bounds{90, 102, 40, 40}));
    EXPECT_EQ(RoomLayout::petBounds(PetForm::teen, true), (Bounds{18, 124, 40, 40}));
    // Patches lie in one row, 20 apart: index 5 starts at 110 and index 7 at 150.
    EXPECT_EQ(RoomLayout::rugPatch(5), (Bounds{110, 162, 14, 8}));
    EXPECT_EQ(RoomLayout::rugPatch(7), (Bounds{150, 162, 14, 8}));
    EXPECT_EQ(RoomLayout::parcel(1), (Bounds{202, 130, 12, 12}));
    EXPECT_EQ(RoomLayout::shelfItemBounds(3), (Bounds{158, 59, 12, 12}));
    EXPECT_EQ(RoomLayout::slotBounds(RoomSlot::teaTable), (Bounds{139, 120, 12, 12}));
}

}  // namespace
}  // namespace roam
