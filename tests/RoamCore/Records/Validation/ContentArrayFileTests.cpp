/*
 * Checks reading the item and story files, each of which holds a JSON array of entries. The tests
 * write small files into a content directory, read them back through ContentValidator, and compare
 * both the typed fields and the text encoded again from them. Files come back in name order with
 * their entries grouped per file, and one entry that cannot be decoded makes the whole read throw.
 */
#include <gtest/gtest.h>

#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

// Keys stand in the order the encoder writes them and without spaces, because the round trip
// compares the text byte for byte.
constexpr const char* kItem =
    R"({"id":"tea-bowl","kind":"souvenir","cityId":"kyoto","rarity":"rare","icon":"bowl",)"
    R"("names":{"en":"Tea bowl","zh-Hans":"茶碗"},"descriptions":{"en":"A bowl","zh-Hans":"一只碗"},)"
    R"("sprite":{"size":[2,1],"rows":["k."]},"echoes":{"en":["Warm"],"zh-Hans":["热"]}})";

constexpr const char* kStory =
    R"({"id":"kyoto-rain","version":2,"kind":"arrival","cityId":"kyoto","factIds":["temple"],"tags":[],)"
    R"("requires":{"rainySeason":true,"terrain":"land"},"fulfills":[],"text":{"en":"Rain","zh-Hans":"雨"},)"
    R"("replies":[{"id":"r1","habit":"observant","text":{"en":"Look","zh-Hans":"看"}}],)"
    R"("rewards":{"itemIds":["tea-bowl"],"menuIds":[]}})";

TEST(ContentArrayFiles, ItemsAndStoriesReadInFileOrderAndRoundTrip) {
    test::ContentDirectory directory;
    // Written before a.json on purpose: the order of the result must come from the names, not from
    // the order of creation.
    directory.write("items/b.json", std::string("[") + kItem + "]");
    directory.write("items/a.json", R"([{"id":"note-slip","kind":"bag","icon":"note","habit":"talkative",)"
                                    R"("names":{},"descriptions":{}}])");
    directory.write("items/skip.txt", "[]");
    directory.write("stories/kyoto.json", std::string("[") + kStory + "]");

    const auto items = ContentValidator::readItems(directory.path());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].file.filename(), "a.json");
    ASSERT_EQ(items[1].entries.size(), 1u);
    const Item& bowl = items[1].entries[0];
    EXPECT_EQ(bowl.rarity, std::optional<std::string>("rare"));
    EXPECT_EQ(bowl.sprite->size, (std::vector<std::int64_t>{2, 1}));
    // The note-slip entry has no cityId key, and an optional field left out reads as absent, not
    // as an empty string.
    EXPECT_EQ(items[0].entries[0].cityId, std::nullopt);
    EXPECT_EQ(encodeJsonText(bowl), kItem);

    const auto stories = ContentValidator::readStories(directory.path());
    ASSERT_EQ(stories.size(), 1u);
    const Story& story = stories[0].entries.at(0);
    EXPECT_EQ(story.version, 2);
    EXPECT_EQ(story.requirements.terrain, TransitTerrain::land);
    EXPECT_FALSE(story.requirements.isEmpty());
    EXPECT_EQ(story.rewards, (StoryRewards{{"tea-bowl"}, {}, std::nullopt, std::nullopt}));
    EXPECT_EQ(encodeJsonText(story), kStory);
}

TEST(ContentArrayFiles, OneBadEntryFailsTheRead) {
    test::ContentDirectory directory;
    directory.write("stories/a.json", std::string("[") + kStory + "]");
    std::string bad(kStory);
    // 16 is the length of the replaced text, quotes and colon included. The result is still valid
    // JSON, so only the unknown terrain can make it fail.
    bad.replace(bad.find(R"("terrain":"land")"), 16, R"("terrain":"lava")");
    directory.write("stories/b.json", "[" + bad + "]");
    EXPECT_THROW(ContentValidator::readStories(directory.path()), DecodingError);

    // The first entry is complete and the second has nothing but an id, so a good entry does not
    // save its file.
    directory.write("items/a.json", std::string("[") + kItem + R"(,{"id":"x"}])");
    EXPECT_THROW(ContentValidator::readItems(directory.path()), DecodingError);
    std::string sponsored(kItem);
    // Inserted just before the closing brace of an item that reads well without it, so the sponsor
    // alone causes the failure.
    sponsored.insert(sponsored.size() - 1, R"(,"sponsor":{"id":"-bad","label":{"zh-Hans":"茶","en":"Tea"}})");
    directory.write("items/a.json", "[" + sponsored + "]");
    EXPECT_THROW(ContentValidator::readItems(directory.path()), DecodingError);
}

}  // namespace
}  // namespace roam
