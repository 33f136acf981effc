/*
 * Checks the sample cards made from a catalog, a day, two pets and a list of couriers. The
 * fixtures build a two-city catalog and an input whose couriers vary by test. With content and a
 * parsable day, the result starts with a sea and a land meeting, then adds a card for each courier
 * that has a route, in input order. The expected ids, regions and delivery time pin how the cards
 * are numbered and placed.
 */
#include "RoamCore/Content/Encounters/TransitEncounterSamples.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoamCore/Records/Encounters/TransitEncounterContent.hpp"
#include "tests/RoamCore/Engines/Journey/DayStepFixture.hpp"
#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"

namespace roam {
namespace {

// Tier and route slot are set together: a terrain gives a route courier with its slot filled, and
// nullopt gives a rare courier without one.
CourierSnapshot courier(const std::string& id, std::optional<TransitTerrain> route) {
    CourierSnapshot snapshot;
    snapshot.id = id;
    snapshot.tier = route ? CourierSnapshot::Tier::route : CourierSnapshot::Tier::rare;
    snapshot.sprite = test::vehicleSprite();
    if (route)
        snapshot.route =
            CourierSnapshot::RouteSlot{.terrain = *route, .number = 1, .totals = {.sea = 2, .land = 2}};
    return snapshot;
}

// No "vancouver": the land card names the country of the city nearest to (0, 0).
CityCatalog sampleCatalog(bool withContent = true) {
    CityContent content;
    // Accra is about 5.6 degrees from (0, 0) and Lagos about 7.3, so Ghana is the expected
    // country. Moving either city can change that answer.
    content.cities.push_back(test::makeCity({.id = "accra", .lat = 5.6, .lon = -0.2, .countryCode = "GH"}));
    content.cities.push_back(test::makeCity({.id = "lagos", .lat = 6.5, .lon = 3.4, .countryCode = "NG"}));
    CityCatalog::Modules modules;
    modules.countries = {{"GH", {{"en", "Ghana"}, {"zh-Hans", "加纳"}}},
                         {"NG", {{"en", "Nigeria"}, {"zh-Hans", "尼日利亚"}}}};
    // Without this step the catalog still has cities and countries, so an empty result can be put
    // down to the absent encounter texts.
    if (withContent)
        modules.transitEncounters = TransitEncounterContent::load(test::bundledContent());
    return CityCatalog::build(std::move(content), std::move(modules));
}

// Own pet and partner differ in species and stage, so a mix-up between them would show. The
// default has no couriers, which leaves just the two meetings.
TransitEncounterSampleInput input(std::vector<CourierSnapshot> couriers = {}) {
    return {.day = "2025-06-01",
            .own = {.species = "pigeon", .stage = "teen"},
            .partner = {.species = "fox", .stage = "juvenile"},
            .traveler = test::bilingual("小狐狸", "a little fox"),
            .couriers = std::move(couriers)};
}

TEST(TransitEncounterSamples, TwoMeetingsThenOneCardPerRouteCourier) {
    const CityCatalog catalog = sampleCatalog();
    const std::vector<TransitEncounterCard> cards =
        transitEncounterSamples(catalog,
                                input({courier("gull", TransitTerrain::sea), courier("cat", std::nullopt),
                                       courier("goat", TransitTerrain::land)}),
                                test::utc());
    // Must stop the test on a wrong count, because the lines below index up to cards[3].
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(cards[0].id.text(), "00000000-0000-4000-8000-000000000000");
    EXPECT_EQ(cards[0].region.at("en"), "the North Pacific Ocean");
    EXPECT_NE(cards[0].texts.at("en").find("the North Pacific Ocean"), std::string::npos);
    EXPECT_EQ(cards[1].id.text(), "00000000-0000-4000-8000-000000000001");
    EXPECT_EQ(cards[1].region.at("en"), "Ghana") << "no vancouver: the city nearest to (0, 0)";
    EXPECT_NE(cards[1].texts.at("zh-Hans").find("小狐狸"), std::string::npos);
    EXPECT_EQ(cards[2].id.text(), "00000000-0000-4000-8000-000000000002");
    // On a courier's card the partner is the courier itself, with its id as species and "route" as
    // stage, in place of the fox from the input.
    EXPECT_EQ(cards[2].partner, (EncounterAppearance{"gull", "route"}));
    EXPECT_EQ(cards[2].region, cards[0].region);
    ASSERT_TRUE(cards[2].routePhoto);
    // Courier cards are numbered by place in the input, starting at 2: gull is 2, the routeless
    // cat would be 3, goat is 4. Numbering only the cards made would give goat 3.
    EXPECT_EQ(cards[3].id.text(), "00000000-0000-4000-8000-000000000004")
        << "the skipped courier keeps its number";
    EXPECT_EQ(cards[3].region, cards[1].region);
    for (const TransitEncounterCard& card : cards) {
        EXPECT_EQ(card.passageDay, "2025-06-01");
        // Delivery is at 9:00 UTC on the day after the passage, for meetings and couriers alike.
        EXPECT_EQ(card.delivery.deliverAt, test::at(2025, 6, 2, 9));
    }
}

TEST(TransitEncounterSamples, NothingWithoutContentOrAParsableDay) {
    EXPECT_TRUE(transitEncounterSamples(sampleCatalog(false), input(), test::utc()).empty());
    TransitEncounterSampleInput broken = input();
    broken.day = "June first";
    EXPECT_TRUE(transitEncounterSamples(sampleCatalog(), broken, test::utc()).empty());
    // The same input with content and a good day gives two cards, so the empty results above come
    // from what was taken away.
    EXPECT_EQ(transitEncounterSamples(sampleCatalog(), input(), test::utc()).size(), 2u);
}

}  // namespace
}  // namespace roam
