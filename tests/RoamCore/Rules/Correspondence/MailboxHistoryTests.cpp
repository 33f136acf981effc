#include "RoamCore/Rules/Correspondence/Mailbox.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Engines/Journey/HomeAndMailbox.hpp"
#include "RoamCore/Engines/Mail/MailWorkflow.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tools/support/Letters/MailFixture.hpp"

namespace roam {
namespace {

constexpr double daySeconds = 86400;  // the simulation's zone keeps no summer time

// What the hub may bring, laid over a simulated season: each case on a day `dayOffset` days after a
// stored letter's delivery day, so it rides with that day's first letter, or (far from every letter)
// stands alone.
struct Enclosure {
    enum class Kind { strayReply, receipt, penPalCard, transitCard };
    Kind kind;
    int dayOffset;
    double hours;  // the delivery's hour of its day
    bool read;
};

constexpr std::array<Enclosure, 10> enclosures{{
    {Enclosure::Kind::strayReply, 0, 1, false},
    {Enclosure::Kind::strayReply, 0, 2, true},  // shares the carrier and hides the one before
    {Enclosure::Kind::receipt, 0, 3, false},
    {Enclosure::Kind::penPalCard, 0, 4, false},
    {Enclosure::Kind::transitCard, 0, 5, false},
    {Enclosure::Kind::transitCard, 0, 6, true},
    {Enclosure::Kind::strayReply, 2000, 7, false},
    {Enclosure::Kind::receipt, -2000, 8, false},
    {Enclosure::Kind::penPalCard, -2000, 9, true},
    {Enclosure::Kind::transitCard, 2000, 10, false},
}};

StrayLetter::Delivery deliveryOn(Instant dayStart, double hours, bool read) {
    return {.day = {.start = dayStart, .duration = daySeconds},
            .deliverAt = dayStart.advanced(hours * 3600),
            .read = read};
}

template <class T>
std::vector<T>& listOf(std::optional<std::vector<T>>& list) {
    if (!list)
        list.emplace();
    return *list;
}

// Adds `enclosure` on the day `dayOffset` days after `letter`'s delivery day; a transit card's passage
// day is the letter's own day when it rides with it.
void enclose(JourneyState& journey, const Letter& letter, const Enclosure& enclosure,
             const Calendar& calendar) {
    const Instant letterDay = *DayKey::date(DayKey::string(letter.deliverAt, calendar), calendar);
    const Instant dayStart = letterDay.advanced(enclosure.dayOffset * daySeconds);
    const std::string day = DayKey::string(dayStart, calendar);
    const StrayLetter::Delivery delivery = deliveryOn(dayStart, enclosure.hours, enclosure.read);
    switch (enclosure.kind) {
        case Enclosure::Kind::strayReply: {
            StrayLetter stray = StrayLetter::make("bottle", day, {}, {}, {}, {{"en", "A reply."}});
            stray.replyDate = day;
            stray.delivery = delivery;
            listOf(journey.strayLetters).push_back(std::move(stray));
            break;
        }
        case Enclosure::Kind::receipt: {
            StrayLetterReceipt receipt;
            receipt.letterId = Uuid::random();
            receipt.originCityId = "lima";
            receipt.date = day;
            receipt.delivery = delivery;
            listOf(journey.strayLetterReceipts).push_back(std::move(receipt));
            break;
        }
        case Enclosure::Kind::penPalCard: {
            PenPalCard card;
            card.id = Uuid::random();
            card.relationshipId = Uuid::random();
            card.cityId = "kyoto";
            card.texts = LocalizedText{{"en", "Hello from the river."}};
            card.receivedDate = day;
            card.delivery = delivery;
            if (!journey.penPals)
                journey.penPals.emplace();
            journey.penPals->cards.push_back(card);
            journey.penPals->cards.push_back(card);  // a pen pal's card may reach the device twice
            break;
        }
        case Enclosure::Kind::transitCard: {
            TransitEncounterCard card;
            card.id = Uuid::random();
            card.passageDay = enclosure.dayOffset == 0 ? letter.date : day;
            card.delivery = delivery;
            listOf(journey.transitEncounterCards).push_back(std::move(card));
            break;
        }
    }
}

// The unread count, every entry and every delivered entry looked up alone agree with the whole list,
// at moments around each day that holds an enclosure, before the first letter and after the last.
void expectAgrees(const JourneyState& journey, const std::vector<Instant>& moments, const std::string& when) {
    const std::vector<Letter> mailbox = Mailbox::letters(journey);
    for (const Letter& listed : mailbox) {
        const std::optional<Letter> alone = Mailbox::entry(journey, listed.id);
        ASSERT_TRUE(alone) << when << ": entry " << listed.id;
        EXPECT_EQ(*alone, listed) << when << ": entry " << listed.id;
    }
    JourneyState fresh = journey;
    fresh.letterIndex() = LetterIndex{};  // as a journey just loaded has it
    for (const Instant now : moments) {
        const auto expected = std::count_if(mailbox.begin(), mailbox.end(), [&](const Letter& letter) {
            return letter.deliverAt.seconds <= now.seconds && Mailbox::isUnreadInMailbox(letter);
        });
        EXPECT_EQ(Mailbox::unreadCount(journey, now), expected) << when << " at " << now.seconds;
        EXPECT_EQ(Mailbox::unreadCount(fresh, now), expected)
            << when << " at " << now.seconds << ", read afresh";
    }
    for (const Instant now : {moments[moments.size() / 2], moments.back()}) {
        const std::vector<Letter> delivered = JourneyEngine::deliveredLetters(journey, now);
        for (std::size_t k = 0; k < mailbox.size(); k += 7) {
            const std::int64_t id = mailbox[k].id;
            const auto first =
                std::find_if(delivered.begin(), delivered.end(), [&](const Letter& l) { return l.id == id; });
            const std::optional<Letter> alone = Mailbox::deliveredEntry(journey, id, now);
            ASSERT_EQ(alone.has_value(), first != delivered.end()) << when << ": delivered entry " << id;
            if (alone) {
                EXPECT_EQ(*alone, *first) << when << ": delivered entry " << id;
            }
        }
    }
}

TEST(MailboxHistory, TheKeptIndexCountsAndFindsWhatTheWholeListHolds) {
    fixtures::MailSimulation simulation(test::bundledCatalog(),
                                        fixtures::MailSimulationOptions::inMemory(150));
    simulation.run();
    const Calendar& calendar = simulation.calendar();
    JourneyState journey = simulation.journey();
    ASSERT_GT(journey.letters.size(), 100u);

    // Every ninth letter's day gets the next case of the table, and every forty-first letter holds an
    // unread card of its own, as an older record stored it.
    std::vector<Instant> moments{journey.letters.front().deliverAt.advanced(-3 * daySeconds)};
    std::size_t next = 0;
    for (std::size_t position = 0; position < journey.letters.size(); position += 9) {
        const Letter letter = journey.letters[position];
        enclose(journey, letter, enclosures[next++ % enclosures.size()], calendar);
        const Instant day = *DayKey::date(DayKey::string(letter.deliverAt, calendar), calendar);
        for (const double hours : {0.5, 1.5, 5.5, 12.0, 30.0})
            moments.push_back(day.advanced(hours * 3600));
    }
    for (std::size_t position = 5; position < journey.letters.size(); position += 41) {
        PenPalCard own;
        own.id = Uuid::random();
        own.receivedDate = journey.letters[position].date;
        own.delivery = deliveryOn(journey.letters[position].deliverAt, 0, false);
        journey.letters[position].penPalCards = std::vector<PenPalCard>{own};
        journey.letterIndex().rewrote(journey, position);
    }
    moments.push_back(journey.letters.back().deliverAt.advanced(2500 * daySeconds));
    std::sort(moments.begin(), moments.end());
    expectAgrees(journey, moments, "as simulated");

    // Reading the mailbox in its order, with and without the enclosures, keeps all in step.
    const Instant end = moments.back();
    const std::vector<Letter> mailbox = Mailbox::letters(journey);
    for (std::size_t k = 0; k < mailbox.size(); ++k) {
        const std::optional<Letter> read = MailWorkflow::markRead(journey, mailbox[k].id, end, k % 3 != 0);
        ASSERT_TRUE(read) << mailbox[k].id;
        if (k % 40 == 39)
            expectAgrees(journey, moments, "after " + std::to_string(k + 1) + " readings");
    }
    expectAgrees(journey, moments, "read through");
}

}  // namespace
}  // namespace roam
