/*
 * Checks what a companion letter, a postcard or a reunion, is given: a story of its kind, a gift,
 * and sometimes a lead that recalls an earlier answer of the reader. Most tests set up a small
 * journey, care record, story list and item list by hand, change one condition, and have a single
 * letter filled from them. That letter is returned and not added to the journey, so fills do not
 * influence each other. Where a draw is involved, a test repeats the fill over many letter ids or
 * seeds, so that a rule has to hold whatever is drawn. The last test goes through the appending
 * call with the bundled content instead.
 */
#include "RoamCore/Engines/Care/CompanionMail.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Rules/Care/ItemDropRules.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

// An empty source makes an item that belongs to neither companion pool. Both languages get the id
// as the name, so the item is complete in each.
Item souvenir(std::string id, std::string source, std::string rarity) {
    Item item;
    item.id = std::move(id);
    item.kind = "souvenir";
    item.source = std::move(source);
    item.rarity = std::move(rarity);
    item.names = {{"en", item.id}, {"zh-Hans", item.id}};
    return item;
}

// The body has a {memory} mark directly after its last sentence, so whatever replaces it shows up
// in the exact text comparisons. Only a story made with a lead can recall an answer.
Story companionStory(std::string id, std::string kind, bool withLead = false) {
    Story story;
    story.id = std::move(id);
    story.kind = std::move(kind);
    story.text = {{"en", "Dear friend, {pet} here.{memory}"}, {"zh-Hans", "{pet}来信。{memory}"}};
    if (withLead)
        story.memoryLead =
            LocalizedText{{"en", "I still think of “{memory}”."}, {"zh-Hans", "还记得“{memory}”。"}};
    return story;
}

// The fields are public on purpose: a test edits them between fills, and the next fill sees the
// change.
struct Fixture {
    JourneyState journey;
    CareState care;
    std::vector<Story> stories{companionStory("postcard-a", "postcard"),
                               companionStory("postcard-b", "postcard"),
                               companionStory("reunion-a", "reunion")};
    // Two common postcard gifts leave a choice when one is owned. The single uncommon, rare and
    // reunion gifts make the item certain once source and rarity are known, and the travel item
    // must never turn up.
    std::vector<Item> items{
        souvenir("pc-common-1", "postcard", "common"),   souvenir("pc-common-2", "postcard", "common"),
        souvenir("pc-uncommon", "postcard", "uncommon"), souvenir("pc-rare", "postcard", "rare"),
        souvenir("re-common", "reunion", "common"),      souvenir("travel", "", "common")};

    Fixture() {
        journey.seed = 20250101;
        care.petName = "Mochi";
    }

    // The date, the city uji and the delivery time 1000 are what the recall tests measure against:
    // an answer's age, where it was given, and whether its letter had come by then.
    Letter fill(Letter::Kind kind, std::int64_t id, std::string date = "2026-05-04") const {
        Letter letter;
        letter.id = id;
        letter.kind = kind;
        letter.date = std::move(date);
        letter.cityId = "uji";
        letter.deliverAt = Instant{1000};
        // Both libraries are built anew on each call from the current lists, which is why changed
        // stories, items or sponsors take effect without any reset.
        const StoryLibrary library(stories, {});
        const ItemLibrary itemLibrary = ItemLibrary::build(items, BoxContents{}, {});
        CareEngine::snapshotCompanionMail(letter, {journey, care, library, itemLibrary});
        return letter;
    }
};

