/*
 * Checks how the mailbox merges a journey's letters with stray replies, receipts, pen-pal cards
 * and transit cards. An enclosure rides inside a letter of its day when there is one and otherwise
 * becomes an entry of its own, with an id made from its position in its list. The tests read the
 * merged list through Mailbox::letters, mark cards read through the journey that stores them, and
 * use the merged list as the measure for the single lookup, the counts and the next delivery.
 * Helpers build letters and enclosures on UTC days.
 */
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"

#include <gtest/gtest.h>

#include "RoamCore/Support/DayKey.hpp"

namespace roam {
namespace {

const Calendar utc = Calendar::gregorian("UTC");

// Counts from midnight UTC and accepts fractions of an hour: 8.99 is 08:59:24, just before a
// letter due at 09:00. A day that does not parse ends the test through value().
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
    // Only the passage day differs from the first card; the delivery still falls on the letter's
    // day, 2025-03-05. That it stands alone shows that the passage day picks the carrier.
    lonely.id = Uuid::random();
    lonely.passageDay = "2025-03-04";
    journey.transitEncounterCards = std::vector<TransitEncounterCard>{card, lonely};

    EXPECT_FALSE(Mailbox::markTransitEncounterCardRead(journey, Uuid::random(), at("2025-03-06")));
    // The card shows inside the 09:00 letter, whatever its own moment.
    EXPECT_FALSE(Mailbox::markTransitEncounterCardRead(journey, card.id, at("2025-03-05", 8.99)));
    EXPECT_FALSE(journey.transitEncounterCards->at(0).delivery.read);
    EXPECT_TRUE(Mailbox::markTransitEncounterCardRead(journey, card.id, at("2025-03-05", 9)));
    EXPECT_TRUE(journey.transitEncounterCards->at(0).delivery.read);
    // A card already read answers false, so a true result means that this call changed something.
    EXPECT_FALSE(Mailbox::markTransitEncounterCardRead(journey, card.id, at("2025-03-06")));

    // Without a carrier the card's own delivery moment decides, two hours before the letter
    // arrives.
    EXPECT_TRUE(Mailbox::markTransitEncounterCardRead(journey, lonely.id, at("2025-03-05", 7)));
    const std::vector<Letter> mailbox = Mailbox::letters(journey);
    ASSERT_EQ(mailbox.size(), 2u);
    EXPECT_FALSE(Mailbox::isUnreadInMailbox(mailbox[1]));
    // The id counts the card's position in the stored list, 1, and not its rank among the cards
    // that stand alone, which would be 0.
    EXPECT_EQ(mailbox[1].id, Mailbox::firstTransitCardId + 1);
}

// The letter starts out read, so an unread entry in these tests comes from an enclosure unless a
// test clears the flag.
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
    // Letter 1 is stored first but letter 2 arrives earlier on the same day, so picking the first
    // stored letter as the carrier would fail here.
    journey.letters = {dailyLetter(1, "2025-03-05", 9), dailyLetter(2, "2025-03-05", 7),
                       dailyLetter(3, "2025-03-06", 0)};
    PenPalCard own = incomingCard("2025-03-05", 8);  // the user's own card: no delivery, never listed
    own.delivery.reset();
    own.receivedDate.reset();
    PenPalCard noDate = incomingCard("2025-03-05", 8);
    noDate.receivedDate.reset();
    // Its own moment, 09:00, equals letter 1's, yet it goes into the 07:00 letter: the day is
    // matched, not the hour.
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

