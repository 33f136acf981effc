#include "RoamCore/Rules/Correspondence/Mailbox.hpp"

#include <gtest/gtest.h>

#include "RoamCore/Support/DayKey.hpp"

namespace roam {
namespace {

const Calendar utc = Calendar::gregorian("UTC");

Instant at(std::string_view day, double hours = 0) {
    return DayKey::date(day, utc).value().advanced(hours * 3600);
}

TEST(Mailbox, ATransitCardIsMarkedReadOnlyOnceItsCarrierIsDelivered) {
    JourneyState journey;
    journey.homeCityId = "home";
    Letter daily;
    daily.id = 4;
    daily.kind = Letter::Kind::daily;
    daily.date = "2025-03-05";
    daily.deliverAt = at("2025-03-05", 9);
    journey.letters = {daily};
    TransitEncounterCard card;
    card.id = Uuid::random();
    card.passageDay = "2025-03-05";
    card.delivery = StrayLetter::Delivery{.day = {.start = at("2025-03-05"), .duration = 86400},
                                          .deliverAt = at("2025-03-05", 7),
                                          .read = false};
    TransitEncounterCard lonely = card;  // its passage day has no letter: it stands alone from 07:00
    lonely.id = Uuid::random();
    lonely.passageDay = "2025-03-04";
    journey.transitEncounterCards = std::vector<TransitEncounterCard>{card, lonely};

    EXPECT_FALSE(Mailbox::markTransitEncounterCardRead(journey, Uuid::random(), at("2025-03-06")));
    // The card shows inside the 09:00 letter, whatever its own moment.
    EXPECT_FALSE(Mailbox::markTransitEncounterCardRead(journey, card.id, at("2025-03-05", 8.99)));
    EXPECT_FALSE(journey.transitEncounterCards->at(0).delivery.read);
    EXPECT_TRUE(Mailbox::markTransitEncounterCardRead(journey, card.id, at("2025-03-05", 9)));
    EXPECT_TRUE(journey.transitEncounterCards->at(0).delivery.read);
    EXPECT_FALSE(Mailbox::markTransitEncounterCardRead(journey, card.id, at("2025-03-06")));

    EXPECT_TRUE(Mailbox::markTransitEncounterCardRead(journey, lonely.id, at("2025-03-05", 7)));
    const std::vector<Letter> mailbox = Mailbox::letters(journey);
    ASSERT_EQ(mailbox.size(), 2u);
    EXPECT_FALSE(Mailbox::isUnreadInMailbox(mailbox[1]));
    EXPECT_EQ(mailbox[1].id, Mailbox::firstTransitCardId + 1);
}

Letter dailyLetter(std::int64_t id, std::string_view day, double hours) {
    Letter letter;
    letter.id = id;
    letter.kind = Letter::Kind::daily;
    letter.date = std::string(day);
    letter.deliverAt = at(day, hours);
    letter.read = true;
    return letter;
}

PenPalCard incomingCard(std::string_view day, double hours) {
    PenPalCard card;
    card.id = Uuid::random();
    card.relationshipId = Uuid::random();
    card.cityId = "kyoto";
    card.texts = LocalizedText{{"en", "Hello from the river."}, {"zh-Hans", "河边来信。"}};
    card.receivedDate = std::string(day);
    card.delivery = StrayLetter::Delivery{
        .day = {.start = at(day), .duration = 86400}, .deliverAt = at(day, hours), .read = false};
    return card;
}

TEST(Mailbox, PenPalCardsRideWithTheEarliestLetterOfTheirDayOrStandAlone) {
    JourneyState journey;
    journey.homeCityId = "home";
    journey.letters = {dailyLetter(1, "2025-03-05", 9), dailyLetter(2, "2025-03-05", 7),
                       dailyLetter(3, "2025-03-06", 0)};
    PenPalCard own = incomingCard("2025-03-05", 8);  // the user's own card: no delivery, never listed
    own.delivery.reset();
    own.receivedDate.reset();
    PenPalCard noDate = incomingCard("2025-03-05", 8);
    noDate.receivedDate.reset();
    PenPalCard carried = incomingCard("2025-03-05", 9);
    PenPalCard lonely = incomingCard("2025-03-04", 8);
    PenPalState penPals;
    penPals.cards = {own, noDate, carried, lonely};
    journey.penPals = penPals;

    const std::vector<Letter> mailbox = Mailbox::letters(journey);
    ASSERT_EQ(mailbox.size(), 4u);
    EXPECT_FALSE(mailbox[0].penPalCards) << "09:00 is later than the 07:00 letter of the same day";
    ASSERT_TRUE(mailbox[1].penPalCards);
    EXPECT_EQ(*mailbox[1].penPalCards, std::vector<PenPalCard>{carried});
    EXPECT_TRUE(Mailbox::isUnreadInMailbox(mailbox[1])) << "a read letter with an unread card";
    EXPECT_FALSE(mailbox[2].penPalCards) << "the next midnight is outside the day";

    const Letter& entry = mailbox[3];
    EXPECT_EQ(entry.id, Mailbox::firstPenPalCardId + 3) << "skipped cards still use up their position";
    EXPECT_EQ(entry.kind, Letter::Kind::stray);
    EXPECT_EQ(entry.date, "2025-03-04");
    EXPECT_EQ(entry.cityId, "kyoto");
    EXPECT_EQ(entry.texts, lonely.texts);
    EXPECT_EQ(entry.deliverAt, lonely.delivery->deliverAt);
    EXPECT_TRUE(entry.enrichmentDone);
    EXPECT_TRUE(Mailbox::hasUnreadPenPalCards(entry));
}

TEST(Mailbox, APenPalCardIsMarkedReadOnceAndOnlyAfterItsCarrierArrived) {
    JourneyState journey;
    journey.letters = {dailyLetter(1, "2025-03-05", 9)};
    PenPalCard card = incomingCard("2025-03-05", 7);
    PenPalState penPals;
    penPals.cards = {card};
    journey.penPals = penPals;

    EXPECT_FALSE(Mailbox::markPenPalCardRead(journey, Uuid::random(), at("2025-03-06")));
    EXPECT_FALSE(Mailbox::markPenPalCardRead(journey, card.id, at("2025-03-05", 8.99)))
        << "the card shows inside the 09:00 letter, whatever its own moment";
    EXPECT_FALSE(journey.penPals->cards[0].isRead());
    EXPECT_TRUE(Mailbox::markPenPalCardRead(journey, card.id, at("2025-03-05", 9)));
    EXPECT_TRUE(journey.penPals->cards[0].isRead());
    EXPECT_FALSE(Mailbox::markPenPalCardRead(journey, card.id, at("2025-03-06"))) << "read already";
    EXPECT_FALSE(Mailbox::isUnreadInMailbox(Mailbox::letters(journey)[0]));
}

}  // namespace
}  // namespace roam