TEST(CompanionMail, ReunionsBringACommonReunionGiftAndPostcardsTheRolledRarity) {
    Fixture f;
    for (std::int64_t id = 1; id <= 30; ++id) {
        const Letter reunion = f.fill(Letter::Kind::reunion, id);
        EXPECT_EQ(reunion.storyId, "reunion-a");
        // re-common is the only item with the reunion source, so an exact match also shows that
        // the common postcard and travel items stay out of this pool.
        EXPECT_EQ(reunion.rewards.itemIds, std::vector<std::string>{"re-common"});
        EXPECT_EQ(reunion.rewards.dropRarity, "common");
        const Letter postcard = f.fill(Letter::Kind::postcard, id);
        ASSERT_EQ(postcard.rewardItems.size(), 1u);
        EXPECT_EQ(postcard.rewardItems[0].source, "postcard");
        // The letter carries its own copy of the item's details, and they must agree with the
        // rarity noted in the rewards. Without a recalled answer, {memory} leaves nothing behind,
        // not even a space.
        EXPECT_EQ(postcard.rewardItems[0].rarity, postcard.rewards.dropRarity);
        EXPECT_EQ(postcard.texts->at("en"), "Dear friend, Mochi here.");
    }
    // Past the pity limit a postcard is always rare.
    f.care.pity = ItemDropRules::pityLimit + 1;
    // Only one postcard item is rare, so the forced rarity fixes the item id as well.
    for (std::int64_t id = 1; id <= 10; ++id)
        EXPECT_EQ(f.fill(Letter::Kind::postcard, id).rewards.itemIds, std::vector<std::string>{"pc-rare"});
    // Sponsored stories and items never appear; an empty pool leaves the letter without them.
    f.stories[0].sponsor = f.stories[1].sponsor = Sponsor{"tea-house", {{"en", "Tea"}, {"zh-Hans", "茶"}}};
    // Item 3 is pc-rare. Pity is still past its limit here, so rare is the rarity wanted and its
    // only item is now sponsored. The common and uncommon postcards remain but do not step in, and
    // no rarity is recorded for a gift that was not given.
    f.items[3].sponsor = f.stories[0].sponsor;
    const Letter bare = f.fill(Letter::Kind::postcard, 3);
    EXPECT_EQ(bare.storyId, std::nullopt);
    EXPECT_TRUE(bare.rewards.itemIds.empty());
    EXPECT_EQ(bare.rewards.dropRarity, std::nullopt);
}

TEST(CompanionMail, OwnedSouvenirsAreGivenOnlyWhenNoneIsLeftAndThenLeaveAClue) {
    Fixture f;
    // The reunion pool holds just this one item, so owning it leaves nothing new to give. The clue
    // names the city of the letter being written.
    f.care.souvenirs = {CareState::Souvenir{"re-common", 1, std::nullopt, false, std::nullopt}};
    const Letter duplicate = f.fill(Letter::Kind::reunion, 8);
    EXPECT_EQ(duplicate.rewards.itemIds, std::vector<std::string>{"re-common"});
    EXPECT_EQ(duplicate.rewards.duplicateClueCityId, "uji");

    f.care.souvenirs = {CareState::Souvenir{"pc-common-1", 1, std::nullopt, false, std::nullopt}};
    for (std::int64_t id = 1; id <= 30; ++id) {
        const Letter postcard = f.fill(Letter::Kind::postcard, id);
        // Only the common rarity has an owned item. Uncommon and rare draws have nothing owned to
        // avoid, so they are passed over.
        if (postcard.rewards.dropRarity == "common") {
            EXPECT_EQ(postcard.rewards.itemIds, std::vector<std::string>{"pc-common-2"});
            EXPECT_EQ(postcard.rewards.duplicateClueCityId, std::nullopt);
        }
    }
}

TEST(CompanionMail, AvoidsTheStoriesOfTheLastTenLetters) {
    Fixture f;
    // Letter 1 is the eleventh letter before letter 12, and letter 20 comes after it: neither counts.
    for (std::int64_t id = 1; id <= 11; ++id) {
        Letter earlier;
        earlier.id = id;
        // For letter 12 the last ten are letters 2 to 11. Letter 11 told postcard-b, so postcard-a
        // is the only postcard story left, although letters 1 and 20 told it.
        earlier.storyId = id == 1 ? "postcard-a" : id == 11 ? "postcard-b" : "road";
        f.journey.letters.push_back(earlier);
    }
    Letter later;
    later.id = 20;
    later.storyId = "postcard-a";
    f.journey.letters.push_back(later);
    // A free pick between two stories could give postcard-a by luck once, but hardly for six seeds
    // in a row.
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        f.journey.seed = seed;
        EXPECT_EQ(f.fill(Letter::Kind::postcard, 12).storyId, "postcard-a");
    }
    // Every story of the kind recent: any may repeat, and one is still told.
    f.journey.letters[1].storyId = "postcard-a";
    std::set<std::string> seen;
    // The comma operator sets the seed before the letter is filled. Eight seeds give both stories
    // a chance to come up.
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
        seen.insert(*(f.journey.seed = seed, f.fill(Letter::Kind::postcard, 12)).storyId);
    EXPECT_EQ(seen, (std::set<std::string>{"postcard-a", "postcard-b"}));
}