    // Entries made from enclosures follow the stored letters, so the lonely card comes last
    // although its day is the earliest.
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


// The day runs 86400 seconds from midnight, which holds on each date because UTC has no summer
// time.
StrayLetter::Delivery deliveryOn(std::string_view day, double hours, bool read) {
    return {.day = {.start = at(day), .duration = 86400}, .deliverAt = at(day, hours), .read = read};
}

StrayLetter strayReply(std::string_view day, double hours, bool read) {
    StrayLetter stray = StrayLetter::make("bottle", std::string(day), {}, {}, {}, {{"en", "A reply."}});
    stray.replyDate = std::string(day);
    stray.delivery = deliveryOn(day, hours, read);
    return stray;
}

StrayLetterReceipt receiptOn(std::string_view day, double hours, bool read) {
    StrayLetterReceipt receipt;
    receipt.letterId = Uuid::random();
    receipt.originCityId = "lima";
    receipt.date = std::string(day);
    receipt.delivery = deliveryOn(day, hours, read);
    return receipt;
}

TransitEncounterCard transitCard(std::string_view day, double hours, bool read) {
    TransitEncounterCard card;
    card.id = Uuid::random();
    card.passageDay = std::string(day);
    card.delivery = deliveryOn(day, hours, read);
    return card;
}

// A mailbox with every kind of enclosure, carried and standing alone, read and unread: two replies
// sharing a carrier (the later, read one is shown), a reply without a delivery, a pen-pal card twice
// under one id, the user's own card, a transit card whose day letter is a read postcard, and a letter
// holding a card of its own.
JourneyState everyKindOfEnclosure() {
    // Seven letters, and one enclosure of each kind standing alone: the reply of 2025-03-10, the
    // receipt of 03-11, the pen-pal card of 03-12 and the transit card of 03-13. The other
    // delivered enclosures fall on the day of a letter. The tests below rely on these dates and on
    // the positions in each list.
    JourneyState journey;
    journey.homeCityId = "home";
    Letter postcard = dailyLetter(5, "2025-03-07", 10);
    postcard.kind = Letter::Kind::postcard;
    Letter unread = dailyLetter(6, "2025-03-08", 9);
    unread.read = false;
    Letter holding = dailyLetter(10, "2025-03-15", 9);  // as an older record stored it
    holding.transitEncounterCards = std::vector<TransitEncounterCard>{transitCard("2025-03-15", 8, false)};
    journey.letters = {dailyLetter(1, "2025-03-05", 9), dailyLetter(2, "2025-03-05", 7),
                       dailyLetter(3, "2025-03-06", 0), postcard, unread, dailyLetter(9, "2025-03-09", 12),
                       holding};
    StrayLetter undelivered = strayReply("2025-03-05", 8, false);
    undelivered.delivery.reset();
    // Positions matter for the ids asked for later: 0 is carried, 2 has no delivery, and 3 stands
    // alone.
    journey.strayLetters = std::vector<StrayLetter>{strayReply("2025-03-05", 8, false), strayReply("2025-03-05", 9, true),
                                                    undelivered, strayReply("2025-03-10", 8, false)};
    // The first and third are unread and ride with letters 3 and 9, which are read themselves, so
    // only the receipts make those entries unread.
    journey.strayLetterReceipts =
        std::vector<StrayLetterReceipt>{receiptOn("2025-03-06", 8, false), receiptOn("2025-03-11", 8, true),
                                        receiptOn("2025-03-09", 1, false)};
    PenPalCard own = incomingCard("2025-03-08", 8);
    own.delivery.reset();
    PenPalCard twice = incomingCard("2025-03-09", 7);
    // The copy keeps the id and differs only in its read flag, so the two records of one card
    // disagree.
    PenPalCard again = twice;
    again.delivery->read = true;
    PenPalState penPals;
    penPals.cards = {own, twice, again, incomingCard("2025-03-12", 9)};
    journey.penPals = penPals;
    journey.transitEncounterCards = std::vector<TransitEncounterCard>{
        transitCard("2025-03-07", 8, false), transitCard("2025-03-13", 8, false), transitCard("2025-03-09", 1, true)};
    return journey;
}

TEST(Mailbox, OneEntryAndTheUnreadCountAgreeWithTheWholeList) {
    JourneyState journey = everyKindOfEnclosure();
    // Compares each shortcut with a plain scan of the whole list. It takes the journey as an
    // argument so that it can run again after each change.
    const auto agrees = [](const JourneyState& state) {
        const std::vector<Letter> mailbox = Mailbox::letters(state);
        for (const Letter& listed : mailbox) {
            const std::optional<Letter> alone = Mailbox::entry(state, listed.id);
            // A failed ASSERT leaves only this lambda, not the test around it; here it also keeps
            // the next line from reading an empty optional.
            ASSERT_TRUE(alone) << "entry " << listed.id;
            EXPECT_EQ(*alone, listed) << "entry " << listed.id;
        }
        // The days run from before the first letter to after the last, and the hours include exact
        // delivery moments such as 09:00, where an entry must already count.
        for (const std::string_view day : {"2025-03-04", "2025-03-05", "2025-03-08", "2025-03-09", "2025-03-14", "2025-03-16"})
            for (const double hours : {0.0, 8.0, 9.0, 23.0}) {
                const Instant now = at(day, hours);
                const auto expected = std::count_if(mailbox.begin(), mailbox.end(), [&](const Letter& letter) {
                    return letter.deliverAt.seconds <= now.seconds && Mailbox::isUnreadInMailbox(letter);
                });
                EXPECT_EQ(Mailbox::unreadCount(state, now), expected) << day << " " << hours;
                const auto listed = std::count_if(mailbox.begin(), mailbox.end(), [&](const Letter& letter) {
                    return letter.deliverAt.seconds <= now.seconds;
                });
                EXPECT_EQ(Mailbox::listedCount(state, now), listed) << day << " " << hours;
                // Strictly later than now, while the counts include now itself. At 2025-03-05
                // 09:00 letter 1 is already counted and the next delivery is letter 3, at
                // midnight. After the last entry, on 2025-03-16, there is none.
                std::optional<Instant> next;
                for (const Letter& letter : mailbox)
                    if (letter.deliverAt > now && (!next || letter.deliverAt < *next))
                        next = letter.deliverAt;
                EXPECT_EQ(Mailbox::nextDelivery(state, now), next) << day << " " << hours;
            }
    };
    agrees(journey);
    // Seven letters plus four enclosures standing alone; carried ones add no entry.
    ASSERT_EQ(Mailbox::letters(journey).size(), 11u);

    // Ids the list does not hold: an unknown letter, a carried or undelivered enclosure's position,
    // the user's own card, and positions past every list.
    for (const std::int64_t id :
         {std::int64_t{4}, Mailbox::firstStrayReplyId, Mailbox::firstStrayReplyId - 2, Mailbox::firstStrayReplyId - 9,
          Mailbox::firstReceiptId, Mailbox::firstReceiptId + 7, Mailbox::firstPenPalCardId,
          Mailbox::firstPenPalCardId + 1, Mailbox::firstTransitCardId, Mailbox::firstTransitCardId + 5})
        EXPECT_FALSE(Mailbox::entry(journey, id)) << id;

    // Reading everything, one entry after another, keeps both in step until nothing is unread.
    const std::vector<Letter> mailbox = Mailbox::letters(journey);
    // Letters and replies are set to read directly, while the cards go through the marking
    // functions below, so both ways of changing the journey are compared with the list. The
    // mailbox above was taken beforehand and stays as it was while the journey changes.
    for (Letter& letter : journey.letters)
        letter.read = true;
    for (StrayLetter& stray : *journey.strayLetters)
        if (stray.delivery)
            stray.delivery->read = true;
    agrees(journey);
    // 2025-03-14 is after the last card that stands alone (03-13 at 08:00), so each delivered card
    // in the journey's own lists can be marked.
    for (const Letter& listed : mailbox)
        if (listed.penPalCards)
            for (const PenPalCard& card : *listed.penPalCards)
                Mailbox::markPenPalCardRead(journey, card.id, at("2025-03-14"));
    // The card held by letter 10 is met here too but stays unread: it is not in the journey's
    // transit list, and its letter arrives only on 2025-03-15.
    for (const Letter& listed : mailbox)
        if (listed.transitEncounterCards)
            for (const TransitEncounterCard& card : *listed.transitEncounterCards)
                Mailbox::markTransitEncounterCardRead(journey, card.id, at("2025-03-14"));
    agrees(journey);
    // The three entries are letters 3 and 9, through their receipts, and letter 10, through the
    // card it holds.
    EXPECT_EQ(Mailbox::unreadCount(journey, at("2025-03-16")), 3) << "two receipts, and the card the letter holds";
    // This card is stored in the letter, so its flag is set there.
    journey.letters.back().transitEncounterCards->front().delivery.read = true;
    for (StrayLetterReceipt& receipt : *journey.strayLetterReceipts)
        receipt.delivery.read = true;
    agrees(journey);
    EXPECT_EQ(Mailbox::unreadCount(journey, at("2025-03-16")), 0);
}

}  // namespace
}  // namespace roam
