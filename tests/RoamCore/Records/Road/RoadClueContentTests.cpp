/*
 * Draws a day's road clue from a seed and a calendar day, and loads road-clues.json from a
 * directory. The draw tests use in-memory content from one helper and compare decisions with each
 * other, so they need no expected clue ids. The loader test writes the same kind of content to a
 * temporary directory, first whole and then with one fault at a time. The file is overwritten
 * between loads, so its steps must stay in order.
 */
#include "RoamCore/Records/Road/RoadClueContent.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <unistd.h>

#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam {
namespace {

// Ids differ by index and both languages are filled, so thirty of these load as they are and a
// broken case needs a single change. Version 3 lets the draw test see the number copied into the
// decision.
RoadClueContent clues(std::size_t count) {
    RoadClueContent content;
    content.version = 3;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string id = "clue-" + std::to_string(i);
        content.clues.push_back(RoadClue{id, {{"en", "A sign " + id}, {"zh-Hans", "路标" + id}}});
    }
    return content;
}

TEST(RoadClueContent, EachRunOfDaysNamesEveryClueOnceAndTheCoinDecidesWhichShow) {
    const RoadClueContent content = clues(30);
    const Calendar tokyo = Calendar::gregorian("Asia/Tokyo");
    std::set<std::string> named;
    int shown = 0;
    CalendarDay day = DayKey::parse("2025-01-01", tokyo).value();
    for (int i = 0; i < 30; ++i) {
        const RoadClueDecision decision = content.draw(77, day, tokyo);
        EXPECT_EQ(decision.contentVersion, 3);
        EXPECT_EQ(content.draw(77, day, tokyo), decision) << "the same seed and day draw the same";
        // Reordering the file changes nothing.
        RoadClueContent reversed = content;
        std::reverse(reversed.clues.begin(), reversed.clues.end());
        EXPECT_EQ(reversed.draw(77, day, tokyo), decision);
        // A day without a clue does not reveal which one it would have named, so uniqueness is
        // checked over the days that show one.
        if (decision.clue) {
            ++shown;
            EXPECT_TRUE(named.insert(decision.clue->id).second) << "named twice within 30 days";
        }
        day = DayKey::next(day, tokyo);
    }
    // Seed and dates are fixed, so the count does not vary between runs. From 6 to 24 shown days
    // pass, which rules out a coin that falls the same way daily.
    EXPECT_GT(shown, 5);
    EXPECT_LT(shown, 25);
}

TEST(RoadClueContent, TheDayIsCountedInItsCalendarDateWhateverTheZone) {
    const RoadClueContent content = clues(31);
    for (const char* day : {"2024-12-31", "2025-06-15", "1999-03-01"}) {
        // These zones are 21 or 22 hours apart, so one date begins at two distant instants; a draw
        // counted from the instant could differ where the date agrees.
        const Calendar kiritimati = Calendar::gregorian("Pacific/Kiritimati");
        const Calendar losAngeles = Calendar::gregorian("America/Los_Angeles");
        EXPECT_EQ(content.draw(5, DayKey::parse(day, kiritimati).value(), kiritimati),
                  content.draw(5, DayKey::parse(day, losAngeles).value(), losAngeles))
            << day;
    }
}

TEST(RoadClueContent, TheLoaderRefusesFewerThanThirtyCompleteLiteralClues) {
    // The process id keeps test runs going on at the same time out of each other's files.
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("road-clues-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    // Has to run before the first write: the directory exists but is still empty, and load must
    // throw instead of returning no clues.
    EXPECT_ANY_THROW(RoadClueContent::load(directory)) << "every content directory holds its clues";
    const auto write = [&directory](const RoadClueContent& content) {
        Json json = Json::object();
        json["version"] = content.version;
        json["clues"] = Json::array();
        for (const RoadClue& clue : content.clues) {
            json["clues"].push_back(clue);
        }
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the next load.
        std::ofstream(directory / "road-clues.json") << dumpJson(json);
    };
    write(clues(30));
    EXPECT_EQ(RoadClueContent::load(directory).clues.size(), 30u);

    RoadClueContent slot = clues(30);
    slot.clues[4].texts["en"] = "Hello {pet}";
    RoadClueContent blank = clues(30);
    blank.clues[2].texts["zh-Hans"] = "  ";
    RoadClueContent twice = clues(30);
    twice.clues[1].id = twice.clues[0].id;
    RoadClueContent version = clues(30);
    version.version = 0;
    // A clue may name the light it shows, kept through its stored copy; any other light is refused.
    RoadClueContent lit = clues(30);
    lit.clues[3].light = Sky::Need::dawn;
    write(lit);
    EXPECT_EQ(RoadClueContent::load(directory), lit);
    write(clues(30));
    {
        std::ifstream in(directory / "road-clues.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The first "texts" key belongs to the first clue. The text is edited directly because a
        // RoadClue cannot hold a light outside Sky::Need.
        text.insert(text.find("\"texts\""), "\"light\": \"moonlit\", ");
        std::ofstream(directory / "road-clues.json") << text;
    }
    EXPECT_THROW(RoadClueContent::load(directory), DecodingError);
    // Unlike the unknown light, these decode and then fail validation. Each has one fault, hence
    // one issue: the repeated id, for instance, still leaves thirty entries.
    for (const RoadClueContent& broken : {clues(29), slot, blank, twice, version}) {
        write(broken);
        try {
            RoadClueContent::load(directory);
            ADD_FAILURE() << "accepted broken clues";
        } catch (const ContentValidationError& error) {
            ASSERT_EQ(error.issues.size(), 1u);
            EXPECT_EQ(error.issues[0].rule, "roadClues");
        }
    }
    std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace roam