TEST(CompanionMail, AlsoAvoidsTheStoriesOfTheLatestLettersOfItsKindForHalfItsStories) {
    Fixture f;
    f.stories.clear();
    for (const char* id : {"p1", "p2", "p3", "p4", "p5", "p6"})
        f.stories.push_back(companionStory(id, "postcard"));
    f.stories.push_back(companionStory("r1", "reunion"));
    // Postcards 1-3 told p1-p3 long before the last ten letters: with six postcard stories, the
    // latest three postcards' stories wait. The reunion letter after them is of another kind.
    for (std::int64_t id = 1; id <= 20; ++id) {
        // Letters 11 to 20, the last ten before letter 21, all told "road". The ten-letter rule
        // therefore blocks none of the p stories, and only the rule for the letter's own kind can
        // hold back p1 to p3.
        Letter earlier;
        earlier.id = id;
        earlier.kind = id <= 3   ? Letter::Kind::postcard
                       : id == 4 ? Letter::Kind::reunion
                                 : Letter::Kind::daily;
        earlier.storyId = id <= 3   ? "p" + std::to_string(id)
                          : id == 4 ? std::string("r1")
                                    : std::string("road");
        f.journey.letters.push_back(earlier);
    }
    std::set<std::string> told;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        f.journey.seed = seed;
        told.insert(*f.fill(Letter::Kind::postcard, 21).storyId);
    }
    // Equality checks both sides: the three waiting stories never appear, and each of the other
    // three is still reachable.
    EXPECT_EQ(told, (std::set<std::string>{"p4", "p5", "p6"}));
}

TEST(CompanionMail, TheLeadRecallsOnlyDeliveredPlainBilingualMemories) {
    Fixture f;
    f.stories = {companionStory("postcard-lead", "postcard", true)};
    // A memory stores no words of its own; it points to a letter id and a reply id, here "r", and
    // the words are read from that letter's reply options.
    const auto answered = [](std::int64_t id, double deliverAt, LocalizedText text) {
        Letter letter;
        letter.id = id;
        letter.deliverAt = Instant{deliverAt};
        letter.cityId = "uji";
        letter.replyOptions = {StoryReply{"r", "talkative", std::move(text)}};
        return letter;
    };
    // Each of the next three letters fails for one reason: delivery at 5000 is after the new
    // letter's 1000, a sponsor, or a missing Chinese text. Only letter 2 is left to recall.
    Letter late = answered(3, 5000, {{"en", "Late"}, {"zh-Hans", "迟"}});
    Letter sponsored = answered(4, 10, {{"en", "Ad"}, {"zh-Hans", "广告"}});
    sponsored.sponsor = Sponsor{"tea-house", {{"en", "Tea"}, {"zh-Hans", "茶"}}};
    Letter oneLanguage = answered(5, 10, {{"en", "Only English"}});
    // The spaces and repeated stops at the end check that the whole tail is trimmed, not just one
    // character.
    Letter kept = answered(2, 10, {{"en", "Take the ferry  . ."}, {"zh-Hans", "坐渡船。。"}});
    f.journey.letters = {kept, late, sponsored, oneLanguage};
    for (const std::int64_t id : {2, 3, 4, 5})
        f.care.memories.push_back(CareState::Memory{"reply", "2026-05-01", id, "r"});
    f.care.memories.push_back(CareState::Memory{"reply", "2026-05-09", 2, "r"});  // after the letter's day

    const Letter letter = f.fill(Letter::Kind::postcard, 9);
    EXPECT_EQ(letter.memoryReference, (CareState::Memory{"reply", "2026-05-01", 2, "r"}));
    // The answer's own full stops give way to the lead's, which English sets inside the quotation.
    EXPECT_EQ(letter.leadTexts,
              (LocalizedText{{"en", "I still think of “Take the ferry.”"}, {"zh-Hans", "还记得“坐渡船”。"}}));
    // The recalled words go into the lead texts alone; the {memory} mark in the body is still
    // emptied.
    EXPECT_EQ(letter.texts->at("zh-Hans"), "Mochi来信。");

    // Nothing to recall: the lead and the reference stay as they were, and the item takes draw 2.
    f.care.memories.clear();
    const Letter withoutMemory = f.fill(Letter::Kind::postcard, 9);
    EXPECT_EQ(withoutMemory.memoryReference, std::nullopt);
    EXPECT_TRUE(withoutMemory.leadTexts.empty());
    // Seed, letter id and items are unchanged and only the lead is gone, so equal rewards show
    // that a lead with nothing to recall does not shift the gift's draw.
    f.stories = {companionStory("postcard-plain", "postcard")};
    EXPECT_EQ(f.fill(Letter::Kind::postcard, 9).rewards, withoutMemory.rewards);
}

