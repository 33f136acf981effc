// A year of the bundled content through the story choice: every letter that reaches a city gets a
// story, for the letter and for each city reached; how often an arrival story comes round again is
// printed and kept from growing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Care/StoryChoice.hpp"
#include "RoamCore/Usage/DayKey.hpp"
#include "tests/RoamCore/Journey/JourneySimulation.hpp"

namespace roam {
namespace {

struct Told {
    std::string storyId;
    std::string date;
};

TEST(StoryChoiceSimulation, AYearOfLettersAlwaysFindsAStoryForEveryCityReached) {
    const CityCatalog catalog =
        CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    test::JourneySimulation simulation(catalog, {});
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
                                                              journey.toldFestivalVisits(letter.id)});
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
    std::map<std::string, std::string> lastTold;
    std::size_t repeats = 0;
    std::map<std::string, int> repeatsByStory;
    for (const Told& told : arrivalStories) {
        const auto found = lastTold.find(told.storyId);
        if (found != lastTold.end()) {
            const auto then = DayKey::date(found->second, calendar);
            const auto now = DayKey::date(told.date, calendar);
            if (then && now && now->since(*then) < 60 * 86400.0) {
                ++repeats;
                ++repeatsByStory[told.storyId];
            }
        }
        lastTold[told.storyId] = told.date;
    }
    const double share = arrivalStories.empty() ? 0 : double(repeats) / double(arrivalStories.size());
    std::cout << "arrival letters " << arrivalLetters << ", transit letters " << transitLetters
              << ", arrival stories " << arrivalStories.size() << ", told again within 60 days " << repeats
              << " (" << share * 100 << "%)\n";
    for (const auto& [id, count] : repeatsByStory)
        if (count >= 10)
            std::cout << "  " << id << " " << count << "\n";
    RecordProperty("arrivalRepeatsWithin60Days", static_cast<int>(repeats));
    // The four season stories always hold one of them, so they open nearly every arrival letter (see
    // the report printed above); the rest must not push the share higher.
    EXPECT_LT(share, 0.85);
}

}  // namespace
}  // namespace roam
