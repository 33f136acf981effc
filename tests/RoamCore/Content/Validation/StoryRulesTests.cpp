// The story rules: one story at a time from a table of changes to a valid story, then the stories
// folder with its id rules, baselines and festival stories.

#include <gtest/gtest.h>

#include <array>

#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

// Patches one valid story, decodes it and compares the rules and messages that the validator
// returns, then runs the folder checks on story files written to a content directory. Decoding
// comes before validation, so a value the decoder refuses never reaches the rules; the time of day
// test relies on that. The cities and items built below supply the ids that the patches name, and
// changing them shifts the expected findings. The folder test passes its decoded entries on to the
// festival check, which therefore has to run second.
const char* kStory = R"({"id":"walk","version":1,"kind":"arrival","factIds":[],"tags":[],"requires":{},
  "fulfills":[],"text":{"en":"{pet} walks to the {city} gate.","zh-Hans":"{pet}走到{city}的城门。"},
  "replies":[{"id":"walk-a","habit":"talkative","text":{"en":"Hello!","zh-Hans":"你好！"}},
             {"id":"walk-b","habit":"observant","text":{"en":"Look.","zh-Hans":"看。"}}],
  "rewards":{"itemIds":[],"menuIds":[]}})";

// A merge patch joins objects key by key but replaces arrays whole. {"requires":{"light":"dark"}}
// adds one key to the empty requires, while a patch with replies has to spell out each reply it
// wants to keep. The base text is parsed anew on each call, so cases cannot affect each other.
Story storyWith(const char* patch) {
    Json json = parseJson(kStory);
    json.merge_patch(parseJson(patch));
    return decodeJson<Story>(json, JsonPath{});
}

std::map<std::string, City> someCities() {
    City kyoto = City::placeholder("kyoto");
    // The case "facts without a city" names this very fact and is still refused, because facts are
    // looked up in the story's city and that story has none.
    kyoto.facts.push_back(City::Fact{"temple", "site", {}, {}, std::nullopt});
    // With river as the only tag, a kyoto story tagged river and coast is refused, but one tagged
    // river and food passes: food is not treated as a place the city must have.
    kyoto.tags = {"river"};
    return {{"kyoto", kyoto}};
}

std::map<std::string, Item> someItems() {
    std::map<std::string, Item> items;
    // Writing out the first pair gives the list its element type, and the bare braces after it
    // convert to that type. There is one item of each kind the reward and requirement rules ask
    // about.
    for (const auto& [id, kind] :
         {std::pair{"sketchbook", "bag"}, {"jar", "souvenir"}, {"noodles", "menu"}}) {
        items[id].id = id;
        items[id].kind = kind;
    }
    // As the only bag here, sketchbook is also the only item for which the folder test expects
    // missing item stories.
    items["sketchbook"].habit = "observant";
    items["jar"].rarity = "common";
    return items;
}

// One row of the story table. The pairs have the same type as the list collected in the loop, so
// both compare directly; the file name is checked separately.
struct StoryCase {
    const char* name;
    const char* patch;
    std::vector<std::pair<std::string, std::string>> expected;  // rule, message
};

