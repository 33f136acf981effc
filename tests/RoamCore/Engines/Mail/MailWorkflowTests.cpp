/*
 * Drives the reading, replying, daily and care steps of the mail workflow against a journey and a
 * care record built by hand in memory. A Fixture supplies both records with a calendar, an empty
 * catalog and one delivery instant; the tests add letters and pass instants at or around that
 * delivery, so none of them reads the clock. The steps change the records in place, which is why
 * the tests check the records after a call as well as its result. Several tests repeat a call,
 * because a second one must not count or settle the same thing again.
 */
#include "RoamCore/Engines/Mail/MailWorkflow.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Journey/HomeAndMailbox.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam {
namespace {

CityCatalog emptyCatalog() {
    return CityCatalog::build(CityContent{}, CityCatalog::Modules{});
}

struct Fixture {
    CityCatalog catalog = emptyCatalog();
    Calendar calendar = Calendar::gregorian("Asia/Shanghai");
    JourneyState journey;
    CareState care;
    // Must stay declared after calendar, which it reads: members are initialised in declaration
    // order. 09:00 in Shanghai is 01:00 UTC on the same date, and an hour later is still
    // 2026-05-05.
    Instant delivered = *calendar.atTime(*DayKey::date("2026-05-05", calendar), 9, 0, 0);

    Fixture() {
        journey.seed = 7;
        journey.startDate = journey.openDate = "2026-05-01";
        care.petName = "Mochi";
        care.hatchedAt = "2026-05-01";
    }

    // Appends a letter that already has both texts, a story and one reply option, so a test that
    // needs an unfinished one has to strip these. It is dated the day before its delivery. Don't
    // hold the returned reference across another add, which may move the letters.
    Letter& add(std::int64_t id, Letter::Kind kind = Letter::Kind::daily) {
        Letter letter;
        letter.id = id;
        letter.kind = kind;
        letter.date = "2026-05-04";
        letter.deliverAt = delivered;
        letter.texts = LocalizedText{{"en", "Hello."}, {"zh-Hans", "你好。"}};
        letter.storyId = "told";
        StoryReply option;
        option.id = "walk";
        option.habit = "observant";
        letter.replyOptions = {option};
        journey.letters.push_back(letter);
        return journey.letters.back();
    }

