/*
 * Exercises how a journey and a care record turn into identity scores, how scores turn into one
 * chosen identity, and how that choice reaches the player as letters, floating lines and a moment
 * card. Small builders create a record with a given number of companion days and push up one
 * identity's score; the tests then run the engine and read the outcome from the journey's letters
 * and the care record. Order matters within a scenario: a letter has to be written first, and the
 * floating line or moment card depends on it being delivered or read. Expected texts are looked up
 * in the content catalogue, so rewording a letter does not break a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Engines/Care/IdentityRules.hpp"
#include "RoamCore/Rules/Pets/IdentityMoments.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/StorySlots.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

using I = TravellerIdentity;

// Pins the zone, so day keys and 09:00 deliveries resolve the same way whatever zone the machine
// running the tests uses.
const Calendar paris = Calendar::gregorian("Europe/Paris");

// Loads just the identity module and passes no cities, so ids such as "lyon" or "x0" in these
// tests have no catalogue entry behind them; scoring has to work from the ids alone.
CityCatalog identityCatalog() {
    CityCatalog::Modules modules;
    modules.identities = IdentityContent::load(test::shippedContent());
    return CityCatalog::build({}, std::move(modules));
}

// A record with `days` companion days from 1 January 2024.
CareState careWithDays(std::int64_t days) {
    CareState care;
    care.petName = "团子";
    std::string key = "2024-01-01";
    // The key is pushed before it advances, so 0 days gives an empty list and 60 days ends on
    // 2024-02-29, 2024 being a leap year.
    for (std::int64_t i = 0; i < days; ++i, key = *DayKey::next(key, paris))
        care.companionDays.push_back(key);
    return care;
}

// Stamps, route and letters are left for each test to fill. The fixed seed makes identity draws
// repeatable, and the current city is what a settlement letter reports as its cityId.
JourneyState journey() {
    JourneyState journey;
    journey.seed = 20250101;
    journey.currentCityId = "lyon";
    return journey;
}

// Makes `identity` the sole leader with score `score`-ish; every other score stays 0.
void lean(I identity, JourneyState& journey, CareState& care, int amount = 5) {
    for (int i = 0; i < amount; ++i) {
        // Ids must differ within one call because repeats of a menu id count once: five different
        // menus score 15, while five copies of one would score 3.
        const std::string id = "x" + std::to_string(i);
        switch (identity) {
            case I::liaison:
                // Habit scores are taken as they stand, so the default five rounds give 50.
                care.habits.talkative += 10;
                break;
            case I::sketcher:
                care.habits.observant += 10;
                break;
            case I::gourmet:
                care.menus.push_back(CareState::Menu{id, 0});
                break;
            case I::collector:
                care.souvenirs.push_back(
                    CareState::Souvenir{id, std::nullopt, std::nullopt, false, std::nullopt});
                break;
            case I::pathfinder:
                journey.stamps.push_back(Stamp{"C" + std::to_string(i), id, "2024-01-01"});
                break;
            case I::neighbour:
                // A city counts as regular from three stays, so each id is pushed three times and
                // earns 10; two stays would add nothing.
                for (int stay = 0; stay < 3; ++stay)
                    journey.route.push_back(id);
                break;
        }
    }
}

// Each input holds a repeat that must not inflate the score. Three menu records with two distinct
// ids give 2 × 3 = 6, and Paris, with two stays, adds nothing to the neighbour score.
TEST(IdentityRules, ScoresCountDistinctThingsWithTheirWeights) {
    JourneyState j = journey();
    CareState care = careWithDays(0);
    care.habits.talkative = 12;
    care.habits.observant = 7;
    care.menus = {{"ramen", 1}, {"ramen", 2}, {"crepe", 3}};
    care.souvenirs = {{"shell", std::nullopt, std::nullopt, false, std::nullopt},
                      {"shell", std::nullopt, std::nullopt, true, std::nullopt}};
    j.stamps = {{"FR", "paris", "2024-01-02"}, {"FR", "lyon", "2024-01-03"}, {"DE", "berlin", "2024-01-04"}};
    j.route = {"lyon", "paris", "lyon", "lyon", "paris"};  // Lyon three times: one regular city
    const IdentityRules::Scores scores = IdentityRules::scores(j, care, identityCatalog());
    EXPECT_EQ(scores, (IdentityRules::Scores{{I::liaison, 12},
                                             {I::sketcher, 7},
                                             {I::gourmet, 6},
                                             {I::collector, 2},
                                             {I::pathfinder, 8},
                                             {I::neighbour, 10}}));
}

// Fixes which identities stay in the running and how the draw picks between them. Candidates come
// back in declaration order whatever their scores, and the draw depends on that order because it
// selects by position.
TEST(IdentityRules, CandidatesLieWithinNinetyPercentOfTheBest) {
    struct Case {
        IdentityRules::Scores scores;
        std::vector<I> candidates;
    };
    // The bound compares 10 × score with 9 × best and includes equality: in the third case 90 ≥ 90
    // keeps sketcher. With no scores at all every identity counts as 0, so all six qualify.
    const std::array cases{
        Case{{{I::gourmet, 30}, {I::collector, 28}, {I::liaison, 5}},
             {I::gourmet, I::collector}},                                           // 280 ≥ 270
        Case{{{I::gourmet, 30}, {I::collector, 26}}, {I::gourmet}},                 // 260 < 270
        Case{{{I::neighbour, 10}, {I::sketcher, 9}}, {I::sketcher, I::neighbour}},  // declaration order
        Case{{}, {I::liaison, I::sketcher, I::gourmet, I::collector, I::pathfinder, I::neighbour}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IdentityRules::candidates(c.scores), c.candidates);

    // The draw: seed in the high word, the stage's threshold in the low, the choice's salt mixed in.
    const IdentityRules::Scores tied{{I::gourmet, 30}, {I::collector, 28}};
    for (const Stage stage : IdentityRules::stages) {
        const std::uint64_t days = stage == Stage::traveler ? 60 : stage == Stage::veteran ? 170 : 340;
        // The seed is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
        // undefined. The day threshold fits in the low word, so the OR cannot disturb the seed,
        // and each stage gets its own draw.
        const std::uint64_t state =
            ((std::uint64_t{20250101} << 32) | days) ^ SplitMix64::value(IdentityRules::choiceSalt);
        // Both identities qualify (280 ≥ 270), so the remainder modulo 2 is the index into the
        // candidates: 0 is gourmet, which is declared before collector.
        const I expected = SplitMix64::firstOutput(state) % 2 == 0 ? I::gourmet : I::collector;
        EXPECT_EQ(IdentityRules::choose(tied, 20250101, stage), expected);
        EXPECT_EQ(IdentityRules::choose(tied, 20250101, stage), IdentityRules::choose(tied, 20250101, stage));
    }
    // With a single candidate the seed and stage cannot change the result.
    EXPECT_EQ(IdentityRules::choose({{I::pathfinder, 4}}, 1, Stage::legend), I::pathfinder);
}

// Tests both sides of the first threshold. 5 March is calendar day 65, so getting nothing at 59
// companion days shows that recorded days count, not time elapsed since the first one.
TEST(SettleIdentity, FirstSettlementAtSixtyDays) {
    const CityCatalog catalog = identityCatalog();
    const std::string date = "2024-03-05";
    for (const std::int64_t days : {59, 60}) {
        JourneyState j = journey();
        CareState care = careWithDays(days);
        // Starts from a record without the field. Settling must create the list even at 59 days,
        // where it stays empty because no stage has been reached.
        care.settledIdentityStages.reset();
        lean(I::gourmet, j, care);
        CareEngine::settleIdentity(j, care, catalog,
                                   {*DayKey::parse(date, paris), paris, DeliveryTime{9, 0}});
        ASSERT_TRUE(care.settledIdentityStages);
        if (days == 59) {
            EXPECT_TRUE(j.letters.empty());
            EXPECT_TRUE(care.settledIdentityStages->empty());
            EXPECT_FALSE(care.identity);
            continue;
        }
        ASSERT_EQ(j.letters.size(), 1u);
        const Letter& letter = j.letters[0];
        EXPECT_EQ(letter.kind, Letter::Kind::identity);
        EXPECT_EQ(letter.date, date);
        EXPECT_EQ(letter.cityId, "lyon");
        // The letter is dated the day it is written but delivered the next morning, at the hour
        // given by DeliveryTime.
        EXPECT_EQ(letter.deliverAt, *paris.date(2024, 3, 6, 9, 0));
        EXPECT_TRUE(letter.enrichmentDone);
        EXPECT_EQ(letter.storyVersion, catalog.identities().version);
        const IdentityContent::Entry& entry = *catalog.identities().entry(I::gourmet);
        EXPECT_EQ(letter.texts->at("en"),
                  StorySlots::render(entry.letters.at("first").at("en"), {{"pet", "团子"}}));
        ASSERT_TRUE(letter.identitySettlement);
        const IdentitySettlement& settlement = *letter.identitySettlement;
        EXPECT_EQ(settlement.stage, Stage::traveler);
        EXPECT_EQ(settlement.identity, I::gourmet);
        EXPECT_FALSE(settlement.previousIdentity);
        // All six scores are stored, zeros included, keyed by the identity's text; gourmet's 15 is
        // five distinct menus at 3 each.
        EXPECT_EQ(settlement.scores.size(), 6u);
        EXPECT_EQ(settlement.scores.at("gourmet"), 15);
        EXPECT_EQ(settlement.names, entry.name);
        EXPECT_EQ(care.identity, "gourmet");
        EXPECT_EQ(care.settledIdentityStages, std::vector<Stage>{Stage::traveler});

        // A second pass the same day writes nothing more.
        CareEngine::settleIdentity(j, care, catalog,
                                   {*DayKey::parse(date, paris), paris, DeliveryTime{9, 0}});
        EXPECT_EQ(j.letters.size(), 1u);
    }
}

// The letter variant depends on two things: whether any score is above zero, and whether the
// settled identity equals the one the record held before.
TEST(SettleIdentity, VariantFollowsThePreviousIdentityAndZeroScores) {
    const CityCatalog catalog = identityCatalog();
    struct Case {
        std::int64_t days;
        std::optional<std::string> current;
        bool anyScore;
        std::string variant;
    };
    const std::array cases{
        Case{60, std::nullopt, false, "zero"},
        Case{170, "gourmet", true, "same"},
        Case{170, "collector", true, "changed"},
        Case{171, "gourmet", false, "zeroChanged"},  // all zero: the draw may still land anywhere
        Case{340, "pathfinder", true, "changed"},
    };
    for (const Case& c : cases) {
        JourneyState j = journey();
        CareState care = careWithDays(c.days);
        // Set before settling, because the engine compares the new identity with this value and
        // copies it into previousIdentity.
        care.identity = c.current;
        if (c.anyScore)
            lean(I::gourmet, j, care);
        CareEngine::settleIdentity(j, care, catalog,
                                   {*DayKey::parse("2024-09-01", paris), paris, DeliveryTime{9, 0}});
        ASSERT_EQ(j.letters.size(), 1u) << c.days;
        const IdentitySettlement& settlement = *j.letters[0].identitySettlement;
        EXPECT_EQ(settlement.previousIdentity, c.current);
        std::string variant = c.variant;
        // With all scores at zero the seeded draw runs over all six identities, so the expected
        // variant is worked out from the identity actually drawn, overriding the table's value.
        // Without a current identity the plain "zero" variant stands.
        if (!c.anyScore && c.current)
            variant = *c.current == std::string(enumText(settlement.identity)) ? "zeroSame" : "zeroChanged";
        const LocalizedText& expected = catalog.identities().entry(settlement.identity)->letters.at(variant);
        EXPECT_EQ(j.letters[0].texts->at("zh-Hans"),
                  StorySlots::render(expected.at("zh-Hans"), {{"pet", "团子"}}))
            << c.days << " " << variant;
    }
}

// Builds a bare settlement letter, with no texts or delivery time, to stand for one already
// present in a journey before the engine runs.
Letter identityLetterFor(std::int64_t id, Stage stage, I identity) {
    Letter letter;
    letter.id = id;
    letter.kind = Letter::Kind::identity;
    letter.date = "2024-03-01";
    IdentitySettlement settlement;
    settlement.stage = stage;
    settlement.identity = identity;
    letter.identitySettlement = settlement;
    return letter;
}

// The journey's letters are the evidence of what has been settled: when the care record lags
// behind, settling rebuilds its stages and identity from them and does not write those letters
// again.
TEST(SettleIdentity, RecordCatchesUpWithTheJourneysIdentityLetters) {
    const CityCatalog catalog = identityCatalog();
    // A record from an older save, at 100 days, lacking both fields; the journey holds a traveler letter.
    JourneyState j = journey();
    // The later letter is pushed first on purpose. Taking the vector's order would end on gourmet;
    // going by id, 40 then 90, ends on neighbour.
    j.letters.push_back(identityLetterFor(90, Stage::veteran, I::neighbour));
    j.letters.push_back(identityLetterFor(40, Stage::traveler, I::gourmet));
    // 100 days is past the traveler threshold of 60 but short of 170, so a new traveler letter
    // would appear here if the existing one were ignored.
    CareState care = careWithDays(100);
    care.settledIdentityStages.reset();
    care.identity.reset();
    CareEngine::settleIdentity(j, care, catalog,
                               {*DayKey::parse("2024-04-10", paris), paris, DeliveryTime{9, 0}});
    EXPECT_EQ(j.letters.size(), 2u);
    EXPECT_EQ(care.settledIdentityStages, (std::vector<Stage>{Stage::traveler, Stage::veteran}));  // id order
    EXPECT_EQ(care.identity, "neighbour");

    // A count that jumped past traveler straight to 200 days settles veteran only.
    JourneyState jumped = journey();
    CareState restored = careWithDays(200);
    CareEngine::settleIdentity(jumped, restored, catalog,
                               {*DayKey::parse("2024-07-20", paris), paris, DeliveryTime{9, 0}});
    ASSERT_EQ(jumped.letters.size(), 1u);
    EXPECT_EQ(jumped.letters[0].identitySettlement->stage, Stage::veteran);
    // The skipped traveler stage gets neither a letter nor an entry in the settled list.
    EXPECT_EQ(restored.settledIdentityStages, std::vector<Stage>{Stage::veteran});
}

// Walks one record through two stages: a settled identity yields a moment only after its letter is
// read, and acknowledging one stage leaves room for the next.
TEST(SettleIdentity, TheMomentCardFollowsAChangeOfIdentity) {
    const CityCatalog catalog = identityCatalog();
    JourneyState j = journey();
    CareState care = careWithDays(60);
    care.seenIdentityMoments = std::vector<Stage>{};
    lean(I::collector, j, care);
    CareEngine::settleIdentity(j, care, catalog,
                               {*DayKey::parse("2024-02-29", paris), paris, DeliveryTime{9, 0}});
    ASSERT_EQ(j.letters.size(), 1u);
    EXPECT_FALSE(IdentityMoments::pending(j, care));  // not read yet
    j.letters[0].read = true;
    ASSERT_TRUE(IdentityMoments::pending(j, care));
    EXPECT_EQ(IdentityMoments::pending(j, care)->identity, I::collector);
    IdentityMoments::acknowledge(Stage::traveler, care);

    // At veteran the neighbour leads by far: a changed identity and a fresh moment.
    care.companionDays = careWithDays(170).companionDays;
    // Ten cities with three stays each score 100, and the five souvenirs fall well short of the 90
    // needed to stay a candidate, so no draw can keep collector.
    lean(I::neighbour, j, care, 10);
    CareEngine::settleIdentity(j, care, catalog,
                               {*DayKey::parse("2024-06-18", paris), paris, DeliveryTime{9, 0}});
    ASSERT_EQ(j.letters.size(), 2u);
    EXPECT_EQ(j.letters[1].identitySettlement->identity, I::neighbour);
    EXPECT_EQ(j.letters[1].identitySettlement->previousIdentity, "collector");
    j.letters[1].read = true;
    ASSERT_TRUE(IdentityMoments::pending(j, care));
    EXPECT_EQ(IdentityMoments::pending(j, care)->stage, Stage::veteran);
}

// Both ends of each window are inclusive. For the threshold of 60, day 35 is 25 ahead and day 55
// is 5 ahead, while 34 and 56 fall outside; 170 and 340 shift the same window.
TEST(IdentityPreview, WindowsOpenFiveToTwentyFiveDaysAhead) {
    struct Case {
        std::int64_t days;
        std::optional<Stage> stage;
    };
    const std::array cases{Case{34, std::nullopt},  Case{35, Stage::traveler}, Case{55, Stage::traveler},
                           Case{56, std::nullopt},  Case{145, Stage::veteran}, Case{165, Stage::veteran},
                           Case{314, std::nullopt}, Case{335, Stage::legend},  Case{336, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(IdentityRules::previewStage(c.days), c.stage) << c.days;
}

TEST(IdentityPreview, EachLeadingIdentityGetsItsPreviewAndLine) {
    const CityCatalog catalog = identityCatalog();
    // Half an hour before midnight, so the date must come from the Paris calendar day and delivery
    // still falls on the following morning.
    const Instant at = *paris.date(2024, 5, 10, 23, 30);
    for (const I identity : allTravellerIdentities) {
        JourneyState j = journey();
        // 35 days is the first day of the traveler window, 25 short of 60.
        CareState care = careWithDays(35);
        lean(identity, j, care);
        CareEngine::writeIdentityPreview(j, care, catalog, {at, paris, DeliveryTime{9, 0}});
        ASSERT_EQ(j.letters.size(), 1u) << enumText(identity);
        const Letter& letter = j.letters[0];
        EXPECT_EQ(letter.kind, Letter::Kind::identityPreview);
        EXPECT_EQ(letter.date, "2024-05-10");
        EXPECT_EQ(letter.deliverAt, *paris.date(2024, 5, 11, 9, 0));
        EXPECT_EQ(letter.identityPreview, (IdentityPreview{Stage::traveler, identity}));
        const IdentityContent::Preview& preview = *catalog.identities().entry(identity)->preview;
        // The record has no current identity yet, and that reads as a change, not as "same".
        EXPECT_EQ(letter.texts->at("en"),
                  StorySlots::render(preview.letters.changed.at("en"), {{"pet", "团子"}}));

        // A second call writes nothing; the line waits for the letter, then comes from its pool.
        CareEngine::writeIdentityPreview(j, care, catalog, {at, paris, DeliveryTime{9, 0}});
        EXPECT_EQ(j.letters.size(), 1u);
        // One minute before delivery there is no line; at exactly 09:00 there is, so the delivery
        // instant itself counts as delivered.
        EXPECT_FALSE(IdentityRules::previewTexts(j, care, catalog, *paris.date(2024, 5, 11, 8, 59), paris));
        const std::optional<LocalizedText> line =
            IdentityRules::previewTexts(j, care, catalog, *paris.date(2024, 5, 11, 9, 0), paris);
        ASSERT_TRUE(line);
        // Any line from the identity's pool is accepted, which leaves the choice within the pool
        // free to change.
        EXPECT_TRUE(std::any_of(preview.floating.begin(), preview.floating.end(),
                                [&](const FloatingLineContent& l) { return l.texts == *line; }));
        // Once the window closes (fewer than five days ahead) the line stops.
        EXPECT_FALSE(
            IdentityRules::previewTexts(j, careWithDays(56), catalog, *paris.date(2024, 6, 1), paris));
    }
}

TEST(IdentityPreview, NoPreviewWithoutALeaningOrForASettledStage) {
    const CityCatalog catalog = identityCatalog();
    const Instant at = *paris.date(2024, 5, 10, 12, 0);
    JourneyState zero = journey();
    // 40 days lies inside the traveler window, so the missing letter is due to the zero scores
    // alone. Settlement differs: it still draws an identity when every score is zero.
    CareEngine::writeIdentityPreview(zero, careWithDays(40), catalog, {at, paris, DeliveryTime{9, 0}});
    EXPECT_TRUE(zero.letters.empty());

    // A tie between sketcher and neighbour previews sketcher; a current identity equal to it reads "same".
    JourneyState tied = journey();
    // 20 days before veteran, and both scores are 10: observant gives sketcher its 10, and three
    // stays in Lyon give neighbour the same. Sketcher comes first in declaration order.
    CareState care = careWithDays(150);
    care.identity = "sketcher";
    care.habits.observant = 10;
    tied.route = {"lyon", "lyon", "lyon"};
    CareEngine::writeIdentityPreview(tied, care, catalog, {at, paris, DeliveryTime{9, 0}});
    ASSERT_EQ(tied.letters.size(), 1u);
    EXPECT_EQ(tied.letters[0].identityPreview, (IdentityPreview{Stage::veteran, I::sketcher}));
    EXPECT_EQ(tied.letters[0].texts->at("zh-Hans"),
              StorySlots::render(catalog.identities().entry(I::sketcher)->preview->letters.same.at("zh-Hans"),
                                 {{"pet", "团子"}}));

    // An identity letter for the stage (from a restored save) ends the window early.
    JourneyState settled = journey();
    // The care record is not told about this stage, so the letter in the journey is what must stop
    // the preview; the day count and the gourmet lead would otherwise allow one.
    settled.letters.push_back(identityLetterFor(4, Stage::traveler, I::gourmet));
    CareState leaning = careWithDays(40);
    lean(I::gourmet, settled, leaning);
    CareEngine::writeIdentityPreview(settled, leaning, catalog, {at, paris, DeliveryTime{9, 0}});
    EXPECT_EQ(settled.letters.size(), 1u);
    EXPECT_FALSE(IdentityRules::previewTexts(settled, leaning, catalog, at, paris));
}

}  // namespace
}  // namespace roam