// An answer is recalled in a letter written where the reader gave it or within 30 days of it, its words
// not again within 120 days, and never when one of the last four companion letters opened with one.
TEST(CompanionMail, TheLeadRecallsAnAnswerOnlyNowAndThen) {
    const CareState::Memory ferry{"reply", "2026-01-01", 2, "r"};
    const CareState::Memory sameWords{"reply", "2026-01-01", 3, "r"};  // another letter, the same reply
    const CareState::Memory other{"reply", "2026-01-01", 4, "r"};
    struct Earlier {
        std::string date;
        std::optional<CareState::Memory> recalled;
    };
    struct Case {
        std::string_view name;
        std::string answeredIn;
        std::string answeredOn;
        std::vector<Earlier> earlier;  // companion letters, oldest first
        bool echoes;
    };
    // Four letters that recall nothing fill the last-four window. A recall placed before them is
    // the fifth back, so only the 120-day rule can still block it.
    const std::vector<Earlier> fourPlain{
        {"2026-04-01", {}}, {"2026-04-10", {}}, {"2026-04-20", {}}, {"2026-04-30", {}}};
    const auto after = [&](Earlier first) {
        std::vector<Earlier> letters{std::move(first)};
        letters.insert(letters.end(), fourPlain.begin(), fourPlain.end());
        return letters;
    };
    // Ages count back from 2026-05-04, and both limits are tried on each side. An answer from
    // another city passes at 29 days and fails at 30; repeated words are blocked at 119 days and
    // free again at 120. The two recalls of 2026-03-01 differ only in their words, which is why
    // one blocks and the other does not.
    const std::array<Case, 10> cases{{
        {"answered here, never recalled", "uji", "2026-01-01", {}, true},
        {"answered in another city", "kyoto", "2026-01-01", {}, false},
        {"answered elsewhere 29 days ago", "kyoto", "2026-04-05", {}, true},
        {"answered elsewhere 30 days ago", "kyoto", "2026-04-04", {}, false},
        {"recalled 100 days ago", "uji", "2026-01-01", after({"2026-01-24", ferry}), false},
        {"recalled 119 days ago", "uji", "2026-01-01", after({"2026-01-05", ferry}), false},
        {"recalled 120 days ago", "uji", "2026-01-01", after({"2026-01-04", ferry}), true},
        {"the same words from another letter", "uji", "2026-01-01", after({"2026-03-01", sameWords}), false},
        {"another answer in the last four",
         "uji",
         "2026-01-01",
         {{"2026-04-01", {}}, {"2026-04-10", other}, {"2026-04-20", {}}, {"2026-04-30", {}}},
         false},
        {"another answer five letters back", "uji", "2026-01-01", after({"2026-03-01", other}), true},
    }};
    for (const Case& c : cases) {
        Fixture f;
        f.stories = {companionStory("postcard-lead", "postcard", true)};
        const auto answered = [](std::int64_t id, std::string city, LocalizedText words) {
            Letter letter;
            letter.id = id;
            letter.cityId = std::move(city);
            letter.replyOptions = {StoryReply{"r", "talkative", std::move(words)}};
            return letter;
        };
        const LocalizedText ferryWords{{"en", "Take the ferry"}, {"zh-Hans", "坐渡船"}};
        // Letters 2 and 3 offer the same words and letter 4 different ones, so a repeat has to be
        // recognised by its text and not by its letter id.
        f.journey.letters = {answered(2, c.answeredIn, ferryWords), answered(3, "kyoto", ferryWords),
                             answered(4, "kyoto", {{"en", "Walk"}, {"zh-Hans", "走路"}})};
        std::int64_t id = 10;
        for (const Earlier& earlier : c.earlier) {
            Letter letter;
            letter.id = id++;
            // The id has already moved on here, so letter 10 is a reunion, letter 11 a postcard,
            // and so on. The recall set before the four plain letters thus sits in a reunion and
            // still counts against a postcard.
            letter.kind = id % 2 == 0 ? Letter::Kind::postcard : Letter::Kind::reunion;
            letter.date = earlier.date;
            letter.memoryReference = earlier.recalled;
            f.journey.letters.push_back(letter);
        }
        // With one answer on record, the letter either recalls that one or none at all.
        f.care.memories = {CareState::Memory{"reply", c.answeredOn, 2, "r"}};
        const Letter letter = f.fill(Letter::Kind::postcard, 99);
        EXPECT_EQ(letter.memoryReference.has_value(), c.echoes) << c.name;
        EXPECT_EQ(letter.leadTexts.empty(), !c.echoes) << c.name;
    }
}

