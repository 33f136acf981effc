/*
 * Tests the sample mail met on the road: transit couriers and cards, pen pal cards, stray letters
 * with their replies, and tickets for new tools. The transit samples are built first and then
 * passed to transitLetters, which deals them out to the letters. The stray sample likewise leads
 * to a reply example, which an edit then puts into a journey. Dates are checked as calendar days
 * counted back from one fixed instant.
 */
#include <gtest/gtest.h>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include <limits>

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "TallyRoam/Snapshot/Fixtures/MailFixtures.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using namespace Snapshots;
using namespace testsupport;

// The transit and pen pal letters take largest - 20 to largest - 23, which keeps them apart from
// the encounter and courier postcards just below the top.
constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();

// Steps back by calendar days instead of blocks of 24 hours, so a clock change cannot shift the
// key. Zero days gives the key of the instant's own day.
std::string dayBefore(Instant at, int days) {
    return DayKey::string(*Calendar::current().addingDays(-days, at), Calendar::current());
}

TEST(MailFixtures, TheRouteCouriersAreTheFirstTwoPetsByIDOtherThanTheUsersOwn) {
    const BuiltTransit built = transitExamples(shippedCatalog(), fixedNow());
    ASSERT_TRUE(built.examples) << built.missing;
    const std::vector<CourierSnapshot>& couriers = built.examples->couriers;
    ASSERT_EQ(couriers.size(), 2u);
    // The shipped pets in id order are letter, pigeon, snail, suitcase; the suitcase is the user's own.
    struct Expected {
        const char* id;
        const char* pet;
        TransitTerrain terrain;
        std::int64_t number;
    };
    // The courier id names the terrain and not the pet, so the letter pet appears as
    // "fixture-route-sea". Its number 2 and the land courier's 5 both lie within the totals of 6
    // per terrain.
    const std::array expected{Expected{"fixture-route-sea", "letter", TransitTerrain::sea, 2},
                              Expected{"fixture-route-land", "pigeon", TransitTerrain::land, 5}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        const PetDefinition* pet = shippedCatalog().pets().find(PetID{expected[i].pet});
        ASSERT_NE(pet, nullptr);
        EXPECT_EQ(couriers[i].id, expected[i].id);
        EXPECT_EQ(couriers[i].tier, CourierSnapshot::Tier::route);
        EXPECT_EQ(couriers[i].names, pet->names);
        EXPECT_EQ(couriers[i].intro, pet->quirks.front());
        ASSERT_TRUE(couriers[i].route);
        EXPECT_EQ(couriers[i].route->terrain, expected[i].terrain);
        EXPECT_EQ(couriers[i].route->number, expected[i].number);
        EXPECT_EQ(couriers[i].route->totals, (CourierSnapshot::RouteSlot::Totals{.sea = 6, .land = 6}));
    }
    EXPECT_EQ(built.examples->samples.size(), 4u);
}

// The four samples are dealt out without overlap: 0 and 2 to the sea letter, 3 to the courier's
// and 1 to the land letter.
TEST(MailFixtures, EachTransitLetterCarriesItsOwnCardsAndThePenPalLetterOnlyTheOneThatCame) {
    const BuiltTransit built = transitExamples(shippedCatalog(), fixedNow());
    ASSERT_TRUE(built.examples) << built.missing;
    const std::vector<TransitEncounterCard>& samples = built.examples->samples;
    const std::optional<TransitLetters> letters =
        transitLetters(shippedCatalog(), fixedNow(), *built.examples);
    ASSERT_TRUE(letters);

    EXPECT_EQ(letters->sea.id, largest - 20);
    EXPECT_EQ(letters->sea.transitEncounterCards, (std::vector{samples[0], samples[2]}));
    EXPECT_EQ(letters->courier.id, largest - 21);
    EXPECT_EQ(letters->courier.kind, Letter::Kind::stray);
    EXPECT_EQ(letters->courier.transitEncounterCards, (std::vector{samples[3]}));
    EXPECT_EQ(letters->land.id, largest - 22);
    // Sea and land letters share one kind, while the courier's letter is a stray.
    EXPECT_EQ(letters->land.kind, letters->sea.kind);
    EXPECT_EQ(letters->land.transitEncounterCards, (std::vector{samples[1]}));

    ASSERT_EQ(letters->cards.size(), 2u);
    const PenPalCard& greeting = letters->cards[0];
    const PenPalCard& reply = letters->cards[1];
    EXPECT_EQ(greeting.cityId, "lisbon");
    EXPECT_TRUE(greeting.isIncoming());
    EXPECT_EQ(greeting.receivedDate, dayBefore(fixedNow(), 1));
    EXPECT_EQ(reply.cityId, "kyoto");
    EXPECT_FALSE(reply.isIncoming());
    // Both cards must point to the same relationship, since the greeting and the reply belong to
    // one exchange.
    for (const PenPalCard& card : letters->cards)
        EXPECT_EQ(card.relationshipId, letters->relationship.id);
    EXPECT_TRUE(letters->relationship.yourTurn);

    EXPECT_EQ(letters->penPal.id, largest - 23);
    EXPECT_FALSE(letters->penPal.transitEncounterCards);
    // The relationship has two cards, but the letter shows just the incoming greeting. The user's
    // own reply is not mail that arrived.
    EXPECT_EQ(letters->penPal.penPalCards, (std::vector{greeting}));
}

