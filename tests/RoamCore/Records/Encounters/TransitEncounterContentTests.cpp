/*
 * Tests the templates for meetings on the way: which files load, in what order the templates come
 * back, and which line a passage receives. File texts are assembled from small string builders and
 * loaded through a temporary content directory, while the tests of line choice build the content
 * in memory with twoLists(). A line depends on the passage's terrain, its id and the skies it is
 * given, and then has the region and traveler filled in. The last test loads the shipped file.
 */
#include "RoamCore/Records/Encounters/TransitEncounterContent.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Random.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

// The strings are pasted into the JSON unescaped. A "\\n" in a test is thus a backslash and an n
// in the file, which the JSON parser turns into a line break.
std::string text(const std::string& zh, const std::string& en) {
    return R"({"zh-Hans": ")" + zh + R"(", "en": ")" + en + "\"}";
}

// The default texts use both permitted slots in both languages, so an entry with only an id set is
// valid.
struct Entry {
    std::string id;
    std::string texts = text("在{region}遇见了{traveler}。", "Met {traveler} over {region}.");

    std::string json() const { return R"({"id": ")" + id + R"(", "texts": )" + texts + "}"; }
};

// `count` valid templates "<prefix>-<i>", with `changed` in place of the first ones.
std::string list(const std::string& prefix, const std::vector<Entry>& changed = {}, int count = 6) {
    std::string result;
    for (int i = 0; i < count; ++i) {
        Entry entry{.id = prefix + "-" + std::to_string(i)};
        // Replacement goes by position and the numbering carries on. One changed entry "l-1"
        // therefore gives l-1, l-1, l-2 up to l-5, which is how the case of a shared id gets its
        // duplicate.
        if (static_cast<std::size_t>(i) < changed.size())
            entry = changed[static_cast<std::size_t>(i)];
        // The comma goes in front of every entry but the first, as JSON permits none after the
        // last.
        result += (i ? ", " : "") + entry.json();
    }
    return "[" + result + "]";
}

// Both lists arrive as finished JSON arrays and are inserted without quotes.
std::string file(const std::string& sea, const std::string& land, int version = 1) {
    return R"({"version": )" + std::to_string(version) + R"(, "sea": )" + sea + R"(, "land": )" + land + "}";
}

// "" when the file loads, else the one finding's message.
std::string loadResult(const std::string& contents) {
    // Each call has a directory of its own, so no file from an earlier case can be loaded.
    test::ContentDirectory dir;
    dir.write("transit-encounters.json", contents);
    try {
        // An empty result would mean that no file was found, so it must not pass for a successful
        // load.
        EXPECT_TRUE(TransitEncounterContent::load(dir.path()));
        return "";
    } catch (const ContentValidationError& error) {
        EXPECT_EQ(error.issues.size(), 1u);
        EXPECT_EQ(error.issues[0].file, "transit-encounters.json");
        EXPECT_EQ(error.issues[0].rule, "transitEncounters");
        return error.issues[0].message;
    }
}

