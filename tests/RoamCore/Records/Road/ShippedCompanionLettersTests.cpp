// The bundled companion letters and short-note lines are told on any day, anywhere: nothing in them
// may depend on the weather, the season or the place, nor put the pet at home.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoamCore/Records/Letters/ShortNoteLineContent.hpp"
#include "RoamCore/Records/Road/Story.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/Text.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

// Words that state the weather or the season, which unconditional texts cannot know.
bool statesWeatherOrSeason(const LocalizedText& texts) {
    static const text::Regex english(
        "\\b(rain\\w*|snow\\w*|sun|sunny|sunshine|wind|windy|storm\\w*|fog\\w*|cloud\\w*|spring|summer|"
        "autumn|winter|hot|cold)\\b",
        {.caseInsensitive = true});
    static const text::Regex chinese("雨|雪|晴|雾|云|刮风|阴天|春天|夏天|秋天|冬天|炎热|寒冷");
    return english.search(texts.at("en")) || chinese.search(texts.at("zh-Hans"));
}

// Words that put the pet at home: a postcard comes on a quiet day wherever the pet is, a reunion letter
// whenever the user comes back, and a short note from the road.
bool saysHome(const LocalizedText& texts) {
    static const text::Regex english("\\b(home|house)\\b", {.caseInsensitive = true});
    static const text::Regex chinese("家里|在家|回家|到家|家门");
    return english.search(texts.at("en")) || chinese.search(texts.at("zh-Hans"));
}

void expectBilingual(const LocalizedText& texts, const std::string& where) {
    ASSERT_TRUE(texts.contains("zh-Hans") && texts.contains("en")) << where;
    EXPECT_TRUE(ContentValidator::hanPattern().search(texts.at("zh-Hans"))) << where;
    EXPECT_FALSE(ContentValidator::hanPattern().search(texts.at("en"))) << where;
    EXPECT_FALSE(statesWeatherOrSeason(texts)) << where << ": " << texts.at("en");
    EXPECT_FALSE(saysHome(texts)) << where << ": " << texts.at("en");
}

TEST(ShippedCompanionLetters, NewPostcardsAndReunionsReadInThePetsOwnVoiceOnAnyDay) {
    // These files hold the letters written in the first person from the start.
    struct File {
        const char* name;
        const char* kind;
        std::size_t atLeast;
    };
    static const text::Regex firstPerson("\\b(I|me|my|we|us|our)\\b", {.caseInsensitive = true});
    for (const File file :
         {File{"companion-postcards.json", "postcard", 40}, File{"companion-reunions.json", "reunion", 25}}) {
        const auto stories =
            readContentJson<std::vector<Story>>(test::shippedContent() / "stories" / file.name);
        EXPECT_GE(stories.size(), file.atLeast) << file.name;
        for (const Story& story : stories) {
            EXPECT_EQ(story.kind, file.kind) << story.id;
            expectBilingual(story.text, story.id);
            const std::string& en = story.text.at("en");
            // The pet writes as "I"; its name as the subject of an English sentence would mix persons.
            EXPECT_EQ(en.find("{pet}"), std::string::npos) << story.id;
            EXPECT_TRUE(firstPerson.search(en)) << story.id;
            EXPECT_EQ(en.find('\''), std::string::npos) << story.id << ": straight apostrophe";
            ASSERT_TRUE(story.memoryLead) << story.id;
            expectBilingual(*story.memoryLead, story.id + " lead");
        }
    }
}

TEST(ShippedCompanionLetters, ShortNoteLinesLeaveEveryRoadSeveralChoices) {
    const std::optional<ShortNoteLineContent> content = ShortNoteLineContent::load(test::shippedContent());
    ASSERT_TRUE(content);
    struct List {
        const char* name;
        const std::vector<ShortNoteLineContent::Line>& lines;
        std::size_t perTerrain;
    };
    for (const List list : {List{"cat", content->cat, 20}, List{"snack", content->snack, 6},
                            List{"observation", content->observation, 5}})
        for (const TransitTerrain terrain :
             {TransitTerrain::land, TransitTerrain::sea, TransitTerrain::air}) {
            std::size_t fitting = 0;
            for (const ShortNoteLineContent::Line& line : list.lines) {
                expectBilingual(line.texts, std::string(list.name) + ": " + line.texts.at("en"));
                if (!line.terrain || *line.terrain == terrain)
                    ++fitting;
            }
            EXPECT_GE(fitting, list.perTerrain) << list.name << " on " << enumText(terrain);
        }
}

}  // namespace
}  // namespace roam