TEST(StoryRules, OneStoryGivesExactlyItsFindings) {
    // Ten numerals and six more make 16 characters but 48 bytes in UTF-8, so this text passes only
    // if the limit counts characters. The table holds the refused neighbour with 17.
    const std::string sixteen = "一二三四五六七八九十一二三四五六";
    // Some faults are counted once per language: {target} in an arrival story gives two equal
    // findings, and so does {memory} in its lead. In the possessive case, {city} missing from the
    // Chinese text gives one mismatch, and the English {pet}'s adds one grammar finding. Terrain
    // depends on the kind: a follow-up may require land but not sea, and an arrival by air with a
    // menu breaks both the terrain and the reward rule.
    const std::array<StoryCase, 23> cases{{
        {"a valid story", "{}", {}},
        {"a revisit with two talkative replies",
         R"({"kind":"revisit","cityId":"kyoto","lead":{"en":"Back.","zh-Hans":"回来了。"},
             "replies":[{"id":"a","habit":"talkative","text":{"en":"A","zh-Hans":"甲"}},
                        {"id":"b","habit":"talkative","text":{"en":"B","zh-Hans":"乙"}}]})",
         {{"revisitFormat", "Revisit stories require a lead and one reply per habit"}}},
        {"a revisit with a season",
         R"({"kind":"revisit","cityId":"kyoto","lead":{"en":"Back.","zh-Hans":"回来了。"},"requires":{"season":"spring"}})",
         {{"revisitRules", "Revisit stories are unconditional and use ordinary travel drops"}}},
        {"a sea transit story with a souvenir",
         R"({"kind":"transit","requires":{"terrain":"sea"},"rewards":{"itemIds":["jar"]}})",
         {{"storySeaReward", "Sea stories cannot specify souvenir or menu rewards"}}},
        {"an arrival story by air with a menu",
         R"({"requires":{"terrain":"air"},"rewards":{"menuIds":["noodles"]}})",
         {{"storyTerrain", "Only transit stories may specify terrain"},
          {"storyAirReward", "Air stories cannot specify souvenir or menu rewards"}}},
        {"a follow-up of the road",
         R"({"kind":"fulfill","text":{"en":"{pet} waits.","zh-Hans":"{pet}等着。"},"requires":{"terrain":"land"}})",
         {}},
        {"a follow-up at sea",
         R"({"kind":"fulfill","text":{"en":"{pet} waits.","zh-Hans":"{pet}等着。"},"requires":{"terrain":"sea"}})",
         {{"storyTerrain", "Follow-up stories may only require land"}}},
        {"an arrival after dark", R"({"requires":{"light":"dark"}})", {}},
        {"a road story needing the dark", R"({"kind":"transit","requires":{"light":"dark"}})", {}},
        {"a fulfilled wish needing the dark",
         R"({"kind":"fulfill","text":{"en":"{pet} waits.","zh-Hans":"{pet}等着。"},"requires":{"light":"dark"}})",
         {{"storyLight", "Only arrival, revisit and transit stories may need a light"}}},
        {"a road story of a night train", R"({"kind":"transit","requires":{"railway":true}})", {}},
        {"a fulfilled wish at a station",
         R"({"kind":"fulfill","text":{"en":"{pet} waits.","zh-Hans":"{pet}等着。"},"requires":{"railway":true}})",
         {{"storyRailway", "Only arrival, revisit and transit stories may need a railway"}}},
        {"a postcard without a memory lead",
         R"({"kind":"postcard","replies":[],"text":{"en":"{pet} waves.","zh-Hans":"{pet}挥手。"}})",
         {{"memoryLead", "Companion mail requires an optional memory lead template"}}},
        {"an arrival story with a memory lead",
         R"({"memoryLead":{"en":"{memory}","zh-Hans":"{memory}"}})",
         {{"memoryLead", "Memory leads belong to companion mail"},
          {"storySlots", "Unknown or malformed slot"},
          {"storySlots", "Unknown or malformed slot"}}},
        {"facts without a city",
         R"({"factIds":["temple"]})",
         {{"storyFacts", "Unknown facts in story city"}}},
        {"a city story naming a place of its city", R"({"cityId":"kyoto","tags":["river","food"]})", {}},
        {"a city story naming a place its city lacks",
         R"({"cityId":"kyoto","tags":["river","coast"]})",
         {{"storyPlaceTags", "Story place tags must be tags of its city"}}},
        {"a road story naming a place", R"({"tags":["coast"]})", {}},
        {"unknown city, tag, habit and rewards",
         R"({"cityId":"atlantis","tags":["moon"],"requires":{"habit":"sleepy","item":"jar"},
             "rewards":{"itemIds":["sketchbook"],"menuIds":["jar"]},"fulfills":["nobody"]})",
         {{"storyCity", "Unknown story city: atlantis"},
          {"storyTags", "Unknown story tags"},
          {"storyHabit", "Invalid required habit"},
          {"storyItemRequirement", "Required item must reference a bag item: jar"},
          {"storyItemReward", "Item rewards must reference ordinary travel souvenirs: sketchbook"},
          {"storyMenuReward", "Menu rewards must reference menus: jar"},
          {"storyFulfills", "Unknown fulfilled reply ID"}}},
        {"a learned text of 17 characters",
         R"({"learned":{"en":"Gates","zh-Hans":"一二三四五六七八九十一二三四五六七"}})",
         {{"storyLearnedLength", "Chinese learned text must be at most 16 characters"}}},
        {"a reply id twice",
         R"({"replies":[{"id":"r","habit":"talkative","text":{"en":"A","zh-Hans":"甲"}},
                        {"id":"r","habit":"observant","text":{"en":"B","zh-Hans":"乙"}}]})",
         {{"replyID", "Reply IDs must be nonempty and globally unique: r"}}},
        {"a possessive after a slot and a slot missing in one language",
         R"({"text":{"en":"{pet}'s hat in {city}.","zh-Hans":"{pet}的帽子。"}})",
         {{"storySlots", "Slots must match in every language"},
          {"storySlotGrammar", "Slots cannot form part of a word or possessive"}}},
        {"a target outside transit",
         R"({"text":{"en":"{pet} meets {target}.","zh-Hans":"{pet}遇见{target}。"}})",
         {{"storyTarget", "Target is only allowed in transit stories"},
          {"storyTarget", "Target is only allowed in transit stories"}}},
    }};
    // These are the known tags, a wider set than the tags of kyoto. "moon" is missing here and
    // gives storyTags; "coast" is known, so it fails only for a city that lacks it and passes in a
    // road story without a city.
    const std::set<std::string> tags{"coast", "food", "river"};
    // The reply ids a story may fulfill; "nobody" is not among them. A story's own replies need
    // not be listed, as the ids a and b in the revisit case get no finding for it.
    const std::set<std::string> replies{"walk-a", "walk-b"};
    for (const StoryCase& c : cases) {
        // Puts the case name on each failure inside the loop, including the file check, which
        // prints no name itself.
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> found;
        for (const ContentIssue& issue :
             ContentValidator::validate(storyWith(c.patch), someCities(), tags, someItems(), replies)) {
            EXPECT_EQ(issue.file, "stories");
            found.emplace_back(issue.rule, issue.message);
        }
        EXPECT_EQ(found, c.expected);
    }
    // The raw strings break off inside the JSON quotes, so the 16 characters land between them as
    // the Chinese value.
    const std::string learned = R"({"learned":{"en":"Gates","zh-Hans":")" + sixteen + R"("}})";
    EXPECT_TRUE(
        ContentValidator::validate(storyWith(learned.c_str()), someCities(), tags, someItems(), replies)
            .empty());
    // The accepted counterpart of the last table row: the same {target} slot gives no finding once
    // the kind is transit.
    EXPECT_TRUE(
        ContentValidator::validate(
            storyWith(
                R"({"kind":"transit","text":{"en":"{pet} sees {target}.","zh-Hans":"{pet}看见{target}。"}})"),
            someCities(), tags, someItems(), replies)
            .empty());
}

