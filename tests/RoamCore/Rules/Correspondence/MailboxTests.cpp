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

}  // namespace
}  // namespace roam