TEST(CompanionMail, AppendWritesAFinishedLetterFromTheBundledContent) {
    const CityCatalog catalog =
        CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    JourneyState journey;
    journey.seed = 7;
    journey.currentCityId = "shanghai";
    Letter first;
    // New letters number on from the last one, so starting at 4 gives 5 and 6 and tells an id from
    // a position in the list.
    first.id = 4;
    journey.letters = {first};
    CareState care;
    care.petName = "团子";
    for (const Letter::Kind kind : {Letter::Kind::postcard, Letter::Kind::reunion})
        CareEngine::appendCompanionMail(journey, {kind, "2026-05-04", Instant{99}, care, catalog});
    ASSERT_EQ(journey.letters.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        const Letter& letter = journey.letters[i];
        EXPECT_EQ(letter.id, static_cast<std::int64_t>(4 + i));
        EXPECT_EQ(letter.cityId, "shanghai");
        EXPECT_EQ(letter.deliverAt, Instant{99});
        EXPECT_TRUE(letter.enrichmentDone);
        ASSERT_TRUE(letter.storyId);
        EXPECT_EQ(letter.rewards.itemIds.size(), 1u);
        EXPECT_FALSE(letter.texts->at("zh-Hans").empty());
        // No opening brace may remain, which means every mark in the bundled text was filled in.
        EXPECT_EQ(letter.texts->at("zh-Hans").find('{'), std::string::npos);
    }
    // The same journey and record always write the same letters.
    JourneyState again = journey;
    // Cutting back to the first letter keeps the seed and the city, so the second run starts from
    // the same state as the first.
    again.letters.resize(1);
    for (const Letter::Kind kind : {Letter::Kind::postcard, Letter::Kind::reunion})
        CareEngine::appendCompanionMail(again, {kind, "2026-05-04", Instant{99}, care, catalog});
    EXPECT_EQ(again.letters, journey.letters);
}

}  // namespace
}  // namespace roam
