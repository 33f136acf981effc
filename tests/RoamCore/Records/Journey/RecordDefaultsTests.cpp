/*
 * Creates records with no arguments and checks that none of the listed fields claims data it was
 * not given. Nothing is changed after construction, so each expectation speaks only of the default
 * member values, and a new default that is not empty shows up here.
 */
#include <gtest/gtest.h>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Journey/DayRecord.hpp"

namespace roam {
namespace {

// What a record made in code without a field holds: absent, empty, false or 0, with the exceptions
// that a new day starts with 0 tokens and a new letter with empty (present) texts and empty rewards.
TEST(RecordDefaults, NewLetter) {
    const Letter letter;
    EXPECT_EQ(letter.texts, Letter::Texts{});
    EXPECT_EQ(letter.rewards, StoryRewards{});
    // Comparing with StoryRewards{} alone would still pass if that type's own defaults gained
    // entries, so the emptiness is checked directly as well.
    EXPECT_TRUE(letter.rewards.itemIds.empty() && letter.rewards.menuIds.empty());
    EXPECT_FALSE(letter.rewards.dropRarity || letter.rewards.duplicateClueCityId);
    EXPECT_FALSE(letter.read || letter.enrichmentDone);
    EXPECT_TRUE(letter.arrivalStories.empty() && letter.learnedTexts.empty() && letter.replyOptions.empty() &&
                letter.facts.empty() && letter.rewardItems.empty() && letter.place.empty());
    // For an optional field, the || asks whether a value is present, not what it is: an optional
    // holding 0 or false fails too. A failure reports the expression as a whole, so split it to
    // find the field at fault.
    EXPECT_FALSE(letter.transitTargetId || letter.terrain || letter.isOutboundTransit || letter.tripNumber ||
                 letter.tokens || letter.compareToMedianPercent || letter.storyId || letter.storyVersion ||
                 letter.sponsor || letter.isRevisit || letter.shortNote || letter.itemTriggered ||
                 letter.encounter || letter.festivalVisits || letter.wishFulfillment ||
                 letter.extraRouteStamps || letter.strayReply || letter.strayReceipts || letter.penPalCards ||
                 letter.transitEncounterCards || letter.usageEventNotes || letter.weatherCode ||
                 letter.temperatureC || letter.photoFile);
}

TEST(RecordDefaults, NewDayAndEnclosedRecords) {
    const DayRecord day;
    EXPECT_EQ(day.fuel, 0);
    // This needs a real 0, since an empty optional does not compare equal to 0.
    EXPECT_EQ(day.tokens, 0);
    EXPECT_FALSE(day.mainWindowOpened || day.arrivalTimes || day.rideKm || day.finalUsageFuel);

    // Each pair of braces makes a separate temporary, so one check cannot influence the next.
    EXPECT_FALSE(LetterInteraction{}.scene || LetterInteraction{}.completed || LetterInteraction{}.choice);
    EXPECT_FALSE(LetterReplyArc{}.highlight || LetterReplyArc{}.finale);
    EXPECT_FALSE(RoadClueDecision{}.clue);
    EXPECT_FALSE(Logbook{}.workdayStartHour || Logbook{}.weekendActivePercent);
    EXPECT_FALSE(DriverPostcard{}.reply || DriverPostcard{}.replyTexts);
    EXPECT_FALSE(TransitEncounterCard{}.routePhoto || TransitEncounterCard{}.sameRidePhoto);
    EXPECT_FALSE(StrayLetter{}.forwardedDate || StrayLetter{}.senderAppearance ||
                 StrayLetter{}.forwardReported);
    EXPECT_FALSE(StrayLetter::Delivery{}.read);
    EXPECT_FALSE(PenPalCard{}.delivery || PenPalCard{}.acknowledged);
    EXPECT_FALSE(WishFulfillment{}.wishText);
}

}  // namespace
}  // namespace roam