// A story tells the hour it is written for: the morning, the day's open hours, a whole afternoon or the
// evening; any other time of day is no story the library can hold.
TEST(StoryRules, ATimeOfDayIsOneOfTheFourTheChoiceKnows) {
    for (const std::string time : {"morning", "daytime", "afternoon", "evening"}) {
        const std::string patch = R"({"requires":{"timeOfDay":")" + time + R"("}})";
        // Shows that the value arrives unchanged in the requirements, not just that decoding
        // succeeds.
        EXPECT_EQ(storyWith(patch.c_str()).requirements.timeOfDay, std::optional<std::string>(time));
    }
    // The throw comes from decoding inside storyWith, with no validator involved. Naming the base
    // class accepts whichever standard exception the decoder uses.
    EXPECT_THROW(storyWith(R"({"requires":{"timeOfDay":"noon"}})"), std::exception);
}

TEST(StoryRules, TheStoriesFolderChecksIdsAndBaselines) {
    const test::ContentDirectory directory;
    Json walk = parseJson(kStory);
    // The copy keeps the story id and the first reply id, so both clash with the original.
    // Renaming the second reply leaves walk-a as the only repeated reply, hence one replyID
    // finding and not two.
    Json again = walk;
    again["replies"][1]["id"] = "other";
    // The festival makes this story conditional, and it is the name that the festival check at the
    // end must fail to find.
    again["requires"] = parseJson(R"({"festival":"lantern"})");
    // Although b.json is written first, a.json is expected as the first entry and the repeated ids
    // are blamed on b.json, so results must follow the file names and not the order of writing.
    directory.write("stories/b.json", dumpJson(Json::array({walk})));
    directory.write("stories/a.json", dumpJson(Json::array({again})));
    // This is well-formed JSON, but the empty object cannot be decoded as a story. It gives an
    // issue and no entry, which is why three files leave two entries.
    directory.write("stories/c.json", "[{}]");
    const ContentValidator::StoryStage stage =
        ContentValidator::validateStories(directory.path(), someCities(), {}, someItems());
    // An assertion that stops the test, because the next line indexes the entries.
    ASSERT_EQ(stage.entries.size(), 2U);
    EXPECT_EQ(stage.entries[0].file, "stories/a.json");
    std::vector<std::string> found;
    for (const ContentIssue& issue : stage.issues)
        found.push_back(issue.file + " " + issue.rule + " " + issue.message);
    // The decoding failure comes first even though c.json is last by name; the id findings and
    // then the baselines follow. Both decoded stories are arrivals, so transit, postcard and
    // reunion stories are missing, as is a fulfillment for each habit. The first expected line
    // borrows the message from the result itself and so checks only file and rule.
    EXPECT_EQ(found,
              (std::vector<std::string>{
                  "stories/c.json storyJSON " + stage.issues[0].message,
                  "stories/b.json storyID Story IDs must be nonempty and unique: walk",
                  "stories/b.json replyID Reply IDs must be globally unique: walk-a",
                  "stories storyBaseline Missing unconditional generic transit story",
                  "stories companionBaseline Missing generic postcard story",
                  "stories companionBaseline Missing generic reunion story",
                  "stories storyBaseline Missing unconditional generic fulfillment for observant",
                  "stories storyBaseline Missing unconditional generic fulfillment for talkative",
                  "stories itemStoryBaseline Missing unconditional generic arrival story for sketchbook",
                  "stories itemStoryBaseline Missing unconditional generic transit story for sketchbook",
              }));
    // Checks the fixed beginning of the borrowed message; the rest is left open.
    EXPECT_TRUE(stage.issues[0].message.starts_with("Cannot decode stories: "));

    // An empty festival list makes "lantern" unknown. Only the story in a.json requires a
    // festival, so b.json gets no finding.
    directory.write("festivals.json", R"({"version":1,"festivals":[]})");
    EXPECT_EQ(
        ContentValidator::validateFestivals(directory.path(), someCities(), someItems(), stage.entries),
        (std::vector<ContentIssue>{{"stories/a.json", "storyFestival", "Unknown festival lantern in walk"}}));
}

}  // namespace
}  // namespace roam
