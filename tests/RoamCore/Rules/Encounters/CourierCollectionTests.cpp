/*
 * Checks how an album of couriers is gathered from a list of letters. Couriers come either from
 * the encounter of a stay or from the transit cards of a passage, and each one is kept once, with
 * the details of its first letter. They are then sorted into common ones, numbered sets and the
 * sea and land routes, where numbers without a courier become unmet slots. The helpers build
 * letters with just the fields the grouping needs.
 */
#include "RoamCore/Rules/Encounters/CourierCollection.hpp"

#include <gtest/gtest.h>

#include <string>

namespace roam {
namespace {

using Tier = CourierSnapshot::Tier;

CourierSnapshot courier(std::string id, Tier tier = Tier::common) {
    CourierSnapshot c;
    c.id = std::move(id);
    c.tier = tier;
    // The names read c.id because the parameter has already been moved from.
    c.names = {{"en", c.id}, {"zh-Hans", c.id}};
    return c;
}

CourierSnapshot inSet(std::string id, Tier tier, std::string set, std::int64_t number, std::int64_t size) {
    CourierSnapshot c = courier(std::move(id), tier);
    // The set name contains the courier's id, so a test can tell which courier's snapshot named
    // the group.
    c.set = CourierSnapshot::SetSlot{
        std::move(set), {{"en", "Set " + c.id}}, {{"en", "Theme " + c.id}}, number, size};
    return c;
}

CourierSnapshot onRoute(std::string id, TransitTerrain terrain, std::int64_t number, std::int64_t sea,
                        std::int64_t land) {
    CourierSnapshot c = courier(std::move(id), Tier::route);
    // The route courier carries the totals of both terrains, sea first, whichever terrain it
    // belongs to itself.
    c.route = CourierSnapshot::RouteSlot{terrain, number, {sea, land}};
    return c;
}

Letter stay(std::int64_t id, CourierSnapshot c, std::string city, std::string day) {
    Letter letter;
    letter.id = id;
    letter.kind = Letter::Kind::postcard;
    letter.encounter =
        EncounterPhoto::courierMeeting(std::move(city), std::move(c), std::move(day), {"tabby", "teen"});
    return letter;
}

Letter passage(std::int64_t id, std::vector<std::pair<CourierSnapshot, std::string>> met) {
    Letter letter;
    letter.id = id;
    // Creates the list even when nobody was met, so the field is present but empty in that case.
    letter.transitEncounterCards.emplace();
    for (auto& [c, day] : met) {
        TransitEncounterCard card;
        // The meeting day belongs to the card, not to the letter, so one passage can hold couriers
        // of different days.
        card.passageDay = day;
        card.region = {{"en", "North Sea"}, {"zh-Hans", "北海"}};
        card.routePhoto = RouteCourierPhoto{c, {}};
        letter.transitEncounterCards->push_back(std::move(card));
    }
    return letter;
}

TEST(CourierCollection, NoCouriersMakeAnEmptyAlbum) {
    Letter plain;
    // This encounter is a meeting without a courier, and the second letter has no encounter at
    // all; neither may add an entry.
    plain.encounter = EncounterPhoto::meeting("kyoto", {"shiba", "teen"}, "2025-03-01", {"tabby", "teen"});
    const CourierCollection album = CourierCollection::make({plain, Letter{}});
    EXPECT_TRUE(album.isEmpty());
}

TEST(CourierCollection, ACourierCountsOnceAtItsFirstLetterAndStaysComeFirst) {
    const CourierCollection album = CourierCollection::make({
        stay(1, courier("gull"), "lisbon", "2025-03-09"),
        stay(2, courier("gull"), "kyoto", "2025-03-01"),
        stay(3, courier("crow", Tier::epic), "lima", "2025-03-05"),
        passage(4, {{onRoute("gull", TransitTerrain::sea, 1, 3, 0), "2025-03-02"}}),
    });
    ASSERT_EQ(album.common.size(), 2u);
    EXPECT_EQ(album.common[0].id(), "crow") << "sorted by meeting day; a set-less epic is common";
    EXPECT_EQ(album.common[1].id(), "gull");
    // Letter 1 wins although the meeting in letter 2 has the earlier day, and so city and date are
    // those of letter 1 as well.
    EXPECT_EQ(album.common[1].letterID, 1);
    EXPECT_EQ(album.common[1].location.city, "lisbon");
    EXPECT_EQ(album.common[1].localDate, "2025-03-09");
    EXPECT_TRUE(album.routes.empty()) << "the route card repeats a courier met on a stay";
}

TEST(CourierCollection, SetsPutEpicFirstAndLayOutNumberedSlots) {
    const CourierCollection album = CourierCollection::make({
        stay(1, inSet("r1", Tier::rare, "bay", 3, 5), "a", "2025-03-01"),
        stay(2, inSet("r2", Tier::rare, "bay", 2, 6), "a", "2025-03-02"),
        stay(3, inSet("r3", Tier::rare, "bay", 2, 4), "a", "2025-03-03"),
        stay(4, inSet("e1", Tier::epic, "zeppelin", 1, 2), "a", "2025-03-01"),
        stay(5, inSet("r4", Tier::rare, "attic", 1, 1), "a", "2025-03-01"),
    });
    ASSERT_EQ(album.sets.size(), 3u);
    // The epic set comes first despite its id, then the rare sets by id, attic before bay.
    EXPECT_EQ(album.sets[0].id, "zeppelin");
    EXPECT_EQ(album.sets[1].id, "attic");
    EXPECT_EQ(album.sets[2].id, "bay");

    const CourierCollection::SetGroup& bay = album.sets[2];
    // The three couriers name the sizes 5, 6 and 4, and the largest is used.
    EXPECT_EQ(bay.size, 6);
    EXPECT_EQ(bay.met, 3);
    EXPECT_EQ(bay.names.at("en"), "Set r3") << "the latest meeting names the set";
    // Number 1 is unmet, 2 is held by r2 and r3, 3 by r1, and 4 to 6 are unmet, which makes seven
    // slots for a size of 6.
    ASSERT_EQ(bay.slots.size(), 7u) << "two couriers share number 2";
    EXPECT_EQ(bay.slots[0].id(), "unmet-1");
    EXPECT_EQ(bay.slots[1].id(), "r2");
    EXPECT_EQ(bay.slots[2].id(), "r3");
    EXPECT_EQ(bay.slots[2].number, 2);
    EXPECT_EQ(bay.slots[3].id(), "r1");
    EXPECT_EQ(bay.slots[6].id(), "unmet-6");
}

TEST(CourierCollection, RouteAlbumsHoldSeaThenLandSizedByEveryTotal) {
    const CourierCollection album = CourierCollection::make({
        passage(7, {{onRoute("mole", TransitTerrain::land, 2, 4, 3), "2025-03-05"},
                    {onRoute("hare", TransitTerrain::land, 1, 0, 3), "2025-03-01"}}),
    });
    ASSERT_EQ(album.routes.size(), 2u);
    // The sea album is there although only land couriers were met, so the sea keeps index 0 and
    // the land index 1.
    EXPECT_EQ(album.routes[0].terrain, TransitTerrain::sea);
    EXPECT_EQ(album.routes[0].met, 0);
    // The two couriers give 4 and 0 as the sea total, and the larger one counts.
    EXPECT_EQ(album.routes[0].size, 4) << "the land couriers name the sea's total";
    EXPECT_EQ(album.routes[0].slots.size(), 4u);
    const CourierCollection::RouteGroup& land = album.routes[1];
    EXPECT_EQ(land.met, 2);
    ASSERT_EQ(land.slots.size(), 3u);
    // Slots follow the courier's number, not the order of the cards: hare has number 1 but comes
    // second in the letter.
    EXPECT_EQ(land.slots[0].id(), "hare");
    EXPECT_EQ(land.slots[1].id(), "mole");
    // A courier met on a passage has a region as its place, where one met on a stay has a city.
    EXPECT_EQ(land.slots[1].entry->location.kind, CourierCollection::Entry::Location::Kind::region);
    EXPECT_EQ(land.slots[1].entry->location.region.at("zh-Hans"), "北海");
    EXPECT_EQ(land.slots[1].entry->letterID, 7);
    EXPECT_EQ(land.slots[2].id(), "unmet-3");

    const CourierCollection noSea = CourierCollection::make({
        passage(8, {{onRoute("mole", TransitTerrain::land, 1, 0, 3), "2025-03-05"}}),
    });
    EXPECT_TRUE(noSea.routes[0].slots.empty()) << "a sea total of 0 has no slots";
}

}  // namespace
}  // namespace roam