TEST(MailFixtures, WithoutTransitContentThereAreNoSamplesAndTheBuilderSaysWhy) {
    CityContent cities;
    cities.cities = shippedCatalog().all();
    CityCatalog::Modules modules = shippedCatalog().storage().modules;
    // Takes the transit content out of a local copy of the modules, leaving cities and pets in
    // place, so the message can refer to nothing else.
    modules.transitEncounters.reset();
    const CityCatalog bare = CityCatalog::build(std::move(cities), std::move(modules));
    const BuiltTransit built = transitExamples(bare, fixedNow());
    EXPECT_FALSE(built.examples);
    EXPECT_EQ(built.missing, "transit-encounter content");
}

TEST(MailFixtures, TheStrayReplyComesYesterdayAloneOrWithTheFirstDailyLetter) {
    const std::optional<StrayLetter> sample = straySample(shippedCatalog(), fixedNow());
    ASSERT_TRUE(sample);
    // The sample is found today, whereas the reply example moves finding and forwarding back three
    // days to leave room for an answer yesterday.
    EXPECT_EQ(sample->foundDate, dayBefore(fixedNow(), 0));
    const std::optional<StrayReplyExample> reply = strayReplyExample(*sample, fixedNow());
    ASSERT_TRUE(reply);
    const std::string replyDay = dayBefore(fixedNow(), 1);
    EXPECT_EQ(reply->letter.replyDate, replyDay);
    EXPECT_EQ(reply->letter.foundDate, dayBefore(fixedNow(), 3));
    EXPECT_EQ(reply->letter.forwardedDate, dayBefore(fixedNow(), 3));

    const JourneyState home = homeExamples(shippedCatalog(), fixedNow(), "Tripp").journey;
    // Counts letters of any kind whose delivery falls on the reply's day, whatever the hour.
    const auto onReplyDay = [&](const JourneyState& journey) {
        return std::ranges::count_if(journey.letters, [&](const Letter& letter) {
            return DayKey::string(letter.deliverAt, Calendar::current()) == replyDay;
        });
    };
    for (const bool attached : {false, true}) {
        SCOPED_TRACE(attached);
        // Both rounds edit a fresh copy of the home journey, so the journey holds exactly one
        // stray letter each time.
        JourneyState journey = home;
        strayReplyEdit(journey, *reply, attached);
        ASSERT_TRUE(journey.strayLetters);
        ASSERT_EQ(journey.strayLetters->size(), 1u);
        // Settled: the reply is scheduled into the mailbox on its day.
        EXPECT_TRUE(journey.strayLetters->front().delivery);
        // Unattached, the reply day has no letter in the journey's list. Attached, the first daily
        // letter is delivered at the very moment of the reply, which makes one.
        EXPECT_EQ(onReplyDay(journey), attached ? 1 : 0);
        if (attached) {
            const auto daily = std::ranges::find(journey.letters, Letter::Kind::daily, &Letter::kind);
            ASSERT_NE(daily, journey.letters.end());
            EXPECT_EQ(daily->deliverAt, reply->replyMoment);
        }
    }
}

// The two variants differ in the flag alone. The variant with the new tool earns a single ticket,
// and it must not be for "codex", which that journey has already seen.
TEST(MailFixtures, OnlyTheNewToolOnTheLastDayEarnsATicket) {
    const FixturePair tea = usageEventExamples(shippedCatalog(), fixedNow(), "Tripp", true);
    const FixturePair tool = usageEventExamples(shippedCatalog(), fixedNow(), "Tripp", false);
    ASSERT_TRUE(tea.journey.usageEvents);
    ASSERT_TRUE(tool.journey.usageEvents);
    EXPECT_TRUE(tea.journey.usageEvents->tickets.empty());
    ASSERT_EQ(tool.journey.usageEvents->tickets.size(), 1u);
    EXPECT_NE(tool.journey.usageEvents->tickets.front().toolID, "codex");
}

}  // namespace
}  // namespace roam::app
