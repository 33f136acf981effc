/*
 * Pins the stored JSON of the road records by decoding literal texts, and checks which key and
 * which kind of error a short or wrong text gives. The shared helpers hand back the decoded record
 * or the DecodingError, so a test can go on to look at single fields. The tests share no state and
 * can run in any order. The last one pins the numeric order of the Stage values through their
 * texts.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "RoamCore/Records/Pets/Stage.hpp"
#include "RoamCore/Records/Road/BagComboFind.hpp"
#include "RoamCore/Records/Road/BarterSettlement.hpp"
#include "RoamCore/Records/Road/FestivalSettlement.hpp"
#include "RoamCore/Records/Road/FestivalVisit.hpp"
#include "RoamCore/Records/Road/FriendGiftSettlement.hpp"
#include "RoamCore/Records/Road/FriendSettlement.hpp"
#include "RoamCore/Records/Road/LetterRouteStamp.hpp"
#include "RoamCore/Records/Road/RoadClueDecision.hpp"
#include "RoamCore/Records/Road/Story.hpp"
#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

using test::decodingError;
using test::expectGoldenRoundTrip;
using Kind = DecodingError::Kind;

TEST(StoryRecords, RepliesAndRewardsRoundTrip) {
    const StoryReply reply = expectGoldenRoundTrip<StoryReply>(
        R"({"id":"kyoto-ask","habit":"observant","text":{"en":"What did you see?","zh-Hans":"看到了什么？"}})");
    EXPECT_EQ(reply.habit, "observant");
    // The text map is empty too, but the error has to name the absent habit.
    EXPECT_EQ(decodingError<StoryReply>(R"({"id":"a","text":{}})").path(), "habit");

    expectGoldenRoundTrip<StoryRewards>(
        R"({"itemIds":["fan"],"menuIds":["matcha"],"dropRarity":"rare","duplicateClueCityId":"kyoto"})");
    // Both lists must be written even when empty, while the rarity and the clue city may be left
    // out; the result then equals a default-constructed value.
    const StoryRewards empty = expectGoldenRoundTrip<StoryRewards>(R"({"itemIds":[],"menuIds":[]})");
    EXPECT_EQ(empty, StoryRewards{});
    // A missing list is an error and is not read as an empty one.
    EXPECT_EQ(decodingError<StoryRewards>(R"({"itemIds":[]})").kind(), Kind::keyNotFound);
}

TEST(FriendRecords, SettlementLeavesOutAnAbsentCity) {
    const FriendSettlement met = expectGoldenRoundTrip<FriendSettlement>(
        R"({"threshold":6,"friendId":"mole","cityId":"kyoto","names":{"en":"Mole","zh-Hans":"鼹鼠"}})");
    EXPECT_EQ(met.threshold, 6);
    // Without the cityId key the optional stays empty. An empty names map is accepted as well.
    const FriendSettlement nowhere =
        expectGoldenRoundTrip<FriendSettlement>(R"({"threshold":27,"friendId":"mole","names":{}})");
    EXPECT_FALSE(nowhere.cityId.has_value());

    expectGoldenRoundTrip<FriendGiftSettlement>(R"({"friendId":"mole","giftId":"acorn"})");
    EXPECT_EQ(decodingError<FriendGiftSettlement>(R"({"friendId":"mole"})").path(), "giftId");
}

TEST(FestivalRecords, EveryKeyIsRequired) {
    expectGoldenRoundTrip<FestivalSettlement>(
        R"({"festivalId":"hanami","year":2025,"names":{"en":"Hanami"},"souvenirId":"sakura-pin","first":false})");
    expectGoldenRoundTrip<FestivalVisit>(
        R"({"festivalId":"hanami","year":2025,"cityId":"kyoto","storyId":"kyoto-hanami","names":{"en":"Hanami"}})");
    // Just the flag is missing here, so the path must name it: an absent flag is not taken as
    // false.
    EXPECT_EQ(decodingError<FestivalSettlement>(
                  R"({"festivalId":"hanami","year":2025,"names":{},"souvenirId":"pin"})")
                  .path(),
              "first");
    // The year is quoted, and text that looks like a number is not converted.
    EXPECT_EQ(decodingError<FestivalVisit>(
                  R"({"festivalId":"hanami","year":"2025","cityId":"kyoto","storyId":"s","names":{}})")
                  .kind(),
              Kind::typeMismatch);
}

TEST(BagChemistryRecords, RoundTrip) {
    expectGoldenRoundTrip<BagComboFind>(
        R"({"id":"raincoat-kyoto","itemId":"raincoat","cityId":"kyoto","rewardId":"charm","texts":{"en":"Rain."}})");
    expectGoldenRoundTrip<BarterSettlement>(
        R"({"friendId":"mole","giftId":"acorn","cityId":"kyoto","rewardId":"cup","texts":{"en":"Traded."}})");
    EXPECT_EQ(decodingError<BagComboFind>(R"({"id":"c","itemId":"i","cityId":"k","texts":{}})").path(),
              "rewardId");
}

TEST(RouteStamps, KindsAreStoredAsText) {
    const LetterRouteStamp stamp =
        expectGoldenRoundTrip<LetterRouteStamp>(R"({"kind":"halfway","texts":{"en":"Halfway there."}})");
    EXPECT_EQ(stamp.kind, LetterRouteStamp::Kind::halfway);
    // Going from text to value and back pins the four stored spellings; renaming one would make
    // letters already stored unreadable.
    for (std::string_view text : {"dateLine", "equator", "halfway", "firstSea"})
        EXPECT_EQ(enumText(*enumFromText<LetterRouteStamp::Kind>(text)), text);
    // "pole" has the right JSON type but names no kind, so the error is dataCorrupted and not
    // typeMismatch.
    const DecodingError error = decodingError<LetterRouteStamp>(R"({"kind":"pole","texts":{}})");
    EXPECT_EQ(error.kind(), Kind::dataCorrupted);
    EXPECT_EQ(error.path(), "kind");
}

TEST(RoadClues, DecisionKeepsACopyOfTheClueOrNone) {
    // The clue has no zh-Hans text and still decodes: a stored decision is not held to a fixed
    // pair of languages.
    const RoadClueDecision drawn = expectGoldenRoundTrip<RoadClueDecision>(
        R"({"contentVersion":2,"clue":{"id":"clue.kite","texts":{"en":"A kite.","fr":"Un cerf-volant."}}})");
    EXPECT_EQ(drawn.clue->texts.size(), 2u);  // other languages are carried along
    const RoadClueDecision none = expectGoldenRoundTrip<RoadClueDecision>(R"({"contentVersion":2})");
    EXPECT_FALSE(none.clue.has_value());
    EXPECT_NE(drawn, none);
    // An explicit null reads as no clue too. It is only decoded, since the round-trip form above
    // leaves the key out.
    EXPECT_FALSE(decodeJsonText<RoadClueDecision>(R"({"contentVersion":2,"clue":null})").clue.has_value());
    EXPECT_EQ(decodingError<RoadClueDecision>(R"({"clue":null})").path(), "contentVersion");
}

TEST(Stages, TextsInGrowthOrder) {
    // The position in this array is the expected enum value: egg is 0, traveler 4 and legend 6.
    // Inserting or moving a stage shifts the numbers after it.
    constexpr std::array<std::string_view, 7> texts{"egg",      "hatchling", "juvenile", "teen",
                                                    "traveler", "veteran",   "legend"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto stage = enumFromText<Stage>(texts[i]);
        // Stops the test before an empty optional would be dereferenced below.
        ASSERT_TRUE(stage.has_value());
        EXPECT_EQ(static_cast<std::size_t>(*stage), i);
    }
    // Texts must match exactly; the spelling with a double l is no stage.
    EXPECT_FALSE(enumFromText<Stage>("traveller").has_value());
}

}  // namespace
}  // namespace roam
