// A year of the bundled content through the story choice and through the daily mail: every letter
// that reaches a city gets a story, for the letter and for each city reached; how often an arrival
// story comes round again is printed, kept from growing, and explained story by story.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Engines/Care/StoryChoice.hpp"
#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tools/support/Letters/MailFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

struct Told {
    std::string storyId;
    std::string date;
};

// The tellings of each story that come within 60 days of its last telling, in order.
std::vector<std::size_t> toldAgainWithin60Days(const std::vector<Told>& told, const Calendar& calendar) {
    std::map<std::string, std::string> lastTold;
    std::vector<std::size_t> again;
    for (std::size_t i = 0; i < told.size(); ++i) {
        const auto found = lastTold.find(told[i].storyId);
        if (found != lastTold.end()) {
            const auto then = DayKey::date(found->second, calendar);
            const auto now = DayKey::date(told[i].date, calendar);
            if (then && now && now->since(*then) < 60 * 86400.0)
                again.push_back(i);
        }
        lastTold[told[i].storyId] = told[i].date;
    }
    return again;
}

TEST(StoryChoiceSimulation, AYearOfLettersAlwaysFindsAStoryForEveryCityReached) {
    const CityCatalog catalog =
        CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    fixtures::JourneySimulation simulation(catalog, {});
    simulation.run();
    const JourneyState& journey = simulation.journey();
    const Calendar& calendar = simulation.calendar();

    CareState care;
    care.petName = "团子";
    std::vector<Letter> letters = journey.letters;
    std::stable_sort(letters.begin(), letters.end(),
                     [](const Letter& a, const Letter& b) { return a.id < b.id; });
    std::map<std::int64_t, std::string> chosen;  // letter id → main story
    std::vector<Told> arrivalStories;
    std::size_t arrivalLetters = 0;
    std::size_t transitLetters = 0;
    std::set<std::string> visited;
    for (const Letter& letter : letters) {
        if (letter.kind != Letter::Kind::daily)
            continue;
        std::set<std::string> recent;
        std::vector<std::int64_t> earlier;
        for (const auto& [id, story] : chosen)
            earlier.push_back(id);
        for (std::size_t i = earlier.size() > 10 ? earlier.size() - 10 : 0; i < earlier.size(); ++i)
            recent.insert(chosen[earlier[i]]);

        const auto choose = [&](const Letter& about, bool priorStay, const std::set<std::string>& told) {
            return CareEngine::choose(CareEngine::ChoiceInput{about,
                                                              care,
                                                              catalog.stories(),
                                                              catalog,
                                                              {},
                                                              false,
                                                              {},
                                                              {},
                                                              false,
                                                              recent,
                                                              journey.seed,
                                                              priorStay,
                                                              true,
                                                              false,
                                                              told,
                                                              {},
                                                              journey.toldFestivalVisits(letter.id),
                                                              {},
                                                              {},
                                                              {},
                                                              {},
                                                              {},
                                                              {}});
        };
        const auto main = choose(letter, false, {});
        EXPECT_TRUE(main) << "letter " << letter.id << " on " << letter.date;
        if (!main)
            continue;
        chosen[letter.id] = main->id;
        if (letter.arrivals.empty()) {
            ++transitLetters;
            continue;
        }
        ++arrivalLetters;
        // As the letter body does: each city reached gets its own story, never one told earlier in
        // the same letter, and the last city's story becomes the letter's own.
        std::set<std::string> toldInLetter;
        for (const std::string& cityId : letter.arrivals) {
            Letter arrival = letter;
            arrival.cityId = cityId;
            arrival.arrivals = {cityId};
            const auto story = choose(arrival, visited.contains(cityId), toldInLetter);
            EXPECT_TRUE(story) << "arrival at " << cityId << " on " << letter.date;
            if (!story)
                continue;
            toldInLetter.insert(story->id);
            arrivalStories.push_back({story->id, letter.date});
            chosen[letter.id] = story->id;
            visited.insert(cityId);
        }
    }
    EXPECT_GT(arrivalLetters, 20u);

    // How often an arrival story is told again within 60 days of its last telling.
    const std::vector<std::size_t> again = toldAgainWithin60Days(arrivalStories, calendar);
    std::map<std::string, int> repeatsByStory;
    for (const std::size_t i : again)
        ++repeatsByStory[arrivalStories[i].storyId];
    const std::size_t repeats = again.size();
    const double share = arrivalStories.empty() ? 0 : double(repeats) / double(arrivalStories.size());
    std::cout << "arrival letters " << arrivalLetters << ", transit letters " << transitLetters
              << ", arrival stories " << arrivalStories.size() << ", told again within 60 days " << repeats
              << " (" << share * 100 << "%)\n";
    for (const auto& [id, count] : repeatsByStory)
        if (count >= 10)
            std::cout << "  " << id << " " << count << "\n";
    RecordProperty("arrivalRepeatsWithin60Days", static_cast<int>(repeats));
    // What is left comes round by the choice's own rules: a city reached again within weeks (Hangzhou,
    // about every twelve days) has only its own stories, and the road stories of the cities without any
    // are avoided only while they are among the last ten letters' stories. The road stories of a coast,
    // a river, a capital and the like are told only in such cities, so a city without those tags
    // chooses from fewer road stories (about 68%, against 61% when they were told anywhere).
    EXPECT_LT(share, 0.70);
}