TEST(TransitEncounterContent, RefusesEveryBrokenRuleWithOneFinding) {
    // The same message stands for every broken rule; a failing case is told apart by the name
    // streamed after the comparison.
    const std::string finding =
        "Version 1 requires six templates with unique IDs per terrain, bilingual single-paragraph text, and "
        "only the region and traveler slots, and one template of any light per terrain";
    // The id "odd" clashes with none of the generated ones, so the texts alone decide the case.
    const auto with = [](std::string texts) { return Entry{.id = "odd", .texts = std::move(texts)}; };
    struct Case {
        const char* what;
        std::string contents;
        bool accepted;
    };
    // Six templates are the minimum and seven are fine. Ids need to be unique within a terrain
    // only, so two lists both made from "x" are accepted. The slots are optional, but the two
    // languages are required and a third is refused.
    const std::array cases{
        Case{"six of each", file(list("s"), list("l")), true},
        Case{"seven of each", file(list("s", {}, 7), list("l", {}, 7)), true},
        Case{"version 2", file(list("s"), list("l"), 2), false},
        Case{"five sea templates", file(list("s", {}, 5), list("l")), false},
        Case{"five land templates", file(list("s"), list("l", {}, 5)), false},
        Case{"two land templates share an id", file(list("s"), list("l", {Entry{.id = "l-1"}})), false},
        Case{"a sea and a land template share an id", file(list("x"), list("x")), true},
        Case{"a blank id", file(list("s", {Entry{.id = " \\n"}}), list("l")), false},
        Case{"a less-than sign", file(list("s", {with(text("<b>海</b>", "Sea."))}), list("l")), false},
        Case{"a line break", file(list("s", {with(text("海", "Sea.\\nMore."))}), list("l")), false},
        Case{"a city slot", file(list("s", {with(text("海", "Sea at {city}."))}), list("l")), false},
        Case{"an unclosed brace", file(list("s", {with(text("海{region", "Sea."))}), list("l")), false},
        Case{"neither slot", file(list("s", {with(text("海", "Sea."))}), list("l")), true},
        Case{"a blank text", file(list("s", {with(text(" ", "Sea."))}), list("l")), false},
        Case{"English only", file(list("s", {with(R"({"en": "Sea."})")}), list("l")), false},
        Case{"a third language",
             file(list("s", {with(R"({"zh-Hans": "海", "en": "Sea.", "fr": "Mer."})")}), list("l")), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadResult(c.contents), c.accepted ? "" : finding) << c.what;
}

TEST(TransitEncounterContent, AMissingFileIsNoContentAndBrokenJsonIsAnError) {
    test::ContentDirectory dir;
    // Nothing has been written yet, and a missing file gives an empty result without an exception.
    EXPECT_FALSE(TransitEncounterContent::load(dir.path()));
    // The object is cut off after the comma, so this fails as JSON before a rule about templates
    // can apply.
    dir.write("transit-encounters.json", "{\"version\": 1,");
    EXPECT_ANY_THROW(TransitEncounterContent::load(dir.path()));
}

TEST(TransitEncounterContent, TemplatesComeBackSortedById) {
    test::ContentDirectory dir;
    // "zebra" and "apple" replace s-0 and s-1, so the sea list is out of order in the file. On
    // land "m" replaces l-0, which is why l-1 is expected in front.
    dir.write("transit-encounters.json",
              file(list("s", {Entry{.id = "zebra"}, Entry{.id = "apple"}}), list("l", {Entry{.id = "m"}})));
    const std::optional<TransitEncounterContent> content = TransitEncounterContent::load(dir.path());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->sea.front().id, "apple");
    EXPECT_EQ(content->sea.back().id, "zebra");
    EXPECT_EQ(content->land.front().id, "l-1");
    EXPECT_EQ(content->land.back().id, "m");
}

// Six templates per terrain with no light set. The English text starts with the terrain and the
// number, so a finished line shows which template it came from.
TransitEncounterContent twoLists() {
    TransitEncounterContent content;
    content.version = 1;
    for (int i = 0; i < 6; ++i) {
        const std::string n = std::to_string(i);
        content.sea.push_back(
            {"sea-" + n,
             {{"zh-Hans", "海" + n + "{region}{traveler}"}, {"en", "sea " + n + " {region}, {traveler}"}}});
        content.land.push_back(
            {"land-" + n,
             {{"zh-Hans", "陆" + n + "{region}{traveler}"}, {"en", "land " + n + " {region}, {traveler}"}}});
    }
    return content;
}

TEST(TransitEncounterContent, APassageAlwaysGetsTheSameLineOfItsTerrain) {
    const TransitEncounterContent content = twoLists();
    TransitPassage passage;
    // Parsed from lower case, while the expected index hashes the upper-case spelling. The choice
    // must use that spelling whatever form the id was read from.
    passage.passageId = *Uuid::parse("3f2c6a1e-9b7d-4c5e-8a1f-2d3e4f5a6b7c");
    passage.region = {{"zh-Hans", "黄海"}, {"en", "the Yellow Sea"}};
    const LocalizedText traveler{{"zh-Hans", "小狐狸"}, {"en", "a little fox"}};
    // The divisor 6 is the length of each list in twoLists(), so the same index serves sea and
    // land.
    const std::size_t index = fnv1a32("3F2C6A1E-9B7D-4C5E-8A1F-2D3E4F5A6B7C") % 6;

    passage.terrain = TransitTerrain::sea;
    const std::optional<LocalizedText> sea = content.text(passage, traveler, {});
    ASSERT_TRUE(sea);
    EXPECT_EQ(sea->at("en"), "sea " + std::to_string(index) + " the Yellow Sea, a little fox");
    EXPECT_EQ(sea->at("zh-Hans"), "海" + std::to_string(index) + "黄海小狐狸");
    // Asking again must give the same line, since the choice rests on the passage's id and not on
    // a running random state.
    EXPECT_EQ(content.text(passage, traveler, {}), sea);

    passage.terrain = TransitTerrain::air;
    EXPECT_EQ(content.text(passage, traveler, {})->at("en"),
              "land " + std::to_string(index) + " the Yellow Sea, a little fox")
        << "a flight takes its line from the land templates";
}

