/*
 * Covers the state of a pen-pal correspondence and how it is stored. Small builders make
 * relationships and cards, from which the tests check which relationship is active, which cards
 * belong to it and whether the user may write now. PenPalCard::make is checked for both
 * directions, told apart by whether a moment of receipt is given. The remaining tests fix the JSON
 * form, from a single pending target up to a whole journey that must come back byte for byte.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Records/Correspondence/PenPalState.hpp"
#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

using test::decodingError;
using test::expectGoldenRoundTrip;

const Calendar utc = Calendar::gregorian("UTC");

// Calling value() throws on malformed text. The constants below are built before any test runs, so
// a typing error there stops the whole program and not a single test.
Uuid uuid(std::string_view text) {
    return Uuid::parse(text).value();
}

const Uuid first = uuid("AAAAAAAA-0000-4000-8000-000000000001");
const Uuid second = uuid("AAAAAAAA-0000-4000-8000-000000000002");

// Leaves endedAt unset, which is what makes the relationship count as running.
PenPalRelationship running(const Uuid& id, bool yourTurn = true) {
    PenPalRelationship relation;
    relation.id = id;
    relation.appearance = {"shiba", "teen"};
    relation.yourTurn = yourTurn;
    return relation;
}

// The last argument has three meanings: empty for a card the user sent, false for a pen pal's card
// not yet read, true for one that has been read.
PenPalCard card(const Uuid& relationshipId, double sentAt, std::optional<bool> deliveredRead) {
    PenPalCard card;
    card.id = Uuid::random();
    card.relationshipId = relationshipId;
    card.sentAt = Instant{sentAt};
    // Tests whether a value is present, not whether it is true, so passing false still creates a
    // delivery. Its moment is 0, earlier than any time the tests use as now.
    if (deliveredRead)
        card.delivery = StrayLetter::Delivery{
            .day = {Instant{0}, 86400}, .deliverAt = Instant{0}, .read = *deliveredRead};
    return card;
}

// A relationship on the user's turn whose pen pal's latest card has been read.
PenPalState writable() {
    PenPalState state;
    state.relations = {running(first)};
    // The user's own card at 100 comes first and the pen pal's read card at 200 is the latest. The
    // cases below change this one arrangement.
    state.cards = {card(first, 100, std::nullopt), card(first, 200, true)};
    return state;
}

TEST(PenPalState, ActiveRelationshipIsTheLastOneRunning) {
    PenPalState state;
    EXPECT_FALSE(state.activeRelationship());
    PenPalRelationship ended = running(second);
    ended.endedAt = Instant{50};
    state.relations = {running(first), ended};
    // The ended relationship is stored last but is passed over, so the search falls back to the
    // first.
    EXPECT_EQ(state.activeRelationship()->id, first);
    // Here the running and the ended entry share an id, and only endedAt tells them apart.
    state.relations = {running(first), running(second), ended};
    EXPECT_EQ(state.activeRelationship()->id, second);
}

TEST(PenPalState, CardsForKeepStoredOrderOfOneRelationship) {
    PenPalState state;
    state.cards = {card(first, 3, std::nullopt), card(second, 1, std::nullopt), card(first, 1, true)};
    const auto cards = state.cardsFor(first);
    ASSERT_EQ(cards.size(), 2u);
    // The card sent at 3 stays before the one sent at 1: the result follows storage, not time. The
    // card between them belongs to the other relationship and is left out.
    EXPECT_EQ(cards[0], state.cards[0]);
    EXPECT_EQ(cards[1], state.cards[2]);
}

TEST(PenPalState, CanSendOnlyAfterReadingThePenPalsLatestCard) {
    const Instant now{1000};
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; the ids they use
        // are constants of this file.
        void (*change)(PenPalState&);
        bool expected;
    };
    // Most rows break one condition and expect false; those that expect true mark where a rule
    // ends. Waiting is over once now reaches sendAfter, so 1000 passes and 1001 does not. In the
    // rows with equal moments an own card at 200 is appended behind the read card and blocks, or
    // inserted before it and does not.
    const std::array cases{
        Case{"writable", [](PenPalState&) {}, true},
        Case{"a pending card blocks", [](PenPalState& s) { s.pendingCard = PenPalPendingCard{}; }, false},
        Case{"a pending end blocks", [](PenPalState& s) { s.pendingEnd = second; }, false},
        Case{"not the user's turn", [](PenPalState& s) { s.relations[0].yourTurn = false; }, false},
        Case{"send-after equal to now", [](PenPalState& s) { s.relations[0].sendAfter = Instant{1000}; },
             true},
        Case{"send-after one second later", [](PenPalState& s) { s.relations[0].sendAfter = Instant{1001}; },
             false},
        Case{"ended", [](PenPalState& s) { s.relations[0].endedAt = Instant{900}; }, false},
        // Running but not the last running one: never writable.
        Case{"shadowed by a later running relationship",
             [](PenPalState& s) { s.relations.push_back(running(second)); }, false},
        Case{"an ended later relationship does not shadow",
             [](PenPalState& s) {
                 s.relations.push_back(running(second));
                 // Set after the push, so the later relationship is already ended when canSend
                 // looks for the last running one.
                 s.relations.back().endedAt = Instant{900};
             },
             true},
        Case{"no cards", [](PenPalState& s) { s.cards.clear(); }, false},
        Case{"latest card is the user's own", [](PenPalState& s) { s.cards.push_back(card(first, 300, {})); },
             false},
        Case{"latest card unread", [](PenPalState& s) { s.cards.push_back(card(first, 300, false)); }, false},
        Case{"an older unread card does not matter",
             [](PenPalState& s) { s.cards.insert(s.cards.begin(), card(first, 50, false)); }, true},
        // Equal moments: the card stored later decides.
        Case{"equal sentAt, own card stored later",
             [](PenPalState& s) { s.cards.push_back(card(first, 200, {})); }, false},
        Case{"equal sentAt, read card stored later",
             [](PenPalState& s) { s.cards.insert(s.cards.begin(), card(first, 200, {})); }, true},
        Case{"another relationship's later card does not count",
             [](PenPalState& s) { s.cards.push_back(card(second, 900, {})); }, true},
    };
    for (const Case& c : cases) {
        // Built anew for each row, since the changes edit the state in place.
        PenPalState state = writable();
        c.change(state);
        EXPECT_EQ(state.canSend(first, now), c.expected) << c.what;
    }
    // The state knows only the first relationship, so asking about another id gives false,
    // although the user could write to the one that exists.
    EXPECT_FALSE(writable().canSend(second, now)) << "an unknown relationship";
}

TEST(PenPalCard, MakeDatesIncomingCardsAndLeavesOwnCardsUndelivered) {
    // The same input serves all three parts of the test, which change only receivedAt. Without it
    // the card is the user's own, and the delivery time and calendar leave no trace in the result.
    PenPalCard::Input input{.id = first,
                            .relationshipId = second,
                            .category = PenPalCategory::road,
                            .cityId = "kyoto",
                            .cityNames = {{"en", "Kyoto"}, {"zh-Hans", "京都"}},
                            .appearance = {"tabby", "juvenile"},
                            .texts = {{"en", "Hello"}, {"zh-Hans", "你好"}},
                            .sentAt = Instant{763000000},
                            .receivedAt = std::nullopt,
                            .deliveryTime = {9, 30},
                            .calendar = utc};
    const auto own = PenPalCard::make(input);
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->receivedDate);
    EXPECT_FALSE(own->delivery);
    EXPECT_FALSE(own->isIncoming());
    EXPECT_FALSE(own->isRead());
    EXPECT_FALSE(own->acknowledged);
    EXPECT_EQ(own->texts, input.texts);

    // 2025-03-08 23:00 UTC: shown from 09:30 of that same day, so at once.
    input.receivedAt = utc.date(2025, 3, 8, 23, 0);
    const auto incoming = PenPalCard::make(input);
    ASSERT_TRUE(incoming);
    // The date comes from the moment of receipt in the given calendar, not from sentAt.
    EXPECT_EQ(incoming->receivedDate, "2025-03-08");
    ASSERT_TRUE(incoming->delivery);
    // The moment lies thirteen and a half hours before the receipt at 23:00. It is not moved to
    // the next morning, so a card that arrives late in the day need not wait.
    EXPECT_EQ(incoming->delivery->deliverAt, utc.date(2025, 3, 8, 9, 30));
    EXPECT_TRUE(incoming->isIncoming());
    // A new delivery starts unread, and canSend refuses an answer until that changes.
    EXPECT_FALSE(incoming->isRead());

    // The whole card is refused. One made without date and delivery would pass for a card the user
    // sent.
    input.receivedAt = Instant{std::numeric_limits<double>::quiet_NaN()};
    EXPECT_FALSE(PenPalCard::make(input)) << "a moment no calendar can place gives no card";
}

TEST(PenPalPendingCard, TargetIsOneCaseWithItsUuid) {
    const std::string golden =
        R"({"id":"AAAAAAAA-0000-4000-8000-000000000001","target":{"relationship":{"_0":)"
        R"("AAAAAAAA-0000-4000-8000-000000000002"}},"category":"recommend","cityId":"porto",)"
        R"("appearance":{"species":"shiba","stage":"teen"}})";
    const auto pending = expectGoldenRoundTrip<PenPalPendingCard>(golden);
    // The key inside "target" names the case and "_0" holds its id, so both must match for the
    // targets to be equal.
    EXPECT_EQ(pending.target, PenPalPendingCard::Target::relationship(second));

    for (const char* name : {"letter", "passage"}) {
        // The id is given in lower case on purpose: it must equal the constant when read and come
        // out in upper case when written.
        const PenPalPendingCard::Target target = decodeJsonText<PenPalPendingCard::Target>(
            std::string(R"({")") + name + R"(":{"_0":"aaaaaaaa-0000-4000-8000-000000000001"}})");
        EXPECT_EQ(target.id, first) << "read in either case";
        EXPECT_EQ(encodeJsonText(target),
                  std::string(R"({")") + name + R"(":{"_0":"AAAAAAAA-0000-4000-8000-000000000001"}})");
    }
    // Two known keys, no key and one unknown key all give the same message. An unknown name is
    // thus not counted as a key found, which leaves none.
    for (const char* bad : {R"({"letter":{"_0":"AAAAAAAA-0000-4000-8000-000000000001"},"passage":{"_0":)"
                            R"("AAAAAAAA-0000-4000-8000-000000000001"}})",
                            R"({})", R"({"friend":{"_0":"AAAAAAAA-0000-4000-8000-000000000001"}})"}) {
        const DecodingError error = decodingError<PenPalPendingCard::Target>(bad);
        EXPECT_EQ(error.description(), "Invalid number of keys found, expected one.") << bad;
    }
}

TEST(PenPalState, StoredFormKeepsOptionalListsApart) {
    const auto empty =
        expectGoldenRoundTrip<PenPalState>(R"({"relations":[],"cards":[],"unavailableLetterIds":[]})");
    // A default state equals the decoded one, so three lists are written even when they are empty.
    EXPECT_EQ(empty, PenPalState{});
    EXPECT_FALSE(empty.unavailablePassageIds) << "absent, not empty";
    // An empty required list may not be left out: its absence is an error that names the key,
    // unlike that of unavailablePassageIds.
    EXPECT_EQ(decodingError<PenPalState>(R"({"relations":[],"cards":[]})").path(), "unavailableLetterIds");
    EXPECT_EQ(decodingError<PenPalState>(R"({"relations":[],"unavailableLetterIds":[]})").path(), "cards");

    // The same text with one more empty list. Treating empty as absent when writing would drop the
    // key and break the round trip.
    const auto withPassages = expectGoldenRoundTrip<PenPalState>(
        R"({"relations":[],"cards":[],"unavailableLetterIds":[],"unavailablePassageIds":[]})");
    ASSERT_TRUE(withPassages.unavailablePassageIds);
    EXPECT_TRUE(withPassages.unavailablePassageIds->empty());
}

TEST(PenPalCategory, RawValuesInMenuOrderAndExactCase) {
    EXPECT_EQ(encodeJsonText(
                  std::vector{PenPalCategory::greeting, PenPalCategory::road, PenPalCategory::recommend}),
              R"(["greeting","road","recommend"])");
    // Matching is exact, so a capital letter makes the text unknown and gives no value, not an
    // exception.
    EXPECT_FALSE(enumFromText<PenPalCategory>("Road"));
    EXPECT_EQ(enumFromText<PenPalCategory>("road"), PenPalCategory::road);
}

// A journey saved with pen pals in the stored form the hub flows write: every field of the state
// comes back, and the file is written back byte for byte.
TEST(PenPalState, JourneySavedBeforeReadsBackUnchanged) {
    // The two relationships and two cards share the optional keys between them. The first
    // relationship has ended and came from a letter; the second runs, has a sendAfter and came
    // from a passage. One card is incoming, its delivery 32400 seconds after the start of the day,
    // which is 09:00, and the other is the user's own.
    const std::string penPals =
        R"({"relations":[{"id":"AAAAAAAA-0000-4000-8000-000000000001","appearance":{"species":"shiba",)"
        R"("stage":"teen"},"yourTurn":false,"endedAt":763100000.5,"sourceLetterId":)"
        R"("BBBBBBBB-0000-4000-8000-000000000001"},{"id":"AAAAAAAA-0000-4000-8000-000000000002",)"
        R"("appearance":{"species":"tabby","stage":"juvenile"},"yourTurn":true,"sendAfter":763200000.0,)"
        R"("sourcePassageId":"CCCCCCCC-0000-4000-8000-000000000001"}],"cards":[{"id":)"
        R"("DDDDDDDD-0000-4000-8000-000000000001","relationshipId":"AAAAAAAA-0000-4000-8000-000000000002",)"
        R"("category":"greeting","cityId":"porto","cityNames":{"en":"Porto","zh-Hans":"波尔图"},)"
        R"("appearance":{"species":"tabby","stage":"juvenile"},"texts":{"en":"Hello from Porto.",)"
        R"("zh-Hans":"来自波尔图的问候。"},"sentAt":763150000.25,"receivedDate":"2025-03-09","delivery":)"
        R"({"day":{"start":763171200.0,"duration":86400.0},"deliverAt":763203600.0,"read":false},)"
        R"("acknowledged":true},{"id":"DDDDDDDD-0000-4000-8000-000000000002","relationshipId":)"
        R"("AAAAAAAA-0000-4000-8000-000000000002","category":"road","cityId":"kyoto","cityNames":)"
        R"({"en":"Kyoto","zh-Hans":"京都"},"appearance":{"species":"shiba","stage":"teen"},"texts":)"
        R"({"en":"On the road.","zh-Hans":"在路上。"},"sentAt":763160000.0,"acknowledged":false}],)"
        R"("pendingCard":{"id":"EEEEEEEE-0000-4000-8000-000000000001","target":{"passage":{"_0":)"
        R"("CCCCCCCC-0000-4000-8000-000000000002"}},"category":"road","cityId":"kyoto","appearance":)"
        R"({"species":"shiba","stage":"teen"}},"pendingEnd":"AAAAAAAA-0000-4000-8000-000000000001",)"
        R"("unavailableLetterIds":["BBBBBBBB-0000-4000-8000-000000000002"],"unavailablePassageIds":)"
        R"(["CCCCCCCC-0000-4000-8000-000000000003"]})";
    // The pen pals go into a full journey, so the test also covers their place among the other
    // fields.
    Json document = parseJson(test::readFixture("tests/RoamCore/Engines/Journey/fixtures/journey-full.json"));
    document["penPals"] = parseJson(penPals);
    // Dumped from the parsed document, so layout and spacing in the fixture file play no part in
    // the comparison.
    const std::string golden = dumpJson(document);

    const JourneyState journey = JourneySave::decodeText(golden);
    EXPECT_EQ(JourneySave::encodeText(journey), golden);
    ASSERT_TRUE(journey.penPals);
    const PenPalState& state = *journey.penPals;
    EXPECT_EQ(state.relations.size(), 2u);
    // The first relationship has an endedAt, which leaves the second as the active one.
    EXPECT_EQ(state.activeRelationship()->id, second);
    EXPECT_EQ(state.cards[0].receivedDate, "2025-03-09");
    EXPECT_TRUE(state.cards[0].isIncoming());
    EXPECT_EQ(state.pendingCard->target,
              PenPalPendingCard::Target::passage(uuid("CCCCCCCC-0000-4000-8000-000000000002")));
    // Names the relationship that already has an endedAt: ending it does not clear the pending id
    // when the state is read.
    EXPECT_EQ(state.pendingEnd, first);
    EXPECT_EQ(state.unavailablePassageIds->size(), 1u);

    // A journey that never had pen pals keeps the key absent.
    document.erase("penPals");
    EXPECT_FALSE(JourneySave::decodeText(dumpJson(document)).penPals);
    // A broken pen-pal state fails the whole journey.
    document["penPals"] = parseJson(R"({"relations":[],"cards":[]})");
    // The list of unavailable letters is missing. The error must reach the caller, for reading the
    // state as absent would drop the user's pen pals at the next save.
    EXPECT_THROW(JourneySave::decodeText(dumpJson(document)), DecodingError);
}

}  // namespace
}  // namespace roam