    MailWorkflow::StepInput step(Instant at) const {
        return {.catalog = catalog,
                .at = at,
                .calendar = calendar,
                .weeklyMail = true,
                .sponsorContentEnabled = false,
                .deliveryTime = DeliveryTime::standard};
    }
};

// The bound is inclusive: one second before the delivery both calls refuse and leave the letter
// untouched, at the delivery instant itself both succeed.
TEST(MailWorkflow, ALetterIsReadAndAnsweredFromItsDeliveryOnwardOnly) {
    Fixture f;
    f.add(3);
    const Instant early = f.delivered.advanced(-1);
    EXPECT_FALSE(MailWorkflow::markRead(f.journey, 3, early, true).has_value());
    EXPECT_FALSE(MailWorkflow::reply(f.journey, f.care,
                                     {3, "walk", f.catalog, early, f.calendar, DeliveryTime::standard}));
    EXPECT_FALSE(f.journey.letters[0].read);
    EXPECT_FALSE(f.journey.letters[0].selectedReplyId.has_value());

    // The result is a copy taken before the flag is set, so a caller can still tell a first
    // reading from a re-reading after the stored letter has changed.
    const std::optional<Letter> found = MailWorkflow::markRead(f.journey, 3, f.delivered, false);
    ASSERT_TRUE(found.has_value());
    EXPECT_FALSE(found->read) << "the letter as it was found";
    EXPECT_TRUE(f.journey.letters[0].read);
    EXPECT_TRUE(MailWorkflow::reply(f.journey, f.care,
                                    {3, "walk", f.catalog, f.delivered, f.calendar, DeliveryTime::standard}));
    EXPECT_FALSE(MailWorkflow::reply(f.journey, f.care,
                                     {3, "walk", f.catalog, f.delivered, f.calendar, DeliveryTime::standard}))
        << "a letter is answered once";
    // An id that no letter has gives an empty result, not an error. Completing letter 3, on which
    // add() set no interaction, reports false although the letter is delivered.
    EXPECT_FALSE(MailWorkflow::markRead(f.journey, 99, f.delivered, true).has_value());
    EXPECT_FALSE(MailWorkflow::completeInteraction(f.journey, 3, std::nullopt, f.delivered));
}

// The read flag lives on the cards in journey.penPals, found by the id of the card enclosed in the
// letter. Of the four, card 0 is already read and is passed over, card 1 takes the flag, card 2
// has the same id but stays unread, and card 3 has another id.
TEST(MailWorkflow, ReadingWithEnclosuresMarksTheFirstUnreadPenPalCardOfTheSameId) {
    Fixture f;
    PenPalCard card;
    card.id = *Uuid::parse("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    card.delivery = StrayLetter::Delivery{};
    PenPalCard other = card;
    other.id = *Uuid::parse("3F2504E0-4F89-11D3-9A0C-0305E82C3302");
    PenPalState penPals;
    penPals.cards = {card, card, card, other};
    penPals.cards[0].delivery->read = true;  // the pen pal sent the card twice; the first copy is read
    f.journey.penPals = penPals;
    f.add(3).penPalCards = std::vector<PenPalCard>{card};

    ASSERT_TRUE(MailWorkflow::markRead(f.journey, 3, f.delivered, false).has_value());
    EXPECT_EQ(f.journey.penPals->cards, penPals.cards) << "without enclosures no card is touched";

    // The letter was already marked by the call above, so this also shows that reading it again
    // still reaches the enclosed cards.
    ASSERT_TRUE(MailWorkflow::markRead(f.journey, 3, f.delivered, true).has_value());
    const std::vector<PenPalCard>& cards = f.journey.penPals->cards;
    EXPECT_TRUE(cards[1].delivery->read);
    EXPECT_FALSE(cards[2].delivery->read) << "one card read for one card enclosed";
    EXPECT_FALSE(cards[3].delivery->read);

    f.journey.penPals.reset();
    EXPECT_TRUE(MailWorkflow::markRead(f.journey, 3, f.delivered, true).has_value())
        << "a journey without pen pals still marks the letter";
}

TEST(MailWorkflow, APenPalCardArrivesInTheDaysLetterAndOnceReadMayBeAnswered) {
    Fixture f;
    // Read up front, so that the unread count of 1 further down can only come from the pen pal's
    // card.
    f.add(3).read = true;
    const Uuid relationship = *Uuid::parse("3F2504E0-4F89-11D3-9A0C-0305E82C3310");
    // Without receivedAt the card is one the user sent, with it one that came from the pen pal.
    const auto card = [&](std::optional<Instant> receivedAt, Instant sentAt) {
        const PenPalCard::Input input{.id = Uuid::random(),
                                      .relationshipId = relationship,
                                      .category = PenPalCategory::greeting,
                                      .cityId = "kyoto",
                                      .cityNames = {},
                                      .appearance = {},
                                      .texts = LocalizedText{{"en", "Greetings."}, {"zh-Hans", "你好呀。"}},
                                      .sentAt = sentAt,
                                      .receivedAt = receivedAt,
                                      .deliveryTime = DeliveryTime::standard,
                                      .calendar = f.calendar};
        return *PenPalCard::make(input);
    };
    PenPalState penPals;
    PenPalRelationship running;
    running.id = relationship;
    // It is the user's turn from the start, so the unread card is what holds canSend back until
    // the letter is read.
    running.yourTurn = true;
    penPals.relations = {running};
    const PenPalCard mine = card(std::nullopt, f.delivered.advanced(-86400));
    // Sent at 07:00 and received at 08:00, an hour before the letter's 09:00 delivery.
    const PenPalCard theirs = card(f.delivered.advanced(-3600), f.delivered.advanced(-7200));
    penPals.cards = {mine, theirs};
    f.journey.penPals = penPals;
    EXPECT_FALSE(f.journey.penPals->canSend(relationship, f.delivered)) << "the pen pal's card is unread";

    // The stored letter holds no cards; the mailbox adds the received one when it builds its list
    // and leaves out the user's own.
    const std::vector<Letter> mailbox = Mailbox::letters(f.journey);
    ASSERT_EQ(mailbox.size(), 1u) << "received before the delivery time, shown in that day's letter";
    ASSERT_TRUE(mailbox[0].penPalCards);
    EXPECT_EQ(*mailbox[0].penPalCards, std::vector<PenPalCard>{theirs});
    EXPECT_EQ(JourneyEngine::unreadCount(f.journey, f.delivered), 1);

    ASSERT_TRUE(MailWorkflow::markRead(f.journey, 3, f.delivered, true).has_value());
    EXPECT_TRUE(f.journey.penPals->cards[1].isRead());
    EXPECT_FALSE(f.journey.penPals->cards[0].isRead()) << "the user's own card never counts as read";
    EXPECT_EQ(JourneyEngine::unreadCount(f.journey, f.delivered), 0);
    EXPECT_TRUE(f.journey.penPals->canSend(relationship, f.delivered));
}

// Each case gives the letter's state before the reading and the expected answer. An empty answer
// means the reading does not qualify, and then no day may be added to the care record.
TEST(MailWorkflow, OnlyAReadingThatShowsEverythingCountsAsADayTogether) {
    struct Case {
        const char* name;
        Letter::Kind kind;
        bool encounter;
        bool readBefore;
        bool unreadCard;
        std::optional<bool> counts;
    };
    // The two re-readings differ only in the unread card, so it is the card and not the repeated
    // reading that keeps the day from counting.
    constexpr std::array cases{
        Case{"a first reading", Letter::Kind::daily, false, false, false, true},
        Case{"a stray letter", Letter::Kind::stray, false, false, false, std::nullopt},
        Case{"an encounter photo", Letter::Kind::postcard, true, false, false, std::nullopt},
        Case{"a re-reading with an unread card", Letter::Kind::daily, false, true, true, std::nullopt},
        Case{"a re-reading with every card read", Letter::Kind::daily, false, true, false, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        // A copy, so the changes below stay out of the journey; recordCompanion judges the letter
        // it is handed.
        Letter letter = f.add(1, c.kind);
        if (c.encounter)
            letter.encounter = EncounterPhoto{};
        letter.read = c.readBefore;
        if (c.unreadCard) {
            TransitEncounterCard card;
            letter.transitEncounterCards = std::vector<TransitEncounterCard>{card};
        }
        const std::optional<bool> counted =
            MailWorkflow::recordCompanion({letter, f.delivered, f.calendar, true}, f.care);
        EXPECT_EQ(counted, c.counts) << c.name;
        EXPECT_EQ(f.care.companionDays.size(), c.counts.value_or(false) ? 1u : 0u) << c.name;
    }
}

// One call to read marks the letter, adds the day to the companion days and awards bond points,
// and it reports the points it gave.
TEST(MailWorkflow, AReadingCountsItsDayTogetherAndItsBondPointsOnce) {
    Fixture f;
    f.add(1);
    f.add(2);
    const MailWorkflow::ReadingInput first{.letterId = 1,
                                           .at = f.delivered,
                                           .calendar = f.calendar,
                                           .catalog = &f.catalog,
                                           .sponsorContentEnabled = false,
                                           .deliveryTime = DeliveryTime::standard};
    const std::optional<MailWorkflow::Reading> read = MailWorkflow::read(f.journey, &f.care, first);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->letter.read) << "the letter as it was found";
    EXPECT_TRUE(f.journey.letters[0].read);
    EXPECT_EQ(f.care.companionDays, std::vector<std::string>{"2026-05-05"});
    EXPECT_GT(read->bondPoints, 0);
    ASSERT_TRUE(f.care.bond);

    // Letter 2 is itself unread, but 2026-05-05 is already among the companion days, so this
    // reading earns 0 points and adds no day.
    MailWorkflow::ReadingInput second = first;
    second.letterId = 2;
    const CareState afterFirst = f.care;
    const std::optional<MailWorkflow::Reading> again = MailWorkflow::read(f.journey, &f.care, second);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->bondPoints, 0) << "the same day counts once";
    EXPECT_EQ(f.care.companionDays, afterFirst.companionDays);

    // Unknown, and a letter read without the pet's record: the letter alone.
    const JourneyState before = f.journey;
    // The whole journey is compared, since a reading that finds no letter must not leave a partial
    // change behind.
    MailWorkflow::ReadingInput unknown = first;
    unknown.letterId = 99;
    EXPECT_FALSE(MailWorkflow::read(f.journey, &f.care, unknown));
    EXPECT_EQ(f.journey, before);
    Fixture bare;
    bare.add(1);
    // The input names letter 1, which bare has as well. With a null care record there is nowhere
    // to keep a day or points, yet the letter is still marked.
    ASSERT_TRUE(MailWorkflow::read(bare.journey, nullptr, first));
    EXPECT_TRUE(bare.journey.letters[0].read);
}

TEST(MailWorkflow, TheDailyStepSetsItsDaysOnceAndFinishesTheLetters) {
    Fixture f;
    Letter& letter = f.add(2);
    // Takes away the story and texts that add() filled in, so the step meets an unfinished letter.
    letter.storyId.reset();
    letter.texts = LocalizedText{};
    f.journey.roadCluesEligibleFrom = "2026-05-02";
    MailWorkflow::process(f.journey, f.care, f.step(f.delivered));
    // A start day that is already set is kept; the step on 2026-05-05 does not move it forward.
    EXPECT_EQ(f.journey.roadCluesEligibleFrom, "2026-05-02");
    EXPECT_TRUE(f.journey.usageEvents.has_value());
    EXPECT_EQ(f.care.processedLetterIds, std::vector<std::int64_t>{2});

    Fixture fresh;
    MailWorkflow::processCare(fresh.journey, fresh.care, fresh.step(fresh.delivered));
    EXPECT_FALSE(fresh.journey.roadCluesEligibleFrom.has_value())
        << "the care step leaves the journey's days";
    // With no start day set, the full step takes the day it runs on, which processCare alone had
    // left empty.
    MailWorkflow::process(fresh.journey, fresh.care, fresh.step(fresh.delivered));
    EXPECT_EQ(fresh.journey.roadCluesEligibleFrom, "2026-05-05");

    const JourneyState journey = f.journey;
    const CareState care = f.care;
    // An hour later on the same day the step must change nothing. Comparing both records whole
    // also catches a letter finished twice or a day set again.
    MailWorkflow::process(f.journey, f.care, f.step(f.delivered.advanced(3600)));
    EXPECT_EQ(f.journey, journey);
    EXPECT_EQ(f.care, care);
}

// The bond is optional in the record, so a loaded one may lack it; the missing bond is filled in
// with zero points.
TEST(MailWorkflow, ALoadedCareRecordAlwaysHasABond) {
    Fixture f;
    f.care.bond.reset();
    MailWorkflow::reconcileLoadedBond(f.care);
    ASSERT_TRUE(f.care.bond.has_value());
    EXPECT_EQ(f.care.bond->points, 0);
}

}  // namespace
}  // namespace roam