// Stars over the sea are written of a passage whose day's road was walked in the dark, never of one
// walked only in the sun or of one the pet did not move on. Tokyo, 2026-06-21: noon and midnight JST.
TEST(TransitEncounterContent, ALineOfALightIsWrittenOnlyUnderTheSkyOfThePassagesDay) {
    TransitEncounterContent content = twoLists();
    // Five of the six sea templates now need darkness; sea-0 remains the one for any light.
    for (TransitEncounterContent::Template& entry : content.sea)
        if (entry.id != "sea-0")
            entry.light = Sky::Need::dark;
    TransitPassage passage;
    passage.terrain = TransitTerrain::sea;
    passage.region = {{"zh-Hans", "黄海"}, {"en", "the Yellow Sea"}};
    const LocalizedText traveler{{"zh-Hans", "小狐狸"}, {"en", "a little fox"}};
    const Coordinate sea{35.68, 139.69};
    const SkyPlace noon{sea, Instant::fromUnix(1782010800)};
    const SkyPlace midnight{sea, Instant::fromUnix(1782054000)};
    std::set<std::string> byDay, byNight;
    // Forty random ids spread the choice over the templates that are allowed.
    for (int n = 0; n < 40; ++n) {
        passage.passageId = Uuid::random();
        // The night list also contains noon, so one dark sky among several is enough to allow the
        // dark lines.
        for (const auto& [told, skies] : {std::pair{&byDay, std::vector<SkyPlace>{noon}},
                                          std::pair{&byNight, std::vector<SkyPlace>{noon, midnight}}})
            told->insert(content.text(passage, traveler, skies)->at("en").substr(0, 5));
        // The first five characters name the template. Without any sky a template that needs a
        // light is left out, so only sea-0 remains.
        EXPECT_EQ(content.text(passage, traveler, {})->at("en").substr(0, 5), "sea 0");
    }
    EXPECT_EQ(byDay, std::set<std::string>{"sea 0"});
    // At least four different templates must turn up, so the dark ones do join in once midnight is
    // among the skies.
    EXPECT_GT(byNight.size(), 3u);

    // Each list keeps a template of any light, and a light is one a place's sky can give.
    const auto loads = [](const TransitEncounterContent& changed) {
        // Writes the content back as a file and loads it, so that lights are checked by the same
        // path as real content.
        Json json = Json::object();
        json["version"] = 1;
        for (const auto& [key, list] : {std::pair{"sea", &changed.sea}, std::pair{"land", &changed.land}}) {
            json[key] = Json::array();
            for (const TransitEncounterContent::Template& entry : *list) {
                Json one = Json::object();
                one["id"] = entry.id;
                one["texts"] = entry.texts;
                // The key is left out for a template of any light instead of being written as
                // null.
                if (entry.light)
                    one["light"] = std::string(Sky::needName(*entry.light));
                json[key].push_back(one);
            }
        }
        test::ContentDirectory dir;
        dir.write("transit-encounters.json", dumpJson(json));
        return TransitEncounterContent::load(dir.path()).has_value();
    };
    EXPECT_TRUE(loads(content));
    // sea-0 was the last sea template without a light. Giving it one leaves the sea list with
    // none, which breaks a rule of the content and is a validation error.
    content.sea.front().light = Sky::Need::dawn;
    EXPECT_THROW(loads(content), ContentValidationError);
    // This light is refused while the file is being decoded, so the error type differs although
    // the sea list still has no template of any light.
    content.sea.front().light = Sky::Need::sunriseAhead;
    EXPECT_THROW(loads(content), DecodingError);
}

TEST(TransitEncounterContent, AMissingNameInOneLanguageGivesNoLineAtAll) {
    const TransitEncounterContent content = twoLists();
    TransitPassage passage;
    passage.region = {{"zh-Hans", "法国"}, {"en", "France"}};
    // The traveler has no Chinese name. The English line could be filled in, yet the whole result
    // is empty and not half a translation.
    EXPECT_FALSE(content.text(passage, {{"en", "a little fox"}}, {}));
    // Now the region lacks the Chinese name and the traveler is complete, so both slots are
    // covered.
    passage.region = {{"en", "France"}};
    EXPECT_FALSE(content.text(passage, {{"zh-Hans", "小狐狸"}, {"en", "a little fox"}}, {}));
}

TEST(TransitEncounterContent, TheShippedFileLoadsWithBothListsWellStocked) {
    const std::optional<TransitEncounterContent> content =
        TransitEncounterContent::load(test::shippedContent());
    ASSERT_TRUE(content);
    // The shipped lists are held to eight templates each, above the six that loading requires.
    EXPECT_GE(content->sea.size(), 8u);
    EXPECT_GE(content->land.size(), 8u);
}

}  // namespace
}  // namespace roam