// Road arrival stories under a season, rain, tool or habit condition would outrank every city's own
// stories and, since one of them nearly always holds, be told at almost every arrival; such
// conditions belong on the stories of the cities where they are true.
TEST(StoryChoiceSimulation, NoRoadArrivalStoryOutranksTheCitysOwnStories) {
    const CityCatalog& catalog = test::bundledCatalog();
    std::size_t roadStories = 0;
    for (const Story& story : catalog.stories().cityless()) {
        if (story.kind != "arrival")
            continue;
        const Story::Requirements& needs = story.requirements;
        EXPECT_FALSE(needs.season || needs.rainySeason || needs.tool || needs.habit) << story.id;
        if (needs.isEmpty())
            ++roadStories;
    }
    // Enough plain road stories that the last ten letters' never exhaust them.
    EXPECT_GT(roadStories, 30u);
}

// The same year through the daily mail as the application runs it, letters answered now and then
// (so the pet's habits grow) and the pet carrying bag items. Every city reached gets its own story,
// and each story told again within 60 days is one the choice could not avoid: the story of an item
// the pet carries (its tier holds only that item's stories), one of a city's own stories when the pet
// is back in that city, or a road story told outside the last ten letters that the choice avoids.
TEST(StoryChoiceSimulation, AYearOfDailyMailGivesEveryCityItsStoryAndRepeatsOnlyWhatItMust) {
    fixtures::MailSimulation simulation(test::bundledCatalog(),
                                        {.journey = {}, .replies = true, .saves = false, .saveFolder = {}});
    simulation.run();
    const CityCatalog& catalog = test::bundledCatalog();
    std::vector<Letter> letters = simulation.journey().letters;
    std::stable_sort(letters.begin(), letters.end(),
                     [](const Letter& a, const Letter& b) { return a.id < b.id; });

    std::vector<Told> told;
    std::vector<std::set<std::string>> recentOf;  // per telling: the last ten letters' stories
    std::vector<std::string> cityOf;
    std::size_t citiesReached = 0;
    for (std::size_t n = 0; n < letters.size(); ++n) {
        const Letter& letter = letters[n];
        if (letter.kind != Letter::Kind::daily || letter.arrivals.empty())
            continue;
        citiesReached += letter.arrivals.size();
        ASSERT_EQ(letter.arrivalStories.size(), letter.arrivals.size()) << "letter " << letter.id;
        std::set<std::string> recent;
        for (std::size_t i = n > 10 ? n - 10 : 0; i < n; ++i)
            if (letters[i].storyId)
                recent.insert(*letters[i].storyId);
        for (std::size_t i = 0; i < letter.arrivals.size(); ++i) {
            EXPECT_EQ(letter.arrivalStories[i].cityId, letter.arrivals[i]);
            told.push_back({letter.arrivalStories[i].storyId, letter.date});
            recentOf.push_back(recent);
            cityOf.push_back(letter.arrivals[i]);
        }
    }
    EXPECT_GT(citiesReached, 200u);

    std::map<std::string, const Story*> byId;
    for (const Story& story : catalog.stories().all())
        byId[story.id] = &story;
    const std::vector<std::size_t> again = toldAgainWithin60Days(told, simulation.calendar());
    std::map<std::string, int> repeatsByStory;
    for (const std::size_t i : again) {
        ++repeatsByStory[told[i].storyId];
        const Story* story = byId[told[i].storyId];
        ASSERT_NE(story, nullptr) << told[i].storyId;
        const bool itemStory = story->requirements.item.has_value();
        const bool cityStory = story->cityId == cityOf[i];
        // A plain road story may still ask for daylight, a terrain or a kind of place: it waits in the
        // same last tier as one that asks nothing.
        const Story::Requirements& needs = story->requirements;
        const bool plainRoadStory = !story->cityId && !needs.habit && !needs.item && !needs.season &&
                                    !needs.tool && !needs.rainySeason && !needs.festival;
        const bool roadStoryOutsideRecent = plainRoadStory && !recentOf[i].contains(story->id);
        EXPECT_TRUE(itemStory || cityStory || roadStoryOutsideRecent)
            << story->id << " told again on " << told[i].date << " in " << cityOf[i];
    }
    const double share = told.empty() ? 0 : double(again.size()) / double(told.size());
    std::cout << "daily mail: cities reached " << citiesReached << ", told again within 60 days "
              << again.size() << " (" << share * 100 << "%)\n";
    for (const auto& [id, count] : repeatsByStory)
        if (count >= 10)
            std::cout << "  " << id << " " << count << "\n";
    RecordProperty("dailyMailArrivalRepeatsWithin60Days", static_cast<int>(again.size()));
    // Road stories of a place are told only where that place is (about 68%; 65% when they went anywhere).
    EXPECT_LT(share, 0.70);
}

}  // namespace
}  // namespace roam
